// The till's choice of locale from the locale variables.
#include "till/till_locale.h"

#include <gtest/gtest.h>

#include <locale>
#include <optional>
#include <string>
#include <utility>

#include "tests/till/till_test_support.h"
#include "till/currency_text.h"

namespace till {
namespace {

using till_test::C;
using till_test::LocaleEnvironment;

// Which variable decides the currency: LC_ALL, then LC_MONETARY, then LANG,
// each when set and not empty. A deciding locale that is missing or has no
// currency format gives the built-in dollars; the other categories do not
// count.
TEST_F(LocaleEnvironment, MonetaryCategoryChoosesTheCurrency) {
    const std::optional<std::string> unset;
    const std::string dollars = "$3.00", euros = "3,00 \u20AC", yen = "\uFFE53";
    struct Case {
        std::optional<std::string> lcAll, lcMonetary, lang;
        const char* other;  // one more variable, "NAME=value", or null
        std::string text;   // of 3.00
    };
    const Case cases[] = {
        {unset, unset, unset, nullptr, dollars},
        {unset, unset, "", nullptr, dollars},
        {unset, unset, "de_DE.UTF-8", nullptr, euros},
        {unset, unset, "vi_VN.UTF-8", nullptr, "3\u20AB"},
        {unset, unset, "nn_NO.UTF-8", nullptr, "kr 3,00"},
        {unset, "ja_JP.UTF-8", "de_DE.UTF-8", nullptr, yen},
        {unset, "", "de_DE.UTF-8", nullptr, euros},
        {"ja_JP.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8", nullptr, yen},
        {"", "ja_JP.UTF-8", "de_DE.UTF-8", nullptr, yen},
        {"", "", "de_DE.UTF-8", nullptr, euros},
        // Missing.
        {unset, unset, "xx_YY.UTF-8", nullptr, dollars},
        {unset, "xx_YY.UTF-8", "de_DE.UTF-8", nullptr, dollars},
        {"xx_YY.UTF-8", "de_DE.UTF-8", "de_DE.UTF-8", nullptr, dollars},
        // No currency format.
        {unset, unset, "C", nullptr, dollars},
        {unset, unset, "C.UTF-8", nullptr, dollars},
        {"POSIX", unset, "de_DE.UTF-8", nullptr, dollars},
        {unset, "C", "de_DE.UTF-8", nullptr, dollars},
        // Other categories naming missing locales.
        {unset, unset, "de_DE.UTF-8", "LC_TIME=xx_YY.UTF-8", euros},
        {unset, unset, "de_DE.UTF-8", "LC_CTYPE=xx_YY.UTF-8", euros},
        {unset, "de_DE.UTF-8", "xx_YY.UTF-8", "LC_NUMERIC=xx_YY.UTF-8", euros},
    };
    for (const std::string name : {"de_DE.UTF-8", "ja_JP.UTF-8", "vi_VN.UTF-8", "nn_NO.UTF-8"}) {
        if (!till_test::PinnedLocale(name))
            return;
    }
    for (const Case& c : cases) {
        LocaleEnvironment::Variables variables = {
            {"LC_ALL", c.lcAll}, {"LC_MONETARY", c.lcMonetary}, {"LANG", c.lang},
            {"LC_CTYPE", unset}, {"LC_NUMERIC", unset},         {"LC_TIME", unset}};
        std::string where = "LC_ALL=" + c.lcAll.value_or("(unset)") +
                            " LC_MONETARY=" + c.lcMonetary.value_or("(unset)") +
                            " LANG=" + c.lang.value_or("(unset)");
        if (c.other) {
            const std::string other = c.other;
            const std::size_t equals = other.find('=');
            for (auto& [name, value] : variables) {
                if (other.compare(0, equals, name) == 0)
                    value = other.substr(equals + 1);
            }
            where += " " + other;
        }
        Set(variables);
        EXPECT_EQ(FormatCurrencyText(C(30000), ChooseTillLocale()), c.text) << where;
    }
}

// A locale with a currency format whose texts do not read back is not used.
TEST(TillLocaleChoice, NeedsAUsableCurrencyFormat) {
    struct Punct : std::moneypunct<wchar_t, false> {
        Punct(std::wstring symbol, int fracDigits)
            : symbol_(std::move(symbol)), fracDigits_(fracDigits) {}
        string_type do_curr_symbol() const override { return symbol_; }
        int do_frac_digits() const override { return fracDigits_; }
        pattern do_pos_format() const override { return {{sign, value, none, symbol}}; }
        pattern do_neg_format() const override { return {{sign, value, none, symbol}}; }
        std::wstring symbol_;
        int fracDigits_;
    };
    const auto with = [](Punct* punct) { return std::locale(std::locale::classic(), punct); };
    EXPECT_TRUE(IsUsableTillLocale(with(new Punct(L"kr", 2))));
    // From none to four decimal places, as many as an amount has.
    EXPECT_TRUE(IsUsableTillLocale(with(new Punct(L"kr", 0))));
    EXPECT_TRUE(IsUsableTillLocale(with(new Punct(L"kr", 4))));
    EXPECT_TRUE(IsUsableTillLocale(BuiltInDollarLocale()));
    EXPECT_FALSE(IsUsableTillLocale(with(new Punct(L"", 2))));
    EXPECT_FALSE(IsUsableTillLocale(with(new Punct(L"kr", 5))));
    EXPECT_FALSE(IsUsableTillLocale(with(new Punct(L"kr", -1))));
    // "3.005": the symbol reads as a digit.
    EXPECT_FALSE(IsUsableTillLocale(with(new Punct(L"5", 2))));
}

}  // namespace
}  // namespace till
