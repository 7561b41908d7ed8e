#include "gui/dialogs/Alerts.h"
#include "gui/lookandfeel/TavrelLookAndFeel.h"
#include "online/client/UrlRequest.h"
#include "support/MessageLoopWait.h"
#include "support/RawServer.h"
#include "support/TeardownWatch.h"
#include "support/gui/PeerMouse.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <utility>

namespace
{
using corvane::test::PeerMouseWindow;

struct Destructions
{
    int callbacks = 0;
    int components = 0;
    int calls = 0;
};

// A callback and a component that count their calls and destructions.
struct CountingCallback : juce::ModalComponentManager::Callback
{
    explicit CountingCallback (Destructions& d) : counts (d) {}
    ~CountingCallback() override { ++counts.callbacks; }
    void modalStateFinished (int) override { ++counts.calls; }
    Destructions& counts;
};

struct CountingComponent : juce::Component
{
    explicit CountingComponent (Destructions& d) : counts (d) {}
    ~CountingComponent() override { ++counts.components; }
    Destructions& counts;
};

struct AlertParent : ::testing::Test
{
    PeerMouseWindow window { { 100, 100, 600, 400 } };

    // Runs the message loop until the condition holds or the time is up.
    static bool waitFor (const std::function<bool()>& condition, int milliseconds = 30000)
    {
        return corvane::test::runMessageLoopUntil (condition, std::chrono::milliseconds (milliseconds));
    }
};

void pressEscape (juce::Component& target)
{
    if (auto* peer = target.getPeer())
        peer->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey));
}
} // namespace

TEST_F (AlertParent, AlertsLiveInsideTheirParent)
{
    juce::LookAndFeel_V4 parentStyle;
    window.setLookAndFeel (&parentStyle);
    std::unique_ptr<juce::AlertWindow> alert (
        AlertManager::createAlertWindow (juce::MessageBoxIconType::NoIcon, "Title", "Message", &window, nullptr));
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getParentComponent(), &window);
    EXPECT_FALSE (alert->isVisible());
    EXPECT_EQ (&alert->getLookAndFeel(), &parentStyle);
    EXPECT_TRUE (alert->isAlwaysOnTop());
    EXPECT_FALSE (alert->isOpaque());
    alert.reset();
    window.setLookAndFeel (nullptr);

    std::unique_ptr<juce::AlertWindow> styled (AlertManager::createAlertWindow (
        juce::MessageBoxIconType::NoIcon, "Title", {}, &window, &PopupAlertsLookAndFeel::getInstance()));
    EXPECT_EQ (&styled->getLookAndFeel(), &PopupAlertsLookAndFeel::getInstance());

    EXPECT_EQ (AlertManager::createAlertWindow (juce::MessageBoxIconType::NoIcon, "Title", {}, nullptr, nullptr),
               nullptr);
}

TEST_F (AlertParent, ShownAlertsGrowCentreAndSettleTheirWindow)
{
    for (const bool keep : { false, true })
    {
        Destructions counts;
        auto* alert =
            AlertManager::createAlertWindow (juce::MessageBoxIconType::NoIcon, "Title", "Message", &window, nullptr);
        alert->setSize (300, 120);
        AlertManager::showAlert (alert, new CountingCallback (counts), keep, new CountingComponent (counts), 8);
        EXPECT_EQ (alert->getBounds(), juce::Rectangle<int> (150, 136, 300, 128));
        EXPECT_TRUE (alert->isCurrentlyModal());

        juce::Component::SafePointer<juce::AlertWindow> watched (alert);
        alert->exitModalState (7);
        ASSERT_TRUE (waitFor ([&] { return counts.callbacks == 1; }));
        EXPECT_EQ (counts.calls, 1);
        EXPECT_EQ (counts.components, 1);
        if (keep)
        {
            ASSERT_NE (watched.getComponent(), nullptr);
            EXPECT_EQ (watched->getParentComponent(), nullptr);
            delete watched.getComponent();
        }
        else
        {
            EXPECT_TRUE (waitFor ([&] { return watched == nullptr; }));
        }
    }
}

TEST_F (AlertParent, AParentDeletedWhileOpenNeverHearsTheResult)
{
    Destructions counts;
    auto parent = std::make_unique<juce::Component>();
    window.addAndMakeVisible (*parent);
    parent->setBounds (0, 0, 600, 400);
    auto* alert = AlertManager::createAlertWindow (juce::MessageBoxIconType::WarningIcon, "Title", "Message",
                                                   parent.get(), nullptr);
    AlertManager::showAlert (alert, new CountingCallback (counts), false, new CountingComponent (counts), 8);
    parent.reset();
    ASSERT_TRUE (waitFor ([&] { return counts.callbacks == 1; }));
    EXPECT_EQ (counts.calls, 0);
    EXPECT_EQ (counts.components, 1);

    // No window at all: the callback and the component go at once.
    AlertManager::showAlert (nullptr, new CountingCallback (counts), false, new CountingComponent (counts), 8);
    EXPECT_EQ (counts.callbacks, 2);
    EXPECT_EQ (counts.components, 2);
}

