#pragma once

#include "framework/juce_ext/AudioApplicationEditor.h"
#include "framework/juce_ext/PollPace.h"
#include "gui/MainViewHost.h"
#include "gui/assistant/MixAssistantPopup.h"
#include "gui/controls/ModalOverlayComponent.h"
#include "gui/controls/PausableTooltipWindow.h"
#include "gui/dialogs/Alerts.h"
#include "gui/discover/browser/PresetListBrowserInterface.h"
#include "gui/discover/browser/TavrelMainComponent.h"
#include "gui/discover/profiles/UserSearchPopup.h"
#include "gui/discover/search/LocalSearchContext.h"
#include "gui/editor/AmplifierComponent.h"
#include "gui/editor/EditorViews.h"
#include "gui/editor/EffectsComponent.h"
#include "gui/editor/FooterComponent.h"
#include "gui/editor/MainAreaViewport.h"
#include "gui/editor/MainPanels.h"
#include "gui/editor/PostEqComponent.h"
#include "gui/editor/StompsComponent.h"
#include "gui/editor/TunerComponent.h"
#include "gui/editor/UndoKeys.h"
#include "gui/flows/OnlineFlowHost.h"
#include "gui/library/LibraryViews.h"
#include "gui/library/PresetTabsComponent.h"
#include "gui/tracer/NeuralTracerComponent.h"
#include "gui/views/SideViewsHost.h"
#include "gui/views/SoftwareUpdateViewComponent.h"
#include "services/product/CorvaneTavrelImpl.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ArtistPackInterface;
class EditorOwner;

// Keeps a dragged window between its smallest and largest sizes and at the design's width-to-height
// ratio; the edge that is not dragged stays where it was.
class WindowRatioConstrainer : public juce::ComponentBoundsConstrainer
{
public:
    WindowRatioConstrainer (int designWidth, int designHeight);

    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                      const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                      bool isStretchingBottom, bool isStretchingRight) override;

private:
    double ratio;
};

