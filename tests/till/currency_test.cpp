/*
 * Checks the arithmetic of the till's money type and the tariff constants written in it. Amounts
 * are compared as counts of ten-thousandths, so 2.70 is 27000 and the product of two counts has to
 * be divided by 10000 again. Each arithmetic case holds its computation as a function that runs
 * inside the loop, which ties a wrong result or a missing exception to the case's name.
 */
#include "till/currency.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "tests/till/till_test_support.h"
#include "till/tariff.h"

namespace till {
namespace {

using till_test::C;
using till_test::kMax;
using till_test::kMin;

TEST(CurrencyArithmetic, ExactResults) {
    struct Case {
        const char* name;
        std::function<Currency()> compute;
        std::int64_t expected;
    };
    // The largest count times 10000 leaves 64 bits before it is scaled back, although the result
    // fits. The product of -1 and 1 is -0.0001 of a count, which must become 0; rounding down
    // would give -1.
    const Case cases[] = {
        {"2.70 + 1.62", [] { return C(27000) + C(16200); }, 43200},
        {"3.00 - 0.30", [] { return C(30000) - C(3000); }, 27000},
        {"2.50 * 0.1", [] { return C(25000) * MEMBER_DISCOUNT_RATE; }, 2500},
        {"1.80 * 0.1", [] { return C(18000) * MEMBER_DISCOUNT_RATE; }, 1800},
        {"-2.50 * 0.1", [] { return C(-25000) * MEMBER_DISCOUNT_RATE; }, -2500},
        {"max * 1 needs 128-bit product", [] { return C(kMax) * C(10000); }, kMax},
        {"truncates toward zero", [] { return C(-1) * C(1); }, 0},
        {"max + min", [] { return C(kMax) + C(kMin); }, -1},
        {"from integer", [] { return Currency::FromInteger(-3); }, -30000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.compute().Count(), c.expected) << c.name;
    }
}

TEST(CurrencyArithmetic, OverflowThrowsInsteadOfWrapping) {
    // The cases sit just past the limits. The lowest count has no positive counterpart, so
    // negating it overflows, and 922337203685478 is the first whole number whose count exceeds the
    // maximum.
    const std::pair<const char*, std::function<Currency()>> cases[] = {
        {"max + 0.0001", [] { return C(kMax) + C(1); }},
        {"min - 0.0001", [] { return C(kMin) - C(1); }},
        {"0 - min", [] { return C(0) - C(kMin); }},
        {"max * 1.0001", [] { return C(kMax) * C(10001); }},
        {"min * -1", [] { return C(kMin) * C(-10000); }},
        {"integer too large", [] { return Currency::FromInteger(kMax / 10000 + 1); }},
        {"integer too small", [] { return Currency::FromInteger(kMin / 10000 - 1); }},
    };
    for (const auto& [name, compute] : cases) {
        EXPECT_THROW(compute(), OverflowError) << name;
    }
}

TEST(Tariff, PricesAndRate) {
    EXPECT_EQ(PRICE_DVD_REGULAR.Count(), 25000);
    EXPECT_EQ(PRICE_DVD_NEW_RELEASE.Count(), 30000);
    EXPECT_EQ(PRICE_VCR_REGULAR.Count(), 18000);
    EXPECT_EQ(PRICE_VCR_NEW_RELEASE.Count(), 20000);
    EXPECT_EQ(MEMBER_DISCOUNT_RATE.Count(), 1000);
}

TEST(Tariff, PriceListTextIsExact) {
    EXPECT_EQ(std::string(PRICE_LIST_TEXT), std::string("Regular: DVD $2.50, VCR $1.80 ") + '\r' +
                                                '\n' + "New Release: DVD $3.00, VCR $2.00 ");
    // Equal first and last positions mean a single CR LF, and the next check rules out a lone LF
    // ahead of it.
    EXPECT_EQ(PRICE_LIST_TEXT.find("\r\n"), PRICE_LIST_TEXT.rfind("\r\n"));
    EXPECT_EQ(PRICE_LIST_TEXT.find('\n'), PRICE_LIST_TEXT.find("\r\n") + 1);
    EXPECT_EQ(PRICE_LIST_TEXT.back(), ' ');
}

}  // namespace
}  // namespace till
