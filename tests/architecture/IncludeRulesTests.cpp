/*
 * Tests the include rules in two ways. Some tests load the project's own rules through
 * projectRules and hold them, or the real source tree, to what the checker demands. The others
 * feed parse small texts, and in two tests also a tree written to a temporary folder, so that a
 * checker that reports too little or too much is caught. The project tests print the list they
 * expected to be empty, so a failure names the offending lines. The small ones compare whole lists
 * and exact messages, which ties them to the wording and order in IncludeRules.cpp.
 */
#include "IncludeRules.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using corvane::test::IncludeRules;

namespace
{
// The text is read and parsed afresh for each call, so no test sees another's state. The check is
// an EXPECT because gtest's ASSERT macros need a function that returns void; after a failed parse
// the test goes on with what was read.
IncludeRules projectRules()
{
    IncludeRules rules;
    std::string error;
    const bool parsed = rules.parse (corvane::test::readFileBytes (CORVANE_ALLOWED_INCLUDES), error);
    EXPECT_TRUE (parsed) << error;
    return rules;
}
} // namespace

TEST (IncludeRules, EveryIncludeUnderSourceFollowsTheAllowedEdges)
{
    // The list holds files without a row as well as forbidden includes, so a new top folder needs
    // a row before its source files pass.
    const auto violations = projectRules().findViolations (CORVANE_SOURCE_DIR);
    EXPECT_TRUE (violations.empty()) << corvane::test::joinedLines (violations);
}

// A permission no include takes would let a new edge in unseen: the rows list only what is used.
TEST (IncludeRules, EveryPermissionIsUsed)
{
    const auto unused = projectRules().findUnusedPermissions (CORVANE_SOURCE_DIR);
    EXPECT_TRUE (unused.empty()) << corvane::test::joinedLines (unused);
}

TEST (IncludeRules, TheLayersPointOneWay)
{
    const auto cycle = projectRules().findCycle();
    EXPECT_TRUE (cycle.empty()) << corvane::test::joinedLines (cycle);
}

// The rows stand in layer order, the lowest first: no row names a later one but for the listed
// exceptions, each with its reason.
TEST (IncludeRules, NoEdgeRunsUpTheLayersButTheListedOnes)
{
    const auto rules = projectRules();
    const auto upward = rules.findUpwardEdges();
    EXPECT_TRUE (upward.empty()) << corvane::test::joinedLines (upward);
    for (const auto& [edge, reason] : rules.getUpwardExceptions())
        EXPECT_FALSE (reason.empty()) << edge.first << " => " << edge.second;
}

// Each top folder of Source/ is one layer or a set of layers: its rows stand together.
TEST (IncludeRules, TheRowsOfEachTopFolderStandTogether)
{
    const auto split = projectRules().findSplitTopFolders();
    EXPECT_TRUE (split.empty()) << corvane::test::joinedLines (split);

    IncludeRules rules;
    std::string error;
    // low/side follows low and is fine. mid ends low's run, so low/top is reported; top is a name
    // not met before, so nothing is said of it.
    ASSERT_TRUE (rules.parse ("low:\nlow/side: low\nmid: low\nlow/top: mid\ntop: mid low/top\n", error)) << error;
    EXPECT_EQ (rules.findSplitTopFolders(),
               (std::vector<std::string> { "low stands again at low/top, after rows of mid" }));
}

// The top folders stand in the order of their first rows, and no row names a row of a later one, so no
// include runs from one top folder up to another.
TEST (IncludeRules, NoEdgeRunsUpTheTopFolders)
{
    const auto upward = projectRules().findEdgesUpTheTopFolders();
    EXPECT_TRUE (upward.empty()) << corvane::test::joinedLines (upward);
}

