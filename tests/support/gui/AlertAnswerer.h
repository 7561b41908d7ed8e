#pragma once

#include "support/MessageLoopWait.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace corvane::test
{
// Answers the foremost modal alert window as a user would: it polls on the message thread (so it
// also answers alerts shown inside a nested modal loop), remembers the alert's title and message and
// clicks the button with the given text. Start it before the action that shows the alert; `wait`
// runs the message loop until the alert was answered or the time ran out.
class AlertAnswerer : private juce::Timer
{
public:
    explicit AlertAnswerer (juce::String buttonText, std::function<void (juce::AlertWindow&)> beforeAnswer = {})
        : button (std::move (buttonText)), prepare (std::move (beforeAnswer))
    {
        startTimer (5);
    }
    ~AlertAnswerer() override { stopTimer(); }

    // True when an alert was answered within the time; it has then left its modal state as well.
    bool wait (int milliseconds = 30000)
    {
        runMessageLoopUntil (
            [this] { return answered && (answeredAlert == nullptr || ! answeredAlert->isCurrentlyModal (false)); },
            std::chrono::milliseconds (milliseconds));
        return answered;
    }

    // The foremost modal alert, or null.
    static juce::AlertWindow* findAlert()
    {
        auto* manager = juce::ModalComponentManager::getInstance();
        for (int i = 0; i < manager->getNumModalComponents(); ++i)
            if (auto* alert = dynamic_cast<juce::AlertWindow*> (manager->getModalComponent (i)))
                return alert;
        return nullptr;
    }

    // The alert's message: its accessible description is "<title>. <message>".
    static juce::String messageOf (const juce::AlertWindow& alert)
    {
        return alert.getDescription().fromFirstOccurrenceOf (alert.getName() + ". ", false, false);
    }

    bool answered = false;
    juce::String title;
    juce::String message;

private:
    void timerCallback() override
    {
        auto* alert = findAlert();
        if (alert == nullptr || answered)
            return;
        for (int i = 0; i < alert->getNumChildComponents(); ++i)
        {
            auto* candidate = dynamic_cast<juce::Button*> (alert->getChildComponent (i));
            if (candidate == nullptr || candidate->getButtonText() != button)
                continue;
            stopTimer();
            answered = true;
            answeredAlert = alert;
            title = alert->getName();
            message = messageOf (*alert);
            if (prepare)
                prepare (*alert);
            candidate->triggerClick();
            return;
        }
    }

    juce::String button;
    // Watched so that `wait` returns once the answered alert has closed (the click arrives as a message).
    juce::Component::SafePointer<juce::AlertWindow> answeredAlert;
    std::function<void (juce::AlertWindow&)> prepare;
};
} // namespace corvane::test
