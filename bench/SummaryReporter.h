// Console reporter that also keeps each benchmark's CPU time and counters, so a program can
// print its summary (figures as ratios to a floor or baseline of the same run) at the end.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace korvo::bench {

class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    struct Result
    {
        double cpuNs = 0.0;
        double realNs = 0.0; // wall time, or the time a benchmark measured by hand
        std::map<std::string, double> counters;
        double Counter(const std::string& name) const
        {
            auto it = counters.find(name);
            return it == counters.end() ? 0.0 : it->second;
        }
    };

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs) {
            // With repetitions the median stands for the benchmark.
            const bool aggregate = r.run_type == Run::RT_Aggregate;
            if (aggregate && r.aggregate_name != "median")
                continue;
            const std::string name = r.run_name.str();
            if (!aggregate && m_results.count(name) != 0)
                continue;
            Result& x = m_results[name];
            x.cpuNs = r.GetAdjustedCPUTime();
            x.realNs = r.GetAdjustedRealTime();
            for (const auto& [counter, c] : r.counters)
                x.counters[counter] = c.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The result of a benchmark by its full name, or null when it did not run.
    const Result* Find(const std::string& name) const
    {
        auto it = m_results.find(name);
        return it == m_results.end() ? nullptr : &it->second;
    }

private:
    std::map<std::string, Result> m_results;
};

// Runs the benchmarks selected on the command line with `reporter`; false on bad arguments.
inline bool RunBenchmarks(int argc, char** argv, SummaryReporter& reporter)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return false;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return true;
}

} // namespace korvo::bench