// An exception both silences a report and has to earn its place, so findUpwardEdges and parse are
// tested together. In the first text low stands at 0 and top at 2, so low's edge is reported;
// mid's edge to top runs up too but is listed, and JUCE has no row to compare.
TEST (IncludeRules, TheCheckerReportsEdgesThatRunUpAndRefusesStaleExceptions)
{
    IncludeRules rules;
    std::string error;
    ASSERT_TRUE (rules.parse ("low: top juce\n"
                              "mid: low top\n"
                              "top: low mid\n"
                              "mid => top: the middle's callbacks, until an interface takes their place\n",
                              error))
        << error;
    EXPECT_EQ (rules.findUpwardEdges(),
               (std::vector<std::string> { "low may include top, a later row: a higher layer" }));
    EXPECT_EQ (rules.getUpwardExceptions().size(), 1u);

    // The first two cases are well formed and fail only after the rows are read: one edge points
    // down, the other is not in low's row. The last two lack a reason, without and with the colon,
    // and fail on their own line.
    const struct
    {
        const char* text;
        const char* error;
    } cases[] = {
        { "low:\ntop: low\ntop => low: points down\n", "line 3: top => low is no allowed edge that runs up" },
        { "low:\ntop: low\nlow => top: not allowed\n", "line 3: low => top is no allowed edge that runs up" },
        { "low: top\ntop:\nlow => top\n", "line 3: expected \"from => to: reason\"" },
        { "low: top\ntop:\nlow => top:\n", "line 3: expected \"from => to: reason\"" },
    };
    for (const auto& c : cases)
    {
        IncludeRules refused;
        EXPECT_FALSE (refused.parse (c.text, error)) << c.text;
        EXPECT_EQ (error, c.error) << c.text;
    }
}

// A row that names a row of a later top folder is reported even where every row names only earlier
// rows (the top folders' rows apart); an edge listed to run up is not.
TEST (IncludeRules, TheCheckerReportsEdgesUpTheTopFolders)
{
    // In the second text the rows name only earlier rows, so findUpwardEdges would find nothing.
    // But low's first row is low/core at 0 and mid's is at 1, so both edges from low to mid's rows
    // run up. The last two texts differ only in the exception.
    const struct
    {
        const char* text;
        std::vector<std::string> edges;
    } cases[] = {
        { "low/core:\nlow: low/core juce\nmid: low\nmid/side: mid low/core\ntop: mid/side\n", {} },
        { "low/core:\nmid:\nmid/side: mid\nlow: low/core mid mid/side\ntop: low\n",
          { "low may include mid: the top folder mid stands after low",
            "low may include mid/side: the top folder mid stands after low" } },
        { "low:\nmid: low top\ntop: low\nmid => top: the middle's callbacks, until an interface takes their place\n",
          {} },
        { "low:\nmid: low top\ntop: low\n", { "mid may include top: the top folder top stands after mid" } },
    };
    for (const auto& c : cases)
    {
        IncludeRules rules;
        std::string error;
        ASSERT_TRUE (rules.parse (c.text, error)) << c.text << error;
        EXPECT_EQ (rules.findEdgesUpTheTopFolders(), c.edges) << c.text;
    }
    EXPECT_EQ (IncludeRules::topFolderOf ("dsp/amps/preamps"), "dsp");
    EXPECT_EQ (IncludeRules::topFolderOf ("rig"), "rig");
}

TEST (IncludeRules, TheFrameworkBelowTheHostAdapterNeitherReachesUpNorUsesJuce)
{
    const auto rules = projectRules();
    const char* lowerLayers[] = { "framework/core", "framework/program", "framework/dsp", "framework/processor" };
    const char* upperFolders[] = { "dsp/circuit", "dsp/amps",           "dsp/effects",     "gui",
                                   "plugin",      "framework/juce_ext", IncludeRules::juce };
    // allows answers false for a name without a row too, so the names above have to follow the
    // rules text when a folder is renamed, or their checks no longer test anything.
    for (const char* lower : lowerLayers)
        for (const char* upper : upperFolders)
            EXPECT_FALSE (rules.allows (lower, upper)) << lower << " -> " << upper;
    EXPECT_FALSE (rules.allows ("framework/dsp", "framework/program"));
    // One permission is expected to be there, so rules that allowed nothing would not pass.
    EXPECT_TRUE (rules.allows ("framework/juce_ext", IncludeRules::juce));
}

