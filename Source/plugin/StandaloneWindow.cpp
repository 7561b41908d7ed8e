/*
 * Puts a question between the user and the loss of edits: closing and resetting both take its text
 * from the processor, act at once when it is empty and otherwise continue from an asynchronous
 * alert. They share one flag, so a second close or reset is ignored while a question is open. A
 * confirmed quit stops the training, saves the state and then runs the quit callback. The window
 * also shows its own Options button at the bounds of JUCE's hidden one.
 */
#include "plugin/StandaloneWindow.h"

#include "plugin/CorvaneProfilerAudioProcessor.h"

namespace
{
// Asks `question` in an alert over `window`; `onYes` runs after the first button, while the window exists.
void ask (CorvaneStandaloneWindow& window, bool& asking, const juce::String& title, const juce::String& question,
          const juce::String& yes, std::function<void (CorvaneStandaloneWindow&)> onYes)
{
    // Raised before the alert is shown, because showAsync returns at once and the answer arrives
    // in a later message.
    asking = true;
    juce::Component::SafePointer<CorvaneStandaloneWindow> self (&window);
    juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                      .withIconType (juce::MessageBoxIconType::NoIcon)
                                      .withTitle (title)
                                      .withMessage (question)
                                      .withButton (yes)
                                      .withButton ("Cancel")
                                      .withAssociatedComponent (&window),
                                  [self, &asking, onYes = std::move (onYes)] (int answer)
                                  {
                                      // The flag is a member of the window, held here by
                                      // reference, so this test has to come before the write to
                                      // it.
                                      if (self == nullptr)
                                          return;
                                      asking = false;
                                      if (answer == 1)
                                          onYes (*self);
                                  });
}
} // namespace

CorvaneStandaloneWindow::CorvaneStandaloneWindow (const juce::String& title, juce::Colour background,
                                                  juce::PropertySet* settings)
    : juce::StandaloneFilterWindow (title, background, settings, false),
      feedbackGuard (pluginHolder->getMuteInputValue())
{
    if (auto* content = getContentComponent())
        feedbackGuard.mendBanner (*content);
    // JUCE's button is found by its type and text. If none matches, the pointer stays null, the
    // replacement is never added and JUCE's menu remains in use.
    for (auto* child : getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child);
            button != nullptr && button != &optionsButton && button->getButtonText() == "Options")
            juceOptionsButton = button;
    if (juceOptionsButton != nullptr)
    {
        juceOptionsButton->setVisible (false);
        // The qualified call adds the button to the window itself, beside the title bar's buttons,
        // where ResizableWindow would steer children to its content component.
        juce::Component::addAndMakeVisible (optionsButton);
        optionsButton.setTriggeredOnMouseDown (true);
        optionsButton.onClick = [this] { showOptionsMenu(); };
        // The base constructor's layout could not reach this class's override, so the new button
        // gets its first bounds here.
        resized();
    }
    // JUCE's window set its buttons up before this class was there to keep the close button live.
    activeWindowStatusChanged();
}

CorvaneStandaloneWindow::~CorvaneStandaloneWindow() = default;

void CorvaneStandaloneWindow::resized()
{
    juce::StandaloneFilterWindow::resized();
    // Copied after the base class has laid out its own button, otherwise the bounds would be those
    // of the previous size.
    if (juceOptionsButton != nullptr)
        optionsButton.setBounds (juceOptionsButton->getBounds());
}

void CorvaneStandaloneWindow::activeWindowStatusChanged()
{
    // The base call sets the enabled state of the title bar's buttons, so it has to run before the
    // close button is enabled again.
    juce::StandaloneFilterWindow::activeWindowStatusChanged();
    if (auto* close = getCloseButton())
        close->setEnabled (true);
}

const juce::String CorvaneStandaloneWindow::tracingQuitQuestion =
    "A trace is being trained. Quitting stops the training and the trace is lost. Quit anyway?";

