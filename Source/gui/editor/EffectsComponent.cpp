/*
 * Builds and lays out a rack of eight pedal panels with an options icon, and turns a choice in
 * that icon's menu into a change of one host parameter. The constructor sizes the icon, enables
 * resizing and then places the children by centre points in design coordinates. A refresh hands
 * the rack's tick to the pedals in a fixed order. The menu path runs from the icon's click through
 * showOptionsMenu to the static applyOptionsChoice, which reaches the parameter through the host
 * window.
 */
#include "gui/editor/EffectsComponent.h"

#include "common/images/CorvaneResourceLoader.h"
#include "framework/juce_ext/AudioApplication.h"
#include "gui/host/EditorHost.h"
#include "gui/host/HostAdapter.h"

namespace
{
constexpr int optionsButtonSize = 16;
constexpr int menuItemDesignHeight = 22;
} // namespace

EffectsComponent::EffectsComponent (EditorHost& owner, const juce::String& componentName)
    : AudioApplicationEditor (applicationOf (owner), componentName), processor (owner),
      pedalDelay (owner, "PedalDelayComponent"), pedalReverb (owner, "PedalReverbComponent"),
      pedalChorus (owner, "PedalChorusComponent"), pedalFlanger (owner, "PedalFlangerComponent"),
      pedalPhaser (owner, "PedalPhaserComponent"), pedalTremolo (owner, "PedalTremoloComponent"),
      pedalSpaceverb (owner, "PedalSpaceverbComponent"), pedalDoubler (owner, "PedalDoublerComponent"),
      buttonOptions ("buttonOptions", juce::DrawableButton::ImageFitted)
{
    for (auto* pedal :
         std::initializer_list<juce::Component*> { &pedalDelay, &pedalReverb, &pedalChorus, &pedalFlanger, &pedalPhaser,
                                                   &pedalTremolo, &pedalSpaceverb, &pedalDoubler })
        addAndMakeVisible (pedal);
    addAndMakeVisible (buttonOptions);
    buttonOptions.setEdgeIndent (0);
    buttonOptions.setSize (optionsButtonSize, optionsButtonSize);

    // A light grey icon that turns white under the mouse.
    if (auto icon = CorvaneResourceLoader::getDrawable ("IconDropDown.svg"))
    {
        // The copy must be taken before the recolouring: replaceColour looks for black and would
        // find none in an icon already turned grey.
        auto over = icon->createCopy();
        icon->replaceColour (juce::Colour (0xff000000), juce::Colour (0xccffffff));
        over->replaceColour (juce::Colour (0xff000000), juce::Colour (0xffffffff));
        // The button keeps copies of its images, so both drawables may end with this block.
        buttonOptions.setImages (icon.get(), over.get());
    }
    buttonOptions.onClick = [this] { showOptionsMenu(); };
    buttonOptions.setTooltip ("Effects options: FX Tail Spillover");

    // Opaque obliges paint to cover the whole area, because JUCE then draws nothing behind the
    // rack.
    setOpaque (true);
    // Every child has its design size now; the helper remembers them at the first placement.
    enableResizing (designWidth, designHeight);
    layoutComponents();
}

EffectsComponent::~EffectsComponent() = default;

std::array<Norvex::juce_ext::AudioApplicationEditor*, EffectsComponent::pedalCount> EffectsComponent::refreshOrder()
{
    return { &pedalDelay,   &pedalReverb, &pedalTremolo,   &pedalChorus,
             &pedalFlanger, &pedalPhaser, &pedalSpaceverb, &pedalDoubler };
}

void EffectsComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff000000));
}

void EffectsComponent::mouseUp (const juce::MouseEvent&) {}

void EffectsComponent::refresh()
{
    // The pedals run no timers: the rack ticks those that show (it refreshes only while it shows).
    for (auto* pedal : refreshOrder())
        pedal->relayTickWithin (*this);
}

void EffectsComponent::layoutComponents()
{
    auto* helper = getResizeHelper();
    if (helper == nullptr)
        return;
    // Rows 1 and 3 hold two pedals at a quarter and three quarters of the width, row 2 four columns.
    helper->setScaledCentre (&pedalDelay, 272, 154);
    helper->setScaledCentre (&pedalReverb, 816, 154);
    // Four columns step by 272, about a quarter of 1089, from 136; the rows step by 308 from 154.
    helper->setScaledCentre (&pedalChorus, 136, 462);
    helper->setScaledCentre (&pedalFlanger, 408, 462);
    helper->setScaledCentre (&pedalPhaser, 680, 462);
    helper->setScaledCentre (&pedalTremolo, 952, 462);
    helper->setScaledCentre (&pedalSpaceverb, 272, 770);
    helper->setScaledCentre (&pedalDoubler, 816, 770);
    helper->setScaledBoundsStretched (&buttonOptions, 8, 8);
}

int EffectsComponent::menuItemHeight() const
{
    // Multiplying first keeps the integer division useful: at width 544 this is 11968 / 1089 = 10,
    // while 544 / 1089 alone would be 0.
    return menuItemDesignHeight * getWidth() / designWidth;
}

void EffectsComponent::showOptionsMenu()
{
    const auto* parameter = getHostParameter (tailSpilloverIndex);
    const bool wasOn = parameter != nullptr && parameter->getValue() >= 0.5f;
    juce::PopupMenu menu;
    menu.addItem (tailSpilloverItem, "FX Tail Spillover", true, wasOn);
    // Using the member in the lambda would capture this; the local reference keeps the rack out of
    // it.
    auto& owner = processor;
    showMenu (menu,
              juce::PopupMenu::Options().withStandardItemHeight (menuItemHeight()).withTargetComponent (&buttonOptions),
              [&owner, wasOn] (int result) { applyOptionsChoice (owner, wasOn, result); });
}

void EffectsComponent::applyOptionsChoice (EditorHost& processor, bool wasOn, int result)
{
    // JUCE reports 0 for a dismissed menu, so that leaves the parameter alone.
    if (result != tailSpilloverItem)
        return;
    auto* parameter = processor.hostWindow().getParameter (tailSpilloverIndex);
    if (parameter == nullptr)
        return;
    parameter->beginChangeGesture();
    // The target comes from wasOn and not from the current value, so automation that moves the
    // parameter while the menu is open cannot reverse the choice.
    parameter->setValueNotifyingHost (wasOn ? 0.0f : 1.0f);
    parameter->endChangeGesture();
}
