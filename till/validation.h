// The checks on an entry before it is priced: a title must be typed (a title
// of spaces counts) and a format chosen. The verdict carries the message for
// the clerk and whether the focus should go back to the title box; the caller
// shows it, moves the focus and flags the calculation as stopped.
#pragma once

#include <string>
#include <string_view>

namespace till {

inline constexpr std::string_view MSG_MISSING_TITLE = "There is no Movie Title. ";
inline constexpr std::string_view MSG_MISSING_FORMAT = "Please select a Movie Format. ";
inline constexpr std::string_view MSG_ENTRY_ERROR_TITLE = "Entry Error";

struct EntryVerdict {
    bool ok = true;
    std::string prompt;  // the message's text, empty when ok
    std::string title;   // the message's title, empty when ok
    bool focusTitle = false;

    friend bool operator==(const EntryVerdict&, const EntryVerdict&) = default;
};

EntryVerdict ValidateEntry(std::string_view titleText, bool dvdChosen, bool vcrChosen);

}  // namespace till
