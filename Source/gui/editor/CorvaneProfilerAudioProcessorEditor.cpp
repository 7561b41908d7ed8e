#include "gui/editor/CorvaneProfilerAudioProcessorEditor.h"

#include "gui/controls/CorvaneResourceLoader.h"
#include "gui/lookandfeel/CorvaneLookAndFeel.h"
#include "plugin/CorvaneProfilerAudioProcessor.h"
#include "plugin/ProcessorStateKeys.h"

#include <cmath>
#include <limits>

namespace
{
// Indices of the processor's remembered editor values.
constexpr int mainViewValue = 0;
constexpr int packBrowserTextValue = 1;
constexpr int packBrowserOpenValue = 2;
constexpr int traceBrowserOpenValue = 9;
constexpr int traceBrowserModeValue = 10;
constexpr int userPresetBrowserOpenValue = 14;
constexpr int favouritesBrowserOpenValue = 18;

constexpr int mainAreaX = 202;
constexpr int mainAreaTop = 96;
constexpr int mainAreaTopBelowBrowser = 414;
constexpr int mainAreaWidth = 1089;
constexpr int mainAreaHeight = 637;
constexpr int browserHeight = 318;

// The session's default scale, as the processor registers it (0.93 in single precision).
constexpr double defaultScale = static_cast<double> (0.93f);
constexpr double smallestScale = 0.75;
// A stored scale beyond this would ask for a window no screen holds.
constexpr double largestRestoredScale = 4.0;
constexpr float menuScales[] = { 0.75f, 1.0f, 1.25f };
} // namespace

WindowRatioConstrainer::WindowRatioConstrainer (int designWidth, int designHeight)
    : ratio (static_cast<double> (designWidth) / designHeight)
{
    setSizeLimits (static_cast<int> (0.75f * static_cast<float> (designWidth)),
                   static_cast<int> (0.75f * static_cast<float> (designHeight)),
                   static_cast<int> (1.25f * static_cast<float> (designWidth)),
                   static_cast<int> (1.25f * static_cast<float> (designHeight)));
}

void WindowRatioConstrainer::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                                          const juce::Rectangle<int>&, bool isStretchingTop, bool isStretchingLeft,
                                          bool, bool)
{
    // The width leads; the height follows it, and a height beyond its limits brings the width back.
    int width = juce::jlimit (getMinimumWidth(), getMaximumWidth(), bounds.getWidth());
    int height = juce::roundToInt (width / ratio);
    if (height < getMinimumHeight() || height > getMaximumHeight())
    {
        height = juce::jlimit (getMinimumHeight(), getMaximumHeight(), height);
        width = juce::jlimit (getMinimumWidth(), getMaximumWidth(), juce::roundToInt (height * ratio));
    }
    const int x = isStretchingLeft ? previousBounds.getRight() - width : bounds.getX();
    const int y = isStretchingTop ? previousBounds.getBottom() - height : bounds.getY();
    bounds = { x, y, width, height };
}

