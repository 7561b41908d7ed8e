#include "EditorFixture.h"

#include "gui/lookandfeel/CorvaneLookAndFeel.h"
#include "online/client/TavrelRecords.h"
#include "session/SessionFixture.h"

#include <functional>
#include <string>
#include <vector>

namespace
{
// What shows after a navigation operation.
struct Shown
{
    bool tracer;
    bool library;
    bool discover;
    bool pack;
    bool trace;
    bool presets;
    bool favourites;

    bool operator== (const Shown& other) const
    {
        return tracer == other.tracer && library == other.library && discover == other.discover && pack == other.pack
               && trace == other.trace && presets == other.presets && favourites == other.favourites;
    }
};

std::ostream& operator<< (std::ostream& out, const Shown& s)
{
    return out << "tracer " << s.tracer << " library " << s.library << " discover " << s.discover << " pack " << s.pack
               << " trace " << s.trace << " presets " << s.presets << " favourites " << s.favourites;
}

Shown shown (Editor& editor)
{
    return { editor.neuralTracer.isVisible(),     editor.libraryTabs.isVisible(),  editor.discoverWindow.isVisible(),
             editor.packBrowser.isVisible(),      editor.traceBrowser.isVisible(), editor.userPresetBrowser.isVisible(),
             editor.favouritesBrowser.isVisible() };
}

using EditorNavigation = EditorWindow;

// The exchange service's sessions of "alice", valid for an hour while the object lives: the Discover
// window's pages then ask for their items without a sign-in window.
class SignedInToTheService
{
public:
    static constexpr const char* userName = "alice";

    SignedInToTheService()
    {
        for (auto* record : { &TavrelClient::userCredentials, &TavrelClient::serviceCredentials })
        {
            record->clear();
            TavrelClient::parseTokenClaims (*record, juce::String (corvane::test::tokenExpiringIn (3600, "u-alice")),
                                            "alice@example.com", userName);
        }
    }

    ~SignedInToTheService()
    {
        TavrelClient::userCredentials.clear();
        TavrelClient::serviceCredentials.clear();
    }

    SignedInToTheService (const SignedInToTheService&) = delete;
    SignedInToTheService& operator= (const SignedInToTheService&) = delete;
};

TEST_F (EditorNavigation, EachOperationShowsAndHidesByOneSetOfRules)
{
    struct Case
    {
        const char* name;
        std::function<void (Editor&)> act;
        Shown expected;
        int mainView;
        int discoverPage;
    };
    // From: the wizard, the library (on "My Traces"), Discover (page 1) and the favourites all open,
    // the effects in the main area.
    const std::vector<Case> cases = {
        { "main view",
          [] (Editor& e) { e.showMainView (2); },
          { false, false, true, false, false, false, true },
          2,
          1 },
        { "return",
          [] (Editor& e) { e.returnToMainView(); },
          { false, false, false, false, false, false, true },
          1,
          0 },
        { "packs",
          [] (Editor& e) { e.showPackBrowser (true); },
          { false, false, false, true, false, false, false },
          3,
          0 },
        { "traces",
          [] (Editor& e) { e.showNeuralTraceBrowser (true, 0, true); },
          { false, true, true, false, true, false, false },
          3,
          1 },
        { "presets",
          [] (Editor& e) { e.showUserPresetBrowser (true, true); },
          { false, false, true, false, false, true, false },
          3,
          1 },
        { "favourites",
          [] (Editor& e) { e.showFavouritesBrowser (true); },
          { false, false, true, false, false, false, true },
          3,
          1 },
        { "favourites closed",
          [] (Editor& e) { e.showFavouritesBrowser (false); },
          { true, true, true, false, false, false, false },
          3,
          1 },
        { "traces closed",
          [] (Editor& e) { e.showNeuralTraceBrowser (false, 0, true); },
          { false, true, true, false, false, false, true },
          3,
          1 },
        { "tracer",
          [] (Editor& e) { e.showNeuralTracer (0, { NeuralTracerComponent::TraceReference (-1, -1) }); },
          { true, false, true, false, false, false, false },
          3,
          1 },
        { "library", [] (Editor& e) { e.showLibraryTabs(); }, { false, true, true, false, false, false, false }, 3, 1 },
        { "discover closed",
          [] (Editor& e) { e.showDiscover (0); },
          { true, true, false, false, false, false, true },
          3,
          0 },
    };
    auto& editor = open();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        editor.showMainView (3);
        editor.neuralTracer.setVisible (true);
        editor.libraryTabs.setVisible (true);
        editor.libraryTabs.setCurrentTabIndex (1);
        editor.discoverWindow.setVisible (true);
        editor.discoverPage = 1;
        editor.favouritesBrowser.setVisible (true);
        editor.packBrowser.setVisible (false);
        editor.updateMainAreaLayout();

        c.act (editor);
        EXPECT_EQ (shown (editor), c.expected);
        EXPECT_EQ (editor.mainView, c.mainView);
        EXPECT_EQ (editor.discoverPage, c.discoverPage);
        // The main area is narrowed exactly while a browser shows.
        EXPECT_EQ (editor.tunerView.compactLayout, editor.isAnyBrowserVisible());
    }
}

