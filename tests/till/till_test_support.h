// What the till tests share: a short way to write an amount, the limits of
// its count, and the locales the tests pin. A test that needs a locale which
// is not installed skips itself; the test script generates the ones listed
// here.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <locale>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "till/currency.h"

namespace till_test {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// The amount of `count` ten-thousandths.
inline till::Currency C(std::int64_t count) {
    return till::Currency::FromCount(count);
}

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
