/*
 * Builds alerts as hidden children of a component, shows them modally without blocking and settles
 * what belongs to them when they end. createAlertWindow makes the window; showAlert moves the
 * callback and the owned component into a completion shared with the modal callback. The busy
 * alert uses the same two calls but keeps its window, which the worker deletes under the message
 * manager lock before a timer deletes the whole object. The dialog holder instead follows a window
 * that deletes itself, through a weak pointer to the holder.
 */
#include "gui/dialogs/Alerts.h"

#include "framework/core/Log.h"
#include "gui/lookandfeel/TavrelLookAndFeel.h"

#include <exception>

juce::AlertWindow* AlertManager::createAlertWindow (juce::MessageBoxIconType icon, const juce::String& title,
                                                    const juce::String& message, juce::Component* parent,
                                                    juce::LookAndFeel* lookAndFeel)
{
    if (parent == nullptr)
        return nullptr;
    auto* topmost = parent;
    while (topmost->getParentComponent() != nullptr)
        topmost = topmost->getParentComponent();

    auto* window = new juce::AlertWindow (title, message, icon, topmost);
    // Added hidden: enterModalState makes it visible, after showAlert has sized and centred it.
    parent->addChildComponent (window, -1);
    // The window only refers to its look-and-feel, so the one passed in must outlive the window.
    window->setLookAndFeel (lookAndFeel != nullptr ? lookAndFeel : &parent->getLookAndFeel());
    window->setDropShadowEnabled (true);
    window->setAlwaysOnTop (true);
    window->setOpaque (false);
    return window;
}

namespace
{
// What the alert settles when its modal state ends.
struct AlertCompletion
{
    std::unique_ptr<juce::ModalComponentManager::Callback> callback;
    std::unique_ptr<juce::Component> ownedComponent;
    juce::WeakReference<juce::Component> parent;
    bool keepWindow = false;
    juce::AlertWindow* window = nullptr;
    bool hadParent = false;

    void finish (int result)
    {
        // Without a living parent the callback is deleted uncalled, so code that refers to a
        // closed editor does not run.
        if (auto* living = parent.get(); hadParent && living != nullptr)
        {
            if (callback != nullptr)
                callback->modalStateFinished (result);
            // The window pointer is only compared with the parent's children here. After a busy
            // alert the worker has normally deleted the window already, and then no index is
            // found.
            if (keepWindow)
                if (const int index = living->getIndexOfChildComponent (window); index >= 0)
                    living->removeChildComponent (index);
        }
        // Deleted after the callback has run, so the callback can still use the owned component.
        ownedComponent.reset();
        callback.reset();
    }
};
} // namespace

void AlertManager::showAlert (juce::AlertWindow* window, juce::ModalComponentManager::Callback* callback,
                              bool keepWindow, juce::Component* ownedComponent, int extraHeight)
{
    // Ownership is taken before the null check, so the early return frees both objects. The
    // completion is shared because a std::function must be copyable, while its unique pointers are
    // not.
    auto completion = std::make_shared<AlertCompletion>();
    completion->callback.reset (callback);
    completion->ownedComponent.reset (ownedComponent);
    if (window == nullptr)
        return;

    window->setBounds (window->getX(), window->getY(), window->getWidth(), window->getHeight() + extraHeight);
    auto* parent = window->getParentComponent();
    window->centreAroundComponent (parent, window->getWidth(), window->getHeight());
    completion->parent = parent;
    completion->hadParent = parent != nullptr;
    completion->keepWindow = keepWindow;
    completion->window = window;
    // The last argument lets JUCE delete the window when it is dismissed, unless the caller keeps
    // it.
    window->enterModalState (
        true, juce::ModalCallbackFunction::create ([completion] (int result) { completion->finish (result); }),
        ! keepWindow);
}

void AlertManager::showPopupMessage (juce::MessageBoxIconType icon, const juce::String& title,
                                     const juce::String& message, juce::Component* parent,
                                     const juce::String& buttonText, std::function<void (int)> onResult)
{
    auto* window = createAlertWindow (icon, title, message, parent, &PopupAlertsLookAndFeel::getInstance());
    if (window == nullptr)
        return;
    window->addButton (buttonText, 0, juce::KeyPress (juce::KeyPress::escapeKey),
                       juce::KeyPress (juce::KeyPress::returnKey));
    // An empty onResult becomes a null callback, which finish skips.
    showAlert (window, onResult ? juce::ModalCallbackFunction::create (std::move (onResult)) : nullptr, false, nullptr,
               8);
}

