// The text form of Currency: how an amount reaches the screen and how such a
// text is read back. Both directions go through the locale's monetary facets
// (symbol, separators, grouping, decimal places, negative form); texts are
// UTF-8. Which locale the till uses is chosen in till_locale.h.
#pragma once

#include <locale>
#include <string>
#include <string_view>

#include "till/currency.h"

namespace till {

// English format with the dollar sign and two decimal places: "$1,234.56",
// "-$1,234.56". The till falls back to it when the user's locale has no usable
// currency format.
std::locale BuiltInDollarLocale();

// Whether the till can show its amounts in `locale`: it has a currency
// symbol, a value in its pattern and 0 to 4 decimal places, and its own texts
// of the tariff prices, their member discounts and zero read back.
bool IsUsableTillLocale(const std::locale& locale);

// The amount rounded to the locale's decimal places, halves away from zero
// (2.345 shows as 2.35 and -2.345 as -2.35 under two places), then written
// with the locale's currency symbol, grouping and sign.
std::string FormatCurrencyText(Currency amount, const std::locale& locale);

// The inverse of FormatCurrencyText under the same locale: a text is read
// with the locale's negative pattern and, failing that, with its positive one.
// Throws std::invalid_argument for a text that is not a currency text of the
// locale and OverflowError for one whose value lies outside the Currency range.
Currency ParseCurrencyText(std::string_view text, const std::locale& locale);

// The amount at the precision at which it is shown:
// ParseCurrencyText(FormatCurrencyText(amount, locale), locale).
Currency RoundToDisplay(Currency amount, const std::locale& locale);

}  // namespace till
