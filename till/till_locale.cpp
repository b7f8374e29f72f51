#include "till/till_locale.h"

#include <cstdlib>
#include <stdexcept>

#include "till/currency_text.h"

namespace till {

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
