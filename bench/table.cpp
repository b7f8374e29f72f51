/*
 * Reduces timing and memory samples to readable figures and writes them as Markdown rows. A caller
 * takes the median of its samples, gives it a unit as text, and passes both texts with the numeric
 * ratio to the row printer, which adds the verdict.
 */
#include "bench/table.h"

#include <algorithm>
#include <cstdio>

namespace bench {

double Median(std::vector<double> values) {
    // Zero is an even size, so without this return the last line would index before the start of
    // the vector.
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    if (values.size() % 2 == 1)
        return values[middle];
    return (values[middle - 1] + values[middle]) / 2;
}

std::string FormatSeconds(double seconds) {
    char text[32];
    if (seconds >= 1e-3) {
        std::snprintf(text, sizeof text, "%.1f ms", seconds * 1e3);
    } else if (seconds >= 1e-6) {
        std::snprintf(text, sizeof text, "%.1f µs", seconds * 1e6);
    } else {
        std::snprintf(text, sizeof text, "%.1f ns", seconds * 1e9);
    }
    return text;
}

std::string FormatKibibytes(double kibibytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MiB", kibibytes / 1024);
    return text;
}

void PrintRow(const std::string& measure, const std::string& till, const std::string& floor,
              double ratio, double goal) {
    char ratioText[32];
    std::snprintf(ratioText, sizeof ratioText, "%.2f×", ratio);
    char goalText[32] = "";
    const char* within = "";
    if (goal > 0) {
        std::snprintf(goalText, sizeof goalText, "≤ %.2f×", goal);
        // The unrounded ratio decides: 1.104 against a goal of 1.10 prints as 1.10× and still says
        // "no".
        within = ratio <= goal ? "yes" : "no";
    }
    std::printf("| %s | %s | %s | %s | %s | %s |\n", measure.c_str(), till.c_str(), floor.c_str(),
                ratioText, goalText, within);
    std::fflush(stdout);
}

}  // namespace bench
