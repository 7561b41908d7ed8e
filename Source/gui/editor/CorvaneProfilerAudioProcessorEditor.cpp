/*
 * Builds the plug-in window, restores its size and open views from the processor's state, and
 * writes them back when it closes. Buttons, browsers and search results call the show methods,
 * which switch visibility and end in a common layout pass that divides the main area between a
 * browser and the viewed panel. A recurring tick in refresh drives the child views, stores the
 * scale, finishes size changes and follows a MIDI learn. Several paths wait in a nested message
 * loop for traces, packs or a learn prompt, and the window can be deleted during such a wait, so
 * code after it must check that the window still exists before touching a member.
 */
#include "gui/editor/CorvaneProfilerAudioProcessorEditor.h"

#include "common/ProcessorStateKeys.h"
#include "common/images/CorvaneResourceLoader.h"
#include "dsp/effects/pitch/GuitarTuner.h"
#include "gui/controls/ScreenFit.h"
#include "gui/discover/browser/DiscoverSignUpDialogs.h"
#include "gui/discover/browser/ItemListViewerWithNav.h"
#include "gui/discover/browser/LandingPage.h"
#include "gui/discover/browser/SearchResultsView.h"
#include "gui/discover/profiles/UserProfileComponent.h"
#include "gui/discover/profiles/UserProfileItem.h"
#include "gui/discover/search/LocalSearchResults.h"
#include "gui/editor/EditorOwner.h"
#include "gui/editor/LoadingWait.h"
#include "gui/editor/WindowPlacement.h"
#include "gui/flows/TavrelManager.h"
#include "gui/host/EditorHost.h"
#include "gui/host/EditorState.h"
#include "gui/host/HostAdapter.h"
#include "gui/host/RigMonitor.h"
#include "gui/lookandfeel/CorvaneLookAndFeel.h"
#include "gui/lookandfeel/DialogLookAndFeel.h"
#include "presets/core/PluginGlobalSettings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <limits>

namespace
{
// The tuner's main view, which the processor does not remember as the one to return to.
constexpr int tunerViewNumber = 5;
constexpr int mainAreaX = 202;
constexpr int mainAreaTop = 96;
// Equals mainAreaTop + browserHeight (96 + 318 = 414), so the main area starts exactly where an
// open browser ends. The three values have to change together.
constexpr int mainAreaTopBelowBrowser = 414;
constexpr int mainAreaWidth = 1089;
constexpr int mainAreaHeight = 637;
constexpr int browserHeight = 318;

// The session's default scale, as the processor registers it (0.93 in single precision).
constexpr double defaultScale = static_cast<double> (0.93f);
constexpr double smallestScale = 0.75;
// A stored scale beyond this would ask for a window no screen holds.
constexpr double largestRestoredScale = 4.0;
// Indexed by menu item id minus one: item 1 is 0.75, item 2 is 1.0 and item 3 is 1.25. The names
// in createSizeMenu follow the same order.
constexpr float menuScales[] = { 0.75f, 1.0f, 1.25f };

// Load states of a pack from which it cannot be loaded: missing files, failed, needs a newer plug-in.
bool isFailedPackState (int32_t state)
{
    return state >= 3 && state <= 5;
}

// A settings file that could not be read was set aside when the settings were loaded: the first
// window of the process to open says once where it went, after it has shown itself.
void tellAboutSetAsideSettings (juce::Component& editor)
{
    // The file is handed out once, so a second window gets a null file here and stays silent.
    const auto aside = PluginGlobalSettings::getInstance().takeSetAsideFile();
    if (aside.isNull())
        return;
    // A copy of the path goes into the callback, which runs from the message queue after this
    // function and its locals are gone. The window is held by a safe pointer because it may be
    // closed before then.
    const juce::String path = juce::String::fromUTF8 (aside.getFullPathName().toUTF8());
    juce::Component::SafePointer<juce::Component> window (&editor);
    juce::MessageManager::callAsync (
        [window, path]
        {
            if (window != nullptr)
                AlertManager::showPopupMessage (juce::MessageBoxIconType::WarningIcon, "Settings",
                                                "Your settings file could not be read, so the default settings are "
                                                "used. The old file was kept as:\n"
                                                    + path,
                                                window.getComponent(), "OK");
        });
}
} // namespace

// The limits are the design size times 0.75 and 1.25, cut to whole pixels, the same range the size
// menu offers. A design of 1000 by 500 gives a ratio of 2, widths from 750 to 1250 and heights
// from 375 to 625. A stored scale may lie outside this range, up to largestRestoredScale, since
// the restore calls setSize directly.
WindowRatioConstrainer::WindowRatioConstrainer (int designWidth, int designHeight)
    : ratio (static_cast<double> (designWidth) / designHeight)
{
    setSizeLimits (static_cast<int> (0.75f * static_cast<float> (designWidth)),
                   static_cast<int> (0.75f * static_cast<float> (designHeight)),
                   static_cast<int> (1.25f * static_cast<float> (designWidth)),
                   static_cast<int> (1.25f * static_cast<float> (designHeight)));
}

// Keeps the design's ratio while the user drags. With a design of 1000 by 500, a dragged width of
// 900 gives a height of 450 whatever height was asked for. The requested height takes no part in
// the result.
void WindowRatioConstrainer::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                                          const juce::Rectangle<int>&, bool isStretchingTop, bool isStretchingLeft,
                                          bool, bool)
{
    // The width leads; the height follows it, and a height beyond its limits brings the width back.
    int width = juce::jlimit (getMinimumWidth(), getMaximumWidth(), bounds.getWidth());
    int height = juce::roundToInt (width / ratio);
    // The limits are truncated while the height is rounded, so the height can land just outside
    // its range even though the width is inside. It is clamped then and the width derived from it
    // once more.
    if (height < getMinimumHeight() || height > getMaximumHeight())
    {
        height = juce::jlimit (getMinimumHeight(), getMaximumHeight(), height);
        width = juce::jlimit (getMinimumWidth(), getMaximumWidth(), juce::roundToInt (height * ratio));
    }
    // When the left or top edge is dragged, the opposite edge must stay put, so the position is
    // counted back from the previous right or bottom edge. With a right edge at 1300 and a new
    // width of 900, x becomes 400. Without this the window would creep sideways as the ratio
    // corrects its size.
    const int x = isStretchingLeft ? previousBounds.getRight() - width : bounds.getX();
    const int y = isStretchingTop ? previousBounds.getBottom() - height : bounds.getY();
    bounds = { x, y, width, height };
}

