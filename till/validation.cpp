/*
 * Turns the two entry checks into one verdict, with a numbered message and a plural title when
 * both fail.
 */
#include "till/validation.h"

namespace till {

EntryVerdict ValidateEntry(std::string_view titleText, bool dvdChosen, bool vcrChosen) {
    const bool titleMissing = titleText.empty();
    const bool formatMissing = !dvdChosen && !vcrChosen;
    const std::string title(MSG_ENTRY_ERROR_TITLE);
    // Tested first, since the title test below would also match and report only one of the two.
    if (titleMissing && formatMissing) {
        return {
            false,
            "1. " + std::string(MSG_MISSING_TITLE) + "\r\n2. " + std::string(MSG_MISSING_FORMAT),
            title + "s", true};
    }
    if (titleMissing)
        return {false, std::string(MSG_MISSING_TITLE), title, true};
    if (formatMissing)
        return {false, std::string(MSG_MISSING_FORMAT), title, false};
    return {};
}

}  // namespace till