namespace
{
// A busy window's job and what the test can see of it from the message thread. The job runs until
// the test lets it return (or, at the latest, until the test ends): what the window does meanwhile
// depends on no timing. The job's thread keeps what it touches alive itself.
struct Job
{
    std::shared_ptr<int> token = std::make_shared<int> (0);
    std::weak_ptr<int> alive = token;
    std::shared_ptr<std::atomic<bool>> done = std::make_shared<std::atomic<bool>> (false);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    bool letGo = false;

    ~Job() { letReturn(); }

    bool finished() const { return done->load(); }

    // Lets a held job return.
    void letReturn()
    {
        if (! std::exchange (letGo, true))
            release.set_value();
    }

    // Waits until the test lets it return (a minute at most), then ends, throwing if asked.
    std::function<void()> held (bool throws = false)
    {
        return [keep = token, ended = done, go = released, throws]
        {
            go.wait_for (std::chrono::seconds (60));
            *ended = true;
            if (throws)
                throw std::runtime_error ("unreachable service");
        };
    }
};

juce::Component::SafePointer<juce::AlertWindow> launchBusyWindow (Job& job, std::function<void()> work,
                                                                  juce::Component* parent)
{
    auto* busy = new MyThreadWithProgressWindowSelfDestruct ("Loading", std::move (work), parent);
    job.token.reset();
    juce::Component::SafePointer<juce::AlertWindow> alert (busy->alertWindow.get());
    // As every creator does.
    busy->startThread();
    busy->startTimer (100);
    AlertManager::showAlert (busy->alertWindow.get(), nullptr, true, nullptr, 4);
    return alert;
}
} // namespace

// Deleted while its job waits on a server that accepts and never answers (as when the host goes
// first): the thread is asked to exit, which cancels the request, and is waited for, never killed.
TEST_F (AlertParent, ABusyWindowDeletedDuringARequestThatNeverGetsAnAnswerCancelsIt)
{
    corvane::test::ThreadKillLog log;
    corvane::test::RawServer silent ("");
    auto failure = std::make_shared<std::atomic<int>> (-1);
    auto* busy = new MyThreadWithProgressWindowSelfDestruct (
        "Loading",
        [url = silent.url ("/"), failure]
        {
            const auto response = TavrelClient::performHttp (TavrelClient::makeHttpRequest (
                juce::URL (url), juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress)));
            *failure = static_cast<int> (response.failure);
        },
        &window);
    busy->startThread();
    ASSERT_TRUE (waitFor ([&] { return silent.requestsReceived() == 1; }));
    EXPECT_TRUE (corvane::test::returnsWithin ([&] { delete busy; }, corvane::test::teardownBound));
    EXPECT_EQ (failure->load(), static_cast<int> (TavrelClient::HttpFailure::cancelled));
    EXPECT_FALSE (log.sawKill());
}

TEST_F (AlertParent, BusyWindowStaysUntilTheJobReturnsThenGoes)
{
    Job job;
    auto alert = launchBusyWindow (job, job.held(), &window);
    ASSERT_NE (alert, nullptr);
    PeerMouseWindow::pump (50);
    EXPECT_TRUE (alert->isCurrentlyModal());
    EXPECT_EQ (alert->getNumButtons(), 0);
    pressEscape (*alert);
    window.click (alert->getBounds().getCentre().toFloat());
    window.click ({ 5.0f, 5.0f });
    PeerMouseWindow::pump (20);
    EXPECT_NE (alert, nullptr);
    EXPECT_FALSE (job.finished());

    job.letReturn();
    ASSERT_TRUE (waitFor ([&] { return alert == nullptr; }));
    EXPECT_TRUE (job.finished());
    // The window's owner goes at one of its 100 ms timer's next ticks (a loaded machine may delay them).
    const auto closed = juce::Time::getMillisecondCounter();
    ASSERT_TRUE (waitFor ([&] { return job.alive.expired(); }));
    EXPECT_LE (juce::Time::getMillisecondCounter() - closed, 5000u);
}

TEST_F (AlertParent, EmptyAndThrowingJobsCloseTheWindowToo)
{
    for (const bool throws : { false, true })
    {
        Job job;
        job.letReturn();
        auto alert = launchBusyWindow (job, throws ? job.held (true) : std::function<void()> {}, &window);
        EXPECT_TRUE (waitFor ([&] { return alert == nullptr; })) << throws;
        EXPECT_TRUE (waitFor ([&] { return job.alive.expired(); })) << throws;
    }
}

