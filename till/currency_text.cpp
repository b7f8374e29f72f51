#include "till/currency_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <ios>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "till/tariff.h"
#include "till/utf8.h"

namespace till {
namespace {

// Amounts have four decimal places; no locale in use shows more.
constexpr int kMaxFracDigits = 4;

class DollarPunct : public std::moneypunct<wchar_t, false> {
protected:
    wchar_t do_decimal_point() const override { return L'.'; }
    wchar_t do_thousands_sep() const override { return L','; }
    std::string do_grouping() const override { return "\3"; }
    string_type do_curr_symbol() const override { return L"$"; }
    string_type do_positive_sign() const override { return L""; }
    string_type do_negative_sign() const override { return L"-"; }
    int do_frac_digits() const override { return 2; }
    pattern do_pos_format() const override { return {{symbol, sign, value, none}}; }
    pattern do_neg_format() const override { return {{sign, symbol, value, none}}; }
};

using Punct = std::moneypunct<wchar_t, false>;

// A locale's own monetary data with its positive pattern in the place of the
// negative one. money_get reads every text with the negative pattern, so where
// the two differ in more than the sign (vi_VN, nn_NO, fil_PH, ur_PK, ckb_IQ,
// ...) the locale's own positive texts read back only through this facet.
class PositivePatternPunct : public Punct {
public:
    explicit PositivePatternPunct(const std::locale& locale)
        : locale_(locale), own_(std::use_facet<Punct>(locale_)) {}

protected:
    char_type do_decimal_point() const override { return own_.decimal_point(); }
    char_type do_thousands_sep() const override { return own_.thousands_sep(); }
    std::string do_grouping() const override { return own_.grouping(); }
    string_type do_curr_symbol() const override { return own_.curr_symbol(); }
    string_type do_positive_sign() const override { return own_.positive_sign(); }
    string_type do_negative_sign() const override { return own_.negative_sign(); }
    int do_frac_digits() const override { return own_.frac_digits(); }
    pattern do_pos_format() const override { return own_.pos_format(); }
    pattern do_neg_format() const override { return own_.pos_format(); }

private:
    std::locale locale_;  // keeps own_ alive
    const Punct& own_;
};

int FracDigits(const std::locale& locale) {
    const int digits = std::use_facet<Punct>(locale).frac_digits();
    if (digits < 0 || digits > kMaxFracDigits) {
        throw std::invalid_argument("locale shows an unsupported number of decimal places");
    }
    return digits;
}

std::int64_t PowerOfTen(int exponent) {
    std::int64_t result = 1;
    for (int i = 0; i < exponent; ++i)
        result *= 10;
    return result;
}

bool HasUsableCurrencyFormat(const std::locale& locale) {
    const Punct& punct = std::use_facet<Punct>(locale);
    const std::money_base::pattern format = punct.pos_format();
    const bool showsValue = std::find(std::begin(format.field), std::end(format.field),
                                      std::money_base::value) != std::end(format.field);
    return !punct.curr_symbol().empty() && showsValue && punct.frac_digits() >= 0 &&
           punct.frac_digits() <= kMaxFracDigits;
}

// The amount in units of its last shown place (2.345 is 235 under two
// places), halves away from zero.
std::int64_t DisplayUnits(Currency amount, int fracDigits) {
    const std::int64_t divisor = PowerOfTen(kMaxFracDigits - fracDigits);
    const std::int64_t count = amount.Count();
    std::int64_t quotient = count / divisor;
    const std::int64_t remainder = count % divisor;
    // The quotient is at most INT64_MAX / 10 here, so the step cannot overflow.
    if (divisor > 1 && 2 * (remainder < 0 ? -remainder : remainder) >= divisor) {
        quotient += count < 0 ? -1 : 1;
    }
    return quotient;
}

// The amount as the digit string that money_put expects: the count rounded to
// `fracDigits` places, at least fracDigits + 1 digits long so that amounts
// below one keep their leading zero ("018" for 0.18), and a '-' only when the
// rounded amount is not zero.
std::wstring DisplayDigits(Currency amount, int fracDigits) {
    const std::int64_t quotient = DisplayUnits(amount, fracDigits);
    // Unsigned magnitude: -INT64_MIN does not fit an int64.
    std::uint64_t magnitude = quotient < 0 ? 0 - static_cast<std::uint64_t>(quotient)
                                           : static_cast<std::uint64_t>(quotient);
    // Written from the right: a sign, 19 digits at most, and the leading zeros.
    std::array<wchar_t, 1 + kMaxFracDigits + 20> digits;
    auto first = digits.end();
    do {
        *--first = static_cast<wchar_t>(L'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    while (digits.end() - first < fracDigits + 1)
        *--first = L'0';
    if (quotient < 0)
        *--first = L'-';
    return std::wstring(first, digits.end());
}

// The value of money_get's digit string ("-123456") in counts, checked.
Currency CountFromDigits(const std::wstring& digits, int fracDigits) {
    const bool negative = !digits.empty() && digits.front() == L'-';
    const std::size_t first = negative ? 1 : 0;
    if (first == digits.size())
        throw std::invalid_argument("currency text has no digits");
    std::int64_t value = 0;
    for (std::size_t i = first; i < digits.size(); ++i) {
        const wchar_t c = digits[i];
        if (c < L'0' || c > L'9')
            throw std::invalid_argument("currency text has a stray character");
        // Accumulate toward the sign so that the most negative amount fits.
        const int digit = c - L'0';
        if (__builtin_mul_overflow(value, 10, &value) ||
            __builtin_add_overflow(value, negative ? -digit : digit, &value)) {
            throw OverflowError("currency text out of range");
        }
    }
    std::int64_t count = 0;
    if (__builtin_mul_overflow(value, PowerOfTen(kMaxFracDigits - fracDigits), &count)) {
        throw OverflowError("currency text out of range");
    }
    return Currency::FromCount(count);
}

// What money_put and money_get take besides their iterators: the locale, and
// showbase so that the currency symbol is written and required. Calling the
// facets directly on a string buffer skips a whole stream's construction and
// sentries, about a quarter of the time of a call.
class MoneyIos : public std::wios {
public:
    explicit MoneyIos(const std::locale& locale) : std::wios(nullptr) {
        imbue(locale);
        setf(std::ios_base::showbase);
    }
};

// The wide form of FormatCurrencyText.
std::wstring PutMoney(Currency amount, MoneyIos& ios) {
    const std::locale locale = ios.getloc();
    std::wstringbuf buffer(std::ios_base::out);
    std::use_facet<std::money_put<wchar_t>>(locale).put(std::ostreambuf_iterator<wchar_t>(&buffer),
                                                        false, ios, ios.fill(),
                                                        DisplayDigits(amount, FracDigits(locale)));
    return buffer.str();
}

// The reading of `text` as a stream's `>> std::get_money(...)` with showbase
// does it, only the whole text accepted; nullopt when it does not read.
std::optional<Currency> ReadMoney(const std::wstring& text, MoneyIos& ios) {
    const std::locale locale = ios.getloc();
    std::wstringbuf buffer(text, std::ios_base::in);
    std::ios_base::iostate state = std::ios_base::goodbit;
    std::wstring digits;
    const std::istreambuf_iterator<wchar_t> end;
    const auto stop = std::use_facet<std::money_get<wchar_t>>(locale).get(
        std::istreambuf_iterator<wchar_t>(&buffer), end, false, ios, state, digits);
    if ((state & std::ios_base::failbit) || stop != end)
        return std::nullopt;
    return CountFromDigits(digits, FracDigits(locale));
}

// Leading white space skipped, the text is read with the locale's negative
// pattern, as money_get does, and failing that with its positive one.
Currency GetMoney(std::wstring wide, MoneyIos& ios) {
    const auto& ctype = std::use_facet<std::ctype<wchar_t>>(ios.getloc());
    const auto text = std::find_if_not(wide.begin(), wide.end(), [&ctype](wchar_t c) {
        return ctype.is(std::ctype_base::space, c);
    });
    if (text == wide.end())
        throw std::invalid_argument("not a currency text of this locale");
    wide.erase(wide.begin(), text);
    if (const std::optional<Currency> amount = ReadMoney(wide, ios))
        return *amount;
    MoneyIos positive(std::locale(ios.getloc(), new PositivePatternPunct(ios.getloc())));
    if (const std::optional<Currency> amount = ReadMoney(wide, positive))
        return *amount;
    throw std::invalid_argument("not a currency text of this locale");
}

// Whether every amount the till forms from its tariff (the four prices, their
// member discounts and zero) reads back from its own text as the amount
// rounded to the locale's places, so that pricing cannot fail.
bool ReadsBackTariffAmounts(const std::locale& locale) {
    try {
        const int fracDigits = FracDigits(locale);
        const std::int64_t unit = PowerOfTen(kMaxFracDigits - fracDigits);
        const auto readsBack = [&](Currency amount) {
            return RoundToDisplay(amount, locale).Count() ==
                   DisplayUnits(amount, fracDigits) * unit;
        };
        if (!readsBack(Currency{}))
            return false;
        for (const Currency price :
             {PRICE_DVD_REGULAR, PRICE_DVD_NEW_RELEASE, PRICE_VCR_REGULAR, PRICE_VCR_NEW_RELEASE}) {
            const Currency unitPrice = RoundToDisplay(price, locale);
            if (!readsBack(price) || !readsBack(unitPrice * MEMBER_DISCOUNT_RATE))
                return false;
        }
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

}  // namespace

std::locale BuiltInDollarLocale() {
    return std::locale(std::locale::classic(), new DollarPunct);
}

bool IsUsableTillLocale(const std::locale& locale) {
    return HasUsableCurrencyFormat(locale) && ReadsBackTariffAmounts(locale);
}

std::string FormatCurrencyText(Currency amount, const std::locale& locale) {
    // The wide facets: the narrow ones cut multi-byte separators such as
    // U+202F to a single byte.
    MoneyIos ios(locale);
    return ToUtf8(PutMoney(amount, ios));
}

Currency ParseCurrencyText(std::string_view text, const std::locale& locale) {
    MoneyIos ios(locale);
    return GetMoney(WideFromUtf8(text), ios);
}

Currency RoundToDisplay(Currency amount, const std::locale& locale) {
    // One ios for both ways; the text goes through UTF-8 as the screen's does.
    MoneyIos ios(locale);
    return GetMoney(WideFromUtf8(ToUtf8(PutMoney(amount, ios))), ios);
}

}  // namespace till