CorvaneProfilerAudioProcessorEditor::CorvaneProfilerAudioProcessorEditor (EditorOwner& owner)
    : AudioApplicationEditor (applicationOf (owner), {}), OnlineFlowHost (OnlineFlowHost::Kind::editor),
      processor (owner), tooltipWindow (this, 700), tunerView (owner), stompsView (owner), amplifierView (owner),
      postEqView (owner), effectsView (owner), midiSettingsView (owner),
      packBrowser (owner, owner.getEditorState().values[EditorState::packBrowserTextValue].toString() == "All packs"
                              ? PackBrowserComponent::allPacks
                              : PackBrowserComponent::currentPack),
      traceBrowser (owner), userPresetBrowser (owner), favouritesBrowser (owner), sidebar (owner, *this),
      presetInfo (owner), footer (owner),
      mainView (static_cast<int> (owner.getEditorState().values[EditorState::mainViewValue])),
      resizableCorner (this, &resizeConstrainer), resizeConstrainer (designWidth, designHeight), neuralTracer (owner),
      discoverWindow (&owner.exchangePresets(), owner.getExchangeSession(), *this, &packBrowser,
                      [this] { returnToMainView(); }),
      libraryTabs (*this, owner.getExchangeSession(), {}, juce::Colour (0xff43fe65)),
      assistantPopup (owner.exchangePresets(), modalOverlay, owner.getExchangeSession()),
      quickSearch (std::make_unique<QuickSearchView> (640, owner.getExchangeSession(), &owner.exchangePresets(),
                                                      &assistantPopup, "GlobalSearchComponent")),
      userSearchPopup (std::make_unique<UserSearchPopup> (owner.getExchangeSession()))
{
    // The sign-up flows of the service open the Discover browser's profile and creator programme windows.
    if (owner.getExchangeSession().signUpDialogs == nullptr)
        owner.getExchangeSession().signUpDialogs = std::make_shared<DiscoverSignUpDialogs>();
    // The landing page's Top Artists row shows the profile views' creator tiles.
    CollectionFeaturesContainer::creatorTileMaker = &UserProfileItem::makeLandingTile;
    // A user's listing in the Discover window shows the profile views' page header.
    ItemListViewerWithNav::profileHeaderMaker = &UserProfileComponent::makeListingHeader;
    quickSearch->discoverWindow = &discoverWindow;
    quickSearch->showDiscoverWindow = [this] { discoverWindow.setVisible (true); };
    // Waiting for the packs may outlast this window. The wait returns nothing, so the safe pointer
    // is what tells whether the traces may still be asked for.
    quickSearch->onSearchFieldClicked = [this]
    {
        juce::Component::SafePointer<CorvaneProfilerAudioProcessorEditor> self (this);
        ensureAllProfilePacksAreLoaded();
        if (self != nullptr)
            ensureNeuralTracesAreRegistered();
    };
    discoverWindow.searchResultsView->onShowDiscover = [this] { discoverWindow.setVisible (true); };
    // The Discover search shows the installed packs only; the quick search lists the user's items too.
    discoverWindow.searchResultsView->searchProvider = [this] (std::string query, SearchSectionCallback callback)
    { getLocalSearchResults (*this, query, callback, true); };

    addChildComponent (softwareUpdateView);
    softwareUpdateView.setAlwaysOnTop (true);
    softwareUpdateView.setLookAndFeel (&DialogLookAndFeel::getInstance());

    presetInfo.addActionListener (&packBrowser);
    presetInfo.addActionListener (&traceBrowser);

    addAndMakeVisible (footer);
    addChildComponent (packBrowser);
    addChildComponent (traceBrowser);
    addChildComponent (userPresetBrowser);
    addChildComponent (favouritesBrowser);
    addAndMakeVisible (sidebar);
    addAndMakeVisible (presetInfo);
    addAndMakeVisible (mainViewport);
    // Vertical scroll bar only, shown when the viewed panel is taller than the viewport. That is
    // the case for full-height panels while a browser takes the upper part of the main area.
    mainViewport.setScrollBarsShown (true, false, false, false);
    mainViewport.setSize (mainAreaWidth, mainAreaHeight);

    addChildComponent (neuralTracer);
    neuralTracer.setSize (mainAreaWidth, mainAreaHeight);
    libraryTabs.baseWidth = 1092;
    libraryTabs.baseHeight = 640;
    libraryTabs.setSizeFromBase();
    addChildComponent (libraryTabs);
    auto& presetsView = libraryTabs.userPresetsManager;
    // The processor and editor pointers are set before initialise, here and for the traces view
    // below, so they are in place for whatever the view does while it fills itself.
    presetsView.processor = &owner.library();
    presetsView.editor = this;
    auto& presets = owner.library().getUserPresetManager();
    presetsView.initialise (presets, owner.library().getUserPresetBanks(), presets.getRootFolder().getFullPathName(),
                            "cvup", "Preset");
    auto& tracesView = libraryTabs.tracesManager;
    tracesView.processor = &owner.library();
    tracesView.editor = this;
    auto& traces = owner.library().getTraceManager();
    tracesView.initialise (traces, traces.getBanks(), traces.getRootFolder().getFullPathName(),
                           traces.getFileExtension(), "Trace");
    tracesView.getTreeView()->setMultiSelectEnabled (true);

    {
        auto packs = collectArtistPacks();
        discoverWindow.setArtistPacks (packs);
    }
    addChildComponent (discoverWindow);
    // Leads from Discover to the library's second tab (index 1), whereas showLibraryTabs opens the
    // first one. The page number is reset as well, so that Discover counts as closed the next time
    // a page is chosen.
    discoverWindow.onRedirectToUserBanks = [this]
    {
        discoverPage = 0;
        discoverWindow.setVisible (false);
        libraryTabs.setVisible (true);
        libraryTabs.getTabbedButtonBar().setCurrentTabIndex (1, true);
    };

    addChildComponent (modalOverlay);
    modalOverlay.baseWidth = designWidth;
    modalOverlay.baseHeight = designHeight;
    modalOverlay.setSizeFromBase();
    assistantPopup.setName ("MixAssistantPopup");
    assistantPopup.baseWidth = 900;
    assistantPopup.baseHeight = 720;
    assistantPopup.setSizeFromBase();
    addChildComponent (assistantPopup);
    assistantPopup.setAlwaysOnTop (true);

    addAndMakeVisible (*quickSearch);
    quickSearch->searchProvider = [this] (std::string query, SearchSectionCallback callback)
    { getLocalSearchResults (*this, query, callback, false); };
    quickSearch->setFieldWidthProportion (0.375f);
    quickSearch->setFieldPositionProportion (0.625f);
    quickSearch->setFieldHeight (34);
    quickSearch->resetSearch();
    addAndMakeVisible (tooltipWindow);
    addAndMakeVisible (resizableCorner);
    // The favourites browser hears from the other browsers and both library views. The destructor
    // walks the same list to unregister it, so a new source belongs in favouritesSources and not
    // here.
    for (auto* broadcaster : favouritesSources())
        broadcaster->addActionListener (&favouritesBrowser);

    enableResizing (designWidth, designHeight);
    applyColourScheme();

    // A missing or unusable stored scale becomes the default here. The products are truncated to
    // whole pixels, so the scale read back from the width can differ slightly from the stored one,
    // and the next tick stores that value.
    const double scale = scaleFromStoredValue (readStoredScale());
    setSize (static_cast<int> (designWidth * scale), static_cast<int> (designHeight * scale));

    // The remembered views; of several remembered browsers the last shown wins.
    const auto& remembered = processor.getEditorState().values;
    // The order of these calls matters. showMainView hides the tracer and the library, each
    // browser shown hides the other browsers, and the tracer comes last because it closes
    // whichever browser was restored. A call with false only hides its own browser, which leaves
    // the ones restored before it alone.
    showMainView (mainView);
    showNeuralTraceBrowser (static_cast<bool> (remembered[EditorState::traceBrowserOpenValue]),
                            static_cast<int> (remembered[EditorState::traceBrowserModeValue]), true);
    // The pack browser also opens when it was closed last time but the current program has no
    // usable pack, so the user can pick one at once.
    showPackBrowser (static_cast<bool> (remembered[EditorState::packBrowserOpenValue]) || currentPackNeedsBrowser());
    showUserPresetBrowser (static_cast<bool> (remembered[EditorState::userPresetBrowserOpenValue]), true);
    showFavouritesBrowser (static_cast<bool> (remembered[EditorState::favouritesBrowserOpenValue]));
    // The reference (-1, -1) stands for no particular trace: a restored tracer opens on a new
    // session rather than on a trace from the library.
    if (static_cast<bool> (remembered[EditorState::tracerViewOpenValue]))
        showNeuralTracer (NeuralTracerComponentCommons::newTracingSession,
                          { NeuralTracerComponent::TraceReference (-1, -1) });

    setOpaque (true);
    // The two change listeners are added once the views exist, as their callbacks reach into the
    // browsers, the Discover window and the preset info. The destructor removes both.
    processor.library().getProfilesManager().addChangeListener (this);
    CorvaneLookAndFeel::getInstance().addChangeListener (this);
    // The second argument makes the watcher hear mouse events of all nested child components too,
    // not just those on the window's bare background.
    addMouseListener (&activityWatcher, true);
    tellAboutSetAsideSettings (*this);
}

