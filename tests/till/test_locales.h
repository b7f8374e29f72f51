// Locales the till tests pin. A test that needs a locale which is not
// installed skips itself; the test script generates the ones listed here.
#pragma once

#include <gtest/gtest.h>

#include <locale>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace till_test {

inline std::optional<std::locale> InstalledLocale(const std::string& name) {
    try {
        return std::locale(name);
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
}

inline const std::vector<std::string>& NamedTestLocales() {
    static const std::vector<std::string> names = {"en_US.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8",
                                                   "ja_JP.UTF-8", "ar_KW.UTF-8", "de_CH.UTF-8"};
    return names;
}

}  // namespace till_test

#define REQUIRE_LOCALE(var, name)                                   \
    const auto var##_optional = ::till_test::InstalledLocale(name); \
    if (!var##_optional)                                            \
        GTEST_SKIP() << "locale not installed: " << (name);         \
    const std::locale& var = *var##_optional
