#pragma once

#include "framework/core/Result.h"
#include "framework/juce_ext/JuceText.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Tells the user that a change to the global settings was not kept (the file could not be
// written, or another instance held it too long): the change holds in this instance only. Message
// thread. Tests replace the presenter.
struct SettingsSaveReport
{
    using Presenter = std::function<void (const juce::String& title, const juce::String& message)>;

    static Presenter& presenter()
    {
        static Presenter shown = [] (const juce::String& title, const juce::String& message)
        { juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message); };
        return shown;
    }

    // Nothing for a save that succeeded.
    static void reportIfFailed (const Norvex::Result& saved)
    {
        if (saved.wasOk())
            return;
        // The settings writer answers a failed write with "KO": the user gets what it means.
        const auto reason = saved.getMessage() == Norvex::String ("KO")
                                ? juce::String ("The settings file could not be written.")
                                : Norvex::juce_ext::toJuce (saved.getMessage());
        juce::Logger::writeToLog ("Settings not saved: " + reason);
        if (presenter())
            presenter() ("Your settings could not be saved", reason + "\nThe change holds until this instance closes.");
    }
};
