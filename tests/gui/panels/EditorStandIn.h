#pragma once

#include "PanelFixture.h"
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

// A popup menu a panel asked to show: its items, its options and what choosing an item does.
struct ShownMenu
{
    juce::PopupMenu menu;
    juce::PopupMenu::Options options;
    std::function<void (int)> choose;
};

// Records the menus a panel shows in place of showing them.
inline CabinetMicPad::MenuPresenter recordMenusInto (std::vector<ShownMenu>& shown)
{
    return [&shown] (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options,
                     std::function<void (int)> done) {
        shown.push_back ({ menu, options, std::move (done) });
    };
}

// The items of a menu: (id, text, enabled), separators with id 0 and no text.
struct MenuItemView
{
    int id;
    juce::String text;
    bool enabled;
    bool operator== (const MenuItemView&) const = default;
};
inline std::vector<MenuItemView> itemsOf (const juce::PopupMenu& menu)
{
    std::vector<MenuItemView> items;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        items.push_back ({ item.isSeparator ? 0 : item.itemID, item.text, item.isEnabled });
    }
    return items;
}

// Answers the next modal alert box with that button (1 OK, 0 Cancel) once it is shown, recording
// its title and buttons; gives up after a few hundred message-loop turns.
struct AlertAnswer
{
    juce::String title;
    int buttons = 0;
};
inline void answerNextAlert (int button, std::shared_ptr<AlertAnswer> seen, int turnsLeft = 500)
{
    juce::MessageManager::callAsync (
        [button, seen, turnsLeft]
        {
            auto& modals = *juce::ModalComponentManager::getInstance();
            for (int i = modals.getNumModalComponents(); --i >= 0;)
                if (auto* alert = dynamic_cast<juce::AlertWindow*> (modals.getModalComponent (i)))
                {
                    seen->title = alert->getName();
                    seen->buttons = alert->getNumButtons();
                    alert->exitModalState (button);
                    return;
                }
            if (turnsLeft > 0)
                answerNextAlert (button, seen, turnsLeft - 1);
        });
}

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
