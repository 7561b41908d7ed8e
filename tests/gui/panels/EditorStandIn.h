#pragma once

#include "PanelFixture.h"
#include "PanelMenus.h"
#include "gui/LibraryEditorInterface.h"
#include "gui/panels/CabinetMicPad.h"

namespace corvane::test
{
// The plug-in's editor as the panels reach it through the processor: it records the browser calls.
struct RecordingPluginEditor : juce::AudioProcessorEditor, LibraryEditorInterface
{
    explicit RecordingPluginEditor (juce::AudioProcessor& owner) : juce::AudioProcessorEditor (owner) {}

    void showUserPresetBrowser (bool, bool) override {}
    ProgramManagerComponent* getUserPresetsView() override { return nullptr; }
    BrowserInterface* getLibraryBrowser (int) override { return nullptr; }
    void selectInLibraryBrowser (int, const juce::String&, const juce::String&) override {}
    void showFavouritesBrowser (bool) override {}
    void showNeuralTraceBrowser (bool show, int mode, bool reset) override
    {
        calls.add (juce::String ("traces ") + (show ? "show " : "hide ") + juce::String (mode)
                   + (reset ? " reset" : ""));
    }
    void showTraceById (const juce::String& traceUuid) override { calls.add ("trace id " + traceUuid); }
    void loadNeuralTrace (const juce::String&, const juce::String&, int) override {}
    void openPackBrowserOnPack (const juce::String&, const juce::StringArray&) override {}
    void refreshAfterProgramChange() override {}
    void hideLibraryTabs() override {}
    void showPackBrowser (bool) override {}
    void showLibraryTabs() override {}
    void showNeuralTracerOnTraces (int, const juce::Array<juce::int64>&) override {}

    juce::StringArray calls;
};

// The plug-in's processor whose editor is the recording one.
struct ProcessorWithRecordingEditor : CorvaneProfilerAudioProcessor
{
    juce::AudioProcessorEditor* createEditor() override { return new RecordingPluginEditor (*this); }
};

// A cabinet view at its design size in a window large enough for all of it, its menus recorded.
template <typename View, typename ProcessorType = CorvaneProfilerAudioProcessor>
class CabinetViewFixture : public PanelFixtureOn<ProcessorType>
{
protected:
    static constexpr int leftButton = juce::ModifierKeys::leftButtonModifier;
    static constexpr int rightButton = juce::ModifierKeys::rightButtonModifier;

    std::vector<ShownMenu> menus;
    View* view = nullptr;

    void SetUp() override
    {
        PanelFixtureOn<ProcessorType>::SetUp();
        this->window->setSize (1100, 660);
        auto created = std::make_unique<View> (this->processor);
        view = created.get();
        view->showMenu = recordMenusInto (menus);
        this->panel = std::move (created);
        this->window->addAndMakeVisible (*this->panel);
        this->panel->setTopLeftPosition (0, 0);
        PeerMouseWindow::pump (10);
    }

    // Where a child shows (its centre through its transform), in the view's pixels.
    static juce::Point<float> drawnCentre (juce::Component& child)
    {
        return child.getBounds().toFloat().getCentre().transformedBy (child.getTransform());
    }
    // Centres land within a pixel of the design point: the scaled child's position is whole pixels.
    static ::testing::AssertionResult showsAt (juce::Component& child, int x, int y)
    {
        const auto centre = drawnCentre (child);
        if (std::abs (centre.x - (float) x) <= 1.0f && std::abs (centre.y - (float) y) <= 1.0f)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "centre " << centre.x << ", " << centre.y;
    }
    // A press on `from`, moves through `steps` points to `to`, the release there, then a tick.
    void drag (juce::Point<float> from, juce::Point<float> to, int button = leftButton, int keys = 0, int steps = 3)
    {
        this->window->time += 1000;
        this->window->press (from, button, keys);
        for (int i = 1; i <= steps; ++i)
            this->window->move (from + (to - from) * ((float) i / (float) steps), juce::ModifierKeys (button | keys));
        this->window->release (to, keys);
        this->tick();
    }
    void doubleClick (juce::Point<float> at)
    {
        this->window->time += 1000;
        this->window->click (at);
        this->window->click (at);
        this->tick();
    }
};
} // namespace corvane::test
