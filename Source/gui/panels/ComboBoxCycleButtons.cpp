/*
 * Steps a combo box one item back or forward when an arrow is clicked. A click reads the box's
 * item count and selected index, passes them with the stored cycle range to one of two static
 * index functions, and selects the resulting item by its id. The range starts as -1 and -1, which
 * stands for the whole list.
 */
#include "gui/panels/ComboBoxCycleButtons.h"

#include "common/images/CorvaneResourceLoader.h"
#include "gui/lookandfeel/CorvaneButtonStyles.h"
#include "gui/lookandfeel/CorvaneLookAndFeel.h"

ComboBoxCycleButtons::ComboBoxCycleButtons (juce::ComboBox& steppedBox) : box (&steppedBox)
{
    for (auto* button : { &previousButton, &nextButton })
    {
        button->setVisible (true);
        addChildComponent (*button, -1);
        button->setEdgeIndent (0);
        button->setLookAndFeel (&CorvaneAltTextButtonLookAndFeel::getInstance());
        button->setConnectedEdges (button == &previousButton ? juce::Button::ConnectedOnRight
                                                             : juce::Button::ConnectedOnLeft);
        button->addListener (this);
    }
    applyColourScheme();
}

ComboBoxCycleButtons::~ComboBoxCycleButtons()
{
    // The button members are destroyed after this body, so they let go of the listener and the
    // shared look-and-feel first.
    for (auto* button : { &nextButton, &previousButton })
    {
        button->removeListener (this);
        button->setLookAndFeel (nullptr);
    }
}

void ComboBoxCycleButtons::resized()
{
    const int half = static_cast<int> (getWidth() * 0.5);
    previousButton.setBounds (0, 0, half, getHeight());
    nextButton.setBounds (half, 0, half, getHeight());
}

int ComboBoxCycleButtons::previousIndex (int selected, int count, int first, int last)
{
    if (count < 2)
        return selected;
    // No selection (-1) counts as standing at the start: with 5 items and no range it goes to 4.
    // With a range of 2 to 4, index 2 goes to 4.
    const bool wraps = first < 0 ? selected <= 0 : selected <= first;
    if (wraps)
        return last < 0 ? count - 1 : last;
    return selected - 1;
}

int ComboBoxCycleButtons::nextIndex (int selected, int count, int first, int last)
{
    if (count < 2)
        return selected;
    // Without a last index the item count sets the end: of 5 items, index 4 wraps since 4 + 1 >=
    // 5, while -1 steps to 0.
    const bool wraps = last >= 0 ? selected >= last : selected + 1 >= count;
    if (wraps)
        return first > 0 ? first : 0;
    return selected + 1;
}

void ComboBoxCycleButtons::buttonClicked (juce::Button* button)
{
    const int count = box->getNumItems();
    if (count < 2)
        return;
    const int selected = box->getSelectedItemIndex();
    const int target = button == &previousButton ? previousIndex (selected, count, cycleFirst, cycleLast)
                                                 : nextIndex (selected, count, cycleFirst, cycleLast);
    box->setSelectedId (box->getItemId (target), juce::sendNotification);
}

void ComboBoxCycleButtons::setCycleRange (int first, int last)
{
    cycleFirst = first;
    cycleLast = last;
}

void ComboBoxCycleButtons::applyColourScheme()
{
    const bool light = CorvaneLookAndFeel::getInstance().getColourScheme() != 0;
    const auto ink = light ? juce::Colour (0xff000000) : juce::Colour (0xffffffff);
    const std::pair<juce::DrawableButton*, const char*> arrows[] = { { &previousButton, "IconArrowLeft.svg" },
                                                                     { &nextButton, "IconArrowRight.svg" } };
    for (const auto& [button, icon] : arrows)
    {
        if (auto drawable = CorvaneResourceLoader::getDrawable (icon))
        {
            // Black is the colour looked for, so the icon is loaded again on each call: one
            // already turned white would not match.
            drawable->replaceColour (juce::Colour (0xff000000), ink);
            button->setImages (drawable.get());
        }
        button->setColour (juce::ComboBox::outlineColourId,
                           juce::Colour (light ? 0xffb6b6b6 : 0xff161616).withAlpha (static_cast<juce::uint8> (0x80)));
    }
}
