// Which locale the till writes its amounts in: the monetary locale the user
// set, when it is installed and its currency text works for the till, or the
// built-in dollars. main() hands the choice to the window, which makes it once,
// at its first amount or Summary, and keeps the CurrencyFormat that the choice
// checked the locale with for every amount after.
#pragma once

#include <locale>
#include <string>

#include "till/currency_text.h"

namespace till {

// The name of the locale that decides the monetary category, as POSIX
// resolves it: LC_ALL if set and not empty, else LC_MONETARY, else LANG; empty
// when none is set.
std::string MonetaryLocaleName();

// Whether the till can show its amounts in `locale`: it has a currency
// symbol, a value in its pattern and 0 to 4 decimal places, and its own texts
// of the tariff prices, their member discounts and zero read back.
bool IsUsableTillLocale(const std::locale& locale);

// The format of the monetary category of the locale `name` (the other
// categories are the classic ones) when it is installed and usable; otherwise
// that of BuiltInDollarLocale(). Never throws over the name.
CurrencyFormat TillLocaleNamed(const std::string& name);

// TillLocaleNamed(MonetaryLocaleName()): the currency the user set, or the
// built-in dollars. Other locale variables naming missing locales change
// nothing.
CurrencyFormat ChooseTillLocale();

}  // namespace till
