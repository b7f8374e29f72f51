// libFuzzer target for the currency text of the till. The first input byte
// chooses the locale (its low seven bits) and the mode (its high bit):
// - parse: the remaining bytes are handed to ParseCurrencyText, which may only
//   fail with std::invalid_argument or till::OverflowError; a value it accepts
//   must survive a format and parse unchanged;
// - round trip: the next eight bytes are a count (little endian) whose text
//   from FormatCurrencyText must parse back to the count rounded to the
//   locale's decimal places, or throw OverflowError when that leaves the range.
// Any other outcome prints the case and aborts, which libFuzzer reports.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <limits>
#include <locale>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tests/prerequisites.h"
#include "tests/test_locales.h"
#include "till/currency.h"
#include "till/currency_text.h"

namespace {

struct NamedLocale {
    std::string name;
    std::locale locale;
};

// The built-in dollars, then the pinned locales in the order of
// tests/test_locales.txt, so that a corpus file means the same locale on every
// machine. Under CTest a missing one stops the run; run by hand, the built-in
// dollars stand in for it.
const std::vector<NamedLocale>& Locales() {
    static const std::vector<NamedLocale> locales = [] {
        std::vector<NamedLocale> list = {{"built-in", till::BuiltInDollarLocale()}};
        for (const std::string& name : test_locales::PinnedNames()) {
            if (const std::optional<std::locale> locale = test_locales::Installed(name)) {
                list.push_back({name, *locale});
                continue;
            }
            std::fprintf(stderr, "currency_text_fuzz: %s\n",
                         test_locales::MissingMessage(name).c_str());
            if (quennet_test::PrerequisitesRequired())
                std::abort();
            list.push_back({name + " (missing: built-in)", till::BuiltInDollarLocale()});
        }
        return list;
    }();
    return locales;
}

std::string Printable(std::string_view bytes) {
    std::string out;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
            out += c;
        } else {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            out += escape;
        }
    }
    return out;
}

[[noreturn]] void Fail(const NamedLocale& locale, const std::string& what) {
    std::fprintf(stderr, "currency_text_fuzz: %s: %s\n", locale.name.c_str(), what.c_str());
    std::abort();
}

// The count rounded to `places` decimals, halves away from zero, worked out
// in 128 bits apart from the code under test; nullopt outside the int64 range.
std::optional<std::int64_t> DisplayedCount(std::int64_t count, int places) {
    __int128 divisor = 1;
    for (int i = places; i < 4; ++i)
        divisor *= 10;
    const __int128 magnitude = count < 0 ? -static_cast<__int128>(count) : count;
    const __int128 rounded = (magnitude + divisor / 2) / divisor * divisor;
    const __int128 value = count < 0 ? -rounded : rounded;
    if (value > std::numeric_limits<std::int64_t>::max() ||
        value < std::numeric_limits<std::int64_t>::min()) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(value);
}

// Formats `count` and parses the text back.
void CheckRoundTrip(const NamedLocale& locale, std::int64_t count) {
    const int places = std::use_facet<std::moneypunct<wchar_t>>(locale.locale).frac_digits();
    const std::optional<std::int64_t> expected = DisplayedCount(count, places);
    std::string text;
    try {
        text = till::FormatCurrencyText(till::Currency::FromCount(count), locale.locale);
    } catch (const std::exception& error) {
        Fail(locale, "FormatCurrencyText(" + std::to_string(count) + ") threw " + error.what());
    }
    const std::string where = "count " + std::to_string(count) + ", text \"" + Printable(text) +
                              "\", expected " +
                              (expected ? std::to_string(*expected) : "OverflowError");
    try {
        const std::int64_t parsed = till::ParseCurrencyText(text, locale.locale).Count();
        if (!expected || parsed != *expected)
            Fail(locale, where + ", parsed " + std::to_string(parsed));
    } catch (const till::OverflowError&) {
        if (expected)
            Fail(locale, where + ", threw OverflowError");
    } catch (const std::exception& error) {
        Fail(locale, where + ", threw " + error.what());
    }
}

void CheckParse(const NamedLocale& locale, std::string_view text) {
    std::int64_t parsed = 0;
    try {
        parsed = till::ParseCurrencyText(text, locale.locale).Count();
    } catch (const std::invalid_argument&) {
        return;
    } catch (const till::OverflowError&) {
        return;
    } catch (const std::exception& error) {
        Fail(locale, "text \"" + Printable(text) + "\" threw " + error.what());
    } catch (...) {
        Fail(locale, "text \"" + Printable(text) + "\" threw a non-standard exception");
    }
    // A parsed value is already at display precision, so its own text must
    // give it back exactly.
    CheckRoundTrip(locale, parsed);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::vector<NamedLocale>& locales = Locales();
    const NamedLocale& locale = locales[(data[0] & 0x7F) % locales.size()];
    if ((data[0] & 0x80) == 0) {
        CheckParse(locale, std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    } else {
        std::uint64_t bits = 0;
        for (std::size_t i = 1; i < size && i <= 8; ++i)
            bits |= static_cast<std::uint64_t>(data[i]) << (8 * (i - 1));
        CheckRoundTrip(locale, static_cast<std::int64_t>(bits));
    }
    return 0;
}
