// What every test program knows about locales: the pinned list
// (tests/test_locales.txt, whose path CMake compiles in), every locale that
// LOCPATH reaches (locales-all's folder under CTest), and what a
// missing one is called. A missing locale fails under CTest and skips by hand
// (tests/prerequisites.h).
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <locale>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace test_locales {

// The names in tests/test_locales.txt, in order. Throws when the file cannot
// be read or lists no name: without the list no locale is tested.
inline const std::vector<std::string>& PinnedNames() {
    static const std::vector<std::string> names = [] {
        std::ifstream file(QUENNET_TEST_LOCALES_FILE);
        std::vector<std::string> list;
        for (std::string line; std::getline(file, line);) {
            if (!line.empty() && line.front() != '#')
                list.push_back(line);
        }
        if (list.empty())
            throw std::runtime_error("no locale names in " QUENNET_TEST_LOCALES_FILE);
        return list;
    }();
    return names;
}

// The locale `name`, all categories, or nullopt when it is not installed.
inline std::optional<std::locale> Installed(const std::string& name) {
    try {
        return std::locale(name);
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
}

inline std::string MissingMessage(const std::string& name) {
    const char* locpath = std::getenv("LOCPATH");
    return "locale " + name + " is not installed (LOCPATH=" + (locpath ? locpath : "unset") + ")";
}

// Every locale the C library loads from LOCPATH: the subdirectories of its
// directories that hold an LC_MONETARY file, by name, sorted. Empty when
// LOCPATH is not set.
inline std::vector<std::string> LocpathLocales() {
    std::vector<std::string> names;
    const char* locpath = std::getenv("LOCPATH");
    std::string rest = locpath ? locpath : "";
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::filesystem::path directory = rest.substr(0, colon);
        rest = colon == std::string::npos ? "" : rest.substr(colon + 1);
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
            if (std::filesystem::exists(entry.path() / "LC_MONETARY"))
                names.push_back(entry.path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

}  // namespace test_locales