TEST_F (EditorNavigation, ABusyTracerKeepsEverythingElseClosedButLetsThingsClose)
{
    auto& editor = open();
    editor.showMainView (2);
    editor.showFavouritesBrowser (true);
    editor.showDiscover (1);
    editor.neuralTracer.setVisible (true);
    editor.neuralTracer.enterModalState (false);
    ASSERT_TRUE (editor.isTracerBusy());

    editor.showMainView (3);
    editor.showPackBrowser (true);
    editor.showUserPresetBrowser (true, true);
    editor.showNeuralTraceBrowser (true, 4, true);
    editor.showLibraryTabs();
    EXPECT_EQ (editor.mainView, 2);
    EXPECT_EQ (shown (editor), (Shown { true, false, true, false, false, false, true }));

    editor.returnToMainView();
    EXPECT_FALSE (editor.discoverWindow.isVisible());
    EXPECT_EQ (editor.mainView, 2);
    editor.showFavouritesBrowser (false);
    EXPECT_FALSE (editor.isAnyBrowserVisible());
    EXPECT_TRUE (editor.neuralTracer.isVisible());
    editor.neuralTracer.exitModalState (0);
}

TEST_F (EditorNavigation, OnlyTheMidiViewRefreshesTheBindingTables)
{
    auto& editor = open();
    auto& midi = editor.midiSettingsView;
    for (int view = 0; view <= 5; ++view)
    {
        SCOPED_TRACE (view);
        const int before[] = { midi.globalTable.rowRefreshes, midi.specialTable.rowRefreshes,
                               midi.presetTable.rowRefreshes };
        editor.showMainView (view);
        const int expected = view == 4 ? 1 : 0;
        EXPECT_EQ (midi.globalTable.rowRefreshes - before[0], expected);
        EXPECT_EQ (midi.specialTable.rowRefreshes - before[1], expected);
        EXPECT_EQ (midi.presetTable.rowRefreshes - before[2], expected);
        EXPECT_EQ (editor.mainViewport.getViewedComponent()->getName(),
                   (juce::StringArray { "StompsView", "AmpView", "PostEqView", "EffectsView", "MidiSettingsView",
                                        "TunerView" })[view]);
    }
}