MyThreadWithProgressWindowSelfDestruct::MyThreadWithProgressWindowSelfDestruct (const juce::String& title,
                                                                                std::function<void()> jobToRun,
                                                                                juce::Component* parent)
    : juce::Thread ("MyThreadWithProgressWindowSelfDestruct"), job (std::move (jobToRun))
{
    alertWindow.reset (AlertManager::createAlertWindow (juce::MessageBoxIconType::NoIcon, title, {}, parent,
                                                        &PopupAlertsLookAndFeel::getInstance()));
    // The bar reads the progress member by reference. It stays at -1, outside 0 to 1, which JUCE
    // draws as a busy animation instead of a fraction.
    progressBar = std::make_unique<juce::ProgressBar> (progress);
    progressBar->setSize (30, 30);
    progressBar->setPercentageDisplay (false);
    // Without a parent there is no window to show, but the object stays usable and the job still
    // runs.
    if (alertWindow == nullptr)
        return;
    alertWindow->setEscapeKeyCancels (false);
    alertWindow->addCustomComponent (progressBar.get());
    // Only the horizontal position changes: in a window 400 wide a bar at y 60 gets its centre at
    // 200, 75, so its top stays at 60.
    progressBar->setCentrePosition (static_cast<int> (alertWindow->getWidth() * 0.5),
                                    progressBar->getY() + progressBar->getHeight() / 2);
}

void MyThreadWithProgressWindowSelfDestruct::launch (const juce::String& title, std::function<void()> job,
                                                     juce::Component* parent)
{
    auto* thread = new MyThreadWithProgressWindowSelfDestruct (title, std::move (job), parent);
    // Even a job that returns at once cannot remove the window before showAlert is done: the
    // worker needs the message manager lock and the timer needs the message loop, and both wait
    // for this call to return.
    thread->startThread();
    thread->startTimer (100);
    AlertManager::showAlert (thread->alertWindow.get(), nullptr, true, nullptr, 4);
}

MyThreadWithProgressWindowSelfDestruct::~MyThreadWithProgressWindowSelfDestruct()
{
    // Asked to exit (its requests are cancelled) and waited for, never killed.
    stopThread (-1);
    job = nullptr;
    // The window (if the worker could not remove it) goes before the bar it lists.
    alertWindow.reset();
    progressBar.reset();
}

void MyThreadWithProgressWindowSelfDestruct::run()
{
    // An exception leaving a thread would end the host: report it and close the window as usual.
    try
    {
        if (job)
            job();
    }
    catch (const std::exception& error)
    {
        Norvex::writeLogLine (Norvex::String ("Background job failed: ") + error.what());
    }
    catch (...)
    {
        Norvex::writeLogLine (Norvex::String ("Background job failed"));
    }
    // Without the lock (the message loop has stopped) the destructor removes the window instead.
    const juce::MessageManagerLock lock (this);
    // The lock was given this thread, so a request to exit ends the wait for it. Otherwise the
    // destructor, waiting on the message thread for this thread, and the worker, waiting for the
    // lock, would block each other.
    if (lock.lockWasGained())
        alertWindow.reset();
}

void MyThreadWithProgressWindowSelfDestruct::timerCallback()
{
    // The thread counts as running until run has returned, so the window step is over before the
    // object goes.
    if (isThreadRunning())
        return;
    stopTimer();
    // No member may be used after this.
    delete this;
}

MidiLearnAlertWindow::MidiLearnAlertWindow()
    : juce::AlertWindow ("MIDI Learn", "Press or move the MIDI control to bind to this feature",
                         juce::MessageBoxIconType::NoIcon, nullptr)
{
    addButton ("Cancel", 1, juce::KeyPress (juce::KeyPress::escapeKey));
    setEscapeKeyCancels (true);
    toFront (true);
    setAlwaysOnTop (true);
}

void MidiLearnAlertWindow::inputAttemptWhenModal()
{
    // Gives the same result as the Cancel button, so the modal loop's caller has one value to
    // test.
    exitModalState (1);
}

// The shared pointer holds the holder's address, not ownership of it. Callbacks keep weak
// pointers, so clearing this one tells them that the holder is gone.
DialogWindowHolder::DialogWindowHolder() : self (std::make_shared<DialogWindowHolder*> (this)) {}

DialogWindowHolder::~DialogWindowHolder()
{
    // Cleared before the dialog is deleted, so a modal callback that runs from here on cannot lock
    // it.
    self.reset();
    delete dialog;
}

void DialogWindowHolder::showDialog (const juce::String& title, juce::Component* content, juce::Component* centreAround,
                                     juce::Colour background, bool escapeKeyCloses, bool resizable, bool cornerResizer,
                                     bool nativeTitleBar)
{
    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = title;
    options.dialogBackgroundColour = background;
    options.content.setNonOwned (content);
    options.componentToCentreAround = centreAround;
    options.escapeKeyTriggersCloseButton = escapeKeyCloses;
    options.resizable = resizable;
    options.useBottomRightCornerResizer = cornerResizer;
    options.useNativeTitleBar = nativeTitleBar;

    auto* opened = options.launchAsync();
    // The old dialog goes only after the new one exists, so their addresses differ. The old one's
    // late callback then fails its comparison with the current dialog and does not clear the new
    // pointer.
    delete dialog;
    dialog = opened;
    if (opened == nullptr)
        return;
    std::weak_ptr<DialogWindowHolder*> holder = self;
    juce::ModalComponentManager::getInstance()->attachCallback (
        opened, juce::ModalCallbackFunction::create (
                    [holder, opened] (int)
                    {
                        // The dialog deletes itself; the holder only forgets it.
                        if (const auto alive = holder.lock(); alive != nullptr && (*alive)->dialog == opened)
                            (*alive)->dialog = nullptr;
                    }));
}