CorvaneProfilerAudioProcessorEditor::CorvaneProfilerAudioProcessorEditor (CorvaneProfilerAudioProcessor& owner)
    : AudioApplicationEditor (owner, {}), OnlineFlowHost (OnlineFlowHost::Kind::editor), processor (owner),
      tooltipWindow (this, 700), tunerView (owner), stompsView (owner), amplifierView (owner), postEqView (owner),
      effectsView (owner), midiSettingsView (owner, "MidiSettingsView", mainAreaWidth, mainAreaHeight, true),
      packBrowser (owner, "PackBrowser", mainAreaWidth, browserHeight, false),
      traceBrowser (owner, "NeuralTraceBrowser", mainAreaWidth, browserHeight, false),
      userPresetBrowser (owner, "UserPresetBrowser", mainAreaWidth, browserHeight, false),
      favouritesBrowser (owner, "FavouritesBrowser", mainAreaWidth, browserHeight, false),
      sidebar (owner, "Sidebar", 182, 758, false), presetInfo (owner, "PresetInfoComponent", 865, 62, false),
      footer (owner), mainView (static_cast<int> (owner.editorState.values[mainViewValue])),
      resizableCorner (this, &resizeConstrainer), resizeConstrainer (designWidth, designHeight),
      softwareUpdateView ("SoftwareUpdateView", 520, 300),
      neuralTracer (owner, "NeuralTracerComponent", mainAreaWidth, mainAreaHeight, true),
      discoverWindow ("TavrelMainComponent", 1092, 640), libraryTabs ("PresetTabsComponent", 1092, 640),
      assistantPopup ("MixAssistantPopup", 900, 720), quickSearch ("GlobalSearchComponent", 640, 30)
{
    addChildComponent (softwareUpdateView);
    softwareUpdateView.setAlwaysOnTop (true);

    addAndMakeVisible (footer);
    addChildComponent (packBrowser);
    addChildComponent (traceBrowser);
    addChildComponent (userPresetBrowser);
    addChildComponent (favouritesBrowser);
    addAndMakeVisible (sidebar);
    addAndMakeVisible (presetInfo);
    addAndMakeVisible (mainViewport);
    mainViewport.setScrollBarsShown (true, false, false, false);
    mainViewport.setSize (mainAreaWidth, mainAreaHeight);

    addChildComponent (neuralTracer);
    neuralTracer.setSize (mainAreaWidth, mainAreaHeight);
    addChildComponent (libraryTabs);
    addChildComponent (discoverWindow);

    addChildComponent (modalOverlay);
    modalOverlay.baseWidth = designWidth;
    modalOverlay.baseHeight = designHeight;
    modalOverlay.setSizeFromBase();
    addChildComponent (assistantPopup);
    assistantPopup.setAlwaysOnTop (true);

    addAndMakeVisible (quickSearch);
    addAndMakeVisible (tooltipWindow);
    addAndMakeVisible (resizableCorner);

    enableResizing (designWidth, designHeight);
    applyColourScheme();

    const double scale = scaleFromStoredValue (readStoredScale());
    setSize (static_cast<int> (designWidth * scale), static_cast<int> (designHeight * scale));

    const auto& remembered = processor.editorState.values;
    showMainView (mainView);
    showNeuralTraceBrowser (static_cast<bool> (remembered[traceBrowserOpenValue]),
                            static_cast<int> (remembered[traceBrowserModeValue]), true);
    showPackBrowser (static_cast<bool> (remembered[packBrowserOpenValue]));
    showUserPresetBrowser (static_cast<bool> (remembered[userPresetBrowserOpenValue]), true);
    showFavouritesBrowser (static_cast<bool> (remembered[favouritesBrowserOpenValue]));

    setOpaque (true);
    CorvaneLookAndFeel::getInstance().addChangeListener (this);
}

CorvaneProfilerAudioProcessorEditor::~CorvaneProfilerAudioProcessorEditor()
{
    // The size menu's callback refers to this window.
    juce::PopupMenu::dismissAllActiveMenus();
    CorvaneLookAndFeel::getInstance().removeChangeListener (this);

    // No tuning while no window shows the tuner.
    processor.tuner.setParameter (0, 0.0f);

    auto& remembered = processor.editorState.values;
    remembered[mainViewValue] = juce::var (mainView);
    remembered[packBrowserOpenValue] = juce::var (packBrowser.isVisible());
    remembered[traceBrowserOpenValue] = juce::var (traceBrowser.isVisible());
    remembered[userPresetBrowserOpenValue] = juce::var (userPresetBrowser.isVisible());
    remembered[favouritesBrowserOpenValue] = juce::var (favouritesBrowser.isVisible());
    processor.editorOpened = false;

    mainViewport.setViewedComponent (nullptr, false);
}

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
    const double scale = getWidth() / static_cast<double> (designWidth);
    juce::PopupMenu sizes;
    sizes.addItem (1, "Small");
    sizes.addItem (2, "Medium");
    sizes.addItem (3, "Large");
    juce::PopupMenu menu;
    menu.addSubMenu ("Plugin Size", sizes, true);
    juce::Component::SafePointer<CorvaneProfilerAudioProcessorEditor> self (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withStandardItemHeight (static_cast<int> (22 * scale)),
                        [self] (int itemId)
                        {
                            if (self != nullptr)
                                self->applySizeMenuChoice (itemId);
                        });
}

