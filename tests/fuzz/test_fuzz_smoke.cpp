// Runs every fuzz entry point linked into this program over its target's seed corpus and a
// few hostile inputs, with prefix cuts of the short ones as a fuzzer would try them, so the
// targets stay buildable and their checks hold in every build.
#include "FuzzEntryPoints.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<std::string> inputsOf(const std::string& target)
{
    std::vector<std::string> all = {"", "<", "1,A.prm,35\r\n", std::string(100, '\0'),
                                    std::string(4096, '\xff')};
    const fs::path dir = fs::path(KORVO_FUZZ_CORPUS) / target;
    if (fs::is_directory(dir)) {
        for (const auto& entry : fs::directory_iterator(dir)) {
            std::ifstream in(entry.path(), std::ios::binary);
            all.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    return all;
}

class FuzzSmokeTest : public ::testing::TestWithParam<korvo::fuzz::EntryPoint>
{
};

TEST_P(FuzzSmokeTest, AcceptsEverySeedAndItsPrefixes)
{
    const korvo::fuzz::EntryPoint entry = GetParam();
    ASSERT_TRUE(fs::is_directory(fs::path(KORVO_FUZZ_CORPUS) / entry.target))
        << "no seed corpus for " << entry.target;
    for (const std::string& input : inputsOf(entry.target)) {
        const auto* data = reinterpret_cast<const std::uint8_t*>(input.data());
        EXPECT_EQ(entry.run(data, input.size()), 0);
        if (input.size() < 4096) {
            const std::size_t step = std::max<std::size_t>(97, input.size() / 8);
            for (std::size_t n = 0; n < input.size(); n += step)
                EXPECT_EQ(entry.run(data, n), 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EntryPoints, FuzzSmokeTest,
                         ::testing::ValuesIn(korvo::fuzz::entryPoints()),
                         [](const ::testing::TestParamInfo<korvo::fuzz::EntryPoint>& info) {
                             return std::string(info.param.target);
                         });

} // namespace
