// Korvo-PLG's editor side: the kit import against JUCE parsing the same files from memory
// (target: at most twice that), and each refusal of a hostile instrument file against one
// acceptance scan over its bytes (target: no more than that).
#include "plugin/processor/ParamImport.h"
#include "plugin/processor/ParameterDocument.h"
#include "tests/support/BareApplication.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using korvo::plg::KorvoParameter;
using korvo::plg::ParamImport;

constexpr int kLines = 16;

// A kit folder with 16 copies of the kick and a few hostile instrument files.
struct Fixture
{
    juce::File dir = juce::File::getSpecialLocation(juce::File::tempDirectory)
                         .getNonexistentChildFile("korvo-bench-import", "");
    juce::String list;
    std::vector<std::string> kicks;                           // the copies' bytes
    std::vector<std::pair<std::string, std::string>> hostile; // name, bytes

    Fixture()
    {
        dir.createDirectory();
        const juce::File kick = juce::File(KORVO_FILE_TEST_DATA).getChildFile("Kick.prm");
        juce::String lines;
        for (int i = 1; i <= kLines; ++i) {
            const juce::File copy = dir.getChildFile("Kick" + juce::String(i) + ".prm");
            kick.copyFileTo(copy);
            kicks.push_back(copy.loadFileAsString().toStdString());
            lines << i << ",Kick" << i << ".prm," << (35 + i) << ",127,64\r\n";
        }
        list = dir.getChildFile("kit.allprm").getFullPathName();
        juce::File(list).replaceWithText(lines);

        const std::string kickText = kicks[0];
        const auto withProlog = [&](const std::string& prolog) {
            std::string t = kickText;
            const std::string bare = "<!DOCTYPE boost_serialization>";
            return t.replace(t.find(bare), bare.size(), prolog);
        };
        std::string deep, many = "<a>";
        for (int i = 0; i < 10000; ++i)
            deep += "<a>";
        for (int i = 0; i < 70000; ++i)
            many += "<x/>";
        hostile = {
            {"System", withProlog("<!DOCTYPE b SYSTEM \"/etc/hostname\">")},
            {"Subset", withProlog("<!DOCTYPE b [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
                                  "\"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>")},
            {"Deep", deep},
            {"Many", many + "</a>"},
        };
        for (const auto& h : hostile)
            dir.getChildFile(h.first + ".prm").replaceWithData(h.second.data(), h.second.size());
    }
    ~Fixture() { dir.deleteRecursively(); }

    static Fixture& get()
    {
        static Fixture f;
        return f;
    }
};

void BM_ImportKit16(benchmark::State& state)
{
    auto& f = Fixture::get();
    KorvoParameter model;
    for (auto _ : state)
        ParamImport::importKit(f.list, model, [](const juce::String&, const juce::String&) {});
}
BENCHMARK(BM_ImportKit16)->Unit(benchmark::kMillisecond);

void BM_BaselineJuceParse16(benchmark::State& state)
{
    auto& f = Fixture::get();
    for (auto _ : state)
        for (const auto& bytes : f.kicks)
            benchmark::DoNotOptimize(
                juce::parseXML(juce::String::fromUTF8(bytes.data(), int(bytes.size()))));
}
BENCHMARK(BM_BaselineJuceParse16)->Unit(benchmark::kMillisecond);

// The refusal itself, on the bytes in memory: it must cost no more than the scan.
void BM_Refuse(benchmark::State& state)
{
    const auto& h = Fixture::get().hostile[size_t(state.range(0))];
    std::unique_ptr<juce::XmlElement> doc;
    for (auto _ : state)
        if (ParamImport::parseInstrument(h.second.data(), h.second.size(), doc) !=
            ParamImport::InstrumentRead::refused)
            state.SkipWithError("not refused");
    state.SetLabel(h.first);
}
BENCHMARK(BM_Refuse)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// The same with the file read first, as the import does it (absolute figure).
void BM_RefuseFile(benchmark::State& state)
{
    auto& f = Fixture::get();
    const auto& h = f.hostile[size_t(state.range(0))];
    const std::string path = f.dir.getChildFile(h.first + ".prm").getFullPathName().toStdString();
    std::unique_ptr<juce::XmlElement> doc;
    for (auto _ : state)
        if (ParamImport::readInstrumentFile(path, doc) != ParamImport::InstrumentRead::refused)
            state.SkipWithError("not refused");
    state.SetLabel(h.first);
}
BENCHMARK(BM_RefuseFile)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

