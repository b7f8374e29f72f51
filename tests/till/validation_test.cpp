/*
 * Checks the verdict ValidateEntry gives on a title and two format choices: whether the entry is
 * accepted, the prompt and its heading, and a flag that in these cases is true exactly when the
 * title is empty.
 */
#include "till/validation.h"

#include <gtest/gtest.h>

namespace till {
namespace {

TEST(ValidateEntry, JudgesEveryCase) {
    struct Case {
        const char* title;
        bool dvd, vcr;
        EntryVerdict expected;
    };
    // Only an empty title counts as missing; a lone space or tab passes. Numbering and the plural
    // heading appear only when both errors occur together.
    const Case cases[] = {
        {"",
         false,
         false,
         {false, "1. There is no Movie Title. \r\n2. Please select a Movie Format. ",
          "Entry Errors", true}},
        {"", true, false, {false, "There is no Movie Title. ", "Entry Error", true}},
        {"", false, true, {false, "There is no Movie Title. ", "Entry Error", true}},
        {"Alien", false, false, {false, "Please select a Movie Format. ", "Entry Error", false}},
        {" ", false, false, {false, "Please select a Movie Format. ", "Entry Error", false}},
        {"Alien", true, false, {true, "", "", false}},
        {"Alien", false, true, {true, "", "", false}},
        {" ", true, false, {true, "", "", false}},
        {"\t", false, true, {true, "", "", false}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ValidateEntry(c.title, c.dvd, c.vcr), c.expected)
            << "title='" << c.title << "' dvd=" << c.dvd << " vcr=" << c.vcr;
    }
}

TEST(ValidateEntry, TwoLinePromptKeepsBothTrailingSpaces) {
    const std::string prompt = ValidateEntry("", false, false).prompt;
    // The break must come two characters after the full stop, leaving room for the space. If
    // neither search matched, the added 2 would still make the sides differ.
    EXPECT_EQ(prompt.find("\r\n"), prompt.find(". \r\n") + 2);
    EXPECT_EQ(prompt.find('\n'), prompt.rfind('\n'));
    EXPECT_EQ(prompt.back(), ' ');
}

}  // namespace
}  // namespace till
