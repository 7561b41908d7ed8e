#include "IncludeRules.h"
#include "LibraryLayers.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using corvane::test::IncludeRules;
using corvane::test::LibraryLayers;

namespace
{
IncludeRules parsedRules (const std::string& text)
{
    IncludeRules rules;
    std::string error;
    EXPECT_TRUE (rules.parse (text, error)) << error;
    return rules;
}

LibraryLayers parsedLayers (const std::string& text)
{
    LibraryLayers layers;
    std::string error;
    EXPECT_TRUE (layers.parse (text, error)) << error;
    return layers;
}
} // namespace

// The JUCE libraries the build configures link one way, and each links every library whose folders its
// own folders may include.
TEST (LibraryLayers, TheProductsJuceLibrariesPointOneWayAndLinkWhatTheyInclude)
{
    const auto rules = parsedRules (corvane::test::readFileBytes (CORVANE_ALLOWED_INCLUDES));
    const auto layers = parsedLayers (corvane::test::readFileBytes (CORVANE_JUCE_LAYERS));
    EXPECT_TRUE (layers.findCycle().empty()) << corvane::test::joinedLines (layers.findCycle());
    EXPECT_TRUE (layers.findViolations (rules).empty()) << corvane::test::joinedLines (layers.findViolations (rules));
}

// Every library of Source/, with or without JUCE, links one way, links every library whose folders its
// own folders may include, and links only libraries whose rows stand above its own.
TEST (LibraryLayers, EveryLibraryLinksDownTheIncludeRows)
{
    const auto rules = parsedRules (corvane::test::readFileBytes (CORVANE_ALLOWED_INCLUDES));
    const auto layers = parsedLayers (corvane::test::readFileBytes (CORVANE_LIBRARY_LAYERS));
    EXPECT_TRUE (layers.findCycle().empty()) << corvane::test::joinedLines (layers.findCycle());
    EXPECT_TRUE (layers.findViolations (rules).empty()) << corvane::test::joinedLines (layers.findViolations (rules));
    const auto againstTheRows = layers.findLinksAgainstTheRows (rules);
    EXPECT_TRUE (againstTheRows.empty()) << corvane::test::joinedLines (againstTheRows);
}

// A library links only the libraries its own files include: a link nothing needs hides a layer's real
// reach, lengthens the link lines and lets a file include what its library's row never meant to.
TEST (LibraryLayers, EveryLibraryLinksOnlyWhatItsFilesInclude)
{
    const auto layers = parsedLayers (corvane::test::readFileBytes (CORVANE_LIBRARY_LAYERS));
    const auto sources = LibraryLayers::parseSources (corvane::test::readFileBytes (CORVANE_LIBRARY_SOURCES));
    const auto unused = layers.findLinksNothingIncludes (CORVANE_SOURCE_DIR, sources);
    EXPECT_TRUE (unused.empty()) << corvane::test::joinedLines (unused);
}

// A link counts as used when one of the library's files includes a file of the linked library: one it
// lists, a header beside a source it compiles, or a header in one of its folders.
TEST (LibraryLayers, TheCheckerReportsLinksNothingIncludes)
{
    corvane::test::TempHome home;
    const auto root = home.path() / "Source";
    const std::pair<const char*, const char*> files[] = {
        { "low/Low.h", "#pragma once\n" },
        { "low/Low.cpp", "#include \"Low.h\"\n" },
        { "low/Loose.h", "#pragma once\n" },
        { "side/Side.cpp", "#include <vector>\n" },
        { "mid/Mid.cpp", "#include \"low/Low.h\"\n" },
        { "top/Top.cpp", "#include \"../low/Loose.h\"\n#include \"mid/Mid.h\"\n" },
        { "top/Other.cpp", "// #include \"side/Side.h\"\n" },
        { "mid/Mid.h", "#pragma once\n" },
        { "side/Side.h", "#pragma once\n" },
    };
    for (const auto& [path, text] : files)
        corvane::test::writeFileBytes (root / path, text);
    const auto layers = parsedLayers ("base: low | zlib\n"
                                      "side: side |\n"
                                      "middle: mid | base side\n"
                                      "upper: top | middle base side\n");
    const auto sources = LibraryLayers::parseSources ("base: low/Low.cpp low/Low.h\n"
                                                      "side: side/Side.cpp\n"
                                                      "middle: mid/Mid.cpp\n"
                                                      "upper: top/Top.cpp top/Other.cpp\n");
    EXPECT_EQ (layers.findLinksNothingIncludes (root, sources), (std::vector<std::string> {
                                                                    "middle links side but includes none of its files",
                                                                    "upper links side but includes none of its files",
                                                                }));
}