TEST_F (AlertParent, BusyWindowOutlivesItsParent)
{
    Job job;
    auto parent = std::make_unique<juce::Component>();
    window.addAndMakeVisible (*parent);
    parent->setBounds (0, 0, 600, 400);
    auto alert = launchBusyWindow (job, job.held(), parent.get());
    PeerMouseWindow::pump (30);
    parent.reset();
    EXPECT_FALSE (job.finished());
    job.letReturn();
    ASSERT_TRUE (waitFor ([&] { return job.alive.expired(); }));
    EXPECT_TRUE (job.finished());
    EXPECT_EQ (alert, nullptr);
}

TEST (MidiLearnPrompt, EndsWithOneWhenCancelledAndZeroWhenBound)
{
    MidiLearnAlertWindow prompt;
    EXPECT_EQ (prompt.getName(), "MIDI Learn");
    ASSERT_EQ (prompt.getNumButtons(), 1);
    juce::TextButton* cancel = nullptr;
    for (auto* child : prompt.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            cancel = button;
    ASSERT_NE (cancel, nullptr);
    EXPECT_EQ (cancel->getButtonText(), "Cancel");

    const std::pair<const char*, std::function<void()>> endings[] = {
        { "cancel", [cancel] { cancel->triggerClick(); } },
        { "escape", [&prompt] { pressEscape (prompt); } },
        // What JUCE calls for input to any other window while the prompt is modal.
        { "input elsewhere", [&prompt] { prompt.inputAttemptWhenModal(); } },
    };
    // Each loop ends by the action under test, or after three seconds with 99 so that a missed
    // action fails instead of hanging.
    const auto runEndedBy = [&prompt] (std::function<void()> action)
    {
        juce::Component::SafePointer<juce::Component> watched (&prompt);
        juce::Timer::callAfterDelay (150, std::move (action));
        juce::Timer::callAfterDelay (3000,
                                     [watched]
                                     {
                                         if (watched != nullptr && watched->isCurrentlyModal())
                                             watched->exitModalState (99);
                                     });
        const int result = prompt.runModalLoop();
        prompt.setVisible (false);
        PeerMouseWindow::pump (50);
        return result;
    };
    for (const auto& [name, ending] : endings)
        EXPECT_EQ (runEndedBy (ending), 1) << name;
    EXPECT_EQ (runEndedBy ([&prompt] { prompt.exitModalState (0); }), 0);
}

TEST_F (AlertParent, DialogHolderKeepsTheOpenDialog)
{
    juce::Component content;
    content.setSize (200, 100);
    DialogWindowHolder holder;
    holder.showDialog ("Input Level Listener", &content, &window, juce::Colours::black, true, false, false, true);
    auto* dialog = holder.getDialog();
    ASSERT_NE (dialog, nullptr);
    PeerMouseWindow::pump (50);
    EXPECT_TRUE (dialog->isUsingNativeTitleBar());
    EXPECT_FALSE (dialog->isResizable());
    EXPECT_EQ (dialog->getContentComponent(), &content);
    const auto offset = dialog->getScreenBounds().getCentre() - window.getScreenBounds().getCentre();
    EXPECT_LE (std::abs (offset.x), 2);
    // Centred across; the window manager may move a framed window down by its title bar and more.
    EXPECT_LE (std::abs (offset.y), 60);

    PeerMouseWindow::pump (50);
    pressEscape (*dialog);
    ASSERT_TRUE (waitFor ([&] { return holder.getDialog() == nullptr; }));

    holder.showDialog ("Input Level Listener", &content, &window, juce::Colours::black, true, false, false, true);
    EXPECT_NE (holder.getDialog(), nullptr);
    PeerMouseWindow::pump (100);

    // A holder destroyed while its dialog is open deletes the dialog, not the content.
    auto ownContent = std::make_unique<juce::Component>();
    ownContent->setSize (200, 100);
    juce::Component::SafePointer<juce::Component> contentAlive (ownContent.get());
    juce::Component::SafePointer<juce::DialogWindow> open;
    {
        DialogWindowHolder shortLived;
        shortLived.showDialog ("Transpose Settings", ownContent.get(), &window, juce::Colours::black, true, false,
                               false, true);
        open = shortLived.getDialog();
        ASSERT_NE (open, nullptr);
        // Lets the window manager finish framing the window before it goes.
        PeerMouseWindow::pump (100);
    }
    EXPECT_EQ (open, nullptr);
    EXPECT_NE (contentAlive, nullptr);
    EXPECT_EQ (ownContent->getParentComponent(), nullptr);
}