// Undoes the constructor's registrations while the members are still alive, then records the open
// views. The recording has to come before the members are destroyed, since it asks each browser
// whether it is visible.
CorvaneProfilerAudioProcessorEditor::~CorvaneProfilerAudioProcessorEditor()
{
    // The size menu's callback refers to this window.
    juce::PopupMenu::dismissAllActiveMenus();
    removeMouseListener (&activityWatcher);
    // The processor's MIDI actions go back to its own quiet polls.
    if (framesSeen)
        processor.hostWindow().setPostedActionsPolledOnFrames (false);
    // A learn prompt still up ends with the window, and so does its learn.
    if (midiLearnAlert != nullptr && midiLearnAlert->isCurrentlyModal (false))
    {
        // A non-zero result marks the prompt as ended without a finished learn. The code after the
        // modal loop in followMidiLearn finds the window gone and returns at once, so the learn
        // has to be cancelled here.
        midiLearnAlert->exitModalState (1);
        cancelMidiLearn();
    }
    processor.library().getProfilesManager().removeChangeListener (this);
    CorvaneLookAndFeel::getInstance().removeChangeListener (this);
    for (auto* broadcaster : favouritesSources())
        broadcaster->removeActionListener (&favouritesBrowser);

    // No tuning while no window shows the tuner.
    processor.getRigMonitor().handOverTunerParameter (Norvex::GuitarTuner::StatusParameter, 0.0f);

    auto& remembered = processor.getEditorState().values;
    remembered[EditorState::mainViewValue] = juce::var (mainView);
    remembered[EditorState::packBrowserOpenValue] = juce::var (packBrowser.isVisible());
    remembered[EditorState::traceBrowserOpenValue] = juce::var (traceBrowser.isVisible());
    remembered[EditorState::userPresetBrowserOpenValue] = juce::var (userPresetBrowser.isVisible());
    remembered[EditorState::favouritesBrowserOpenValue] = juce::var (favouritesBrowser.isVisible());
    processor.setEditorOpen (false);

    // The viewport shows a panel it does not own, because the panels are members of this window.
    // It lets go of the panel while both still exist.
    mainViewport.setViewedComponent (nullptr, false);
    // The look-and-feel is a shared instance that the component only points to. The pointer is
    // cleared before the component goes, as JUCE expects no component to hold on to a
    // look-and-feel beyond its use.
    softwareUpdateView.setLookAndFeel (nullptr);
}

// Turns whatever the session holds into a usable scale: 0.5 becomes 0.75, 9 becomes 4, and
// not-a-number or infinity becomes the default of 0.93. The finite test must come first, because
// comparisons with not-a-number are false and the limiter would pass it through unchanged.
double CorvaneProfilerAudioProcessorEditor::scaleFromStoredValue (double stored)
{
    const double value = std::isfinite (stored) ? stored : defaultScale;
    return juce::jlimit (smallestScale, largestRestoredScale, value);
}

void CorvaneProfilerAudioProcessorEditor::mouseUp (const juce::MouseEvent& event)
{
    // The ctrl key counts too: on Linux JUCE takes only the right button as a popup-menu click.
    if (! event.mods.isPopupMenu() && ! event.mods.isCtrlDown())
        return;
    // Menu items are 22 design pixels high and follow the window's size: at a scale of 0.75 that
    // is 16 pixels. The menu is asynchronous and may outlive the window, hence the safe pointer in
    // its callback.
    const double scale = getWidth() / static_cast<double> (designWidth);
    auto menu = createSizeMenu();
    juce::Component::SafePointer<CorvaneProfilerAudioProcessorEditor> self (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withStandardItemHeight (static_cast<int> (22 * scale)),
                        [self] (int itemId)
                        {
                            if (self != nullptr)
                                self->applySizeMenuChoice (itemId);
                        });
}

juce::PopupMenu CorvaneProfilerAudioProcessorEditor::createSizeMenu() const
{
    // Only the sizes whose window fits the screen it is on; the size the window has is ticked (a
    // window dragged to another size ticks none).
    juce::PopupMenu sizes;
    const char* const names[] = { "Small", "Medium", "Large" };
    // The tick compares whole pixel widths, computed with the same truncation as
    // applySizeMenuChoice uses. If one of the two rounded differently, a size just chosen from the
    // menu might not be ticked.
    for (int itemId : sizeChoicesThatFit (ScreenFit::frameAround (*this), ScreenFit::screenAreaOf (*this)))
        sizes.addItem (itemId, names[itemId - 1], true,
                       getWidth() == static_cast<int> (menuScales[itemId - 1] * static_cast<float> (designWidth)));
    juce::PopupMenu menu;
    menu.addSubMenu ("Plugin Size", sizes, true);
    return menu;
}

