#include "till/utf8.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace till {
namespace {

// Every length of sequence, at its bounds, both ways.
TEST(Utf8, EncodesAndDecodesEveryLength) {
    const std::pair<std::wstring, std::string> cases[] = {
        {L"", ""},
        {L"$3.00", "$3.00"},
        {std::wstring(1, L'\0'), std::string(1, '\0')},
        {L"\u007F", "\x7F"},
        {L"\u0080", "\xC2\x80"},
        {L"\u00E9", "\xC3\xA9"},
        {L"\u07FF", "\xDF\xBF"},
        {L"\u0800", "\xE0\xA0\x80"},
        {L"3,00 \u20AC", "3,00 \xE2\x82\xAC"},
        {L"\uD7FF", "\xED\x9F\xBF"},
        {L"\uE000", "\xEE\x80\x80"},
        {L"\uFFFF", "\xEF\xBF\xBF"},
        {L"\U00010000", "\xF0\x90\x80\x80"},
        {L"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
    };
    for (const auto& [wide, utf8] : cases) {
        EXPECT_EQ(ToUtf8(wide), utf8);
        EXPECT_EQ(WideFromUtf8(utf8), wide) << utf8;
    }
}

TEST(Utf8, RejectsWhatIsNotUtf8) {
    const std::pair<std::string, const char*> cases[] = {
        {"\x80", "a continuation byte first"},
        {"\xBF", "a continuation byte first"},
        {"\xC3", "cut short"},
        {"\xE2\x82", "cut short"},
        {"\xF0\x90\x80", "cut short"},
        {"$\xC3", "cut short at the end"},
        {"\xC3z", "a lead byte without its continuation"},
        {"\xE2\x82z", "a lead byte without its continuation"},
        {"\xC0\xAF", "overlong"},
        {"\xC1\xBF", "overlong"},
        {"\xE0\x80\xAF", "overlong"},
        {"\xE0\x9F\xBF", "overlong"},
        {"\xF0\x8F\xBF\xBF", "overlong"},
        {"\xED\xA0\x80", "a surrogate"},
        {"\xED\xBF\xBF", "a surrogate"},
        {"\xF4\x90\x80\x80", "past U+10FFFF"},
        {"\xF8\x88\x80\x80\x80", "a lead byte no sequence has"},
        {"\xFF", "a lead byte no sequence has"},
    };
    for (const auto& [text, what] : cases)
        EXPECT_THROW(WideFromUtf8(text), std::invalid_argument) << what;
    // F8 to FF begin no sequence, also where the bytes after them would make
    // a well-formed four-byte one: read as F0, "\xF8\x90\x80\x80" would be
    // U+10000.
    for (int lead = 0xF8; lead <= 0xFF; ++lead) {
        EXPECT_THROW(WideFromUtf8(std::string{static_cast<char>(lead)} + "\x90\x80\x80"),
                     std::invalid_argument)
            << "lead byte " << std::hex << lead;
    }
    // A view that ends inside a sequence, though the bytes after it would complete it.
    EXPECT_THROW(WideFromUtf8(std::string_view("\xC3\xA9", 1)), std::invalid_argument);
}

}  // namespace
}  // namespace till