TEST_F (EditorNavigation, TheLibraryAndDiscoverToggleOnTheirSecondCall)
{
    auto& editor = open();
    editor.showLibraryTabs();
    EXPECT_TRUE (editor.libraryTabs.isVisible());
    EXPECT_EQ (editor.libraryTabs.getCurrentTabIndex(), 0);
    editor.showLibraryTabs();
    EXPECT_FALSE (editor.libraryTabs.isVisible());
    editor.showLibraryTabs();
    editor.libraryTabs.setCurrentTabIndex (1);
    editor.showLibraryTabs();
    EXPECT_TRUE (editor.libraryTabs.isVisible());
    EXPECT_EQ (editor.libraryTabs.getCurrentTabIndex(), 0);

    const SignedInToTheService signedIn;
    using View = TavrelMainComponent::ExchangeViewType;
    auto& discover = editor.discoverWindow;
    editor.showMainView (3);
    discover.pendingUserName = "someone";
    discover.filterBox.setSelectedId (4, juce::dontSendNotification);
    editor.showDiscover (1);
    EXPECT_TRUE (discover.isVisible());
    EXPECT_EQ (discover.currentView, View::LandingPage);
    EXPECT_EQ (discover.sortBox.getText(), "Popular");
    EXPECT_EQ (discover.filterBox.getText(), "All");
    EXPECT_FALSE (discover.pendingUserName.has_value());
    ASSERT_EQ (discover.history.size(), 1u);
    EXPECT_EQ (discover.history[0].viewType, View::LandingPage);
    editor.showDiscover (1);
    EXPECT_FALSE (discover.isVisible());
    EXPECT_EQ (editor.mainView, 1);
    EXPECT_EQ (editor.discoverPage, 0);

    // Away from the landing page, the landing page comes back with its sort and filter reset.
    editor.showDiscover (1);
    discover.showBrowseList (3, std::nullopt);
    EXPECT_EQ (discover.currentView, View::BrowseList);
    editor.showDiscover (1);
    EXPECT_TRUE (discover.isVisible());
    EXPECT_EQ (discover.currentView, View::LandingPage);
    EXPECT_EQ (discover.sortBox.getSelectedId(), 5);
    EXPECT_EQ (discover.history.size(), 1u);

    // Page 2 opens the signed-in user's own profile over the landing page; the landing page then
    // opens rather than closes, with the history cleared.
    editor.showDiscover (2);
    EXPECT_EQ (discover.currentView, View::OwnProfile);
    EXPECT_EQ (discover.pendingUserName, std::optional<std::string> (SignedInToTheService::userName));
    ASSERT_EQ (discover.history.size(), 2u);
    EXPECT_EQ (discover.history[0].viewType, View::LandingPage);
    EXPECT_EQ (editor.discoverPage, 2);
    editor.showDiscover (1);
    EXPECT_TRUE (discover.isVisible());
    EXPECT_EQ (discover.currentView, View::LandingPage);
    EXPECT_FALSE (discover.pendingUserName.has_value());
    EXPECT_EQ (discover.history.size(), 1u);
    EXPECT_EQ (editor.discoverPage, 1);
}

TEST_F (EditorNavigation, TheDiscoverAndQuickSearchCallbacksOpenTheirViews)
{
    auto& editor = open();
    editor.showDiscover (1);
    editor.discoverWindow.onRedirectToUserBanks();
    EXPECT_FALSE (editor.discoverWindow.isVisible());
    EXPECT_EQ (editor.discoverPage, 0);
    EXPECT_TRUE (editor.libraryTabs.isVisible());
    EXPECT_EQ (editor.libraryTabs.getCurrentTabIndex(), 1);

    editor.quickSearch->showDiscoverWindow();
    EXPECT_TRUE (editor.discoverWindow.isVisible());
    editor.discoverWindow.setVisible (false);
    editor.discoverWindow.searchResultsView->onShowDiscover();
    EXPECT_TRUE (editor.discoverWindow.isVisible());
    EXPECT_EQ (editor.quickSearch->discoverWindow, &editor.discoverWindow);

    editor.showMainView (3);
    editor.discoverWindow.onClose();
    EXPECT_FALSE (editor.discoverWindow.isVisible());
    EXPECT_EQ (editor.mainView, 1);
}

TEST_F (EditorNavigation, TheTraceBrowserResetsAndFiltersOnlyWhenAsked)
{
    auto& editor = open();
    auto& traces = editor.traceBrowser;
    editor.showNeuralTraceBrowser (true, 4, true);
    EXPECT_EQ (traces.mode, 4);
    EXPECT_FALSE (traces.selectLoadedTraceRequested) << "used by the refresh of the browser that became visible";

    traces.selectLoadedTraceRequested = false;
    traces.selectedName = "kept";
    const int runs = viewRecords.filterRuns (traces);
    editor.showNeuralTraceBrowser (true, 4, false);
    EXPECT_EQ (viewRecords.filterRuns (traces), runs);
    EXPECT_EQ (traces.selectedName, "kept");

    // A reset goes to mode 0 first, so mode 4 filters again.
    editor.showNeuralTraceBrowser (true, 4, true);
    EXPECT_EQ (viewRecords.filterRuns (traces), runs + 2);
    EXPECT_TRUE (traces.selectedName.isEmpty());
    EXPECT_TRUE (traces.selectLoadedTraceRequested);

    editor.userPresetBrowser.selectCurrentPending = false;
    editor.showUserPresetBrowser (true, false);
    EXPECT_EQ (viewRecords.resets (editor.userPresetBrowser), 0);
    EXPECT_FALSE (editor.userPresetBrowser.selectCurrentPending);
    editor.showUserPresetBrowser (false, false);
    editor.userPresetBrowser.selectedName = "kept";
    editor.showUserPresetBrowser (true, true);
    EXPECT_EQ (viewRecords.resets (editor.userPresetBrowser), 1);
    EXPECT_NE (editor.userPresetBrowser.selectedName, "kept");
    EXPECT_FALSE (editor.userPresetBrowser.selectCurrentPending)
        << "used by the refresh of the browser that became visible";
    editor.favouritesBrowser.selectedName = "kept";
    editor.showFavouritesBrowser (true);
    EXPECT_TRUE (editor.favouritesBrowser.selectedName.isEmpty());
    EXPECT_EQ (viewRecords.resets (editor.favouritesBrowser), 1);
}