void CorvaneStandaloneWindow::closeButtonPressed()
{
    if (asking)
        return;
    auto* processor = dynamic_cast<CorvaneProfilerAudioProcessor*> (getAudioProcessor());
    auto question = processor != nullptr ? processor->loadedPreset.getQuitQuestion() : juce::String();
    // Training with unsaved edits gives the tracing sentence, a blank line and the edit question;
    // training without edits gives the tracing sentence alone.
    if (isTracing())
        question = tracingQuitQuestion + (question.isEmpty() ? juce::String() : "\n\n" + question);
    if (question.isEmpty())
    {
        closeNow();
        return;
    }
    ask (*this, asking, "Quit", question, "Quit",
         [] (CorvaneStandaloneWindow& window)
         {
             // Called after any confirmed question, whether or not training was running when it
             // was asked.
             window.stopTracing();
             window.closeNow();
         });
}

bool CorvaneStandaloneWindow::isTracing()
{
    auto* processor = dynamic_cast<CorvaneProfilerAudioProcessor*> (getAudioProcessor());
    if (processor == nullptr)
        return false;
    auto* session = processor->getTracingSession();
    // Either sign is enough: a live batch thread counts even while no run is marked as running.
    return session->getTrainingRun().running || session->isBatchThreadRunning();
}

void CorvaneStandaloneWindow::stopTracing()
{
    if (auto* processor = dynamic_cast<CorvaneProfilerAudioProcessor*> (getAudioProcessor()))
    {
        auto& tracing = processor->getServices().tracingManager;
        tracing.stopBatchTracing();
        tracing.trainingWrapper.run->cancel();
    }
}

void CorvaneStandaloneWindow::closeNow()
{
    // Saved first, because the callback may end the application. An empty callback is skipped, as
    // calling one would throw.
    pluginHolder->savePluginState();
    if (quit != nullptr)
        quit();
}

void CorvaneStandaloneWindow::showOptionsMenu()
{
    juce::PopupMenu menu;
    menu.addItem (audioSettingsItem, TRANS ("Audio/MIDI Settings..."));
    menu.addSeparator();
    menu.addItem (saveStateItem, TRANS ("Save current state..."));
    menu.addItem (loadStateItem, TRANS ("Load a saved state..."));
    menu.addSeparator();
    menu.addItem (resetItem, TRANS ("Reset to default state"));
    juce::Component::SafePointer<CorvaneStandaloneWindow> self (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&optionsButton),
                        [self] (int item)
                        {
                            // The menu is asynchronous too, so the window may be gone by the time
                            // an item is chosen.
                            if (self != nullptr)
                                self->chooseOption (item);
                        });
}

void CorvaneStandaloneWindow::chooseOption (int item)
{
    switch (item)
    {
        case audioSettingsItem: pluginHolder->showAudioSettingsDialog(); break;
        case saveStateItem: pluginHolder->askUserToSaveState(); break;
        case loadStateItem: pluginHolder->askUserToLoadState(); break;
        case resetItem:
        {
            if (asking)
                return;
            // The same question as before another preset replaces an edited sound.
            auto* processor = dynamic_cast<CorvaneProfilerAudioProcessor*> (getAudioProcessor());
            // With no processor of this class the question is empty and the reset goes ahead.
            const auto question = processor != nullptr ? processor->loadedPreset.getLeavingQuestion() : juce::String();
            if (question.isEmpty())
                resetNow();
            else
                ask (*this, asking, TRANS ("Reset to default state"), question, "Reset",
                     [] (CorvaneStandaloneWindow& window) { window.resetNow(); });
            break;
        }
        // A menu dismissed without a choice reports 0, which is why the items start at 1.
        default: break;
    }
}

// Both the immediate and the confirmed reset end here, so the banner is mended either way.
void CorvaneStandaloneWindow::resetNow()
{
    resetToDefaultState();
    // The window's content is new, and so is JUCE's banner in it.
    if (auto* content = getContentComponent())
        feedbackGuard.mendBanner (*content);
}