juce::Array<int> CorvaneProfilerAudioProcessorEditor::sizeChoicesThatFit (juce::BorderSize<int> frame,
                                                                          juce::Rectangle<int> screenArea)
{
    // The smallest size is offered without a test, so the menu has an entry even on a screen too
    // small for it. The other two are tested one by one: a screen that holds 1.0 but not 1.25
    // gives the ids 1 and 2.
    juce::Array<int> choices { 1 };
    for (int itemId : { 2, 3 })
    {
        const float factor = menuScales[itemId - 1];
        if (ScreenFit::fits (static_cast<int> (factor * static_cast<float> (designWidth)),
                             static_cast<int> (factor * static_cast<float> (designHeight)), frame, screenArea))
            choices.add (itemId);
    }
    return choices;
}

void CorvaneProfilerAudioProcessorEditor::applySizeMenuChoice (int itemId)
{
    // A menu closed without a choice reports 0, which ends here, as does any id that would index
    // past the three scales.
    if (itemId < 1 || itemId > 3)
        return;
    const float factor = menuScales[itemId - 1];
    setSize (static_cast<int> (factor * static_cast<float> (designWidth)),
             static_cast<int> (factor * static_cast<float> (designHeight)));
}

void CorvaneProfilerAudioProcessorEditor::paint (juce::Graphics& g)
{
    const bool dark = CorvaneLookAndFeel::getInstance().getColourScheme() == 0;
    const auto image = CorvaneResourceLoader::getImage (dark ? "BackgroundDarkMode.jpg" : "BackgroundLightMode.jpg");
    if (! image.isValid())
        return;
    // The picture stretched over the whole window, resampled once per size and picture rather than on
    // every paint; only the latest is kept, so dragging the corner holds no more than one copy.
    const float pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // The cached copy is sized in physical pixels and drawn back at the inverse scale. A window
    // 1000 wide on a display with a factor of 2 gets a picture 2000 pixels wide drawn at one half,
    // which keeps it sharp.
    const int width = juce::roundToInt (static_cast<float> (getWidth()) * pixelScale);
    const int height = juce::roundToInt (static_cast<float> (getHeight()) * pixelScale);
    if (width <= 0 || height <= 0)
        return;
    // Comparing juce images compares the shared pixel data they refer to, not their contents. A
    // change of colour scheme therefore renews the copy even though the size stays the same.
    if (backgroundSource != image || scaledBackground.getWidth() != width || scaledBackground.getHeight() != height)
    {
        backgroundSource = image;
        scaledBackground = image.rescaled (width, height, juce::Graphics::highResamplingQuality);
    }
    g.drawImageTransformed (scaledBackground, juce::AffineTransform::scale (1.0f / pixelScale));
}

// Places children that scale their own contents, unlike those handed to the resize helper. Base
// size and scale are set before setBounds, because a changed size calls the child's resized at
// once and it would otherwise lay out with the old scale. Positions are truncated: x = 202 at a
// scale of 0.75 becomes 151.
void CorvaneProfilerAudioProcessorEditor::placeScaled (AutoScalingHelper& child, int x, int y, int width,
                                                       int height) const
{
    const double scale = getWidth() / static_cast<double> (designWidth);
    child.baseWidth = width;
    child.baseHeight = height;
    child.scale = scale;
    child.getComponent().setBounds (static_cast<int> (x * scale), static_cast<int> (y * scale),
                                    static_cast<int> (width * scale), static_cast<int> (height * scale));
}

// Positions everything for the current size and browser state. It runs on each resize and also
// through updateMainAreaLayout whenever a browser opens or closes. Without a resize helper there
// is nothing to scale with, so it does nothing.
void CorvaneProfilerAudioProcessorEditor::layoutComponents()
{
    auto* helper = getResizeHelper();
    if (helper == nullptr)
        return;
    helper->setScaledBoundsStretched (&footer, 200, 739);
    for (auto* browser : browsers())
        helper->setScaledBoundsStretched (browser, mainAreaX, mainAreaTop);
    helper->setScaledBoundsStretched (&sidebar, 0, 85);
    helper->setScaledBoundsStretched (&presetInfo, 185, 22);
    placeScaled (*quickSearch, 652, 38, quickSearch->baseWidth, quickSearch->baseHeight);
    placeScaled (modalOverlay, 0, 0, designWidth, designHeight);
    placeScaled (assistantPopup, (designWidth - 900) / 2, (designHeight - 720) / 2, 900, 720);
    // The panels and their viewport move down below an open browser. The tracer, the library and
    // Discover keep the upper position, since they cover the whole main area.
    const int top = isAnyBrowserVisible() ? mainAreaTopBelowBrowser : mainAreaTop;
    for (auto* panel : std::initializer_list<juce::Component*> { &tunerView, &stompsView, &amplifierView, &postEqView,
                                                                 &effectsView, &midiSettingsView, &mainViewport })
        helper->setScaledBoundsStretched (panel, mainAreaX, top);
    helper->setScaledBoundsStretched (&neuralTracer, mainAreaX, mainAreaTop);
    placeScaled (libraryTabs, mainAreaX, mainAreaTop, 1092, 640);
    placeScaled (discoverWindow, mainAreaX, mainAreaTop, 1092, 640);
    softwareUpdateView.setCentrePosition (getWidth() / 2, getHeight() / 2);
    resizableCorner.setBounds (getWidth() - 16, getHeight() - 16, 16, 16);
    // Opening a browser lays out again without changing the size. Only a real size change starts
    // the repaint countdown and asks for the window to be placed.
    if (laidOutSize != getLocalBounds())
    {
        laidOutSize = getLocalBounds();
        repaintTicksLeft = repaintTicksAfterSizeChange;
        placementPending = true;
    }
}

// Called once per tick by refresh. After a size change the placement is attempted on the first
// tick only, while the repaint repeats until the countdown reaches zero. The countdown is also
// raised when a MIDI learn starts.
void CorvaneProfilerAudioProcessorEditor::followSizeChange()
{
    if (repaintTicksLeft <= 0)
        return;
    auto* window = getTopLevelComponent();
    // A host places its own window; only the standalone application's window is this product's.
    if (placementPending && window != this && processor.hostWindow().isStandalone())
        keepWindowOnItsScreen (*window);
    placementPending = false;
    // A window manager may grow the native window, or take a closed menu away, some ticks after the
    // request: the whole window is repainted on each of the ticks that follow.
    window->repaint();
    --repaintTicksLeft;
}

