#include "IncludeKnots.h"
#include "IncludeRules.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

// No folder of Source/ has a circle of units that include one another: each folder reads one way, each
// unit after the units it includes. The plug-in's processor builds its helpers and hands each the parts
// it uses, so no helper includes the processor. The one knot listed here stays: the Discover window
// holds its pages as member objects, so its header includes them, while every page is built with the
// window and calls it. A new knot, or this one untied and still listed, fails.
TEST (IncludeKnots, TheTreeHasNone)
{
    const std::vector<std::string> stillTied = {
        "gui/discover/browser/ArtistPackItem ~ gui/discover/browser/ArtistPackItemBase ~ gui/discover/browser/ArtistPacksSection ~ gui/discover/browser/DiscoverBrowserFeatureCard ~ gui/discover/browser/FeatureCardBase ~ gui/discover/browser/ItemActions ~ gui/discover/browser/ItemDetailsViews ~ gui/discover/browser/ItemListViewerWithNav ~ gui/discover/browser/LandingPage ~ gui/discover/browser/PopupMixins ~ gui/discover/browser/SinglePageItemViewer ~ gui/discover/browser/TavrelItem ~ gui/discover/browser/TavrelItemBase ~ gui/discover/browser/TavrelMainComponent",
    };
    const auto knots = corvane::test::findIncludeKnots (CORVANE_SOURCE_DIR, "");
    EXPECT_EQ (knots, stillTied) << corvane::test::joinedLines (knots);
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
