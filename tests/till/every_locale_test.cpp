// Every locale the C library loads from LOCPATH (under CTest, all of Debian's
// locales-all), each chosen as the till chooses it, under LANG=<locale>. The
// texts of the amounts the till forms and shows read back to the amount at
// the locale's precision, are valid UTF-8 and carry the locale's own currency
// symbol as the C library gives it (converted from the locale's charset with
// iconv, apart from the code under test), or the built-in dollars where the
// locale has no usable currency format. One CurrencyFormat held for all of a
// locale's amounts, as the window holds one, writes and reads each of them as
// a fresh one does. Pricing never throws, and gives the texts of the amounts
// it priced.
#include <gtest/gtest.h>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/till/till_test_support.h"
#include "till/currency_text.h"
#include "till/ledger.h"
#include "till/tariff.h"
#include "till/till_locale.h"
#include "till/utf8.h"

namespace till {
namespace {

using till_test::C;

// What the C library says of a locale's currency: its symbol in UTF-8 and
// its decimal places (CHAR_MAX where it has none).
struct LibcCurrency {
    std::string symbol;
    int fracDigits = CHAR_MAX;
};

std::optional<std::string> ToUtf8(const std::string& text, const char* charset) {
    const iconv_t convert = iconv_open("UTF-8", charset);
    if (convert == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    std::string in = text;
    std::string out(4 * in.size() + 4, '\0');
    char* inPointer = in.data();
    char* outPointer = out.data();
    std::size_t inLeft = in.size();
    std::size_t outLeft = out.size();
    const bool done = iconv(convert, &inPointer, &inLeft, &outPointer, &outLeft) != std::size_t(-1);
    iconv_close(convert);
    if (!done)
        return std::nullopt;
    out.resize(out.size() - outLeft);
    return out;
}

std::optional<LibcCurrency> CurrencyOf(const std::string& name) {
    const locale_t loaded = newlocale(LC_ALL_MASK, name.c_str(), nullptr);
    if (loaded == nullptr)
        return std::nullopt;
    const locale_t old = uselocale(loaded);
    const lconv* conventions = localeconv();
    const std::optional<std::string> symbol =
        ToUtf8(conventions->currency_symbol, nl_langinfo(CODESET));
    const int fracDigits = conventions->frac_digits;
    uselocale(old);
    freelocale(loaded);
    if (!symbol)
        return std::nullopt;
    return LibcCurrency{*symbol, fracDigits};
}

// `count` at `places` decimals, halves away from zero; counts here are far
// from the limits.
std::int64_t Rounded(std::int64_t count, int places) {
    std::int64_t divisor = 1;
    for (int i = places; i < 4; ++i)
        divisor *= 10;
    const std::int64_t magnitude = count < 0 ? -count : count;
    const std::int64_t rounded = (magnitude + divisor / 2) / divisor * divisor;
    return count < 0 ? -rounded : rounded;
}

constexpr std::int64_t kMaxCounter = 32767;

// The amounts the till forms or shows, and a few more a clerk might see.
const std::pair<const char*, std::int64_t> kAmounts[] = {
    {"DVD new release", PRICE_DVD_NEW_RELEASE.Count()},
    {"DVD regular", PRICE_DVD_REGULAR.Count()},
    {"VCR new release", PRICE_VCR_NEW_RELEASE.Count()},
    {"VCR regular", PRICE_VCR_REGULAR.Count()},
    {"DVD new release discount", 3000},
    {"DVD regular discount", 2500},
    {"VCR new release discount", 2000},
    {"VCR regular discount", 1800},
    {"zero", 0},
    {"1,234.56", 12345600},
    {"-1,234.56", -12345600},
    {"123,456,789.00", 1234567890000},
    // Every order full of DVD new releases, as many orders as customers.
    {"largest running total", PRICE_DVD_NEW_RELEASE.Count() * kMaxCounter* kMaxCounter},
};

// Amounts of every shape a locale's grouping and rounding meet: below one,
// halves either way, long and short integer parts, and the extremes.
const std::int64_t kShapes[] = {
    0,        1,         -1,        4999,          5000,      -5000,     99999,           100000,
    12345600, -12345600, 999999999, 1234567890000, INT64_MAX, INT64_MIN, INT64_MAX - 5000};

// `count` as the standard library's money_put writes it through a stream with
// showbase, from the digits of the amount rounded to the locale's places,
// halves away from zero: the text the till's own writing must give. With it
// the count the text shows, unless rounding took it out of range.
struct PutMoney {
    std::wstring text;
    std::optional<std::int64_t> shown;
};

PutMoney PutMoneyText(std::int64_t count, const std::locale& locale) {
    const int places = std::use_facet<std::moneypunct<wchar_t>>(locale).frac_digits();
    std::int64_t divisor = 1;
    for (int i = places; i < 4; ++i)
        divisor *= 10;
    std::int64_t units = count / divisor;
    const std::int64_t remainder = count % divisor;
    if (2 * (remainder < 0 ? -remainder : remainder) >= divisor && divisor > 1)
        units += count < 0 ? -1 : 1;
    const std::uint64_t magnitude =
        units < 0 ? 0 - static_cast<std::uint64_t>(units) : static_cast<std::uint64_t>(units);
    std::wstring digits = std::to_wstring(magnitude);
    if (digits.size() < static_cast<std::size_t>(places) + 1)
        digits.insert(0, static_cast<std::size_t>(places) + 1 - digits.size(), L'0');
    if (units < 0)
        digits.insert(0, 1, L'-');
    std::wostringstream stream;
    stream.imbue(locale);
    stream << std::showbase << std::put_money(digits);
    std::int64_t shown = 0;
    if (__builtin_mul_overflow(units, divisor, &shown))
        return {stream.str(), std::nullopt};
    return {stream.str(), shown};
}

// One locale's turn: LANG names it and LC_ALL and LC_MONETARY are unset.
class EveryLocale : public till_test::LocaleEnvironment {
protected:
    static void UseLang(const std::string& name) {
        unsetenv("LC_ALL");
        unsetenv("LC_MONETARY");
        setenv("LANG", name.c_str(), 1);
    }
};

TEST_F(EveryLocale, AmountsReadBackInTheLocalesOwnCurrency) {
    const auto start = std::chrono::steady_clock::now();
    const std::vector<std::string> names = test_locales::LocpathLocales();
    QUENNET_REQUIRE(!names.empty(),
                    "no locales: point LOCPATH at build/<preset>/locales-all/usr/lib/locale");
    int covered = 0;
    int dollars = 0;
    std::vector<std::string> failed;
    for (const std::string& name : names) {
        SCOPED_TRACE("LANG=" + name);
        const int failuresBefore =
            ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
        const std::optional<LibcCurrency> own = CurrencyOf(name);
        ASSERT_TRUE(own) << "the C library cannot load " << name << " or convert its symbol";
        UseLang(name);
        const std::locale chosen = ChooseTillLocale().Locale();
        const bool usable = !own->symbol.empty() && own->fracDigits >= 0 && own->fracDigits <= 4;
        const std::string symbol = usable ? own->symbol : "$";
        const int places = usable ? own->fracDigits : 2;
        dollars += usable ? 0 : 1;

        const CurrencyFormat held(chosen);
        for (const auto& [what, count] : kAmounts) {
            const std::string text = FormatCurrencyText(C(count), chosen);
            EXPECT_TRUE(till_test::IsValidUtf8(text)) << what;
            EXPECT_NE(text.find(symbol), std::string::npos) << what << ": " << text;
            try {
                EXPECT_EQ(ParseCurrencyText(text, chosen).Count(), Rounded(count, places))
                    << what << ": " << text;
                EXPECT_EQ(RoundToDisplay(C(count), chosen).Count(), Rounded(count, places)) << what;
                EXPECT_EQ(FormatCurrencyText(C(count), held), text) << what;
                EXPECT_EQ(held.WideText(C(count)), WideFromUtf8(text)) << what;
                std::wstring shown = L"stale";
                EXPECT_EQ(held.Shown(C(count), shown).Count(), Rounded(count, places)) << what;
                EXPECT_EQ(shown, WideFromUtf8(text)) << what;
                EXPECT_EQ(ParseCurrencyText(text, held).Count(), Rounded(count, places)) << what;
                EXPECT_EQ(held.ReadWide(WideFromUtf8(text)).Count(), Rounded(count, places))
                    << what;
                EXPECT_EQ(RoundToDisplay(C(count), held).Count(), Rounded(count, places)) << what;
            } catch (const std::exception& error) {
                ADD_FAILURE() << what << ": " << text << " threw " << error.what();
            }
        }

        TillState state;
        for (const MovieFormat format : {MovieFormat::DVD, MovieFormat::VCR}) {
            for (const bool newRelease : {false, true}) {
                for (const bool member : {false, true}) {
                    try {
                        ChargeTexts texts;
                        const ItemCharge charge =
                            PriceItem(state, format, newRelease, member, held, &texts);
                        EXPECT_GT(charge.amountDue, Currency{});
                        // The labels' texts: those of the amounts priced.
                        for (const auto& [amount, text] :
                             {std::pair(charge.unitPrice, &texts.unitPrice),
                              std::pair(charge.discount, &texts.discount),
                              std::pair(charge.amountDue, &texts.amountDue)}) {
                            EXPECT_EQ(*text, WideFromUtf8(FormatCurrencyText(amount, chosen)))
                                << amount.Count();
                        }
                    } catch (const std::exception& error) {
                        ADD_FAILURE() << "pricing threw " << error.what();
                    }
                }
            }
        }
        ++covered;
        if (::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() >
            failuresBefore) {
            failed.push_back(name);
        }
        // Enough to see the pattern.
        if (failed.size() == 20)
            break;
    }
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start);
    std::cout << "covered " << covered << " locales (" << dollars
              << " of them on the built-in dollars) in " << seconds.count() << " s\n";
    EXPECT_GT(covered, 0) << "no locale under LOCPATH";
    for (const std::string& name : failed)
        std::cout << "failed: " << name << "\n";
}

// The till writes its texts itself from the locale's moneypunct facet; under
// every locale, for every shape of amount, they are the texts money_put
// writes, and they read back as the amount at the locale's precision.
TEST_F(EveryLocale, TextsAreThoseTheStandardLibraryWrites) {
    const std::vector<std::string> names = test_locales::LocpathLocales();
    QUENNET_REQUIRE(!names.empty(),
                    "no locales: point LOCPATH at build/<preset>/locales-all/usr/lib/locale");
    std::vector<std::string> failed;
    for (const std::string& name : names) {
        SCOPED_TRACE("LANG=" + name);
        const int failuresBefore =
            ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
        UseLang(name);
        const std::locale chosen = ChooseTillLocale().Locale();
        const CurrencyFormat format(chosen);
        for (const std::int64_t count : kShapes) {
            const auto [expected, shown] = PutMoneyText(count, chosen);
            try {
                EXPECT_EQ(format.WideText(C(count)), expected) << count;
                EXPECT_EQ(FormatCurrencyText(C(count), format), till::ToUtf8(expected)) << count;
                if (shown) {
                    EXPECT_EQ(format.ReadWide(expected).Count(), *shown) << count;
                    EXPECT_EQ(ParseCurrencyText(till::ToUtf8(expected), format).Count(), *shown)
                        << count;
                } else {
                    EXPECT_THROW(format.ReadWide(expected), OverflowError) << count;
                }
            } catch (const std::exception& error) {
                ADD_FAILURE() << count << " threw " << error.what();
            }
        }
        if (::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() >
            failuresBefore) {
            failed.push_back(name);
        }
        if (failed.size() == 20)
            break;
    }
    for (const std::string& name : failed)
        std::cout << "failed: " << name << "\n";
}

}  // namespace
}  // namespace till