// The audio stack is the only code the audio thread runs: none of its rows may include JUCE or a row
// of the application stack, and the tracer's managers, the services and the editor stand in the
// application.
TEST (IncludeRules, TheAudioStackIncludesNeitherJuceNorTheApplication)
{
    const auto rules = projectRules();
    // The order matters: findEdgesUpTheStacks compares positions, so standing first is what makes
    // "audio" the lower stack.
    EXPECT_EQ (rules.getStacks(), (std::vector<std::string> { "audio", "application" }));
    // common is expected in the application but common/core in audio. Both can hold only because
    // the longest named folder wins in stackOf, so the inner folder has to be named on its own in
    // its stack's line.
    const std::pair<const char*, const char*> rows[] = {
        { "framework/core", "audio" },
        { "framework/dsp", "audio" },
        { "framework/processor", "audio" },
        { "common/core", "audio" },
        { "tensor", "audio" },
        { "dsp/amps", "audio" },
        { "zezida_voradi/network", "audio" },
        { "zezida_voradi/player", "audio" },
        { "zezida_voradi/training", "audio" },
        { "rig", "audio" },
        { IncludeRules::juce, "application" },
        { "framework/juce_ext", "application" },
        { "common", "application" },
        { "online/client", "application" },
        { "presets/core", "application" },
        { "services/traces", "application" },
        { "services", "application" },
        { "gui/host", "application" },
        { "plugin", "application" },
    };
    for (const auto& [folder, stack] : rows)
        EXPECT_EQ (rules.stackOf (folder), stack) << folder;

    // findEdgesUpTheStacks judges the rows by the stacks the text gives them. This loop names
    // folders outright, so moving one to the other stack would not hide an edge.
    for (const auto& row : { "framework/core", "common/core", "tensor", "dsp/effects", "dsp/reverbs", "dsp/pedals",
                             "dsp/amps", "dsp/cabinets", "zezida_voradi/player", "zezida_voradi/training", "rig" })
    {
        EXPECT_FALSE (rules.allows (row, IncludeRules::juce)) << row;
        for (const auto& upper : { "framework/juce_ext", "common", "presets", "presets/core", "services/traces" })
            EXPECT_FALSE (rules.allows (row, upper)) << row << " -> " << upper;
    }
    const auto upward = rules.findEdgesUpTheStacks();
    EXPECT_TRUE (upward.empty()) << corvane::test::joinedLines (upward);
}

// A row stands in the stack that names the longest folder holding it; an edge from a row to a row or to
// JUCE in a later stack is reported.
TEST (IncludeRules, TheCheckerReportsEdgesUpTheStacks)
{
    // mid/plain is named by audio although it lies in mid, so it leaves mid's stack. Its edges to
    // juce and mid go from stack 0 to stack 1 and are reported in the sorted order of the target
    // set. The edges of mid and top stay within the application or go down.
    IncludeRules rules;
    std::string error;
    ASSERT_TRUE (rules.parse ("stack audio: low mid/plain\n"
                              "stack application: juce mid top\n"
                              "low:\n"
                              "mid: low juce\n"
                              "mid/plain: low mid juce\n"
                              "top: low mid mid/plain juce\n",
                              error))
        << error;
    EXPECT_EQ (rules.stackOf ("mid/plain"), "audio");
    EXPECT_EQ (rules.stackOf ("mid"), "application");
    EXPECT_EQ (rules.stackOf (IncludeRules::juce), "application");
    EXPECT_EQ (rules.findEdgesUpTheStacks(),
               (std::vector<std::string> {
                   "mid/plain of the audio stack may include juce of the application stack, which stands above it",
                   "mid/plain of the audio stack may include mid of the application stack, which stands above it" }));
}

// A small tree with one include of each kind shows what the checker reports and what it lets pass.
TEST (IncludeRules, TheCheckerReportsEachKindOfForbiddenEdge)
{
    // The spacing is part of the test: a blank after a bare colon, a comment behind the targets
    // and a target right after its colon must all parse. mid and mid/side have rows of their own,
    // so a permission for one says nothing of the other.
    IncludeRules rules;
    std::string error;
    ASSERT_TRUE (rules.parse ("low: \n"
                              "mid: low # comment\n"
                              "mid/side:low\n"
                              "top: low mid mid/side juce\n",
                              error))
        << error;

    corvane::test::TempHome home;
    const auto root = home.path() / "Source";
    // low/A.h shows what passes: a header not found under the root, one found from the root and
    // one found beside the file. notes.txt holds a forbidden include but has no source extension,
    // and no row holds stray/X.cpp.
    const std::pair<const char*, const char*> files[] = {
        { "low/A.h", "#include <cmath>\n#include \"low/B.h\"\n#include \"B.h\"\n" },
        { "low/B.h", "#pragma once\n" },
        { "low/Up.h", "#include \"mid/M.h\"\n" },
        { "low/Juce.h", "// a comment\n  #  include <juce_core/juce_core.h>\n" },
        { "low/Relative.h", "#include \"../mid/M.h\"\n" },
        { "mid/M.h", "#include \"low/B.h\"\n#include \"mid/side/S.h\"\n" },
        { "mid/side/S.h", "#include \"mid/M.h\"\n#include \"low/B.h\"\n" },
        { "top/T.cpp", "#include \"mid/side/S.h\"\n#include <juce_gui_basics/juce_gui_basics.h>\n#include \"T.h\"\n" },
        { "top/T.h", "#pragma once\n" },
        { "stray/X.cpp", "int x;\n" },
        { "low/notes.txt", "#include \"mid/M.h\"\n" },
    };
    for (const auto& [path, text] : files)
        corvane::test::writeFileBytes (root / path, text);

    const std::vector<std::string> expected = {
        "low/Juce.h:2: low may not include juce (#  include <juce_core/juce_core.h>)",
        "low/Relative.h:1: low may not include mid (#include \"../mid/M.h\")",
        "low/Up.h:1: low may not include mid (#include \"mid/M.h\")",
        "mid/M.h:2: mid may not include mid/side (#include \"mid/side/S.h\")",
        "mid/side/S.h:1: mid/side may not include mid (#include \"mid/M.h\")",
        "stray/X.cpp: no row of the include rules holds this file",
    };
    EXPECT_EQ (rules.findViolations (root), expected);
}