void CorvaneProfilerAudioProcessorEditor::applySizeMenuChoice (int itemId)
{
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
    g.drawImageTransformed (image, juce::AffineTransform::scale (getWidth() / static_cast<float> (image.getWidth()),
                                                                 getHeight() / static_cast<float> (image.getHeight())));
}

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

void CorvaneProfilerAudioProcessorEditor::layoutComponents()
{
    auto* helper = getResizeHelper();
    if (helper == nullptr)
        return;
    helper->setScaledBoundsStretched (&footer, 200, 739);
    for (auto* browser : { &packBrowser, &traceBrowser, &userPresetBrowser, &favouritesBrowser })
        helper->setScaledBoundsStretched (browser, mainAreaX, mainAreaTop);
    helper->setScaledBoundsStretched (&sidebar, 0, 85);
    helper->setScaledBoundsStretched (&presetInfo, 185, 22);
    placeScaled (quickSearch, 652, 38, quickSearch.baseWidth, quickSearch.baseHeight);
    placeScaled (modalOverlay, 0, 0, designWidth, designHeight);
    placeScaled (assistantPopup, (designWidth - 900) / 2, (designHeight - 720) / 2, 900, 720);
    const int top = isAnyBrowserVisible() ? mainAreaTopBelowBrowser : mainAreaTop;
    for (auto* panel : std::initializer_list<juce::Component*> { &tunerView, &stompsView, &amplifierView, &postEqView,
                                                                 &effectsView, &midiSettingsView, &mainViewport })
        helper->setScaledBoundsStretched (panel, mainAreaX, top);
    helper->setScaledBoundsStretched (&neuralTracer, mainAreaX, mainAreaTop);
    placeScaled (libraryTabs, mainAreaX, mainAreaTop, 1092, 640);
    placeScaled (discoverWindow, mainAreaX, mainAreaTop, 1092, 640);
    softwareUpdateView.setCentrePosition (getWidth() / 2, getHeight() / 2);
    resizableCorner.setBounds (getWidth() - 16, getHeight() - 16, 16, 16);
}

void CorvaneProfilerAudioProcessorEditor::refresh()
{
    for (auto* panel : std::initializer_list<Norvex::juce_ext::AudioApplicationEditor*> {
             &tunerView, &stompsView, &amplifierView, &postEqView, &effectsView })
        panel->relayTick (false);
    for (auto* browser : { &packBrowser, &traceBrowser, &userPresetBrowser, &favouritesBrowser })
        browser->relayTick (true);
    for (auto* view : std::initializer_list<Norvex::juce_ext::AudioApplicationEditor*> { &sidebar, &presetInfo, &footer,
                                                                                         &neuralTracer })
        view->relayTick (false);

    if (! neuralTracer.isVisible() && processor.tracerOpen)
        processor.tracerOpen = false;
    const bool covered = neuralTracer.isVisible() || libraryTabs.isVisible();
    if (footer.mainAreaCovered != covered)
        footer.mainAreaCovered = covered;
    storeScale();
}

double CorvaneProfilerAudioProcessorEditor::readStoredScale() const
{
    // A session without the value (or with another kind) reads as not a number: the default.
    const auto& stored = processor.getSessionMetadata (guiScalingFactorKey);
    return stored.isNumber() ? stored.getDouble() : std::numeric_limits<double>::quiet_NaN();
}

void CorvaneProfilerAudioProcessorEditor::storeScale()
{
    const double scale = getWidth() / static_cast<double> (designWidth);
    const double stored = readStoredScale();
    if (std::isnan (stored) || stored != scale)
        processor.setSessionMetadata (guiScalingFactorKey, Norvex::Variant (scale));
}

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

void CorvaneProfilerAudioProcessorEditor::showMainView (int view)
{
    auto* panel = mainPanel (view);
    if (panel == nullptr)
        return;
    mainView = view;
    mainViewport.setViewedComponent (panel, false);
    updateMainAreaLayout();
}

