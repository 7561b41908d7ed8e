/*
 * Lays out the username form and turns its buttons and keys into a modal result. The form does not
 * check the typed name: whoever opened the window around it reads the text from usernameEditor.
 * Positions are partly scaled from the form's size and partly fixed in pixels.
 */
#include "RegisterWindow.h"

#include "gui/fonts/CorvaneFonts.h"

RegisterWindow::RegisterWindow()
{
    title.setJustificationType (juce::Justification::centred);
    subtitle.setJustificationType (juce::Justification::centred);
    hint.setJustificationType (juce::Justification::centredLeft);
    usernameEditor.setJustification (juce::Justification::centredLeft);
    usernameEditor.setTextToShowWhenEmpty ("Create username", juce::Colour (0xff656565));
    info.setJustificationType (juce::Justification::centredLeft);

    for (auto* button : { &saveButton, &cancelButton })
        button->getProperties().set ("TextButtonFontProportion", static_cast<double> (0.622f));

    for (auto* child : std::initializer_list<juce::Component*> { &title, &subtitle, &hint, &usernameEditor, &info,
                                                                 &saveButton, &cancelButton })
        addAndMakeVisible (child);

    usernameEditor.onReturnKey = [this] { endModalState (1); };
    usernameEditor.onEscapeKey = [this] { endModalState (0); };
    saveButton.onClick = [this] { endModalState (1); };
    cancelButton.onClick = [this] { endModalState (0); };
}

// The form is not modal itself; the window holding it as a direct child is, so the result goes to
// the parent. Without a parent nothing happens.
void RegisterWindow::endModalState (int result)
{
    if (auto* window = getParentComponent())
        window->exitModalState (result);
}

void RegisterWindow::resized()
{
    const float w = static_cast<float> (getWidth());
    // Close to 1 at the size the form is opened with: 350 by 340 gives 340 * 0.9587379 / 325,
    // about 1.003, so the small height truncates to 13 and the tall one to 40.
    const float k = static_cast<float> (getHeight()) * 0.9587379f / 325.0f;
    const float width = 0.884f * w;
    const float left = 0.058f * w;
    const float small = 13.0f * k;
    const float tall = 40.0f * k;
    const auto bold = [] (float height) { return CorvaneFonts::interBold (height); };

    title.setBounds (20, 5, static_cast<int> (width), static_cast<int> (small));
    title.setFont (bold (small));
    subtitle.setBounds (static_cast<int> (left), title.getBottom() + 10, static_cast<int> (width), 40);
    subtitle.setFont (bold (22.0f));
    const int buttonX = static_cast<int> (left + 0.19f * width);
    const int buttonWidth = static_cast<int> (0.62f * width);
    saveButton.setBounds (buttonX, 215, buttonWidth, static_cast<int> (tall));
    cancelButton.setBounds (buttonX, 263, buttonWidth, static_cast<int> (tall));

    // Needs the subtitle and the save button already placed. At 350 by 340, (5.5 + 215 + 40 - 28)
    // / 2 is about 116, so the field spans 116 to 156, with the hint at 101 and the info at 158.
    const double editorY =
        (5.5 * static_cast<double> (k) + saveButton.getY() + saveButton.getHeight() - subtitle.getY()) * 0.5;
    usernameEditor.setBounds (static_cast<int> (left), static_cast<int> (editorY), static_cast<int> (width),
                              static_cast<int> (tall));
    usernameEditor.applyFontToAllText (CorvaneFonts::interRegular (17.0f * k));
    hint.setBounds (static_cast<int> (left), static_cast<int> (usernameEditor.getY() - small - 1.0f),
                    static_cast<int> (width), static_cast<int> (small));
    hint.setFont (bold (small));
    info.setBounds (static_cast<int> (left), static_cast<int> (usernameEditor.getBottom() + k + 1.0f),
                    static_cast<int> (width), static_cast<int> (small));
    info.setFont (bold (small));
}
