// The look-and-feels: an editor-sized panel (1308 x 843) of 60 widgets in the main look-and-feel and
// the button, combo-box and toggle styles, repainted whole into an image; milliseconds per frame in
// the dark (Arg 0) and light (Arg 1) scheme. Goal: at most 8 ms on one core.

#include "gui/lookandfeel/CorvaneButtonStyles.h"
#include "gui/lookandfeel/CorvaneLookAndFeel.h"
#include "gui/lookandfeel/CorvaneThemeStyles.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
// The panel owns its widgets through the vector, while the child list holds plain pointers to
// them. Widgets also keep plain pointers to their look-and-feels, so comboStyle is declared before
// widgets and is destroyed after them.
class StyledPanel : public juce::Component
{
public:
    StyledPanel()
    {
        // The fifth entry is null: a button given it has no style of its own and falls back to the
        // default look-and-feel, which the benchmark sets to the main one.
        juce::LookAndFeel* textStyles[] = { &CorvaneBoldTextButtonLookAndFeel::getInstance(),
                                            &CorvaneAltTextButtonLookAndFeel::getInstance(),
                                            &CorvaneBoldAltTextButtonLookAndFeel::getInstance(),
                                            &CorvaneAltLargeTextButtonLookAndFeel::getInstance(), nullptr };
        for (int i = 0; i < 60; ++i)
        {
            const int column = i % 6;
            const int row = i / 6;
            // Six columns by ten rows. The last widget, i = 59, is in column 5 and row 9, at x
            // 1070 and y 740, and ends at 1250 x 774, inside the panel's 1308 x 843.
            const juce::Rectangle<int> cell (20 + column * 210, 20 + row * 80, 180, 34);
            std::unique_ptr<juce::Component> widget;
            // The remainder is also the column, so each column holds one kind of widget: three of
            // text buttons, then combo boxes, toggles and sliders, ten of each per column.
            switch (i % 6)
            {
                case 0:
                case 1:
                case 2:
                {
                    auto button = std::make_unique<juce::TextButton> ("Button " + juce::String (i));
                    // The cycle of five styles runs against the six columns, so styles change down
                    // a column: button 8 takes entry 3 and button 14 takes the null entry 4.
                    button->setLookAndFeel (textStyles[i % 5]);
                    button->setToggleState (i % 4 == 0, juce::dontSendNotification);
                    widget = std::move (button);
                    break;
                }
                case 3:
                {
                    auto box = std::make_unique<juce::ComboBox>();
                    // Item ids start at 1 because a combo box keeps 0 for "nothing selected".
                    box->addItemList ({ "Clean", "Crunch", "Lead" }, 1);
                    box->setSelectedId (1 + i % 3, juce::dontSendNotification);
                    box->setLookAndFeel (&comboStyle);
                    widget = std::move (box);
                    break;
                }
                case 4:
                {
                    auto toggle = std::make_unique<juce::ToggleButton> ("Toggle " + juce::String (i));
                    toggle->setLookAndFeel (&CorvaneAltToggleButtonLookAndFeel::getInstance());
                    toggle->setToggleState (i % 3 == 0, juce::dontSendNotification);
                    widget = std::move (toggle);
                    break;
                }
                default:
                {
                    // Sliders get no style of their own, so they are drawn by the default
                    // look-and-feel.
                    auto slider =
                        std::make_unique<juce::Slider> (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
                    slider->setValue (0.1 * (i % 10));
                    widget = std::move (slider);
                    break;
                }
            }
            widget->setBounds (cell);
            addAndMakeVisible (*widget);
            // Moving the pointer into the vector does not move the component, so the child pointer
            // added just before stays valid even when the vector grows.
            widgets.push_back (std::move (widget));
        }
        setSize (1308, 843);
    }

    // Detaches every widget while comboStyle still exists, as a JUCE look-and-feel must not be
    // destroyed while components still refer to it.
    ~StyledPanel() override
    {
        for (auto& widget : widgets)
            widget->setLookAndFeel (nullptr);
    }

    void paint (juce::Graphics& g) override { g.fillAll (findColour (juce::ResizableWindow::backgroundColourId)); }

private:
    CorvaneBoldComboBoxLookAndFeel comboStyle;
    std::vector<std::unique_ptr<juce::Component>> widgets;
};

// The main look-and-feel is a shared instance, so the default and the scheme are set before the
// panel is built and put back at the end; otherwise the light scheme would carry over to whatever
// runs next.
void StyledPanelRepaint (benchmark::State& state)
{
    auto& main = CorvaneLookAndFeel::getInstance();
    juce::LookAndFeel::setDefaultLookAndFeel (&main);
    main.setColourScheme (static_cast<int> (state.range (0)));
    {
        // The inner block destroys the panel before the default look-and-feel is reset, so its
        // widgets never see the change.
        StyledPanel panel;
        juce::Image frame (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
        for (auto _ : state)
        {
            juce::Graphics g (frame);
            panel.paintEntireComponent (g, false);
        }
    }
    main.setColourScheme (0);
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
BENCHMARK (StyledPanelRepaint)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
} // namespace