// The window's library reaches the plug-in only through the faces it declares itself: it links neither
// the processor's library nor the rig's, while the processor's links it.
TEST (LibraryLayers, TheEditorReachesThePluginOnlyThroughItsFaces)
{
    const auto layers = parsedLayers (corvane::test::readFileBytes (CORVANE_LIBRARY_LAYERS));
    EXPECT_TRUE (layers.reaches ("corvane_processor", "corvane_editor"));
    EXPECT_TRUE (layers.reaches ("corvane_processor", "corvane_rig"));
    EXPECT_FALSE (layers.reaches ("corvane_editor", "corvane_processor"));
    EXPECT_FALSE (layers.reaches ("corvane_editor", "corvane_rig"));
}

TEST (LibraryLayers, TheCheckerReportsLinksAgainstTheRowOrder)
{
    const auto rules = parsedRules ("low:\n"
                                    "mid: low\n"
                                    "mid/plain: low\n"
                                    "top: mid low\n");
    // The JUCE-free part of a folder may be a library below the one that compiles the rest; what its
    // files do not include it need not link.
    auto layers = parsedLayers ("base: low | zlib\n"
                                "plain: mid |\n"
                                "middle: mid mid/plain | plain base\n"
                                "upper: top | middle\n");
    EXPECT_TRUE (layers.findViolations (rules).empty()) << corvane::test::joinedLines (layers.findViolations (rules));
    EXPECT_TRUE (layers.findLinksAgainstTheRows (rules).empty())
        << corvane::test::joinedLines (layers.findLinksAgainstTheRows (rules));

    // A link from a library to one whose row stands below its own.
    layers = parsedLayers ("base: low mid/plain | upper\n"
                           "upper: top mid | \n");
    EXPECT_EQ (layers.findLinksAgainstTheRows (rules),
               (std::vector<std::string> {
                   "base links upper, but upper's row mid does not stand above base's row low",
                   "base links upper, but upper's row top does not stand above base's row low",
                   "base links upper, but upper's row top does not stand above base's row mid/plain",
               }));
}

// A small set of libraries with one fault of each kind shows what the checker reports.
TEST (LibraryLayers, TheCheckerReportsUpwardLinksMissingLinksAndSharedFolders)
{
    const auto rules = parsedRules ("low:\n"
                                    "low/side: low\n"
                                    "mid: low juce\n"
                                    "top: mid low\n");

    auto layers = parsedLayers ("base: low low/side | zlib\n"
                                "middle: mid | base Threads::Threads\n"
                                "upper: top | middle\n");
    EXPECT_TRUE (layers.findCycle().empty());
    EXPECT_TRUE (layers.findViolations (rules).empty()) << corvane::test::joinedLines (layers.findViolations (rules));

    // A link up from a lower layer closes a cycle.
    layers = parsedLayers ("base: low | upper\n"
                           "middle: mid | base\n"
                           "upper: top | middle\n");
    EXPECT_EQ (layers.findCycle(), (std::vector<std::string> { "base", "upper", "middle", "base" }));

    // A library that may include a layer it does not link, and a folder in two libraries.
    layers = parsedLayers ("base: low |\n"
                           "middle: mid low |\n"
                           "upper: top | middle\n");
    EXPECT_EQ (layers.findViolations (rules), (std::vector<std::string> {
                                                  "low: compiled by both base and middle",
                                                  "middle (mid) may include low of base but does not link it",
                                                  "upper (top) may include low of base but does not link it",
                                              }));
}

TEST (LibraryLayers, MalformedLinesAreRefused)
{
    const struct
    {
        const char* text;
        const char* error;
    } cases[] = {
        { "base low\n", "line 1: expected \"name: folders | links\"" },
        { "base: low\n", "line 1: expected \"name: folders | links\"" },
        { "a b: low |\n", "line 1: expected \"name: folders | links\"" },
        { "base: low |\n\nbase: mid |\n", "line 3: a second line for base" },
    };
    for (const auto& c : cases)
    {
        LibraryLayers layers;
        std::string error;
        EXPECT_FALSE (layers.parse (c.text, error)) << c.text;
        EXPECT_EQ (error, c.error) << c.text;
    }
}
