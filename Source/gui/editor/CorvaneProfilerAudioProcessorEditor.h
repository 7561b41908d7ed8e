#pragma once

#include "framework/juce_ext/AudioApplicationEditor.h"
#include "gui/LibraryEditorInterface.h"
#include "gui/editor/MainPanels.h"
#include "gui/editor/ModalOverlayComponent.h"
#include "online/service/flows/OnlineFlowHost.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <string>

class CorvaneProfilerAudioProcessor;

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

// How the Discover window and its views reach the pack browser of the editor.
class PresetListBrowserInterface
{
public:
    virtual void hidePackBrowser() = 0;
    virtual void showPackInBrowser (const std::string& packName) = 0;
    // Engaged: the Discover search text to carry over to the pack browser's search.
    virtual void showAllPacksInBrowser (std::optional<std::string> discoverSearchText) = 0;
    virtual void prepareForItemKind (int kind) = 0;
    virtual ~PresetListBrowserInterface() = default;
};

// The plug-in's window. It builds every view once, lays them out on a 1308 x 843 design canvas shown
// at a scale kept in the session ("GUIScalingFactor"), ticks them from its one timer and switches
// the main area between the six main panels and the browsers. Message thread only.
class CorvaneProfilerAudioProcessorEditor : public Norvex::juce_ext::AudioApplicationEditor,
                                            public PresetListBrowserInterface,
                                            public juce::ChangeListener,
                                            public OnlineFlowHost,
                                            public LibraryEditorInterface
{
public:
    static constexpr int designWidth = 1308;
    static constexpr int designHeight = 843;
    static constexpr int timerIntervalMs = 33;

    explicit CorvaneProfilerAudioProcessorEditor (CorvaneProfilerAudioProcessor& processor);
    ~CorvaneProfilerAudioProcessorEditor() override;

    // The size menu: a right click (or a ctrl-click) on the background.
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void refresh() override;
    void layoutComponents() override;

    void showPackInBrowser (const std::string& packName) override;
    void showAllPacksInBrowser (std::optional<std::string> discoverSearchText) override;
    void hidePackBrowser() override;
    void prepareForItemKind (int kind) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    // LibraryEditorInterface
    void showUserPresetBrowser (bool show, bool resetSearch) override;
    ProgramManagerComponent* getUserPresetsView() override;
    // The library's browsers are not among the editor's views yet: none is found, nothing is selected
    // and no trace is loaded through them.
    BrowserInterface* getLibraryBrowser (int kind) override;
    void selectInLibraryBrowser (int kind, const juce::String& folder, const juce::String& name) override;
    void loadNeuralTrace (const juce::String& folder, const juce::String& name, int playerType) override;
    void openPackBrowserOnPack (const juce::String& packName, const juce::StringArray& presets) override;

    // Navigation: the main view (0 stomps, 1 amplifier, 2 post equaliser, 3 effects, 4 MIDI settings,
    // 5 tuner) and the browsers; showing one browser hides the others.
    void showMainView (int view);
    void showPackBrowser (bool show);
    void showNeuralTraceBrowser (bool show, int mode, bool resetSearch) override;
    void showFavouritesBrowser (bool show) override;
    // Sizes the main area for whether a browser is open and lays the editor out again.
    void updateMainAreaLayout();

    // Colours of the editor's own children for the look-and-feel's scheme.
    void applyColourScheme();
    // The size menu's choice: 1 Small, 2 Medium, 3 Large; anything else changes nothing.
    void applySizeMenuChoice (int itemId);
    // The scale the editor opens at for a stored "GUIScalingFactor": at least 0.75, at most 4, and
    // the default 0.93 for a value that is not a finite number.
    static double scaleFromStoredValue (double stored);

    bool isAnyBrowserVisible() const;
    int getTraceBrowserMode() const noexcept { return traceBrowserMode; }

    CorvaneProfilerAudioProcessor& processor;
    juce::TooltipWindow tooltipWindow;
    TunerComponent tunerView;
    StompsComponent stompsView;
    AmplifierComponent amplifierView;
    PostEqComponent postEqView;
    EffectsComponent effectsView;
    EditorPanel midiSettingsView;
    juce::Viewport mainViewport;
    EditorPanel packBrowser;
    EditorPanel traceBrowser;
    EditorPanel userPresetBrowser;
    EditorPanel favouritesBrowser;
    EditorPanel sidebar;
    EditorPanel presetInfo;
    FooterComponent footer;
    int mainView = 1;
    juce::ResizableCornerComponent resizableCorner;
    WindowRatioConstrainer resizeConstrainer;
    ScaledEditorView softwareUpdateView;
    EditorPanel neuralTracer;
    ScaledEditorView discoverWindow;
    int discoverPage = 0;
    ScaledEditorView libraryTabs;
    ModalOverlayComponent modalOverlay;
    ScaledEditorView assistantPopup;
    ScaledEditorView quickSearch;

private:
    juce::Component* mainPanel (int view);
    // Shows or hides one browser; showing it hides the other three.
    void showBrowser (EditorPanel& browser, bool show);
    void placeScaled (AutoScalingHelper& child, int x, int y, int width, int height) const;
    double readStoredScale() const;
    void storeScale();

    int traceBrowserMode = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorvaneProfilerAudioProcessorEditor)
};