TEST_F (EditorNavigation, AllPacksTakeTheDiscoverTextOnce)
{
    auto& editor = open();
    auto& packs = editor.packBrowser;
    editor.showDiscover (1);
    editor.showAllPacksInBrowser (std::string ("  rock  "));
    EXPECT_EQ (packs.mode, PackBrowserView::allPacks);
    EXPECT_TRUE (packs.isVisible());
    EXPECT_FALSE (editor.discoverWindow.isVisible());
    EXPECT_EQ (packs.searchField.getText(), "  rock  ");
    EXPECT_EQ (packs.searchText, "rock");
    const int runs = viewRecords.filterRuns (packs);
    editor.showAllPacksInBrowser (std::string ("  rock  "));
    EXPECT_EQ (viewRecords.filterRuns (packs), runs);
    editor.showAllPacksInBrowser (std::nullopt);
    EXPECT_EQ (packs.searchField.getText(), "  rock  ");

    editor.hidePackBrowser();
    EXPECT_FALSE (packs.isVisible());
    editor.showPackInBrowser ("no such pack");
    EXPECT_TRUE (packs.isVisible());
    EXPECT_EQ (packs.mode, PackBrowserView::allPacks);
}

TEST_F (EditorNavigation, ThePackBrowserOpensByItselfForAMissingPack)
{
    struct Case
    {
        int kind;
        bool remembered;
        bool opens;
    };
    // No pack is installed: a pack preset's pack is always missing.
    const Case cases[] = { { 0, false, true }, { 1, false, true }, { 3, false, false }, { 3, true, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.kind);
        processor.profileAmpKind = c.kind;
        processor.editorState.values[EditorState::packBrowserOpenValue] = c.remembered;
        auto& editor = reopen();
        EXPECT_EQ (editor.packBrowser.isVisible(), c.opens);
        close();
    }
}

TEST_F (EditorNavigation, AProgramChangeOpensTheBrowserThatFitsIt)
{
    processor.profileAmpKind = 3;
    auto& editor = open();
    const int clears = viewRecords.clears (editor.presetInfo);
    const int tables = editor.midiSettingsView.specialTable.rowRefreshes;

    processor.profileAmpKind = 0;
    editor.showNeuralTraceBrowser (true, 0, true);
    editor.refreshAfterProgramChange();
    EXPECT_TRUE (editor.packBrowser.isVisible());
    EXPECT_FALSE (editor.traceBrowser.isVisible());
    EXPECT_EQ (viewRecords.clears (editor.presetInfo), clears + 1);
    EXPECT_EQ (editor.midiSettingsView.specialTable.rowRefreshes, tables + 1);

    processor.profileAmpKind = 3;
    editor.showUserPresetBrowser (true, true);
    editor.refreshAfterProgramChange();
    EXPECT_EQ (editor.traceBrowser.mode, 5);
    EXPECT_FALSE (editor.isAnyBrowserVisible());
}

