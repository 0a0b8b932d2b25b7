#pragma once
// Console reporter that also keeps each benchmark's real time (the median of its repetitions
// when it ran more than once, else its mean), so a program can print how much faster our code
// is than its plain reference ("<name>/fast" against "<name>/reference").
#include <benchmark/benchmark.h>

#include <cstdio>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                Times[name] = run.GetAdjustedRealTime();
                Medians.insert(name);
            } else if (run.run_type == Run::RT_Iteration && !Medians.count(name)) {
                Times[name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Prints reference time / fast time for each name that ran both ways.
    void PrintRatios(std::initializer_list<const char*> names) const {
        std::printf("\nreference / fast (higher is better):\n");
        for (const char* name : names) {
            auto f = Times.find(std::string(name) + "/fast");
            auto r = Times.find(std::string(name) + "/reference");
            if (f == Times.end() || r == Times.end() || f->second <= 0) continue;
            std::printf("  %-24s %8.1fx\n", name, r->second / f->second);
        }
    }

    std::map<std::string, double> Times;
    std::set<std::string> Medians;
};
