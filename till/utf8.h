// UTF-8, the encoding of every text the till hands out or takes in, to and
// from the wide strings of the standard library's locale facets, whose
// wchar_t holds one code point.
#pragma once

#include <string>
#include <string_view>

namespace till {

std::string ToUtf8(std::wstring_view wide);

// Strict decoding: overlong forms, surrogates, code points past U+10FFFF and
// truncated sequences throw std::invalid_argument rather than being guessed at.
std::wstring WideFromUtf8(std::string_view text);

}  // namespace till
