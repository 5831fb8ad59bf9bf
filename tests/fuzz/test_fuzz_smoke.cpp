// Runs every fuzz entry point over the checked-in fixtures and the seed corpus, so the
// fuzz targets stay buildable and crash-free with any compiler.
#include "FuzzEntryPoints.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<std::string> inputs()
{
    std::vector<std::string> all = {"", "<", "1,A.prm,35\r\n", std::string(100, '\0')};
    for (const char* dir : {KORVO_FILE_TEST_DATA, KORVO_FUZZ_CORPUS}) {
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            std::ifstream in(entry.path(), std::ios::binary);
            all.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    return all;
}

TEST(FuzzSmokeTest, EntryPointsAcceptEveryFixture)
{
    const std::vector<std::string> all = inputs();
    ASSERT_GT(all.size(), 6u);
    for (const std::string& input : all) {
        const auto* data = reinterpret_cast<const std::uint8_t*>(input.data());
        EXPECT_EQ(korvoFuzzInstFile(data, input.size()), 0);
        EXPECT_EQ(korvoFuzzKitList(data, input.size()), 0);
        EXPECT_EQ(korvoFuzzSongFile(data, input.size()), 0);
        EXPECT_EQ(korvoFuzzSongImport(data, input.size()), 0);
        EXPECT_EQ(korvoFuzzPlgKitImport(data, input.size()), 0);
        EXPECT_EQ(korvoFuzzPlgInstrument(data, input.size()), 0);
        // Every prefix-cut of a short input, as a fuzzer would try.
        if (input.size() < 4096) {
            for (std::size_t n = 0; n < input.size(); n += 97) {
                EXPECT_EQ(korvoFuzzInstFile(data, n), 0);
                EXPECT_EQ(korvoFuzzPlgInstrument(data, n), 0);
            }
        }
    }
}

} // namespace
