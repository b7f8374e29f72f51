// Start-up to first paint, the till against the bare window: runs the two
// programs named on the command line one after the other, alternating which
// goes first, and for each run takes the wall time from spawn to exit and the
// peak resident memory that wait4 reports. Prints two table rows: the medians
// of each program and the median of the pairwise ratios (till / bare).
//
//   startup_compare [--runs N] LABEL TILL_PROGRAM BARE_PROGRAM
//
// The programs inherit the environment (QT_QPA_PLATFORM, DISPLAY) and get
// /dev/null as standard input.
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/child_process.h"
#include "bench/table.h"

namespace {

using bench::Fail;

// Runs that load the binaries and fonts into the page cache; not counted.
constexpr int kWarmUpRuns = 2;

struct Sample {
    double seconds = 0;
    double peakKibibytes = 0;
    std::string output;
};

Sample RunOnce(const std::string& program, bench::ChildOutput& output) {
    output.Empty();
    const auto start = std::chrono::steady_clock::now();
    const bench::Ended ended = bench::Reap(bench::Spawn(program, output));
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(ended.status) || WEXITSTATUS(ended.status) != 0)
        Fail(program + " failed:\n" + output.Err());
    Sample sample;
    sample.seconds = std::chrono::duration<double>(end - start).count();
    sample.peakKibibytes = ended.peakKibibytes;
    sample.output = output.Out();
    return sample;
}

struct Pair {
    Sample till;
    Sample bare;
};

}  // namespace

int main(int argc, char* argv[]) {
    int runs = 21;
    int first = 1;
    if (argc > 2 && std::strcmp(argv[1], "--runs") == 0) {
        runs = std::atoi(argv[2]);
        first = 3;
    }
    if (argc - first != 3 || runs < 1)
        Fail("usage: startup_compare [--runs N] LABEL TILL_PROGRAM BARE_PROGRAM");
    const std::string label = argv[first];
    const std::string tillProgram = argv[first + 1];
    const std::string bareProgram = argv[first + 2];

    bench::ChildOutput output;
    std::vector<Pair> pairs;
    for (int i = -kWarmUpRuns; i < runs; ++i) {
        Pair pair;
        // ABBA order, so that neither program always runs on the other's heels.
        if (i % 2 == 0) {
            pair.till = RunOnce(tillProgram, output);
            pair.bare = RunOnce(bareProgram, output);
        } else {
            pair.bare = RunOnce(bareProgram, output);
            pair.till = RunOnce(tillProgram, output);
        }
        if (pair.till.output.empty() || pair.till.output != pair.bare.output) {
            Fail("the windows differ in client size or did not paint: till " + pair.till.output +
                 ", bare " + pair.bare.output);
        }
        if (i >= 0)
            pairs.push_back(pair);
        if (i >= 0)
            std::fprintf(stderr, "\rstart-up, %s: %d of %d", label.c_str(), i + 1, runs);
    }
    std::fprintf(stderr, "\n");

    std::vector<double> tillSeconds, bareSeconds, secondsRatios;
    std::vector<double> tillPeak, barePeak, peakRatios;
    for (const Pair& pair : pairs) {
        tillSeconds.push_back(pair.till.seconds);
        bareSeconds.push_back(pair.bare.seconds);
        secondsRatios.push_back(pair.till.seconds / pair.bare.seconds);
        tillPeak.push_back(pair.till.peakKibibytes);
        barePeak.push_back(pair.bare.peakKibibytes);
        peakRatios.push_back(pair.till.peakKibibytes / pair.bare.peakKibibytes);
    }
    const std::string runsText = std::to_string(runs) + " runs each";
    bench::PrintRow("Start-up to first paint, " + label + ", wall time (" + runsText + ")",
                    bench::FormatSeconds(bench::Median(tillSeconds)),
                    bench::FormatSeconds(bench::Median(bareSeconds)), bench::Median(secondsRatios),
                    1.10);
    bench::PrintRow("Start-up to first paint, " + label + ", peak resident memory",
                    bench::FormatKibibytes(bench::Median(tillPeak)),
                    bench::FormatKibibytes(bench::Median(barePeak)), bench::Median(peakRatios),
                    1.05);
    return 0;
}
