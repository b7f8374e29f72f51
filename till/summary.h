// The text of the Summary message: the order in progress by kind of item, its
// unit count and total, two empty lines, then the run's member count, customer
// count and running total. Eleven lines joined by CR LF, each "Label:\tvalue";
// counters in plain decimal, amounts as currency text. The record is only read.
#pragma once

#include <string>

#include "till/ledger.h"

namespace till {

std::string BuildSummaryText(const TillState& state, const CurrencyFormat& currency);

}  // namespace till