TEST_F (EditorNavigation, TheWizardOpensOnAPageInRangeWithItsTraces)
{
    auto& editor = open();
    processor.getRig().setTracerOpen (false);
    editor.neuralTracer.showPage (9);
    EXPECT_EQ (editor.neuralTracer.getCurrentPageIndex(), 5);
    using Reference = NeuralTracerComponent::TraceReference;
    const juce::Array<Reference> traces { Reference (1, 2), Reference (3, 4) };
    editor.showNeuralTracer (3, traces);
    EXPECT_TRUE (editor.neuralTracer.isVisible());
    EXPECT_EQ (editor.neuralTracer.getCurrentPageIndex(), 0);
    EXPECT_EQ (editor.neuralTracer.getDisplayMode(), 3);
    EXPECT_EQ (editor.neuralTracer.getTraceReferences(), traces);
    EXPECT_TRUE (editor.neuralTracer.getPage (0)->isVisible());
    EXPECT_FALSE (processor.getRig().blocks().tracerOpen);
    editor.showNeuralTracer (1, traces);
    EXPECT_TRUE (processor.getRig().blocks().tracerOpen);
    // The trace editor holds the window until it is left.
    editor.neuralTracer.exitModalState (0);

    editor.timerCallback();
    EXPECT_TRUE (editor.footer.mainAreaCovered);
    editor.showMainView (0);
    editor.timerCallback();
    EXPECT_FALSE (processor.getRig().blocks().tracerOpen);
    EXPECT_FALSE (editor.footer.mainAreaCovered);
}

TEST_F (EditorNavigation, ASchemeSwitchRecoloursInOrder)
{
    auto& editor = open();
    auto& lookAndFeel = CorvaneLookAndFeel::getInstance();
    EXPECT_EQ (editor.quickSearch->accentColour, juce::Colour (0xff43fe65));
    lookAndFeel.setColourScheme (1);
    editor.changeListenerCallback (&lookAndFeel);
    EXPECT_EQ (editor.quickSearch->accentColour, juce::Colour (0xff8216b1));
    EXPECT_EQ (editor.quickSearch->secondaryTextColour, juce::Colour (0xff6b6b6b));
    EXPECT_EQ (editor.mainViewport.getHorizontalScrollBar().findColour (juce::ScrollBar::thumbColourId),
               juce::Colour (0xff959595));
    const int order[] = { viewRecords.colourUpdateOrder (*editor.quickSearch),
                          viewRecords.colourUpdateOrder (editor.sidebar),
                          viewRecords.colourUpdateOrder (editor.presetInfo),
                          viewRecords.colourUpdateOrder (editor.packBrowser),
                          viewRecords.colourUpdateOrder (editor.traceBrowser),
                          viewRecords.colourUpdateOrder (editor.userPresetBrowser),
                          viewRecords.colourUpdateOrder (editor.favouritesBrowser) };
    for (size_t i = 1; i < std::size (order); ++i)
        EXPECT_EQ (order[i], order[i - 1] + 1) << i;
    lookAndFeel.setColourScheme (0);
    editor.changeListenerCallback (&lookAndFeel);

    EXPECT_EQ (editor.libraryTabs.getTabbedButtonBar().findColour (juce::TabbedButtonBar::tabTextColourId),
               juce::Colour (0xffafafaf));
    EXPECT_EQ (editor.libraryTabs.getTabbedButtonBar().findColour (juce::TabbedButtonBar::frontOutlineColourId),
               juce::Colour (0xff4d4d4d));
    EXPECT_EQ (editor.libraryTabs.getTabbedButtonBar().findColour (juce::TabbedButtonBar::tabOutlineColourId),
               juce::Colour (0x00000000));
    EXPECT_EQ (editor.libraryTabs.getTabbedButtonBar().findColour (juce::TabbedButtonBar::frontTextColourId),
               juce::Colour (0xff43fe65));
    EXPECT_EQ (editor.libraryTabs.getTabNames(), (juce::StringArray { "My Presets", "My Traces" }));
}

TEST_F (EditorNavigation, DiscoverHearsOfThePackList)
{
    auto& editor = open();
    EXPECT_TRUE (editor.collectArtistPacks().empty());
    EXPECT_TRUE (editor.discoverWindow.allArtistPacks.empty());
    // A list the window did not get from the editor is replaced by the installed packs at the change.
    editor.discoverWindow.allArtistPacks.assign (2, nullptr);
    editor.discoverWindow.artistExpansionPacks.assign (1, nullptr);
    const int clears = viewRecords.clears (editor.presetInfo);
    editor.changeListenerCallback (&processor.getProfilesManager());
    EXPECT_TRUE (editor.discoverWindow.allArtistPacks.empty());
    EXPECT_TRUE (editor.discoverWindow.artistExpansionPacks.empty());
    EXPECT_EQ (viewRecords.clears (editor.presetInfo), clears + 1);
}

