#include "till/till_locale.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <utility>

#include "till/currency_text.h"
#include "till/tariff.h"

namespace till {
namespace {

using Punct = std::moneypunct<wchar_t, false>;

bool HasUsableCurrencyFormat(const std::locale& locale) {
    const Punct& punct = std::use_facet<Punct>(locale);
    const std::money_base::pattern format = punct.pos_format();
    const bool showsValue = std::find(std::begin(format.field), std::end(format.field),
                                      std::money_base::value) != std::end(format.field);
    return !punct.curr_symbol().empty() && showsValue && punct.frac_digits() >= 0 &&
           punct.frac_digits() <= kMaxFracDigits;
}

// Whether every amount the till forms from its tariff (the four prices, their
// member discounts and zero) reads back from its own text as the amount
// rounded to the locale's places, so that pricing cannot fail.
bool ReadsBackTariffAmounts(const CurrencyFormat& currency) {
    const int fracDigits = std::use_facet<Punct>(currency.Locale()).frac_digits();
    const auto readsBack = [&](Currency amount) -> std::optional<Currency> {
        const Currency shown = RoundToDisplay(amount, currency);
        if (shown != RoundedToPlaces(amount, fracDigits))
            return std::nullopt;
        return shown;
    };
    if (!readsBack(Currency::FromInteger(0)))
        return false;
    for (const Currency price :
         {PRICE_DVD_REGULAR, PRICE_DVD_NEW_RELEASE, PRICE_VCR_REGULAR, PRICE_VCR_NEW_RELEASE}) {
        const std::optional<Currency> unitPrice = readsBack(price);
        if (!unitPrice || !readsBack(*unitPrice * MEMBER_DISCOUNT_RATE))
            return false;
    }
    return true;
}

// The locale's format, the one its check was made with, when the till can
// use it.
std::optional<CurrencyFormat> UsableFormat(const std::locale& locale) {
    if (!HasUsableCurrencyFormat(locale))
        return std::nullopt;
    try {
        CurrencyFormat currency(locale);
        if (ReadsBackTariffAmounts(currency))
            return currency;
    } catch (const std::exception&) {
        // A symbol or sign that is no text, or a text that does not read.
    }
    return std::nullopt;
}

}  // namespace

bool IsUsableTillLocale(const std::locale& locale) {
    return UsableFormat(locale).has_value();
}

std::string MonetaryLocaleName() {
    for (const char* variable : {"LC_ALL", "LC_MONETARY", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0')
            return value;
    }
    return {};
}

CurrencyFormat TillLocaleNamed(const std::string& name) {
    if (!name.empty()) {
        try {
            // Only the monetary category: the others may name missing locales.
            const std::locale monetary(std::locale::classic(), name.c_str(), std::locale::monetary);
            if (std::optional<CurrencyFormat> currency = UsableFormat(monetary))
                return std::move(*currency);
        } catch (const std::runtime_error&) {
            // Not installed.
        }
    }
    return CurrencyFormat(BuiltInDollarLocale());
}

CurrencyFormat ChooseTillLocale() {
    return TillLocaleNamed(MonetaryLocaleName());
}

}  // namespace till
