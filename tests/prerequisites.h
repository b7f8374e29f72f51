// What every test does when something it needs is missing (a pinned locale,
// the locales under LOCPATH, a font set): under CTest, which sets
// QUENNET_REQUIRE_PREREQUISITES for every test, it fails, since the build and
// scripts/setup provide them all; run by hand, it skips and says what is
// missing. The Python tests follow the same switch (support/desktop/harness.py).
#pragma once

#include <cstdlib>
#include <string>

namespace quennet_test {

inline bool PrerequisitesRequired() {
    return std::getenv("QUENNET_REQUIRE_PREREQUISITES") != nullptr;
}

}  // namespace quennet_test

// Ends the test unless `present`: failed under CTest, skipped by hand, either
// way saying `missing` (a std::string, evaluated only then). The test
// framework's support header defines QUENNET_FAIL_TEST and QUENNET_SKIP_TEST
// (tests/till/till_test_support.h, tests/ui_test_support.h).
#define QUENNET_REQUIRE(present, missing)                   \
    do {                                                    \
        if (!(present)) {                                   \
            const std::string quennet_missing_ = (missing); \
            if (::quennet_test::PrerequisitesRequired())    \
                QUENNET_FAIL_TEST(quennet_missing_);        \
            QUENNET_SKIP_TEST(quennet_missing_);            \
        }                                                   \
    } while (false)
