#include "bench/median_reporter.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "bench/table.h"

namespace bench {
namespace {

// Google Benchmark 1.8 replaced Run::error_occurred with Run::skipped (a run
// skipped with a message or an error); Debian 12 ships 1.7, Debian 13 1.9.
template <typename BenchmarkRun>
bool Failed(const BenchmarkRun& run) {
    if constexpr (requires { run.skipped; })
        return static_cast<int>(run.skipped) != 0;  // not NotSkipped
    else
        return run.error_occurred;
}

}  // namespace

// Colour only where standard error is a terminal.
MedianReporter::MedianReporter()
    : ConsoleReporter(isatty(STDERR_FILENO) ? OO_Defaults : OO_Tabular) {
    SetOutputStream(&std::cerr);
    SetErrorStream(&std::cerr);
}

void MedianReporter::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        if (run.run_type == Run::RT_Iteration && !Failed(run) && run.iterations > 0) {
            seconds_[run.run_name.function_name].push_back(run.real_accumulated_time /
                                                           static_cast<double>(run.iterations));
        }
    }
    ConsoleReporter::ReportRuns(runs);
}

double MedianReporter::MedianSeconds(const std::string& name) const {
    const auto found = seconds_.find(name);
    if (found == seconds_.end()) {
        std::fprintf(stderr, "benchmark %s did not run\n", name.c_str());
        std::exit(1);
    }
    return Median(found->second);
}

std::vector<char*> WithTableDefaults(int argc, char** argv) {
    // Google Benchmark moves these pointers about but never writes through them.
    std::vector<char*> arguments = {
        argv[0], const_cast<char*>("--benchmark_repetitions=9"),
        const_cast<char*>("--benchmark_enable_random_interleaving=true")};
    arguments.insert(arguments.end(), argv + 1, argv + argc);
    arguments.push_back(nullptr);
    return arguments;
}

}  // namespace bench
