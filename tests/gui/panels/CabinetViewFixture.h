#pragma once

#include "PanelMenus.h"
#include "StandInPanelFixture.h"
#include "gui/panels/CabinetMicPad.h"

#include <cmath>
#include <memory>
#include <vector>

namespace corvane::test
{
// A cabinet view at its design size in a window large enough for all of it, its menus recorded; over
// the stand-in host unless a test names a processor of its own.
template <typename View, typename ProcessorType = StandInEditorHost>
class CabinetViewFixture : public PanelFixtureOn<ProcessorType>
{
protected:
    static constexpr int leftButton = juce::ModifierKeys::leftButtonModifier;
    static constexpr int rightButton = juce::ModifierKeys::rightButtonModifier;

    std::vector<ShownMenu> menus;
    View* view = nullptr;

    void SetUp() override
    {
        PanelFixtureOn<ProcessorType>::SetUp();
        this->window->setSize (1100, 660);
        auto created = std::make_unique<View> (this->processor);
        view = created.get();
        view->showMenu = recordMenusInto (menus);
        this->panel = std::move (created);
        this->window->addAndMakeVisible (*this->panel);
        this->panel->setTopLeftPosition (0, 0);
        PeerMouseWindow::pump (10);
    }

    // Where a child shows (its centre through its transform), in the view's pixels.
    static juce::Point<float> drawnCentre (juce::Component& child)
    {
        return child.getBounds().toFloat().getCentre().transformedBy (child.getTransform());
    }
    // Centres land within a pixel of the design point: the scaled child's position is whole pixels.
    static ::testing::AssertionResult showsAt (juce::Component& child, int x, int y)
    {
        const auto centre = drawnCentre (child);
        if (std::abs (centre.x - (float) x) <= 1.0f && std::abs (centre.y - (float) y) <= 1.0f)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "centre " << centre.x << ", " << centre.y;
    }
    // A press on `from`, moves through `steps` points to `to`, the release there, then a tick.
    void drag (juce::Point<float> from, juce::Point<float> to, int button = leftButton, int keys = 0, int steps = 3)
    {
        this->window->time += 1000;
        this->window->press (from, button, keys);
        for (int i = 1; i <= steps; ++i)
            this->window->move (from + (to - from) * ((float) i / (float) steps), juce::ModifierKeys (button | keys));
        this->window->release (to, keys);
        this->tick();
    }
    void doubleClick (juce::Point<float> at)
    {
        this->window->time += 1000;
        this->window->click (at);
        this->window->click (at);
        this->tick();
    }
};
} // namespace corvane::test