// Only the edges no file takes are reported, in the rows' order; a file's own folder, a refused
// include and a header from elsewhere count for nothing.
TEST (IncludeRules, TheCheckerReportsPermissionsNoIncludeUses)
{
    IncludeRules rules;
    std::string error;
    ASSERT_TRUE (rules.parse ("low:\n"
                              "mid: low juce\n"
                              "top: low mid juce\n",
                              error))
        << error;

    corvane::test::TempHome home;
    const auto root = home.path() / "Source";
    // top/T.cpp includes mid/M.h, which includes low/B.h, yet "top: low" stays unused, because
    // only a file's own include lines count.
    const std::pair<const char*, const char*> files[] = {
        { "low/A.h", "#include <cmath>\n#include \"low/B.h\"\n#include \"mid/M.h\"\n" },
        { "low/B.h", "#pragma once\n" },
        { "mid/M.h", "#include \"low/B.h\"\n#include \"M2.h\"\n" },
        { "mid/M2.h", "#pragma once\n" },
        { "top/T.cpp", "#include <juce_core/juce_core.h>\n#include \"mid/M.h\"\n" },
    };
    for (const auto& [path, text] : files)
        corvane::test::writeFileBytes (root / path, text);

    EXPECT_EQ (rules.findUnusedPermissions (root), (std::vector<std::string> { "mid: juce", "top: low" }));
}

TEST (IncludeRules, MalformedRulesAreRefused)
{
    // Messages with a line number come while the lines are read; those without come from the
    // checks over the whole text, so their texts have to be well formed line by line. In the last
    // case juce needs a stack only because top allows it.
    const struct
    {
        const char* text;
        const char* error;
    } cases[] = {
        { "low\n", "line 1: expected a folder and a colon" },
        { ": low\n", "line 1: expected a folder and a colon" },
        { "juce: \n", "line 1: expected a folder and a colon" },
        { "low:\nlow: \n", "line 2: a second row for low" },
        { "low: lower\n", "low names lower, which has no row" },
        { "stack : low\nlow:\n", "line 1: expected \"stack name: folders\" with a new name" },
        { "stack a: low\nstack a: top\nlow:\ntop: low\n", "line 2: expected \"stack name: folders\" with a new name" },
        { "stack a: low\nstack b: low\nlow:\n", "line 2: low is named by a second stack" },
        { "stack a: lower\nlow:\n", "the stack a names lower, which holds no row" },
        { "stack a: low\nlow:\ntop: low\n", "top stands in no stack" },
        { "stack a: low top\nlow:\ntop: low juce\n", "juce stands in no stack" },
    };
    for (const auto& c : cases)
    {
        IncludeRules rules;
        std::string error;
        EXPECT_FALSE (rules.parse (c.text, error)) << c.text;
        EXPECT_EQ (error, c.error) << c.text;
    }
}

TEST (IncludeRules, FindsACycleAmongTheRows)
{
    IncludeRules rules;
    std::string error;
    // The walk starts at a, the first in the map's order, and finds the circle through b and c. d
    // leads into it but is not part of it, so it does not appear.
    ASSERT_TRUE (rules.parse ("a: b\nb: c juce\nc: a\nd: a\n", error)) << error;
    EXPECT_EQ (rules.findCycle(), (std::vector<std::string> { "a", "b", "c", "a" }));

    // The same object parses again, which works because parse clears what it held. c now names
    // nothing, and although b and d both reach it, that is no cycle.
    ASSERT_TRUE (rules.parse ("a: b\nb: c juce\nc:\nd: a c\n", error)) << error;
    EXPECT_TRUE (rules.findCycle().empty());
}
