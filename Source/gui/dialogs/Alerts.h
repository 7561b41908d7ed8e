#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// Alerts shown inside the editor: created hidden as children of a component of the editor and shown
// modally without blocking. Message thread only.
struct AlertManager
{
    // A hidden alert inside the parent, associated with the parent's topmost ancestor, in the given
    // look-and-feel or the parent's; always on top of its siblings, with a drop shadow, not opaque.
    // Null without a parent.
    static juce::AlertWindow* createAlertWindow (juce::MessageBoxIconType icon, const juce::String& title,
                                                 const juce::String& message, juce::Component* parent,
                                                 juce::LookAndFeel* lookAndFeel);

    // Grows the window by the extra height, centres it on its parent and enters its modal state.
    // The callback and the owned component (either may be null) now belong to the alert: once the
    // alert finishes, the callback gets the result only if the parent still exists, and both are
    // deleted. With keepWindow the finished window is removed from its parent and left to its owner;
    // otherwise it is deleted. A null window only deletes the callback and the owned component.
    static void showAlert (juce::AlertWindow* window, juce::ModalComponentManager::Callback* callback, bool keepWindow,
                           juce::Component* ownedComponent, int extraHeight);

    // A message in the shared popup alert style over the parent with one button (result 0, Escape
    // and Return); the callback, when given, gets the result while the parent exists. Nothing
    // without a parent.
    static void showPopupMessage (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                                  juce::Component* parent, const juce::String& buttonText,
                                  std::function<void (int)> onResult = {});
};

// Runs one blocking job on a worker thread behind a modal busy alert (the title and a spinner, no
// buttons, Escape ignored), removes the alert when the job returns and then deletes itself. Always
// made with new and never deleted by its creator, who starts the thread, starts the timer at 100 ms
// and shows the alert (no callback, keep-window set, extra height 4). The job posts its results to
// the message thread itself. A job that throws is logged; the alert still goes away.
class MyThreadWithProgressWindowSelfDestruct : public juce::Thread, public juce::Timer
{
public:
    MyThreadWithProgressWindowSelfDestruct (const juce::String& title, std::function<void()> job,
                                            juce::Component* parent);
    ~MyThreadWithProgressWindowSelfDestruct() override;

    // Makes one as its creators do (thread started, 100 ms timer, alert shown) and leaves it to
    // delete itself.
    static void launch (const juce::String& title, std::function<void()> job, juce::Component* parent);

    void run() override;
    // Deletes the object once its thread has ended.
    void timerCallback() override;

    std::unique_ptr<juce::AlertWindow> alertWindow;

private:
    double progress = -1.0;
    std::unique_ptr<juce::ProgressBar> progressBar;
    std::function<void()> job;
};

// The prompt shown while MIDI learn waits for a controller, run in a modal loop by the editor: one
// "Cancel" button (result 1, also Escape); a click on any other window while it is modal cancels it.
class MidiLearnAlertWindow : public juce::AlertWindow
{
public:
    MidiLearnAlertWindow();

    void inputAttemptWhenModal() override;
};

// Launches a dialog asynchronously around a component and keeps track of it while it is open. The
// dialog never owns its content. A dialog still open when the holder is destroyed is deleted.
class DialogWindowHolder
{
public:
    DialogWindowHolder();
    ~DialogWindowHolder();

    void showDialog (const juce::String& title, juce::Component* content, juce::Component* centreAround,
                     juce::Colour background, bool escapeKeyCloses, bool resizable, bool cornerResizer,
                     bool nativeTitleBar);

    juce::DialogWindow* getDialog() const noexcept { return dialog; }

private:
    juce::DialogWindow* dialog = nullptr;
    // Lets a dialog that finishes after the holder is gone leave it alone.
    std::shared_ptr<DialogWindowHolder*> self;

    JUCE_DECLARE_NON_COPYABLE (DialogWindowHolder)
};
