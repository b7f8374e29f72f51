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

bool IsValidUtf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80         ? 1
                                   : (lead >> 5) == 6  ? 2
                                   : (lead >> 4) == 14 ? 3
                                   : (lead >> 3) == 30 ? 4
                                                       : 0;
        if (length == 0 || i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        }
        i += length;
    }
    return true;
}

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
        EXPECT_EQ(ParseCurrencyText(text, dollars).Count(),
                  RoundToDisplay(C(count), dollars).Count())
            << text;
    }
}

// Halves round away from zero; an amount that rounds to zero shows no sign.
TEST(BuiltInDollarFormat, RoundsHalvesAwayFromZero) {
    const std::locale dollars = BuiltInDollarLocale();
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
    for (const Currency amount : {PRICE_DVD_REGULAR, PRICE_DVD_NEW_RELEASE, PRICE_VCR_REGULAR,
                                  PRICE_VCR_NEW_RELEASE, C(3000), C(2500), C(2000), C(1800)}) {
        EXPECT_EQ(RoundToDisplay(amount, dollars), amount) << amount.Count();
    }
}

TEST(CurrencyText, InstalledLocalesWriteTheirOwnForm) {
    struct Case {
        const char* locale;
        std::int64_t count;
        const char* text;
    };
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
    };
    for (const Case& c : cases) {
        const auto locale = till_test::InstalledLocale(c.locale);
        if (!locale) {
            std::cout << "skipping " << c.locale << ": not installed\n";
            continue;
        }
        const std::string text = FormatCurrencyText(C(c.count), *locale);
        EXPECT_TRUE(IsValidUtf8(text)) << c.locale;
        EXPECT_EQ(text, c.text) << c.locale << " " << c.count;
    }
}

// The amount rounded to `places` decimals, halves away from zero, computed
// without the code under test; nullopt when the result leaves the range.
std::optional<std::int64_t> ExpectedRounding(std::int64_t count, int places) {
    __int128 divisor = 1;
    for (int i = places; i < 4; ++i)
        divisor *= 10;
    __int128 magnitude = count < 0 ? -static_cast<__int128>(count) : count;
    __int128 rounded = (magnitude + divisor / 2) / divisor * divisor;
    if (divisor == 1)
        rounded = magnitude;
    const __int128 value = count < 0 ? -rounded : rounded;
    if (value > kMax || value < kMin)
        return std::nullopt;
    return static_cast<std::int64_t>(value);
}

std::vector<std::int64_t> RoundTripAmounts() {
    std::vector<std::int64_t> amounts = {0,        1,         -1,        49,          50,
                                         -50,      4999,      5000,      18000,       -18000,
                                         99995,    12345600,  kMax,      kMin,        kMax - 5,
                                         kMin + 5, kMax / 10, kMin / 10, kMax - 4999, kMin + 4999};
    std::mt19937_64 random(20261222);
    for (int i = 0; i < 300; ++i) {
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
    for (const std::string& name : till_test::NamedTestLocales()) {
        if (auto locale = till_test::InstalledLocale(name))
            locales.emplace_back(name, *locale);
    }
    for (const auto& [name, locale] : locales) {
        const int places = std::use_facet<std::moneypunct<wchar_t>>(locale).frac_digits();
        for (const std::int64_t count : RoundTripAmounts()) {
            const std::string text = FormatCurrencyText(C(count), locale);
            ASSERT_TRUE(IsValidUtf8(text)) << name << " " << count;
            const auto expected = ExpectedRounding(count, places);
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
    for (const std::string& text :
         std::vector<std::string>{"", "$", "abc", "$3.00x", "$3.00 $3.00", "3.00.00",
                                  std::string("$\xC3", 2), std::string("$\xED\xA0\x80", 4)}) {
        EXPECT_THROW(ParseCurrencyText(text, dollars), std::invalid_argument) << text;
    }
    EXPECT_THROW(ParseCurrencyText("$99,999,999,999,999,999.00", dollars), OverflowError);
}

// Sets the locale variables for one test and puts them back after it.
class LocaleEnvironment : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            if (value) {
                setenv(name, value->c_str(), 1);
            } else {
                unsetenv(name);
            }
        }
    }
    static constexpr const char* kNames[] = {"LC_ALL", "LC_MONETARY", "LC_CTYPE", "LANG"};
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST_F(LocaleEnvironment, UnusableLocalesFallBackToDollars) {
    struct Case {
        const char* variable;
        const char* value;
    };
    const Case cases[] = {
        {"LANG", "xx_YY.UTF-8"},
        {"LC_ALL", "xx_YY.UTF-8"},
        {"LC_MONETARY", "xx_YY.UTF-8"},
        {"LC_ALL", "C"},
        {"LC_ALL", "POSIX"},
        {"LC_ALL", "C.UTF-8"},
        {"LANG", ""},
    };
    for (const Case& c : cases) {
        setenv(c.variable, c.value, 1);
        const std::locale chosen = ChooseTillLocale();
        EXPECT_EQ(FormatCurrencyText(C(30000), chosen), "$3.00") << c.variable << "=" << c.value;
        EXPECT_EQ(FormatCurrencyText(C(1800), chosen), "$0.18") << c.variable << "=" << c.value;
        unsetenv(c.variable);
    }
}

TEST_F(LocaleEnvironment, UsableUserLocaleIsChosen) {
    if (!till_test::InstalledLocale("de_DE.UTF-8"))
        GTEST_SKIP() << "de_DE.UTF-8 not installed";
    setenv("LANG", "de_DE.UTF-8", 1);
    EXPECT_EQ(FormatCurrencyText(C(30000), ChooseTillLocale()), "3,00 \u20AC");
    setenv("LC_MONETARY", "ja_JP.UTF-8", 1);
    if (till_test::InstalledLocale("ja_JP.UTF-8")) {
        EXPECT_EQ(FormatCurrencyText(C(30000), ChooseTillLocale()), "\uFFE53");
    }
}

}  // namespace
}  // namespace till