// One timer tick for the whole window. Main panels, sidebar, preset info, footer and tracer get it
// only while the window shows; the browsers get it regardless.
void CorvaneProfilerAudioProcessorEditor::refresh()
{
    // The window system is asked once per tick whether the window shows, not once per panel (the
    // timer's tick has asked already).
    const bool showing = showingThisTick || isShowing();
    for (auto* panel : std::initializer_list<Norvex::juce_ext::AudioApplicationEditor*> {
             &tunerView, &stompsView, &amplifierView, &postEqView, &effectsView })
        if (showing)
            panel->relayTickWithin (*this);
    for (auto* browser : browsers())
        browser->relayTick (true);
    for (auto* view : std::initializer_list<Norvex::juce_ext::AudioApplicationEditor*> { &sidebar, &presetInfo, &footer,
                                                                                         &neuralTracer })
        if (showing)
            view->relayTickWithin (*this);

    libraryTabs.userPresetsManager.updateButtonStates();
    libraryTabs.tracesManager.updateButtonStates();

    // The preview belongs to the tracer. The many paths that hide the tracer do not switch the
    // preview off themselves; it is caught here on the next tick.
    if (! neuralTracer.isVisible() && processor.getRigMonitor().isTracePreviewOn())
        processor.getRigMonitor().setTracePreviewOn (false);
    const bool covered = neuralTracer.isVisible() || libraryTabs.isVisible();
    if (footer.mainAreaCovered != covered)
        footer.mainAreaCovered = covered;
    storeScale();
    followSizeChange();
    // Must stay the last step. It may block in a modal loop, during which nested ticks run this
    // method again and the window may be deleted, so no member can be used after it returns.
    followMidiLearn();
}

double CorvaneProfilerAudioProcessorEditor::readStoredScale() const
{
    // A session without the value (or with another kind) reads as not a number: the default.
    const auto& stored = processor.programState().getSessionMetadata (guiScalingFactorKey);
    // Not-a-number serves both callers: scaleFromStoredValue maps it to the default, and
    // storeScale takes it as a reason to write.
    return stored.isNumber() ? stored.getDouble() : std::numeric_limits<double>::quiet_NaN();
}

// Follows the window's real width, whichever way it was resized. Writing only on a difference
// keeps a resting window from setting the session value on every tick.
void CorvaneProfilerAudioProcessorEditor::storeScale()
{
    const double scale = getWidth() / static_cast<double> (designWidth);
    const double stored = readStoredScale();
    if (std::isnan (stored) || stored != scale)
        processor.programState().setSessionMetadata (guiScalingFactorKey, Norvex::Variant (scale));
}

// These numbers are also what the editor state stores as the main view, so renumbering them would
// reopen the wrong panel in saved states. Any other number gives null.
juce::Component* CorvaneProfilerAudioProcessorEditor::mainPanel (int view)
{
    switch (view)
    {
        case 0: return &stompsView;
        case 1: return &amplifierView;
        case 2: return &postEqView;
        case 3: return &effectsView;
        case 4: return &midiSettingsView;
        case 5: return &tunerView;
        default: return nullptr;
    }
}

// The browsers share one place above the main area and exclude each other, see showOnlyBrowser.
// The layout, the tick and the hiding loops all run over this list.
std::array<Norvex::juce_ext::AudioApplicationEditor*, 4> CorvaneProfilerAudioProcessorEditor::browsers()
{
    return { &packBrowser, &traceBrowser, &userPresetBrowser, &favouritesBrowser };
}

std::array<juce::ActionBroadcaster*, 5> CorvaneProfilerAudioProcessorEditor::favouritesSources()
{
    return { &packBrowser, &traceBrowser, &userPresetBrowser, &libraryTabs.tracesManager,
             &libraryTabs.userPresetsManager };
}

// True only while the tracer is the foremost modal component. The methods that would open another
// view in its place ask this first and leave everything as it is.
bool CorvaneProfilerAudioProcessorEditor::isTracerBusy() const
{
    return neuralTracer.isCurrentlyModal (true);
}

void CorvaneProfilerAudioProcessorEditor::viewInMainArea (juce::Component& panel)
{
    mainViewport.setViewedComponent (&panel, false);
    // JUCE reports a visibility change only when the flag flips, and setting the panel already in
    // view does nothing. The explicit call gives the panel its update in those cases too.
    panel.visibilityChanged();
}

void CorvaneProfilerAudioProcessorEditor::refreshMidiTables()
{
    midiSettingsView.refreshTables();
}

// Puts one of the numbered panels into the viewport and closes the tracer and the library, which
// would cover it. An open browser stays open, and the panel then appears in the lower part.
void CorvaneProfilerAudioProcessorEditor::showMainView (int view)
{
    if (isTracerBusy())
        return;
    auto* panel = mainPanel (view);
    // The MIDI view refreshes its tables itself when it moves into the viewport.
    if (view == 4 && mainViewport.getViewedComponent() == panel)
        refreshMidiTables();
    if (panel != nullptr)
        viewInMainArea (*panel);
    mainView = view;
    updateMainAreaLayout();
    neuralTracer.setVisible (false);
    libraryTabs.setVisible (false);
}

void CorvaneProfilerAudioProcessorEditor::setViewWatcher (EditorViewWatcher* watcher)
{
    for (WatchedEditorView* view :
         std::initializer_list<WatchedEditorView*> { quickSearch.get(), &sidebar, &presetInfo, &packBrowser,
                                                     &traceBrowser, &userPresetBrowser, &favouritesBrowser })
        view->setWatcher (watcher);
}

bool CorvaneProfilerAudioProcessorEditor::isAnyBrowserVisible() const
{
    return packBrowser.isVisible() || traceBrowser.isVisible() || userPresetBrowser.isVisible()
           || favouritesBrowser.isVisible();
}

// Has to follow each change of a browser's visibility. With a browser open the viewport is 318
// high and starts at 414, otherwise it is 637 high and starts at 96, so its lower edge stays in
// place to within a pixel (732 or 733). The tuner and post EQ panels are shrunk to a compact
// layout; the others keep their height and scroll.
void CorvaneProfilerAudioProcessorEditor::updateMainAreaLayout()
{
    const bool narrowed = isAnyBrowserVisible();
    const int height = narrowed ? browserHeight : mainAreaHeight;
    if (auto* helper = getResizeHelper())
        helper->setDesignSize (&mainViewport, mainAreaWidth, height);
    tunerView.compactLayout = narrowed;
    postEqView.compactLayout = narrowed;
    for (auto* panel : std::initializer_list<EditorPanel*> { &tunerView, &postEqView })
    {
        panel->repaint();
        panel->layoutComponents();
        if (auto* helper = getResizeHelper())
            helper->setDesignSize (panel, mainAreaWidth, height);
    }
    layoutComponents();
}

// Hides the other three browsers as it shows one, but leaves the layout stale: the caller still
// has to run updateMainAreaLayout.
void CorvaneProfilerAudioProcessorEditor::showOnlyBrowser (juce::Component& browser)
{
    for (auto* each : browsers())
        each->setVisible (each == &browser);
}

