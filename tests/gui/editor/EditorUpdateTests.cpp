#include "../views/UpdateCheckFixture.h"
#include "EditorFixture.h"
#include "gui/lookandfeel/CorvaneLookAndFeel.h"
#include "gui/lookandfeel/DialogLookAndFeel.h"
#include "support/RawServer.h"
#include "support/TeardownWatch.h"

namespace
{
using namespace corvane::test;

// The editor's window with an update service stand-in that reports a newer release.
class EditorUpdate : public EditorWindow
{
protected:
    UpdateServiceStandIn service;

    void TearDown() override
    {
        EditorWindow::TearDown();
        // The look-and-feel is one instance for the whole process, so a scheme left at 1 would
        // carry over into later tests.
        CorvaneLookAndFeel::getInstance().setColourScheme (0);
    }
};

TEST_F (EditorUpdate, TheSidebarsUpdateEntryFollowsTheCheckTheWindowStarted)
{
    auto& editor = open();
    auto* entry = editor.sidebar.updateEntry;
    ASSERT_NE (entry, nullptr);
    EXPECT_EQ (entry->getText(), "Update");
    EXPECT_EQ (editor.sidebar.entries.getHolder (SidebarComponent::update)->getCustomHeader(), entry);
    EXPECT_EQ (editor.sidebar.entries.getPanelContent (SidebarComponent::numEntries)->getName(), "Dummy");
    // 35 units of a 182-unit-wide sidebar, cut to whole pixels: at a width of 169, 32.5 becomes
    // 32.
    EXPECT_EQ (entry->getHeight(), static_cast<int> (35.0 * editor.sidebar.getWidth() / 182.0));

    ASSERT_TRUE (pumpUntil ([entry] { return entry->getBadgeText() == "Update\navailable!"; }));
    EXPECT_EQ (service.versionRequests(), 1u);
    // The view of the same window shares the entry's checker and shows nothing until opened.
    EXPECT_FALSE (editor.softwareUpdateView.isVisible());
    EXPECT_EQ (&editor.softwareUpdateView.getLookAndFeel(),
               &static_cast<juce::LookAndFeel&> (DialogLookAndFeel::getInstance()));
    EXPECT_TRUE (editor.softwareUpdateView.isAlwaysOnTop());
}

// Closing the window while the check it started waits on a service that accepts and never answers:
// the check is cancelled, the window goes well before the transport's own limits, nothing is killed.
TEST_F (EditorUpdate, ClosingTheWindowWhileItsCheckGetsNoAnswerReturnsAtOnce)
{
    ThreadKillLog log;
    RawServer silent ("");
    // Set before open(), which starts the check at the address then in force.
    PluginVersionChecker::setServiceAddress (juce::String (silent.url ("")));
    open();
    // Closing before the request has arrived would not exercise a check caught waiting.
    ASSERT_TRUE (pumpUntil ([&] { return silent.requestsReceived() == 1; }));
    EXPECT_TRUE (returnsWithin ([this] { close(); }, teardownBound));
    EXPECT_FALSE (log.sawKill());
}

TEST_F (EditorUpdate, ChoosingTheEntryOpensTheViewModallyOverTheDimmedWindow)
{
    auto& editor = open();
    // With the first check over, the second request counted below can only come from opening the
    // view.
    ASSERT_TRUE (pumpUntil ([&editor] { return ! editor.softwareUpdateView.checker->isRefreshing(); }));
    editor.showFavouritesBrowser (true);
    editor.libraryTabs.setVisible (true);
    editor.assistantPopup.setVisible (true);

    editor.sidebar.runEntryAction (SidebarComponent::update);
    EXPECT_FALSE (editor.favouritesBrowser.isVisible() || editor.libraryTabs.isVisible()
                  || editor.assistantPopup.isVisible());
    EXPECT_TRUE (editor.softwareUpdateView.isVisible());
    EXPECT_TRUE (editor.softwareUpdateView.isCurrentlyModal());
    EXPECT_EQ (editor.softwareUpdateView.dimmer.getParentComponent(), &editor);
    // A higher child index is drawn in front, so the dimmer covers the window but not the view.
    EXPECT_LT (editor.getIndexOfChildComponent (&editor.softwareUpdateView.dimmer),
               editor.getIndexOfChildComponent (&editor.softwareUpdateView));

    // Opening starts a fresh check, whose result then shows.
    ASSERT_TRUE (pumpUntil ([this] { return service.versionRequests() == 2; }));
    // The request can be counted before its answer reaches the view, hence a second wait.
    ASSERT_TRUE (pumpUntil ([&editor] { return editor.softwareUpdateView.titleLabel.isVisible(); }));
    EXPECT_EQ (editor.softwareUpdateView.titleLabel.getText(), "A new Corvane is available");
    EXPECT_EQ (editor.softwareUpdateView.getBounds().getCentre(), editor.getLocalBounds().getCentre());

    editor.softwareUpdateView.closeButton.onClick();
    EXPECT_FALSE (editor.softwareUpdateView.isVisible());
    EXPECT_FALSE (editor.softwareUpdateView.isCurrentlyModal());
    EXPECT_EQ (editor.softwareUpdateView.dimmer.getParentComponent(), nullptr);
}

TEST_F (EditorUpdate, AnAppearanceChangeReloadsTheEntrysIcons)
{
    auto& editor = open();
    // Fetches the icon anew on each call, as a reload may replace the image object.
    const auto centre = [&editor]
    { return editor.sidebar.updateEntry->getOffIcon()->getSourceImage().getPixelAt (40, 40); };
    EXPECT_EQ (centre(), juce::Colour (0xff303030));
    CorvaneLookAndFeel::getInstance().setColourScheme (1);
    pumpFor (50);
    EXPECT_EQ (centre(), juce::Colour (0xffd4d4d4));
}
} // namespace
