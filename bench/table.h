// The rows of the table that bench/run prints. Each bench program measures
// the till beside its floor and writes one Markdown row per measure to
// standard output; bench/run prints the header once above all of them.
#pragma once

#include <string>
#include <vector>

namespace bench {

// The middle value; the mean of the two middle ones for an even count.
double Median(std::vector<double> values);

std::string FormatSeconds(double seconds);
std::string FormatKibibytes(double kibibytes);

// `ratio` is the till's figure over the floor's; the row says whether it is
// within `goal` (no goal when `goal` is zero).
void PrintRow(const std::string& measure, const std::string& till, const std::string& floor,
              double ratio, double goal);

}  // namespace bench