TEST_F (EditorNavigation, TheFavouritesHearOfTheOtherBrowsersAndTheLibrary)
{
    auto& editor = open();
    const auto deliver = [] { juce::MessageManager::getInstance()->runDispatchLoopUntil (100); };
    editor.presetInfo.sendActionMessage ("info");
    deliver();
    EXPECT_EQ (viewRecords.lastMessage (editor.packBrowser), "info");
    EXPECT_EQ (viewRecords.lastMessage (editor.traceBrowser), "info");
    editor.packBrowser.sendActionMessage ("pack");
    editor.traceBrowser.sendActionMessage ("trace");
    editor.userPresetBrowser.sendActionMessage ("preset");
    editor.libraryTabs.tracesManager.sendActionMessage ("traces view");
    editor.libraryTabs.userPresetsManager.sendActionMessage ("presets view");
    deliver();
    EXPECT_EQ (viewRecords.messages (editor.favouritesBrowser),
               (juce::StringArray { "pack", "trace", "preset", "traces view", "presets view" }));
    EXPECT_TRUE (viewRecords.messages (editor.userPresetBrowser).isEmpty());
}

TEST_F (EditorNavigation, TheOverlayDimsThePanelsButNotTheQuickSearch)
{
    processor.profileAmpKind = 3;
    auto& editor = open();
    const auto pixel = [&editor] (juce::Point<int> at) {
        return editor.createComponentSnapshot ({ at.x, at.y, 1, 1 }, false, 1.0f).getPixelAt (0, 0);
    };
    const juce::Point<int> inSidebar (60, 400);
    const auto inSearchField =
        editor.quickSearch->getPosition() + editor.quickSearch->textField->getBounds().getCentre();
    const auto sidebarBefore = pixel (inSidebar);
    editor.modalOverlay.setVisible (true);
    EXPECT_NEAR (pixel (inSidebar).getRed(), sidebarBefore.getRed() * 0.6, 2.0);
    // Clicks on the panels go to the overlay; the quick search, above it, still takes them.
    EXPECT_EQ (editor.getComponentAt (inSidebar), &editor.modalOverlay);
    EXPECT_TRUE (editor.quickSearch->textField->isParentOf (editor.getComponentAt (inSearchField))
                 || editor.getComponentAt (inSearchField) == editor.quickSearch->textField.get());
}
} // namespace

TEST_F (EditorNavigation, TheDiscoverWindowWorksThroughTheProcessorAndTheEditor)
{
    auto& editor = open();
    auto& discover = editor.discoverWindow;
    EXPECT_EQ (&discover.manager, &processor.getExchangeSession());
    EXPECT_EQ (discover.packBrowser, &editor.packBrowser);
    EXPECT_EQ (&discover.searchResultsView->presetBrowser, static_cast<PresetListBrowserInterface*> (&editor));
    EXPECT_EQ (discover.searchResultsView->processorInterface,
               static_cast<TavrelPluginInterface::PluginProcessorInterface*> (&processor));
    EXPECT_EQ (discover.getParentComponent(), &editor);
    EXPECT_FALSE (discover.isVisible());
    EXPECT_EQ (discover.kind, OnlineFlowHost::Kind::discoverWindow);
    EXPECT_EQ (editor.quickSearch->discoverWindow, &discover);

    // Laid out over the main area at the editor's scale: 1092 x 640 at (202, 96) on the design canvas.
    const double scale = static_cast<double> (editor.getWidth()) / Editor::designWidth;
    EXPECT_DOUBLE_EQ (discover.scale, scale);
    EXPECT_NEAR (discover.getX(), 202 * scale, 1.0);
    EXPECT_NEAR (discover.getY(), 96 * scale, 1.0);
    EXPECT_NEAR (discover.getWidth(), 1092 * scale, 1.0);
    EXPECT_NEAR (discover.getHeight(), 640 * scale, 1.0);

    // The window's own close control takes it away and brings the amplifier back.
    editor.showMainView (3);
    editor.showDiscover (1);
    ASSERT_TRUE (discover.isVisible());
    discover.closeButton->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_FALSE (discover.isVisible());
    EXPECT_EQ (editor.discoverPage, 0);
    EXPECT_EQ (editor.mainView, 1);
}
