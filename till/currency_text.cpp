#include "till/currency_text.h"

#include <algorithm>
#include <array>
#include <climits>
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

// The rounded amount's magnitude in ASCII digits, at least fracDigits + 1 of
// them so that amounts below one keep their leading zero ("018" for 0.18).
struct DisplayDigits {
    DisplayDigits(Currency amount, int fracDigits) {
        const std::int64_t units = DisplayUnits(amount, fracDigits);
        negative = units < 0;
        // Unsigned magnitude: -INT64_MIN does not fit an int64.
        std::uint64_t magnitude =
            negative ? 0 - static_cast<std::uint64_t>(units) : static_cast<std::uint64_t>(units);
        auto first = digits.end();
        do {
            *--first = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        while (digits.end() - first < fracDigits + 1)
            *--first = '0';
        text = std::string_view(first, digits.end());
    }

    // 20 digits hold any 64-bit magnitude, and at least kMaxFracDigits + 1.
    std::array<char, 20> digits;
    std::string_view text;
    bool negative = false;
};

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

// What money_get takes besides its iterators: the locale, and showbase so
// that the currency symbol is required.
class MoneyIos : public std::wios {
public:
    explicit MoneyIos(const std::locale& locale) : std::wios(nullptr) {
        imbue(locale);
        setf(std::ios_base::showbase);
    }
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

// How a locale lays out its money texts, whatever their encoding: what
// money_put reads from the moneypunct facet.
struct MoneyLayout {
    explicit MoneyLayout(const std::locale& locale)
        : fracDigits(FracDigits(locale)),
          grouping(std::use_facet<Punct>(locale).grouping()),
          positive(std::use_facet<Punct>(locale).pos_format()),
          negative(std::use_facet<Punct>(locale).neg_format()) {}

