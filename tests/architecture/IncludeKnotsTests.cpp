#include "IncludeKnots.h"
#include "IncludeRules.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

// No folder of Source/ has a circle of units that include one another: each folder reads one way, each
// unit after the units it includes. The plug-in's processor builds its helpers and hands each the parts
// it uses, so no helper includes the processor; the Discover window's header names its pages without
// including them, and the file that builds and switches the pages comes after them.
TEST (IncludeKnots, TheTreeHasNone)
{
    const auto knots = corvane::test::findIncludeKnots (CORVANE_SOURCE_DIR, "");
    EXPECT_TRUE (knots.empty()) << corvane::test::joinedLines (knots);
}

// A header and its source file are one unit; includes from elsewhere, of elsewhere or of a unit's own
// header close no circle.
TEST (IncludeKnots, TheScanReportsEachCircleOfUnitsOnce)
{
    corvane::test::TempHome home;
    const auto root = home.path() / "Source";
    const std::pair<const char*, const char*> files[] = {
        { "top/Root.h", "#include \"Helper.h\"\n#include \"top/Other.h\"\n" },
        { "top/Root.cpp", "#include \"Root.h\"\n" },
        { "top/Helper.h", "#pragma once\n" },
        { "top/Helper.cpp", "#include \"Helper.h\"\n#include \"top/Root.h\"\n" },
        { "top/Other.h", "#include \"low/Low.h\"\n" },
        { "top/sub/Pair.h", "#include \"Twin.h\"\n" },
        { "top/sub/Twin.h", "  #  include \"Pair.h\"\n" },
        { "top/Alone.cpp", "#include \"Alone.h\"\n#include <Root.h>\n" },
        { "top/Alone.h", "#pragma once\n" },
        { "low/Low.h", "#include \"top/Other.h\"\n" },
        { "top/notes.txt", "#include \"Root.h\"\n" },
    };
    for (const auto& [path, text] : files)
        corvane::test::writeFileBytes (root / path, text);

    const std::vector<std::string> expected = {
        "top/Helper ~ top/Root",
        "top/sub/Pair ~ top/sub/Twin",
    };
    EXPECT_EQ (corvane::test::findIncludeKnots (root, "top"), expected);
}
