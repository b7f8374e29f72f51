// Google Benchmark runs for the table: the console report goes to standard
// error as progress, and the real time per iteration of every repetition is
// kept by benchmark name so that the program can print the medians and their
// ratios as table rows on standard output.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

class MedianReporter : public benchmark::ConsoleReporter {
public:
    MedianReporter();

    void ReportRuns(const std::vector<Run>& runs) override;

    // The median over the repetitions of the real time per iteration, in
    // seconds. Ends the program when `name` has no successful run.
    double MedianSeconds(const std::string& name) const;

private:
    std::map<std::string, std::vector<double>> seconds_;
};

// The command line with defaults in front that suit the table: 9
// repetitions, interleaved at random so that the till and its floor run under
// the same conditions. Flags given on the command line come later and win.
// Null-terminated, for benchmark::Initialize.
std::vector<char*> WithTableDefaults(int argc, char** argv);

}  // namespace bench
