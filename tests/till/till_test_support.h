// What the till tests share: a short way to write an amount, the limits of
// its count, a UTF-8 check, a fixture that restores the locale variables, and
// GoogleTest's failure and skip for QUENNET_REQUIRE (tests/prerequisites.h):
// a missing pinned locale fails the test under CTest and skips it by hand.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <locale>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tests/prerequisites.h"
#include "tests/test_locales.h"
#include "till/currency.h"
#include "till/utf8.h"

namespace till_test {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// The amount of `count` ten-thousandths.
inline till::Currency C(std::int64_t count) {
    return till::Currency::FromCount(count);
}

// Whether the till's own strict decoder accepts `text`.
inline bool IsValidUtf8(const std::string& text) {
    try {
        till::WideFromUtf8(text);
        return true;
    } catch (const std::invalid_argument&) {
        return false;
    }
}

// The pinned locale `name`; when it is missing, a failure under CTest or a
// note by hand, and nullopt: for tests that go on with the other locales.
inline std::optional<std::locale> PinnedLocale(const std::string& name) {
    std::optional<std::locale> locale = test_locales::Installed(name);
    if (!locale && quennet_test::PrerequisitesRequired()) {
        ADD_FAILURE() << test_locales::MissingMessage(name);
    } else if (!locale) {
        std::cout << "skipping: " << test_locales::MissingMessage(name) << "\n";
    }
    return locale;
}

// Saves the locale variables before a test and puts them back after it.
class LocaleEnvironment : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    void TearDown() override { Set(saved_); }
    using Variables = std::vector<std::pair<const char*, std::optional<std::string>>>;
    static void Set(const Variables& variables) {
        for (const auto& [name, value] : variables) {
            if (value) {
                setenv(name, value->c_str(), 1);
            } else {
                unsetenv(name);
            }
        }
    }
    static constexpr const char* kNames[] = {"LC_ALL",   "LC_MONETARY", "LANG",
                                             "LC_CTYPE", "LC_NUMERIC",  "LC_TIME"};
    Variables saved_;
};

}  // namespace till_test

#define QUENNET_FAIL_TEST(message) FAIL() << (message)
#define QUENNET_SKIP_TEST(message) GTEST_SKIP() << (message)
