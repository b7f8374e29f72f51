// The two options the program answers itself, on standard output and without
// opening a display: --help and --version. Every other argument goes to Qt
// as before, which takes its own (-display, -platform, ...) and leaves the
// rest unread.
#pragma once

#include <optional>

namespace quennet {

// The exit status, 0, where the command line asks for the usage or the
// version, which have then been written; nothing where the till is to start.
std::optional<int> AnswerInformationOptions(int argc, char** argv);

}  // namespace quennet
