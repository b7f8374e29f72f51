#include "till/currency_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <ios>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <streambuf>

#include "till/utf8.h"

namespace till {
namespace {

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
// rounded amount is not zero. Written into `out`, whose capacity is kept.
void DisplayDigits(Currency amount, int fracDigits, std::wstring& out) {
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
    out.assign(first, digits.end());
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
// showbase so that the currency symbol is written and required.
class MoneyIos : public std::wios {
public:
    explicit MoneyIos(const std::locale& locale) : std::wios(nullptr) {
        imbue(locale);
        setf(std::ios_base::showbase);
    }
};

// A stream buffer that appends what is written to a wide string.
class AppendBuffer : public std::wstreambuf {
public:
    explicit AppendBuffer(std::wstring& text) : text_(text) {}

protected:
    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof()))
            text_.push_back(traits_type::to_char_type(c));
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char_type* s, std::streamsize n) override {
        text_.append(s, static_cast<std::size_t>(n));
        return n;
    }

private:
    std::wstring& text_;
};

// A stream buffer that reads a wide text in place; the text outlives it.
class ViewBuffer : public std::wstreambuf {
public:
    explicit ViewBuffer(std::wstring_view text) {
        // The get area is only read, never written through.
        auto* first = const_cast<wchar_t*>(text.data());
        setg(first, first, first + text.size());
    }
};

}  // namespace

// The locale's facets and the ios they are called with, looked up and built
// once. Calling the facets directly on a string buffer skips a stream's
// construction and sentries.
struct CurrencyFormat::State {
    explicit State(const std::locale& own)
        : locale(own),
          fracDigits(FracDigits(locale)),
          ios(locale),
          positive(std::locale(locale, new PositivePatternPunct(locale))),
          put(std::use_facet<std::money_put<wchar_t>>(locale)),
          get(std::use_facet<std::money_get<wchar_t>>(locale)),
          ctype(std::use_facet<std::ctype<wchar_t>>(locale)) {}

    void Put(Currency amount, std::wstring& text) {
        DisplayDigits(amount, fracDigits, digits);
        AppendBuffer buffer(text);
        put.put(std::ostreambuf_iterator<wchar_t>(&buffer), false, ios, ios.fill(), digits);
    }

    // The reading of `text` as a stream's `>> std::get_money(...)` with
    // showbase does it, only the whole text accepted; nullopt when it does
    // not read.
    std::optional<Currency> Read(std::wstring_view text, MoneyIos& with) {
        ViewBuffer buffer(text);
        std::ios_base::iostate state = std::ios_base::goodbit;
        const std::istreambuf_iterator<wchar_t> end;
        read.clear();
        const auto stop =
            get.get(std::istreambuf_iterator<wchar_t>(&buffer), end, false, with, state, read);
        if ((state & std::ios_base::failbit) || stop != end)
            return std::nullopt;
        return CountFromDigits(read, fracDigits);
    }

    // Leading white space skipped, the text is read with the locale's
    // negative pattern, as money_get does, and failing that with its positive
    // one.
    Currency Get(std::wstring_view text) {
        const auto first = std::find_if_not(text.begin(), text.end(), [this](wchar_t c) {
            return ctype.is(std::ctype_base::space, c);
        });
        if (first == text.end())
            throw std::invalid_argument("not a currency text of this locale");
        text.remove_prefix(static_cast<std::size_t>(first - text.begin()));
        if (const std::optional<Currency> amount = Read(text, ios))
            return *amount;
        if (const std::optional<Currency> amount = Read(text, positive))
            return *amount;
        throw std::invalid_argument("not a currency text of this locale");
    }

    const std::locale locale;
    const int fracDigits;
    // money_put resets the width of its ios: it is state of a call.
    MoneyIos ios;
    MoneyIos positive;
    const std::money_put<wchar_t>& put;
    const std::money_get<wchar_t>& get;
    const std::ctype<wchar_t>& ctype;
    // Scratch digit strings, kept for their capacity.
    std::wstring digits;
    std::wstring read;
    std::wstring text;
};

CurrencyFormat::CurrencyFormat(const std::locale& locale)
    : state_(std::make_unique<State>(locale)) {}

CurrencyFormat::~CurrencyFormat() = default;
CurrencyFormat::CurrencyFormat(CurrencyFormat&&) noexcept = default;
CurrencyFormat& CurrencyFormat::operator=(CurrencyFormat&&) noexcept = default;

const std::locale& CurrencyFormat::Locale() const {
    return state_->locale;
}

std::wstring CurrencyFormat::WideText(Currency amount) const {
    std::wstring text;
    state_->Put(amount, text);
    return text;
}

Currency CurrencyFormat::ReadWide(std::wstring_view text) const {
    return state_->Get(text);
}

Currency CurrencyFormat::Shown(Currency amount, std::wstring& text) const {
    text.clear();
    state_->Put(amount, text);
    return state_->Get(text);
}

Currency RoundedToPlaces(Currency amount, int fracDigits) {
    if (fracDigits < 0 || fracDigits > kMaxFracDigits)
        throw std::invalid_argument("unsupported number of decimal places");
    std::int64_t count = 0;
    if (__builtin_mul_overflow(DisplayUnits(amount, fracDigits),
                               PowerOfTen(kMaxFracDigits - fracDigits), &count)) {
        throw OverflowError("rounded amount out of range");
    }
    return Currency::FromCount(count);
}

std::locale BuiltInDollarLocale() {
    return std::locale(std::locale::classic(), new DollarPunct);
}

std::string FormatCurrencyText(Currency amount, const CurrencyFormat& format) {
    std::wstring& text = format.state_->text;
    text.clear();
    format.state_->Put(amount, text);
    return ToUtf8(text);
}

Currency ParseCurrencyText(std::string_view text, const CurrencyFormat& format) {
    std::wstring& wide = format.state_->text;
    WideFromUtf8(text, wide);
    return format.ReadWide(wide);
}

Currency RoundToDisplay(Currency amount, const CurrencyFormat& format) {
    return format.Shown(amount, format.state_->text);
}

std::string FormatCurrencyText(Currency amount, const std::locale& locale) {
    return FormatCurrencyText(amount, CurrencyFormat(locale));
}

Currency ParseCurrencyText(std::string_view text, const std::locale& locale) {
    return ParseCurrencyText(text, CurrencyFormat(locale));
}

Currency RoundToDisplay(Currency amount, const std::locale& locale) {
    return RoundToDisplay(amount, CurrencyFormat(locale));
}

}  // namespace till
