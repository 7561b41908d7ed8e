/*
 * Tables of input and expected output pin down three text helpers. Two of them edit the string
 * they are given, so those loops work on a copy and keep the original as the failure message. The
 * third returns a new name. The tests share no state and can run in any order.
 */
#include "gui/discover/MetadataText.h"

#include <gtest/gtest.h>

namespace
{
TEST (MetadataText, EmptyValueLinesGo)
{
    // A kept line comes back with a newline even if it had none: "Type: Amp\nNotes: warm" gains
    // one at its end.
    const std::pair<std::string, std::string> cases[] = {
        { "", "" },
        { "Type: Amp\nInstrument: \nNotes: ", "Type: Amp\n" },
        { "Type: Amp\nNotes: warm", "Type: Amp\nNotes: warm\n" },
        // No blank after the colon: the line stays.
        { "Type:\nGain Type: \n", "Type:\n" },
        // A value that itself ends in ": " goes with its line.
        { "Notes: a: \nType: Amp\n", "Type: Amp\n" },
        { "Type: \nInstrument: \nNotes: ", "" },
        { "\n", "\n" },
        { "Cabinet: 4x12\nMicrophone: \nStomp: Fuzz\n", "Cabinet: 4x12\nStomp: Fuzz\n" },
    };
    for (const auto& [text, cleaned] : cases)
    {
        auto copy = text;
        removeEmptyValueLines (copy);
        EXPECT_EQ (copy, cleaned) << text;
    }
}

TEST (MetadataText, LineCountDropsOneFinalNewline)
{
    // The count is taken after one final newline is dropped, and text then shorter than two
    // characters counts as 0 lines. "one\ntwo\n\n" keeps one newline, so its empty last line makes
    // 3.
    const std::tuple<std::string, std::string, int> cases[] = {
        { "", "", 0 },
        { "\n", "", 0 },
        { "a", "a", 0 },
        { "a\n", "a", 0 },
        { "ab", "ab", 1 },
        { "Type: Amp\n", "Type: Amp", 1 },
        { "Alpha\nbeta\ngamma", "Alpha\nbeta\ngamma", 3 },
        { "one\ntwo\n\n", "one\ntwo\n", 3 },
    };
    for (const auto& [text, trimmed, lines] : cases)
    {
        auto copy = text;
        EXPECT_EQ (trimTrailingNewline (copy), lines) << text;
        EXPECT_EQ (copy, trimmed) << text;
    }
}

TEST (MetadataText, FolderNamesAreCleaned)
{
    const std::pair<const char*, const char*> cases[] = {
        { " ..My Folder", "My Folder" },
        { "My Folder", "My Folder" },
        { "...", "" },
        { "  ", "" },
        { "<>|", "" },
        { ". . .x", "x" },
        { "a/b\\c", "abc" },
        { "  Clean Tones  ", "Clean Tones" },
    };
    for (const auto& [typed, folder] : cases)
        EXPECT_EQ (cleanFolderName (typed), juce::String (folder)) << typed;
    // Long names are cut to 128 characters.
    EXPECT_EQ (cleanFolderName (juce::String::repeatedString ("x", 300)).length(), 128);
}
} // namespace