void BM_BaselineScan(benchmark::State& state)
{
    const auto& h = Fixture::get().hostile[size_t(state.range(0))];
    for (auto _ : state)
        benchmark::DoNotOptimize(
            korvo::plg::ParameterDocument::isAcceptableText(h.second.data(), h.second.size()));
    state.SetLabel(h.first);
}
BENCHMARK(BM_BaselineScan)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// Keeps each benchmark's CPU time (in its own unit) for the figures printed at the end.
class Times : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration)
                cpuTime.emplace(r.run_name.str(), r.GetAdjustedCPUTime());
        ConsoleReporter::ReportRuns(runs);
    }
    double ratio(const std::string& a, const std::string& b) const
    {
        const auto x = cpuTime.find(a), y = cpuTime.find(b);
        return x == cpuTime.end() || y == cpuTime.end() ? 0.0 : x->second / y->second;
    }
    std::map<std::string, double> cpuTime;
};

} // namespace

void printEditorGraphSummary(const std::map<std::string, double>& cpuTime);
void printInstWindowSummary(const std::map<std::string, double>& cpuTime);
void printEditorShellSummary(const std::map<std::string, double>& cpuTime);

int main(int argc, char** argv)
{
    // The instrument window's graph editors open desktop windows: without a display the
    // program runs itself again on a private X server.
    if (std::getenv("DISPLAY") == nullptr && std::getenv("KORVO_BENCH_XVFB") == nullptr) {
        ::setenv("KORVO_BENCH_XVFB", "1", 1);
        std::vector<char*> args = {const_cast<char*>("xvfb-run"), const_cast<char*>("-a")};
        for (int i = 0; i < argc; ++i)
            args.push_back(argv[i]);
        args.push_back(nullptr);
        ::execvp("xvfb-run", args.data());
        std::perror("xvfb-run");
    }
    // An application instance before the display opens, so JUCE installs its X error
    // handlers (a window manager's atoms that a bare server lacks are then only logged).
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* {
        return new korvo::test::BareApplication("korvo-bench-plugin-editor");
    };
    std::unique_ptr<juce::JUCEApplicationBase> app(juce::JUCEApplicationBase::createInstance());
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Times times;
    benchmark::RunSpecifiedBenchmarks(&times);
    benchmark::Shutdown();

    std::printf("\nImport summary (ratios against baselines of this run):\n");
    std::printf("  16-line kit of Kick.prm copies / JUCE parsing them from memory: %.2f"
                " (target <= 2)\n",
                times.ratio("BM_ImportKit16", "BM_BaselineJuceParse16"));
    const char* names[] = {"System", "Subset", "Deep", "Many"};
    for (int i = 0; i < 4; ++i) {
        const std::string arg = "/" + std::to_string(i);
        std::printf("  refusal of %-7s / one acceptance scan of its bytes: %.2f (target <= 1);"
                    " with the file read: %.1f us\n",
                    names[i], times.ratio("BM_Refuse" + arg, "BM_BaselineScan" + arg),
                    times.cpuTime["BM_RefuseFile" + arg]);
    }
    printEditorGraphSummary(times.cpuTime);
    printInstWindowSummary(times.cpuTime);
#if KORVO_BENCH_EDITOR_SHELL
    printEditorShellSummary(times.cpuTime);
#endif
    return 0;
}
