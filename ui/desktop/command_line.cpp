#include "ui/desktop/command_line.h"

#include <cstdio>
#include <cstring>

namespace quennet {

std::optional<int> AnswerInformationOptions(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            break;
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(
                "Usage: quennet [--help | --version | Qt's options, such as "
                "-display]\n" QUENNET_SUMMARY ": one window, one customer at a time.\n",
                stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::fputs("quennet " QUENNET_VERSION "\n", stdout);
            return 0;
        }
    }
    return std::nullopt;
}

}  // namespace quennet
