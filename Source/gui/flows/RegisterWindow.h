#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The username form shown when the service does not know the signed-in account yet: Save (or Return
// in the field) ends the modal state of the window holding it with 1, Cancel (or Escape) with 0.
class RegisterWindow : public juce::Component
{
public:
    RegisterWindow();

    void resized() override;

    juce::Label title { "Join the community", "Join the community" };
    juce::Label subtitle { "Create a username for your profile", "Create a username for your profile" };
    juce::Label hint { "Use between 6-30 characters.", "Use between 6-30 characters." };
    juce::TextEditor usernameEditor;
    juce::Label info { "This appears in your Discover profile.", "This appears in your Discover profile." };
    juce::TextButton saveButton { "Save username" };
    juce::TextButton cancelButton { "Cancel" };

private:
    void endModalState (int result);
};