// The plug-in's window. It builds every view once, lays them out on a 1308 x 843 design canvas shown
// at a scale kept in the session ("GUIScalingFactor"), ticks them from its one timer and switches
// the main area between the six main panels, the browsers and the views that cover it. Message
// thread only.
class CorvaneProfilerAudioProcessorEditor : public Norvex::juce_ext::AudioApplicationEditor,
                                            public PresetListBrowserInterface,
                                            public juce::ChangeListener,
                                            public OnlineFlowHost,
                                            public SideViewsHost,
                                            public MainViewHost,
                                            public CorvaneTavrelImpl::EditorHooks,
                                            public LocalSearchContext,
                                            public LibraryViews
{
public:
    static constexpr int designWidth = 1308;
    static constexpr int designHeight = 843;
    // The refresh ticks every timerIntervalMs while anything the editor shows moves (a level meter,
    // a tuner's needle or note), the user works in the window (mouse events), the processor's state
    // changes (a parameter, a program, metadata) or a size change or learn is being followed; after
    // quietTicksBeforeIdle ticks without any of these, every idleTimerIntervalMs, and the tooltip
    // window stops watching the mouse until the next mouse event over the editor.
    static constexpr int timerIntervalMs = 33;
    static constexpr int idleTimerIntervalMs = 250;
    static constexpr int quietTicksBeforeIdle = 60;
    // Once the window's frames come (its repaint clock, which wakes the message thread whatever the
    // editor does), an idle refresh ticks on every idleFramesPerTick-th frame instead, and the timer
    // only stands in for frames that stop, every frameFallbackIntervalMs; the processor's quiet MIDI
    // actions are polled on every frame the same way.
    static constexpr int idleFramesPerTick = 8;
    static constexpr int frameFallbackIntervalMs = 1000;

    explicit CorvaneProfilerAudioProcessorEditor (EditorOwner& processor);
    ~CorvaneProfilerAudioProcessorEditor() override;

    // The size menu: a right click (or a ctrl-click) on the background.
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void refresh() override;
    void layoutComponents() override;
    // A tick, then the pace of the ticks to come (followRefreshPace).
    void timerCallback() override;
    // After a tick's refresh: whether anything moved since the last tick, and from it the timer's
    // interval and the tooltip window's watch. timerCallback calls it; tests call it by hand.
    void followRefreshPace();
    int getRefreshIntervalMs() const noexcept { return refreshPace.getIntervalMs(); }
    // A frame of the window: notes that frames come, and asks for the frame's work (the quiet MIDI
    // actions' poll, an idle tick when one is due), which runs from the message loop right after, not
    // inside the window's own frame callback, since it may close the window. Tests call it by hand.
    void onFrame();
    bool framesCome() const noexcept { return framesSeen; }
    // A mouse event anywhere over the editor: the ticks return to their short interval at once.
    void noteUserActivity();

    void showPackInBrowser (const std::string& packName) override;
    void showAllPacksInBrowser (std::optional<std::string> discoverSearchText) override;
    void hidePackBrowser() override;
    void prepareForItemKind (int kind) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    // LibraryEditorInterface, and LibraryViews: the library's views and browsers
    void showUserPresetBrowser (bool show, bool resetSearch) override;
    ProgramManagerComponent* getUserPresetsView() override;
    // The pack, My Presets and My Traces browsers; another kind finds nothing and selects nothing.
    BrowserInterface* getLibraryBrowser (int kind) override;
    void selectInLibraryBrowser (int kind, const juce::String& folder, const juce::String& name) override;
    // Loads the trace named in the trace folder named into a trace slot (1 to 3 the stomps, 4 the
    // amplifier). Over a pack preset an amplifier trace first asks the user, unless the user chose
    // not to be asked again; the load then happens when the question is answered.
    void loadNeuralTrace (const juce::String& folder, const juce::String& name, int playerType) override;
    // The load itself: a folder or trace that is not (or no longer) there loads nothing. Any trace but
    // a stomp trace becomes the trace manager's current trace and is recorded in the session; the main
    // area then shows where the trace plays, unless the trace is a merged one.
    void performNeuralTraceLoad (const juce::String& folder, const juce::String& name, int playerType);
    void openPackBrowserOnPack (const juce::String& packName, const juce::StringArray& presets) override;
    void hideLibraryTabs() override;
    // Asks with the question the library's loads ask (EditorPresetQuestions.cpp).
    void askBeforeReplacingSound (std::function<void()> replace) override;
    UserPresetBrowserComponent* getUserPresetBrowser() override;
    FavouritesBrowserComponent* getFavouritesBrowser() override;
    ProgramManagerComponent* getTracesView() override;
    NeuralTraceBrowserComponent* getTraceBrowser() override;
    // The tracer wizard on traces listed as the library views list them (folder index in the low 32
    // bits, trace index in the high 32 bits).
    void showNeuralTracerOnTraces (int displayMode, const juce::Array<juce::int64>& traceList) override;

    // The exchange service's adapter: a trace it stored loads through the traces view.
    void loadTraceAt (int folderIndex, int programIndex) override;
    void clearPresetInfo() override;

    // LocalSearchContext: the processor's folders, packs and loads (EditorLocalSearch.cpp); the
    // browsers and the trace load are the editor's own operations above and below.
    Norvex::ProgramBankAggregator& getUserPresetBanks() override;
    Norvex::ProgramBankAggregator& getTraceBanks() override;
    CorvaneProfilesManager& getProfilesManager() override;
    Norvex::Result loadPackPreset (const Norvex::String& packName, const Norvex::String& presetName,
                                   bool keepTraceMetadata, bool notifyHost) override;
    void loadUserPreset (int bankIndex, int programIndex) override;
    juce::Component* getSearchPromptParent() override { return this; }
    juce::String getLeavingPresetQuestion() override;

    // Navigation: the main view (0 stomps, 1 amplifier, 2 post equaliser, 3 effects, 4 MIDI settings,
    // 5 tuner), the browsers (showing one hides the other three), the Neural Tracer, the library and
    // Discover. While the Neural Tracer is the foremost modal component, the operations that would
    // show something do nothing; hiding still works.
    void showMainView (int view) override;
    int getMainView() const override { return mainView; }
    void showPackBrowser (bool show) override;
    void showNeuralTraceBrowser (bool show, int mode, bool resetSearch) override;
    // Selects the trace in the trace browser.
    void showTraceById (const juce::String& traceUuid) override;
    void showFavouritesBrowser (bool show) override;
    // Opens the tracer wizard in the display mode on the traces (folder index, trace index) it works
    // on, the single pair (-1, -1) for a new session, and hides the browsers.
    void showNeuralTracer (int displayMode, const juce::Array<NeuralTracerComponent::TraceReference>& traces);
    // Opens the library on "My Presets", or closes it when it is already open there.
    void showLibraryTabs() override;
    // 0 closes Discover, 1 its landing page (closing it when that page is open), 2 the user's profile.
    void showDiscover (int page) override;
    // Closes Discover, the Neural Tracer and the library and shows the amplifier.
    void returnToMainView() override;
    // After a program was loaded: the open views, and the browser that fits the program.
    void refreshAfterProgramChange() override;
    // Sizes the main area for whether a browser is open and lays the editor out again.
    void updateMainAreaLayout() override;

    // SideViewsHost: what the sidebar and the preset details strip show, hide and ask for.
    juce::Component& getSideView (View view) override;
    Norvex::juce_ext::AudioApplicationEditor& getHostEditor() override { return *this; }
    int getDiscoverPage() const override { return discoverPage; }
    void setDiscoverPage (int page) override { discoverPage = page; }
    void requestMyProfileScreen() override;
    void showAccountDialog() override;
    int getLibraryTabIndex() const override;

    // Wait in a modal loop, behind a small window, until the user's traces are registered or every
    // installed pack is loaded; they return at once when that is done already. Message thread.
    void ensureNeuralTracesAreRegistered();
    void ensureAllProfilePacksAreLoaded();

    // Colours of the editor's own children for the look-and-feel's scheme.
    void applyColourScheme();
    // The installed packs in the pack manager's order, whatever their load state (borrowed).
    std::vector<ArtistPackInterface*> collectArtistPacks() const;
    // The size menu's choice: 1 Small, 2 Medium, 3 Large; anything else changes nothing.
    void applySizeMenuChoice (int itemId);
    // The right-click menu: "Plugin Size" with the choices that fit, the current one ticked.
    juce::PopupMenu createSizeMenu() const;
    // The size menu's choices whose window (the editor at that size inside this frame) fits the
    // screen area, in order; Small always, as the smallest there is.
    static juce::Array<int> sizeChoicesThatFit (juce::BorderSize<int> frame, juce::Rectangle<int> screenArea);
    // The scale the editor opens at for a stored "GUIScalingFactor": at least 0.75, at most 4, and
    // the default 0.93 for a value that is not a finite number.
    static double scaleFromStoredValue (double stored);

    // Sets (or clears, with nullptr) the one watcher the views around the main area tell what they do.
    void setViewWatcher (EditorViewWatcher* watcher);

    bool isAnyBrowserVisible() const;
    // Whether the Neural Tracer is the foremost modal component.
    bool isTracerBusy() const;
    // Refresh ticks after a change of size on which the whole window is repainted again.
    int getRepaintTicksLeft() const noexcept { return repaintTicksLeft; }
    static constexpr int repaintTicksAfterSizeChange = 15;
    static constexpr int repaintTicksAfterMenu = 5;
    int getTraceBrowserMode() const noexcept { return traceBrowser.mode; }

    EditorOwner& processor;
    PausableTooltipWindow tooltipWindow;
    TunerComponent tunerView;
    StompsComponent stompsView;
    AmplifierComponent amplifierView;
    PostEqComponent postEqView;
    EffectsComponent effectsView;
    MidiSettingsView midiSettingsView;
    MainAreaViewport mainViewport;
    PackBrowserView packBrowser;
    TraceBrowserView traceBrowser;
    UserPresetBrowserView userPresetBrowser;
    FavouritesBrowserView favouritesBrowser;
    SidebarView sidebar;
    PresetInfoView presetInfo;
    FooterComponent footer;
    int mainView = 1;
    juce::ResizableCornerComponent resizableCorner;
    WindowRatioConstrainer resizeConstrainer;
    // Made when the first learn starts: an alert window needs a display, which a host describing the
    // plug-in without showing it may not have.
    std::unique_ptr<MidiLearnAlertWindow> midiLearnAlert;
    // Shown modally when the sidebar's "Update" entry is chosen; hidden, always on top, otherwise.
    SoftwareUpdateViewComponent softwareUpdateView;
    NeuralTracerComponent neuralTracer;
    TavrelMainComponent discoverWindow;
    int discoverPage = 0;
    // The library: My Presets and My Traces.
    PresetTabsComponent libraryTabs;
    ModalOverlayComponent modalOverlay;
    MixAssistantPopup assistantPopup;
    // The quick search in the top bar; shows the Discover window for profiles found by its web search.
    std::unique_ptr<QuickSearchView> quickSearch;
    // The user search form: built and kept, shown by no view.
    std::unique_ptr<UserSearchPopup> userSearchPopup;
    // The question before an amplifier trace replaces a pack preset's amplifier, and its "Don't ask
    // again" toggle: made anew for each question, kept hidden after it until the next one.
    std::unique_ptr<juce::AlertWindow> traceLoadAlert;
    std::unique_ptr<juce::ToggleButton> dontAskAgainToggle;

private:
    juce::Component* mainPanel (int view);
    // The library browser of a LibraryEditorInterface::BrowserKind; null for one the editor lacks.
    PresetBrowserBase* libraryBrowser (int kind);
    std::array<Norvex::juce_ext::AudioApplicationEditor*, 4> browsers();
    // What the favourites browser hears of: the other browsers and the library's two views.
    std::array<juce::ActionBroadcaster*, 5> favouritesSources();
    // Shows one browser and hides the other three.
    void showOnlyBrowser (juce::Component& browser);
    void placeScaled (AutoScalingHelper& child, int x, int y, int width, int height) const;
    double readStoredScale() const;
    void storeScale();
    // Makes the panel the viewport's and lets it refresh for being shown.
    void viewInMainArea (juce::Component& panel);
    void refreshMidiTables();
    // Whether the pack browser should open for the current program: a pack preset whose pack is not
    // installed or failed to load.
    bool currentPackNeedsBrowser() const;
    void closeTraceSide();
    // Runs the learn prompt while the processor waits for a control, and ends it when the learn is over.
    void followMidiLearn();
    void cancelMidiLearn();
    // The waits; false when the editor was closed during the wait (the caller then returns at once).
    bool waitForTraces();
    bool waitForPacks();
    void askBeforeLoadingAmpTrace (const juce::String& folder, const juce::String& name, int playerType);
    // The replacement waiting for the answer of the open question, if any; set while one is asked.
    std::function<void()> waitingReplacement;

    // After a change of size: keeps the standalone's window on its screen and repaints the whole
    // window once the window system has had time to grow it (a repaint made at once can reach only
    // the area of the former size); the same repaints follow a learn menu. Runs on the refresh ticks;
    // message thread.
    void followSizeChange();

    // The background picture and its copy at the window's size in physical pixels.
    juce::Image backgroundSource;
    juce::Image scaledBackground;
    // The size the children were last laid out for, and the size change still to follow.
    juce::Rectangle<int> laidOutSize;
    int repaintTicksLeft = 0;
    bool placementPending = false;

    // What the moving parts showed at a tick: the four level meters, the input level listener's
    // meter, the two tuner needles and their notes.
    struct ShownReadings
    {
        std::array<double, 7> values {};
        std::array<juce::String, 2> notes;
        bool operator== (const ShownReadings& other) const { return values == other.values && notes == other.notes; }
        bool operator!= (const ShownReadings& other) const { return ! (*this == other); }
    };
    ShownReadings readShownReadings();
    // Hears every mouse event of the editor and its children (message thread).
    struct ActivityWatcher : juce::MouseListener
    {
        explicit ActivityWatcher (CorvaneProfilerAudioProcessorEditor& owner) : editor (owner) {}
        void mouseMove (const juce::MouseEvent&) override { editor.noteUserActivity(); }
        void mouseEnter (const juce::MouseEvent&) override { editor.noteUserActivity(); }
        void mouseExit (const juce::MouseEvent&) override { editor.noteUserActivity(); }
        void mouseDown (const juce::MouseEvent&) override { editor.noteUserActivity(); }
        void mouseDrag (const juce::MouseEvent&) override { editor.noteUserActivity(); }
        void mouseUp (const juce::MouseEvent&) override { editor.noteUserActivity(); }
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override
        {
            editor.noteUserActivity();
        }
        CorvaneProfilerAudioProcessorEditor& editor;
    };
    Norvex::juce_ext::PollPace refreshPace { timerIntervalMs, idleTimerIntervalMs, quietTicksBeforeIdle };
    ShownReadings lastReadings;
    uint64_t lastChangeCount = 0;
    ActivityWatcher activityWatcher { *this };
    // Set while a tick that found the window showing runs, so that its refresh need not ask again.
    bool showingThisTick = false;
    // The timer's interval for the refresh pace's interval (frameFallbackIntervalMs while idle with
    // frames coming).
    int timerIntervalForPace (int paceIntervalMs) const noexcept;
    // The work a frame asked for, run once the frame callback has returned (message thread).
    struct FrameWork : juce::AsyncUpdater
    {
        explicit FrameWork (CorvaneProfilerAudioProcessorEditor& owner) : editor (owner) {}
        void handleAsyncUpdate() override;
        CorvaneProfilerAudioProcessorEditor& editor;
    };
    FrameWork frameWork { *this };
    // The undo keys do what the sidebar's Undo and Redo buttons do.
    UndoKeys undoKeys { *this, [this] (UndoKeys::Command command) { runUndoCommand (command); } };
    void runUndoCommand (UndoKeys::Command command);
    bool framesSeen = false;
    int framesSinceTick = 0;
    // Last, so that frames stop first when the window goes.
    juce::VBlankAttachment frameClock { this, [this] { onFrame(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorvaneProfilerAudioProcessorEditor)
};