// Opening is refused while the tracer is busy and otherwise clears away the tracer, the library
// and Discover, which lie over the same area. Hiding works at any time and closes nothing else.
void CorvaneProfilerAudioProcessorEditor::showPackBrowser (bool show)
{
    if (show)
    {
        if (isTracerBusy())
            return;
        showOnlyBrowser (packBrowser);
        neuralTracer.setVisible (false);
        libraryTabs.setVisible (false);
        discoverPage = 0;
        discoverWindow.setVisible (false);
    }
    else
    {
        packBrowser.setVisible (false);
    }
    updateMainAreaLayout();
}

void CorvaneProfilerAudioProcessorEditor::showNeuralTraceBrowser (bool show, int mode, bool resetSearch)
{
    if (show)
    {
        // The busy test comes first so that a refused call does not start a wait. A false result
        // from waitForTraces means this window is gone, and returning at once is then the only
        // valid step.
        if (isTracerBusy() || ! waitForTraces())
            return;
        if (resetSearch)
        {
            // Resetting drops the old selection and asks the browser to select the loaded trace
            // instead. The mode is compared afterwards, and the list is filtered again only when
            // it really changes.
            traceBrowser.selectLoadedTraceRequested = true;
            traceBrowser.selectedFolder.clear();
            traceBrowser.selectedName.clear();
            traceBrowser.resetSearchAndFilters (true);
        }
        if (traceBrowser.mode != mode)
        {
            traceBrowser.mode = mode;
            traceBrowser.applyFilters (true);
        }
        // The library stays open above the trace browser.
        showOnlyBrowser (traceBrowser);
    }
    else
    {
        traceBrowser.setVisible (false);
    }
    updateMainAreaLayout();
    neuralTracer.setVisible (false);
}

void CorvaneProfilerAudioProcessorEditor::showTraceById (const juce::String& traceUuid)
{
    traceBrowser.showTraceById (traceUuid);
}

void CorvaneProfilerAudioProcessorEditor::showUserPresetBrowser (bool show, bool resetSearch)
{
    if (show)
    {
        if (isTracerBusy())
            return;
        if (resetSearch)
            userPresetBrowser.resetForShowing();
        showOnlyBrowser (userPresetBrowser);
        neuralTracer.setVisible (false);
        libraryTabs.setVisible (false);
    }
    else
    {
        userPresetBrowser.setVisible (false);
    }
    updateMainAreaLayout();
}

// Unlike the other browsers, this one is reset every time it is shown; there is no argument to
// keep an earlier search.
void CorvaneProfilerAudioProcessorEditor::showFavouritesBrowser (bool show)
{
    if (show)
    {
        // Favourites include traces.
        if (isTracerBusy() || ! waitForTraces())
            return;
        favouritesBrowser.resetForShowing();
        showOnlyBrowser (favouritesBrowser);
        neuralTracer.setVisible (false);
        libraryTabs.setVisible (false);
    }
    else
    {
        favouritesBrowser.setVisible (false);
    }
    updateMainAreaLayout();
}

void CorvaneProfilerAudioProcessorEditor::showNeuralTracer (
    int displayMode, const juce::Array<NeuralTracerComponent::TraceReference>& traces)
{
    if (! waitForTraces())
        return;
    // Clamped before the cast, so that a number from outside cannot become an undefined mode: -1
    // turns into 0 and 7 into 3.
    const auto mode = static_cast<NeuralTracerComponentCommons::DisplayMode> (juce::jlimit (0, 3, displayMode));
    neuralTracer.setVisible (true);
    neuralTracer.showPage (neuralTracer.getCurrentPageIndex());
    neuralTracer.setDisplayMode (mode);
    neuralTracer.setTraceReferences (traces);
    // For a new session or the trace editor the preview takes over the tracing session's own flag.
    // The tracer is already visible at this point, which keeps refresh from switching the preview
    // off again.
    if (mode == NeuralTracerComponentCommons::newTracingSession || mode == NeuralTracerComponentCommons::traceEditor)
        processor.getRigMonitor().setTracePreviewOn (processor.library().getTracingSession()->wizardFlag());
    libraryTabs.setVisible (false);
    for (auto* browser : browsers())
        browser->setVisible (false);
    updateMainAreaLayout();
}

void CorvaneProfilerAudioProcessorEditor::hideLibraryTabs()
{
    libraryTabs.setVisible (false);
    updateMainAreaLayout();
}

void CorvaneProfilerAudioProcessorEditor::showLibraryTabs()
{
    // Works as a toggle for the first tab only. If the library is open on another tab, the call
    // switches to the first tab instead of closing it. Closing is allowed while the tracer is
    // busy, opening is not.
    if (! (libraryTabs.isVisible() && libraryTabs.getCurrentTabIndex() == 0))
    {
        if (isTracerBusy())
            return;
        libraryTabs.setVisible (true);
        libraryTabs.getTabbedButtonBar().setCurrentTabIndex (0, true);
        neuralTracer.setVisible (false);
        for (auto* browser : browsers())
            browser->setVisible (false);
    }
    else
    {
        libraryTabs.setVisible (false);
    }
    updateMainAreaLayout();
}

// Page 1 is the landing page and page 2 the user's own profile; any other number closes Discover.
// If the user has moved on to another view inside Discover, choosing page 1 again leads back to
// the landing page, because the closing test also looks at the view currently shown.
void CorvaneProfilerAudioProcessorEditor::showDiscover (int page)
{
    if (page != 1 && page != 2)
    {
        discoverPage = 0;
        discoverWindow.setVisible (false);
        return;
    }
    // Choosing the open landing page again closes Discover.
    if (page == discoverPage && discoverWindow.isVisible()
        && discoverWindow.currentView == TavrelMainComponent::LandingPage)
    {
        returnToMainView();
        return;
    }
    discoverWindow.setVisible (true);
    if (page == 1)
    {
        discoverWindow.pendingUserName.reset();
        // Both boxes are set without notification, so their change handlers do not start a search
        // of their own before the landing page is shown.
        discoverWindow.sortBox.setSelectedId (5, juce::dontSendNotification);
        discoverWindow.filterBox.setSelectedId (1, juce::dontSendNotification);
        discoverWindow.showView (TavrelMainComponent::LandingPage, false);
    }
    else
    {
        discoverWindow.requestMyProfileScreen();
    }
    discoverPage = page;
}

// Goes to the amplifier panel (view 1), not to the panel that was open before Discover. Discover
// closes even while the tracer is busy, but the main area is then left alone.
void CorvaneProfilerAudioProcessorEditor::returnToMainView()
{
    discoverPage = 0;
    discoverWindow.setVisible (false);
    if (isTracerBusy())
        return;
    viewInMainArea (amplifierView);
    mainView = 1;
    updateMainAreaLayout();
    neuralTracer.setVisible (false);
    libraryTabs.setVisible (false);
}

