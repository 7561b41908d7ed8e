#pragma once

#include "gui/controls/CloseButtonX.h"
#include "gui/discover/browser/TavrelMainComponent.h"
#include "gui/lookandfeel/TavrelLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <memory>
#include <utility>

// Four layers that turn a card component (a feature card, an artist pack tile, an item card) into a
// modal details popup of the Discover window. A popup names only AdvancedPopupMixin<Card>, which
// stacks the others: Card, close button, background and border, drop shadow. Each layer forwards its
// constructor's arguments to the card. Message thread only.

// A close button (placed, wired and added by the popup) that is clicked, later, by a click outside
// the modal popup and by a mouse click that moves the keyboard focus into or out of it.
template <typename Base>
class CloseButtonMixin : public Base
{
public:
    template <typename... Args>
    explicit CloseButtonMixin (Args&&... args) : Base (std::forward<Args> (args)...)
    {
    }

    void focusOfChildComponentChanged (juce::Component::FocusChangeType cause) override
    {
        if (cause == juce::Component::focusChangedByMouseClick)
            closeButton.triggerClick();
    }

    void inputAttemptWhenModal() override { closeButton.triggerClick(); }

    CloseButtonX closeButton { juce::String() };
};

// The popup's rounded ground and outline (8-pixel corners, a 1-pixel line) in the alert colours of
// its look-and-feel, under whatever the card paints.
template <typename Base>
class PaintBackgroundAndBorderMixin : public Base
{
public:
    template <typename... Args>
    explicit PaintBackgroundAndBorderMixin (Args&&... args) : Base (std::forward<Args> (args)...)
    {
    }

    void paint (juce::Graphics& g) override
    {
        const auto w = static_cast<float> (this->getWidth());
        const auto h = static_cast<float> (this->getHeight());
        g.setColour (this->findColour (juce::AlertWindow::backgroundColourId));
        g.fillRoundedRectangle (0.0f, 0.0f, w, h, 8.0f);
        g.setColour (this->findColour (juce::AlertWindow::outlineColourId));
        g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f), 8.0f, 1.0f);
        Base::paint (g);
    }
};

// Holds the popup's shadow, made by its look-and-feel when it is shown.
template <typename Base>
class DropShadowMixin : public Base
{
public:
    template <typename... Args>
    explicit DropShadowMixin (Args&&... args) : Base (std::forward<Args> (args)...)
    {
    }

    std::unique_ptr<juce::DropShadower> dropShadower;
};

template <typename Base>
class AdvancedPopupMixin : public DropShadowMixin<PaintBackgroundAndBorderMixin<CloseButtonMixin<Base>>>
{
public:
    using Layers = DropShadowMixin<PaintBackgroundAndBorderMixin<CloseButtonMixin<Base>>>;

    template <typename... Args>
    explicit AdvancedPopupMixin (Args&&... args) : Layers (std::forward<Args> (args)...)
    {
    }

    // Sizes the built popup to the base size times 0.8 of the window's scale, puts it on top of the
    // window at the mouse (kept 10 scaled pixels inside the right and bottom edges), gives it the
    // alerts' look-and-feel and shadow and runs it modally; it deletes itself when its modal state ends.
    void showAsPopup (TavrelMainComponent& window, int baseWidth, int baseHeight)
    {
        const double f = window.scale * static_cast<double> (0.8f);
        this->setBounds (this->getX(), this->getY(), baseWidth, baseHeight);
        this->setBounds (this->getX(), this->getY(), static_cast<int> (baseWidth * f),
                         static_cast<int> (baseHeight * f));
        window.addChildComponent (this, -1);

        const auto mouse =
            window.getLocalPoint (nullptr, juce::Desktop::getInstance().getMainMouseSource().getScreenPosition());
        int x = juce::roundToInt (mouse.x);
        int y = juce::roundToInt (mouse.y);
        const double margin = -10.0 * f;
        const double maxX = window.getWidth() - this->getWidth() + margin;
        const double maxY = window.getHeight() - this->getHeight() + margin;
        if (x > maxX)
            x = static_cast<int> (maxX);
        if (y > maxY)
            y = static_cast<int> (maxY);
        this->setTopLeftPosition (x, y);

        this->setLookAndFeel (&PopupAlertsLookAndFeel::getInstance());
        if (this->dropShadower == nullptr)
        {
            this->dropShadower = this->getLookAndFeel().createDropShadowerForComponent (*this);
            if (this->dropShadower != nullptr)
                this->dropShadower->setOwner (this);
        }
        this->setAlwaysOnTop (true);
        this->setOpaque (false);
        this->enterModalState (true, nullptr, true);
    }
};
