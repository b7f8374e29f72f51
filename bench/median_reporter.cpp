/*
 * Collects the time of each repetition while Google Benchmark reports its runs and hands out
 * medians afterwards, so MedianSeconds is of use only once RunSpecifiedBenchmarks has returned.
 * Both console streams go to standard error, which leaves standard output to the table.
 */
#include "bench/median_reporter.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "bench/table.h"

namespace bench {

// Colour only where standard error is a terminal.
MedianReporter::MedianReporter()
    : ConsoleReporter(isatty(STDERR_FILENO) ? OO_Defaults : OO_Tabular) {
    SetOutputStream(&std::cerr);
    SetErrorStream(&std::cerr);
}

void MedianReporter::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        // Aggregate rows such as mean and stddev would count as extra repetitions, so they are
        // skipped; the last test also keeps zero out of the divisor.
        if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0) {
            // The accumulated time covers the whole repetition: 0.5 s over 1,000,000 iterations is
            // kept as 500 ns.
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