// True when the program depends on a pack that cannot be used: no pack name, a name that leads to
// no pack, or a load state from 3 to 5. Amplifier kinds above 1 do not need a pack and give false.
// A pack in state 2 does not count as failed, so no browser is forced open for it.
bool CorvaneProfilerAudioProcessorEditor::currentPackNeedsBrowser() const
{
    if (processor.getProfileAmpKind() > 1)
        return false;
    const auto& packName = processor.programState().getProgramMetadata (profilePackKey);
    if (! packName.isString() || packName.getString().isEmpty())
        return true;
    auto& packs = processor.library().getProfilesManager();
    const int position = packs.findPack (packName.getString());
    const auto* pack = packs.getPack (position);
    return pack == nullptr || isFailedPackState (pack->getLoadState());
}

void CorvaneProfilerAudioProcessorEditor::closeTraceSide()
{
    traceBrowser.setVisible (false);
    updateMainAreaLayout();
    neuralTracer.setVisible (false);
}

// Brings the window in line with a newly loaded program. Kinds 0 and 1 turn to the pack browser
// and kind 3 to the trace browser, while other kinds leave the browsers as they are.
void CorvaneProfilerAudioProcessorEditor::refreshAfterProgramChange()
{
    refreshMidiTables();
    presetInfo.clearInfo();
    if (auto* viewed = mainViewport.getViewedComponent())
        viewed->visibilityChanged();

    const int kind = processor.getProfileAmpKind();
    if (kind == 0 || kind == 1)
    {
        const auto& packName = processor.programState().getProgramMetadata (profilePackKey);
        packBrowser.showPack (packName.isString() ? juce::String::fromUTF8 (packName.getString().toUTF8())
                                                  : juce::String());
        // If the pack browser is already open, or the pack is usable, only the trace browser and
        // the tracer are closed. The pack browser is opened unasked only for a program whose pack
        // is absent or failed.
        if (packBrowser.isVisible() || ! currentPackNeedsBrowser())
            closeTraceSide();
        else
            showPackBrowser (true);
    }
    else if (kind == 3)
    {
        traceBrowser.mode = 5;
        const Norvex::Program& ampTrace = processor.getTraceProgram (tracerAmpTraceKey);
        const auto& uuid =
            ampTrace.hasMetadata (traceUuidKey) ? ampTrace.getMetadataEntry (traceUuidKey).value : Norvex::Variant();
        // Selects the program's amplifier trace in the trace browser without opening it. A trace
        // without an identifier passes an empty string.
        traceBrowser.showTraceById (uuid.isString() ? juce::String (uuid.getString().toStdString()) : juce::String());
        packBrowser.setVisible (false);
        updateMainAreaLayout();
        userPresetBrowser.setVisible (false);
        updateMainAreaLayout();
    }
}

// Returns whether this window still exists, not whether the traces were registered successfully. A
// caller that gets false must return without touching a member. When registration is already done
// there is no wait and the result is true.
bool CorvaneProfilerAudioProcessorEditor::waitForTraces()
{
    auto& traces = *processor.library().getTraceLibrary();
    if (traces.isRegistered())
        return true;
    juce::Component::SafePointer<CorvaneProfilerAudioProcessorEditor> self (this);
    LoadingWaitJob::waitWhileInProgress ("Loading Traces...", [&traces] { return traces.getRegistrationState(); });
    return self != nullptr;
}

bool CorvaneProfilerAudioProcessorEditor::waitForPacks()
{
    // The waiting job's condition shares ownership of the manager, so the manager stays alive for
    // as long as the wait polls it, even if the window closes meanwhile.
    auto packs = processor.shareProfilesManager();
    if (packs->getLoadAllState() == CorvaneProfilesManager::loadAllFinished)
        return true;
    juce::Component::SafePointer<CorvaneProfilerAudioProcessorEditor> self (this);
    LoadingWaitJob::waitWhileInProgress ("Loading Packs...", [packs] { return packs->getLoadAllState(); });
    return self != nullptr;
}

// Drops the result of the wait, as ensureAllProfilePacksAreLoaded does. A caller that goes on
// using the window afterwards needs its own safe pointer.
void CorvaneProfilerAudioProcessorEditor::ensureNeuralTracesAreRegistered()
{
    waitForTraces();
}

void CorvaneProfilerAudioProcessorEditor::ensureAllProfilePacksAreLoaded()
{
    waitForPacks();
}

// The first tick that sees a learn in progress opens the prompt and stays in its modal loop. Ticks
// nested in that loop find the prompt up and return. Once the learn is over, such a tick reaches
// the last branch and ends the loop with 0, and control comes back to the first call.
void CorvaneProfilerAudioProcessorEditor::followMidiLearn()
{
    auto* handler = processor.midiBindings().getMidiLearnHandler();
    if (handler != nullptr && handler->learning)
    {
        if (midiLearnAlert == nullptr)
            midiLearnAlert = std::make_unique<MidiLearnAlertWindow>();
        auto& alert = *midiLearnAlert;
        if (alert.isCurrentlyModal (false) || alert.isVisible())
            return;
        // The timer keeps ticking inside the loop, and a later tick ends it once the learn is over.
        juce::Component::SafePointer<CorvaneProfilerAudioProcessorEditor> self (this);
        // The learn menu that started this has just closed over the knobs: paint its place again.
        repaintTicksLeft = std::max (repaintTicksLeft, repaintTicksAfterMenu);
        const int result = alert.runModalLoop();
        if (self == nullptr)
            return;
        // Zero means the learn completed and there may be a new binding to list. Any other result
        // means the prompt was ended first. The learn is cancelled in both cases, so no learn is
        // left pending once the prompt has gone.
        if (result == 0)
            refreshMidiTables();
        cancelMidiLearn();
        alert.setVisible (false);
    }
    else if (midiLearnAlert != nullptr && midiLearnAlert->isCurrentlyModal (false))
    {
        midiLearnAlert->exitModalState (0);
    }
}

void CorvaneProfilerAudioProcessorEditor::cancelMidiLearn()
{
    processor.midiBindings().cancelLearn();
}

ProgramManagerComponent* CorvaneProfilerAudioProcessorEditor::getUserPresetsView()
{
    return &libraryTabs.userPresetsManager;
}

ProgramManagerComponent* CorvaneProfilerAudioProcessorEditor::getTracesView()
{
    return &libraryTabs.tracesManager;
}

NeuralTraceBrowserComponent* CorvaneProfilerAudioProcessorEditor::getTraceBrowser()
{
    return &traceBrowser;
}