bool CorvaneProfilerAudioProcessorEditor::isAnyBrowserVisible() const
{
    return packBrowser.isVisible() || traceBrowser.isVisible() || userPresetBrowser.isVisible()
           || favouritesBrowser.isVisible();
}

void CorvaneProfilerAudioProcessorEditor::updateMainAreaLayout()
{
    const bool narrowed = isAnyBrowserVisible();
    const int height = narrowed ? browserHeight : mainAreaHeight;
    if (auto* helper = getResizeHelper())
        for (auto* child : std::initializer_list<juce::Component*> { &mainViewport, &tunerView, &postEqView })
            helper->setDesignSize (child, mainAreaWidth, height);
    tunerView.compactLayout = narrowed;
    postEqView.compactLayout = narrowed;
    layoutComponents();
}

void CorvaneProfilerAudioProcessorEditor::showBrowser (EditorPanel& browser, bool show)
{
    if (show)
        for (auto* other : { &packBrowser, &traceBrowser, &userPresetBrowser, &favouritesBrowser })
            if (other != &browser)
                other->setVisible (false);
    browser.setVisible (show);
    updateMainAreaLayout();
}

void CorvaneProfilerAudioProcessorEditor::showPackBrowser (bool show)
{
    showBrowser (packBrowser, show);
}

void CorvaneProfilerAudioProcessorEditor::showNeuralTraceBrowser (bool show, int mode, bool)
{
    traceBrowserMode = mode;
    showBrowser (traceBrowser, show);
}

void CorvaneProfilerAudioProcessorEditor::showUserPresetBrowser (bool show, bool)
{
    showBrowser (userPresetBrowser, show);
}

void CorvaneProfilerAudioProcessorEditor::showFavouritesBrowser (bool show)
{
    showBrowser (favouritesBrowser, show);
}

ProgramManagerComponent* CorvaneProfilerAudioProcessorEditor::getUserPresetsView()
{
    return nullptr;
}

BrowserInterface* CorvaneProfilerAudioProcessorEditor::getLibraryBrowser (int)
{
    return nullptr;
}

void CorvaneProfilerAudioProcessorEditor::selectInLibraryBrowser (int, const juce::String&, const juce::String&) {}

void CorvaneProfilerAudioProcessorEditor::loadNeuralTrace (const juce::String&, const juce::String&, int) {}

void CorvaneProfilerAudioProcessorEditor::openPackBrowserOnPack (const juce::String&, const juce::StringArray&)
{
    showPackBrowser (true);
}

void CorvaneProfilerAudioProcessorEditor::hidePackBrowser()
{
    packBrowser.setVisible (false);
    updateMainAreaLayout();
}

void CorvaneProfilerAudioProcessorEditor::showPackInBrowser (const std::string&)
{
    showPackBrowser (true);
}

void CorvaneProfilerAudioProcessorEditor::showAllPacksInBrowser (std::optional<std::string>)
{
    showPackBrowser (true);
    discoverWindow.setVisible (false);
}

void CorvaneProfilerAudioProcessorEditor::prepareForItemKind (int) {}

void CorvaneProfilerAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == &CorvaneLookAndFeel::getInstance())
    {
        applyColourScheme();
        repaint();
    }
}

void CorvaneProfilerAudioProcessorEditor::applyColourScheme()
{
    const juce::Colour thumb (0xff959595);
    mainViewport.getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, thumb);
    mainViewport.getHorizontalScrollBar().setColour (juce::ScrollBar::thumbColourId, thumb);
    amplifierView.applyColourScheme();
    footer.applyColourScheme();
}

// The processor's window is made here, so the processor's own folder does not depend on the editor.
juce::AudioProcessorEditor* CorvaneProfilerAudioProcessor::createEditor()
{
    auto* editor = new CorvaneProfilerAudioProcessorEditor (*this);
    editor->startTimer (CorvaneProfilerAudioProcessorEditor::timerIntervalMs);
    editorOpened = true;
    return editor;
}
