// The text form of Currency: how an amount reaches the screen and how such a
// text is read back. Both directions follow the locale's moneypunct facet
// (symbol, separators, grouping, decimal places, negative form), which a
// CurrencyFormat reads once for its locale: it writes each text as money_put
// does, and reads back its own texts by writing them, others with money_get.
// Texts are UTF-8, or wide where they go to the screen. Which locale the till
// uses is chosen in till_locale.h.
#pragma once

#include <locale>
#include <memory>
#include <string>
#include <string_view>

#include "till/currency.h"

namespace till {

// English format with the dollar sign and two decimal places: "$1,234.56",
// "-$1,234.56". The till falls back to it when the user's locale has no usable
// currency format.
std::locale BuiltInDollarLocale();

// Amounts have four decimal places; no locale the till uses shows more.
constexpr int kMaxFracDigits = 4;

// The amount rounded to `fracDigits` places (0 to kMaxFracDigits) as
// FormatCurrencyText rounds it, halves away from zero. Throws OverflowError
// when the result leaves the Currency range.
Currency RoundedToPlaces(Currency amount, int fracDigits);

// One locale's currency text, for as many amounts as are written or read in
// it: the locale's layout and pieces, in wide characters and in UTF-8, and
// the stream state money_get is called with are set up once, so that a call
// builds no stream. Throws std::invalid_argument for a locale that shows more
// than kMaxFracDigits places. A call changes the format's scratch state: one
// thread at a time.
class CurrencyFormat {
public:
    explicit CurrencyFormat(const std::locale& locale);
    ~CurrencyFormat();
    CurrencyFormat(CurrencyFormat&&) noexcept;
    CurrencyFormat& operator=(CurrencyFormat&&) noexcept;

    const std::locale& Locale() const;

    // FormatCurrencyText in wide characters, one code point each.
    std::wstring WideText(Currency amount) const;

    // ParseCurrencyText of a wide text.
    Currency ReadWide(std::wstring_view text) const;

    // RoundToDisplay, with the text it went through left in `text`: the
    // amount's text and the value that text shows, from one formatting.
    Currency Shown(Currency amount, std::wstring& text) const;

private:
    struct State;
    std::unique_ptr<State> state_;

    friend std::string FormatCurrencyText(Currency amount, const CurrencyFormat& format);
    friend Currency RoundToDisplay(Currency amount, const CurrencyFormat& format);
    friend Currency ParseCurrencyText(std::string_view text, const CurrencyFormat& format);
};

// The amount rounded to the locale's decimal places, halves away from zero
// (2.345 shows as 2.35 and -2.345 as -2.35 under two places), then written
// with the locale's currency symbol, grouping and sign.
std::string FormatCurrencyText(Currency amount, const CurrencyFormat& format);

// The inverse of FormatCurrencyText under the same locale: a text is read
// with the locale's negative pattern and, failing that, with its positive one.
// Throws std::invalid_argument for a text that is not a currency text of the
// locale and OverflowError for one whose value lies outside the Currency range.
Currency ParseCurrencyText(std::string_view text, const CurrencyFormat& format);

// The amount at the precision at which it is shown:
// ParseCurrencyText(FormatCurrencyText(amount, format), format), without the
// UTF-8 between.
Currency RoundToDisplay(Currency amount, const CurrencyFormat& format);

// The same for a single text: each call sets up a CurrencyFormat of `locale`.
std::string FormatCurrencyText(Currency amount, const std::locale& locale);
Currency ParseCurrencyText(std::string_view text, const std::locale& locale);
Currency RoundToDisplay(Currency amount, const std::locale& locale);

}  // namespace till