void CorvaneProfilerAudioProcessorEditor::showNeuralTracerOnTraces (int displayMode,
                                                                    const juce::Array<juce::int64>& traceList)
{
    // Each list entry packs a folder index and a trace index into one 64-bit number, which is
    // split here into the pair the tracer works with.
    juce::Array<NeuralTracerComponent::TraceReference> references;
    for (const auto entry : traceList)
        references.add ({ folderOfTraceListEntry (entry), traceOfTraceListEntry (entry) });
    showNeuralTracer (displayMode, references);
}

void CorvaneProfilerAudioProcessorEditor::loadTraceAt (int folderIndex, int programIndex)
{
    libraryTabs.tracesManager.loadTraceAt (folderIndex, programIndex);
}

void CorvaneProfilerAudioProcessorEditor::clearPresetInfo()
{
    presetInfo.clearInfo();
}

// The favourites browser has no kind of its own here. An unknown kind gives null, which
// selectInLibraryBrowser ignores and getLibraryBrowser passes on to its caller.
PresetBrowserBase* CorvaneProfilerAudioProcessorEditor::libraryBrowser (int kind)
{
    switch (kind)
    {
        case LibraryEditorInterface::packBrowser: return &packBrowser;
        case LibraryEditorInterface::userPresetBrowser: return &userPresetBrowser;
        case LibraryEditorInterface::traceBrowser: return &traceBrowser;
        default: return nullptr;
    }
}

BrowserInterface* CorvaneProfilerAudioProcessorEditor::getLibraryBrowser (int kind)
{
    return libraryBrowser (kind);
}

void CorvaneProfilerAudioProcessorEditor::selectInLibraryBrowser (int kind, const juce::String& folder,
                                                                  const juce::String& name)
{
    if (auto* browser = libraryBrowser (kind))
        browser->selectItem (folder, name, true);
}

UserPresetBrowserComponent* CorvaneProfilerAudioProcessorEditor::getUserPresetBrowser()
{
    return &userPresetBrowser;
}

FavouritesBrowserComponent* CorvaneProfilerAudioProcessorEditor::getFavouritesBrowser()
{
    return &favouritesBrowser;
}

void CorvaneProfilerAudioProcessorEditor::openPackBrowserOnPack (const juce::String& packName, const juce::StringArray&)
{
    // The name travels as UTF-8: toStdString writes it and showPackInBrowser reads it back the
    // same way, so accented names survive the round trip. The second argument is not used.
    showPackInBrowser (packName.toStdString());
}

void CorvaneProfilerAudioProcessorEditor::hidePackBrowser()
{
    packBrowser.setVisible (false);
    updateMainAreaLayout();
}

void CorvaneProfilerAudioProcessorEditor::showPackInBrowser (const std::string& packName)
{
    packBrowser.showPack (juce::String::fromUTF8 (packName.c_str()));
    showPackBrowser (true);
}

// Without a text the present search stays as it is; an empty text is different and clears the
// search. Switching over from the current-pack mode resets search and filters first, so that old
// filters do not narrow the full list.
void CorvaneProfilerAudioProcessorEditor::showAllPacksInBrowser (std::optional<std::string> discoverSearchText)
{
    if (packBrowser.mode != PackBrowserComponent::allPacks)
    {
        packBrowser.mode = PackBrowserComponent::allPacks;
        packBrowser.resetSearchAndFilters();
    }
    showPackBrowser (true);
    // Hidden here as well, because showPackBrowser leaves Discover open when it refuses to act for
    // a busy tracer.
    discoverWindow.setVisible (false);
    if (! discoverSearchText.has_value())
        return;
    const auto text = juce::String::fromUTF8 (discoverSearchText->c_str());
    packBrowser.searchField.setText (text, true);
    packBrowser.searchField.updateClearButtonVisibility();
    // Setting the field may not have updated the browser's own search text by now. If the two
    // differ, the trimmed text is stored and the filter applied directly, so " lead " searches for
    // "lead".
    if (text.trim() != packBrowser.searchText)
    {
        packBrowser.searchText = text.trim();
        packBrowser.applyFilters (true);
    }
}

// Kind 1, or any kind while Discover is open, waits until the traces are registered. Other kinds
// go on without waiting.
void CorvaneProfilerAudioProcessorEditor::prepareForItemKind (int kind)
{
    if (kind == 1 || discoverWindow.isVisible())
        ensureNeuralTracesAreRegistered();
}

// Tells its two broadcasters apart by address. A change in the packs hands Discover a newly
// collected list and also clears the pack browser's search and filters.
void CorvaneProfilerAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == &processor.library().getProfilesManager())
    {
        auto packs = collectArtistPacks();
        discoverWindow.setArtistPacks (packs);
        presetInfo.clearInfo();
        packBrowser.resetSearchAndFilters();
    }
    else if (source == &CorvaneLookAndFeel::getInstance())
    {
        applyColourScheme();
        repaint();
    }
}

std::vector<ArtistPackInterface*> CorvaneProfilerAudioProcessorEditor::collectArtistPacks() const
{
    // Each read takes the manager's lock; a pack keeps its address for the manager's life.
    auto& packs = processor.library().getProfilesManager();
    std::vector<ArtistPackInterface*> list;
    // The count is read again on each round and a null pack is skipped, so the list can be shorter
    // than the count. The pointers are borrowed from the manager; nobody receiving the list may
    // delete them.
    for (int i = 0; i < packs.getNumPacks(); ++i)
        if (auto* pack = packs.getPack (i))
            list.push_back (pack);
    return list;
}

// Runs once during construction and again whenever the look-and-feel reports a change. Colours set
// on a component, such as those of the scroll bars and the quick search, do not follow a scheme by
// themselves, so they are set anew each time. Scheme 0 is the dark one.
void CorvaneProfilerAudioProcessorEditor::applyColourScheme()
{
    const juce::Colour thumb (0xff959595);
    mainViewport.getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, thumb);
    mainViewport.getHorizontalScrollBar().setColour (juce::ScrollBar::thumbColourId, thumb);

    const bool dark = CorvaneLookAndFeel::getInstance().getColourScheme() == 0;
    if (dark)
        quickSearch->setColourScheme (juce::Colour (0xff43fe65), juce::Colour (0xff161616), juce::Colour (0xff2f2f2f),
                                      juce::Colour (0xffffffff), juce::Colour (0xff959595), true);
    else
        quickSearch->setColourScheme (juce::Colour (0xff8216b1), juce::Colour (0xffb6b6b6), juce::Colour (0xffdddcdc),
                                      juce::Colour (0xff000000), juce::Colour (0xff6b6b6b), true);

    amplifierView.applyColourScheme();
    footer.applyColourScheme();
    sidebar.updateIcons();
    presetInfo.updateColourScheme();
    packBrowser.updateColourScheme();
    traceBrowser.updateColourScheme();
    userPresetBrowser.updateColourScheme();
    favouritesBrowser.updateColourScheme();
}
