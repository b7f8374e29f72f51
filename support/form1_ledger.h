// The window's record, writable, for the tests and benchmarks that need one
// the clerk would reach only after tens of thousands of presses: a counter at
// its limit (the overflow tests), or an empty record between a benchmark's
// rounds. The till itself changes the record only through its handlers.
#pragma once

#include "till/ledger.h"
#include "ui/window/form1.h"

namespace quennet {

struct Form1Ledger {
    static till::TillState& Of(Form1& window) { return window.ledger_; }
};

}  // namespace quennet
