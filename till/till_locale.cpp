#include "till/till_locale.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <stdexcept>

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
bool ReadsBackTariffAmounts(const std::locale& locale) {
    try {
        const CurrencyFormat currency(locale);
        const int fracDigits = std::use_facet<Punct>(locale).frac_digits();
        const auto readsBack = [&](Currency amount) {
            return RoundToDisplay(amount, currency) == RoundedToPlaces(amount, fracDigits);
        };
        if (!readsBack(Currency{}))
            return false;
        for (const Currency price :
             {PRICE_DVD_REGULAR, PRICE_DVD_NEW_RELEASE, PRICE_VCR_REGULAR, PRICE_VCR_NEW_RELEASE}) {
            const Currency unitPrice = RoundToDisplay(price, currency);
            if (!readsBack(price) || !readsBack(unitPrice * MEMBER_DISCOUNT_RATE))
                return false;
        }
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

}  // namespace

bool IsUsableTillLocale(const std::locale& locale) {
    return HasUsableCurrencyFormat(locale) && ReadsBackTariffAmounts(locale);
}

std::string MonetaryLocaleName() {
    for (const char* variable : {"LC_ALL", "LC_MONETARY", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0')
            return value;
    }
    return {};
}

std::locale TillLocaleNamed(const std::string& name) {
    if (name.empty())
        return BuiltInDollarLocale();
    try {
        // Only the monetary category: the others may name missing locales.
        std::locale monetary(std::locale::classic(), name.c_str(), std::locale::monetary);
        if (IsUsableTillLocale(monetary))
            return monetary;
    } catch (const std::runtime_error&) {
        // Not installed.
    }
    return BuiltInDollarLocale();
}

std::locale ChooseTillLocale() {
    return TillLocaleNamed(MonetaryLocaleName());
}

}  // namespace till