    int fracDigits;
    std::string grouping;
    std::money_base::pattern positive;
    std::money_base::pattern negative;
};

// A sign as money_put places it: its first character where the pattern has
// the sign, the rest after the whole text.
template <typename String>
struct SignPieces {
    String first;
    String rest;
};

// The pieces of a locale's money texts in one encoding: wide strings of one
// code point per wchar_t, or UTF-8.
template <typename String>
struct MoneyPieces {
    String symbol;
    String decimalPoint;
    String thousandsSep;
    // What a pattern's space writes: one fill character, a space.
    String space;
    SignPieces<String> positiveSign;
    SignPieces<String> negativeSign;
};

MoneyPieces<std::wstring> WidePieces(const Punct& punct, const std::ctype<wchar_t>& ctype) {
    const auto sign = [](const std::wstring& text) {
        return SignPieces<std::wstring>{text.substr(0, 1), text.size() > 1 ? text.substr(1) : L""};
    };
    return {punct.curr_symbol(),
            std::wstring(1, punct.decimal_point()),
            std::wstring(1, punct.thousands_sep()),
            std::wstring(1, ctype.widen(' ')),
            sign(punct.positive_sign()),
            sign(punct.negative_sign())};
}

MoneyPieces<std::string> Utf8Pieces(const MoneyPieces<std::wstring>& wide) {
    const auto sign = [](const SignPieces<std::wstring>& s) {
        return SignPieces<std::string>{ToUtf8(s.first), ToUtf8(s.rest)};
    };
    return {ToUtf8(wide.symbol), ToUtf8(wide.decimalPoint), ToUtf8(wide.thousandsSep),
            ToUtf8(wide.space),  sign(wide.positiveSign),   sign(wide.negativeSign)};
}

// The integer digits grouped from the right as money_put groups them: each
// char of `grouping` is the size of the next group, the last one repeating,
// and a size of zero or less, or CHAR_MAX, leaves the rest in one piece.
template <typename String>
void AppendGrouped(std::string_view digits, const std::string& grouping, const String& separator,
                   String& out) {
    using Char = typename String::value_type;
    std::array<std::size_t, 20> groups;
    std::size_t groupCount = 0;
    std::size_t lead = digits.size();
    for (std::size_t index = 0; !grouping.empty();) {
        const char size = grouping[index];
        if (static_cast<signed char>(size) <= 0 || size == CHAR_MAX ||
            lead <= static_cast<std::size_t>(size)) {
            break;
        }
        lead -= static_cast<std::size_t>(size);
        groups[groupCount++] = static_cast<std::size_t>(size);
        if (index + 1 < grouping.size())
            ++index;
    }
    for (const char c : digits.substr(0, lead))
        out.push_back(static_cast<Char>(c));
    std::size_t next = lead;
    while (groupCount > 0) {
        out += separator;
        for (const char c : digits.substr(next, groups[--groupCount]))
            out.push_back(static_cast<Char>(c));
        next += groups[groupCount];
    }
}

// The amount's text as money_put writes it with showbase from the digits
// money_put is given, in the pieces' encoding, into `out`, whose contents it
// replaces and whose capacity it keeps.
template <typename String>
void Compose(Currency amount, const MoneyLayout& layout, const MoneyPieces<String>& pieces,
             String& out) {
    using Char = typename String::value_type;
    const DisplayDigits digits(amount, layout.fracDigits);
    const SignPieces<String>& sign = digits.negative ? pieces.negativeSign : pieces.positiveSign;
    const std::size_t integerDigits =
        digits.text.size() - static_cast<std::size_t>(layout.fracDigits);
    out.clear();
    for (const char field : (digits.negative ? layout.negative : layout.positive).field) {
        switch (field) {
            case std::money_base::symbol:
                out += pieces.symbol;
                break;
            case std::money_base::sign:
                out += sign.first;
                break;
            case std::money_base::value:
                AppendGrouped(digits.text.substr(0, integerDigits), layout.grouping,
                              pieces.thousandsSep, out);
                if (layout.fracDigits > 0) {
                    out += pieces.decimalPoint;
                    for (const char c : digits.text.substr(integerDigits))
                        out.push_back(static_cast<Char>(c));
                }
                break;
            case std::money_base::space:
                out += pieces.space;
                break;
            default:  // none: no fill without a width
                break;
        }
    }
    out += sign.rest;
}

// A text the format writes, read by writing: its ASCII digits make the one
// amount, of either sign, whose text it can be, and it reads as that amount
// when that amount's text is the text. nullopt for any other text, which
// money_get reads; a symbol with digits in it goes that way too.
template <typename String>
std::optional<Currency> ReadOwnText(std::basic_string_view<typename String::value_type> text,
                                    const MoneyLayout& layout, const MoneyPieces<String>& pieces,
                                    String& scratch) {
    std::uint64_t magnitude = 0;
    bool anyDigit = false;
    for (const auto c : text) {
        if (c < '0' || c > '9')
            continue;
        anyDigit = true;
        if (__builtin_mul_overflow(magnitude, 10, &magnitude) ||
            __builtin_add_overflow(magnitude, static_cast<unsigned>(c - '0'), &magnitude)) {
            return std::nullopt;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    for (const bool negative : {false, true}) {
        std::int64_t units = 0;
        std::int64_t count = 0;
        if ((negative ? __builtin_sub_overflow(std::int64_t{0}, magnitude, &units)
                      : __builtin_add_overflow(std::int64_t{0}, magnitude, &units)) ||
            __builtin_mul_overflow(units, PowerOfTen(kMaxFracDigits - layout.fracDigits), &count)) {
            continue;
        }
        Compose(Currency::FromCount(count), layout, pieces, scratch);
        if (scratch == text)
            return Currency::FromCount(count);
        if (magnitude == 0)
            break;
    }
    return std::nullopt;
}

}  // namespace

// The locale's layout and pieces, looked up once, from which its texts are
// written and its own texts read back; the money_get facet and the ios it is
// called with for any other text.
struct CurrencyFormat::State {
    explicit State(const std::locale& own)
        : locale(own),
          layout(locale),
          wide(WidePieces(std::use_facet<Punct>(locale),
                          std::use_facet<std::ctype<wchar_t>>(locale))),
          utf8(Utf8Pieces(wide)),
          ios(locale),
          positive(std::locale(locale, new PositivePatternPunct(locale))),
          get(std::use_facet<std::money_get<wchar_t>>(locale)),
          ctype(std::use_facet<std::ctype<wchar_t>>(locale)) {}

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
        return CountFromDigits(read, layout.fracDigits);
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

    Currency ReadWide(std::wstring_view text) {
        if (const std::optional<Currency> amount = ReadOwnText(text, layout, wide, scratchWide))
            return *amount;
        return Get(text);
    }

    Currency ReadUtf8(std::string_view text) {
        if (const std::optional<Currency> amount = ReadOwnText(text, layout, utf8, scratchUtf8))
            return *amount;
        return Get(WideFromUtf8(text));
    }

    const std::locale locale;
    const MoneyLayout layout;
    const MoneyPieces<std::wstring> wide;
    const MoneyPieces<std::string> utf8;
    MoneyIos ios;
    MoneyIos positive;
    const std::money_get<wchar_t>& get;
    const std::ctype<wchar_t>& ctype;
    // Scratch strings, kept for their capacity.
    std::wstring read;
    std::wstring scratchWide;
    std::string scratchUtf8;
    std::wstring shown;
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
    Compose(amount, state_->layout, state_->wide, text);
    return text;
}

Currency CurrencyFormat::ReadWide(std::wstring_view text) const {
    return state_->ReadWide(text);
}

Currency CurrencyFormat::Shown(Currency amount, std::wstring& text) const {
    Compose(amount, state_->layout, state_->wide, text);
    return state_->ReadWide(text);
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
    std::string text;
    Compose(amount, format.state_->layout, format.state_->utf8, text);
    return text;
}

Currency ParseCurrencyText(std::string_view text, const CurrencyFormat& format) {
    return format.state_->ReadUtf8(text);
}

Currency RoundToDisplay(Currency amount, const CurrencyFormat& format) {
    return format.Shown(amount, format.state_->shown);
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
