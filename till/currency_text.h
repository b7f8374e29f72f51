// The text form of Currency: how an amount reaches the screen and how such a
// text is read back. Both directions go through the locale's monetary facets
// (symbol, separators, grouping, decimal places, negative form); texts are
// UTF-8. Each function takes the locale explicitly in one overload; the other
// uses the till's locale, chosen once per run.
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

// The name of the locale that decides the monetary category, as POSIX
// resolves it: LC_ALL if set and not empty, else LC_MONETARY, else LANG; empty
// when none is set.
std::string MonetaryLocaleName();

// Whether the till can show its amounts in `locale`: it has a currency
// symbol, a value in its pattern and 0 to 4 decimal places, and its own texts
// of the tariff prices, their member discounts and zero read back.
bool IsUsableTillLocale(const std::locale& locale);

// The monetary category of the locale `name` (the other categories are the
// classic ones) when it is installed and usable; otherwise
// BuiltInDollarLocale(). Never throws over the name.
std::locale TillLocaleNamed(const std::string& name);

// TillLocaleNamed(MonetaryLocaleName()): the currency the user set, or the
// built-in dollars. Other locale variables naming missing locales change
// nothing.
std::locale ChooseTillLocale();

// ChooseTillLocale(), evaluated on first use and fixed for the rest of the run.
const std::locale& TillLocale();

// The amount rounded to the locale's decimal places, halves away from zero
// (2.345 shows as 2.35 and -2.345 as -2.35 under two places), then written
// with the locale's currency symbol, grouping and sign.
std::string FormatCurrencyText(Currency amount, const std::locale& locale);
std::string FormatCurrencyText(Currency amount);

// The inverse of FormatCurrencyText under the same locale: a text is read
// with the locale's negative pattern and, failing that, with its positive one.
// Throws std::invalid_argument for a text that is not a currency text of the
// locale and OverflowError for one whose value lies outside the Currency range.
Currency ParseCurrencyText(std::string_view text, const std::locale& locale);
Currency ParseCurrencyText(std::string_view text);

// The amount at the precision at which it is shown:
// ParseCurrencyText(FormatCurrencyText(amount)).
Currency RoundToDisplay(Currency amount, const std::locale& locale);
Currency RoundToDisplay(Currency amount);

}  // namespace till
