#include "till/currency_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "tests/till/till_test_support.h"
#include "till/tariff.h"

namespace till {
namespace {

using till_test::C;
using till_test::kMax;
using till_test::kMin;

TEST(BuiltInDollarFormat, WritesDollarsWithTwoPlaces) {
    const std::locale dollars = BuiltInDollarLocale();
    const std::pair<std::int64_t, const char*> cases[] = {
        {30000, "$3.00"},
        {0, "$0.00"},
        {1800, "$0.18"},
        {100, "$0.01"},
        {12345600, "$1,234.56"},
        {12345678900, "$1,234,567.89"},
        {-12345600, "-$1,234.56"},
        {-1800, "-$0.18"},
        {kMax, "$922,337,203,685,477.58"},
    };
    for (const auto& [count, text] : cases) {
        EXPECT_EQ(FormatCurrencyText(C(count), dollars), text) << count;
        // Reading back gives the displayed value, not the original count: the largest count ends
        // in 5807, shows as .58 and comes back ending in 5800, which is still in range.
        EXPECT_EQ(ParseCurrencyText(text, dollars).Count(),
                  RoundToDisplay(C(count), dollars).Count())
            << text;
    }
}

// Halves round away from zero; an amount that rounds to zero shows no sign.
TEST(BuiltInDollarFormat, RoundsHalvesAwayFromZero) {
    const std::locale dollars = BuiltInDollarLocale();
    // The counts lie on a half cent or one count short of it: 23450 is 2.3450 and goes up, 23449
    // stays at 2.34.
    const std::pair<std::int64_t, const char*> cases[] = {
        {23450, "$2.35"}, {23449, "$2.34"}, {-23450, "-$2.35"}, {-23449, "-$2.34"},
        {50, "$0.01"},    {49, "$0.00"},    {-49, "$0.00"},
    };
    for (const auto& [count, text] : cases) {
        EXPECT_EQ(FormatCurrencyText(C(count), dollars), text) << count;
    }
}

TEST(BuiltInDollarFormat, TariffAmountsNeedNoRounding) {
    const std::locale dollars = BuiltInDollarLocale();
    // The four literal counts are a tenth of the four prices, the member discounts. All eight are
    // multiples of 100, that is, whole cents.
    for (const Currency amount : {PRICE_DVD_REGULAR, PRICE_DVD_NEW_RELEASE, PRICE_VCR_REGULAR,
                                  PRICE_VCR_NEW_RELEASE, C(3000), C(2500), C(2000), C(1800)}) {
        EXPECT_EQ(RoundToDisplay(amount, dollars), amount) << amount.Count();
    }
}

TEST(CurrencyText, PinnedLocalesWriteTheirOwnForm) {
    struct Case {
        const char* locale;
        std::int64_t count;
        const char* text;
    };
    // The decimals come from the locale, so one count can show different values: -12345600 keeps
    // .56 in Norwegian kroner but rounds to 1235 in Vietnamese dong, where the dot in "1.235"
    // separates thousands. Kuwait has three places, so 180 is 0.018.
    const Case cases[] = {
        {"en_US.UTF-8", 1800, "$0.18"},
        {"en_US.UTF-8", 0, "$0.00"},
        {"ja_JP.UTF-8", 30000, "\uFFE53"},
        {"ja_JP.UTF-8", 0, "\uFFE50"},
        {"ja_JP.UTF-8", 12345670000, "\uFFE51,234,567"},
        {"fr_FR.UTF-8", 12345600, "1\u202F234,56 \u20AC"},
        {"de_DE.UTF-8", 12345600, "1.234,56 \u20AC"},
        {"de_DE.UTF-8", 1800, "0,18 \u20AC"},
        {"de_CH.UTF-8", 12345600, "CHF 1\u2019234.56"},
        {"ar_KW.UTF-8", 180, "\u062F.\u0643. 0.018"},
        {"ar_KW.UTF-8", -12345600, "\u062F.\u0643. 1,234.560-"},
        // The symbol after the value when positive, before it when negative.
        {"vi_VN.UTF-8", 30000, "3\u20AB"},
        {"vi_VN.UTF-8", -12345600, "-\u20AB1.235"},
        {"nn_NO.UTF-8", 27000, "kr 2,70"},
        {"nn_NO.UTF-8", -12345600, "-kr1\u202F234,56"},
    };
    for (const Case& c : cases) {
        const auto locale = till_test::PinnedLocale(c.locale);
        if (!locale)
            continue;
        const std::string text = FormatCurrencyText(C(c.count), *locale);
        EXPECT_TRUE(till_test::IsValidUtf8(text)) << c.locale;
        EXPECT_EQ(text, c.text) << c.locale << " " << c.count;
    }
}

// The amount rounded to `places` decimals, halves away from zero, computed
// without the code under test; nullopt when the result leaves the range.
std::optional<std::int64_t> ExpectedRounding(std::int64_t count, int places) {
    // 128 bits, because neither the magnitude of the lowest count nor the largest count plus half
    // a divisor fits in 64. Two places give a divisor of 100, none gives 10000.
    __int128 divisor = 1;
    for (int i = places; i < 4; ++i)
        divisor *= 10;
    __int128 magnitude = count < 0 ? -static_cast<__int128>(count) : count;
    // Adding half the divisor before the integer division sends halves up: with no decimals, 4999
    // becomes 9999 / 10000 = 0, while 5000 becomes 10000. Working on the magnitude makes negative
    // amounts mirror this.
    __int128 rounded = (magnitude + divisor / 2) / divisor * divisor;
    if (divisor == 1)
        rounded = magnitude;
    const __int128 value = count < 0 ? -rounded : rounded;
    // At three places the largest count, ending in 5807, would round to one ending in 5810, past
    // the limit.
    if (value > kMax || value < kMin)
        return std::nullopt;
    return static_cast<std::int64_t>(value);
}

std::vector<std::int64_t> RoundTripAmounts() {
    // The counts near the limits fall on both sides of the overflow: with no decimals the maximum
    // rounds up out of range, while the maximum less 4999 rounds down and stays inside.
    std::vector<std::int64_t> amounts = {0,        1,         -1,        49,          50,
                                         -50,      4999,      5000,      18000,       -18000,
                                         99995,    12345600,  kMax,      kMin,        kMax - 5,
                                         kMin + 5, kMax / 10, kMin / 10, kMax - 4999, kMin + 4999};
    // The fixed seed gives the same amounts on every run, so a failure can be repeated.
    std::mt19937_64 random(20261222);
    for (int i = 0; i < 300; ++i) {
        // Picking the size first keeps small amounts as frequent as huge ones; a plain 64-bit draw
        // would nearly always be huge. The limit is 10 to the power digits - 1, so 1 yields just
        // zero and 19 stays below 10^18, which fits in 64 bits.
        const int digits = 1 + static_cast<int>(random() % 19);
        std::int64_t limit = 1;
        for (int d = 1; d < digits; ++d)
            limit *= 10;
        const auto value = static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(limit));
        amounts.push_back(random() % 2 ? value : -value);
    }
    return amounts;
}

TEST(CurrencyText, RoundTripGivesTheDisplayedValueUnderEveryLocale) {
    std::vector<std::pair<std::string, std::locale>> locales = {
        {"built-in", BuiltInDollarLocale()}};
    for (const std::string& name : test_locales::PinnedNames()) {
        if (auto locale = till_test::PinnedLocale(name))
            locales.emplace_back(name, *locale);
    }
    for (const auto& [name, locale] : locales) {
        const int places = std::use_facet<std::moneypunct<wchar_t>>(locale).frac_digits();
        for (const std::int64_t count : RoundTripAmounts()) {
            const std::string text = FormatCurrencyText(C(count), locale);
            ASSERT_TRUE(till_test::IsValidUtf8(text)) << name << " " << count;
            const auto expected = ExpectedRounding(count, places);
            // An amount whose rounded value leaves the range must still be written without
            // throwing; the overflow is reported when its text is read back.
            if (expected) {
                EXPECT_EQ(ParseCurrencyText(text, locale).Count(), *expected)
                    << name << " " << count << " " << text;
            } else {
                EXPECT_THROW(ParseCurrencyText(text, locale), OverflowError) << name << " " << text;
            }
        }
    }
}

TEST(CurrencyText, RejectsTextsThatAreNotAmounts) {
    const std::locale dollars = BuiltInDollarLocale();
    // The last two texts are broken UTF-8: a lead byte with nothing after it, and an encoded
    // surrogate.
    for (const std::string& text :
         std::vector<std::string>{"", "$", "abc", "$3.00x", "$3.00 $3.00", "3.00.00",
                                  std::string("$\xC3", 2), std::string("$\xED\xA0\x80", 4)}) {
        EXPECT_THROW(ParseCurrencyText(text, dollars), std::invalid_argument) << text;
    }
    // Well formed, but its count would be about 10^21, so it has to fail as out of range and not
    // as malformed.
    EXPECT_THROW(ParseCurrencyText("$99,999,999,999,999,999.00", dollars), OverflowError);
}

}  // namespace
}  // namespace till
