#include "framework/juce_ext/AudioApplicationEditor.h"

#include "TestApplication.h"
#include "support/gui/HeadlessPeer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Norvex::juce_ext;
using corvane::test::HeadlessWindow;
using corvane::test::TestApplication;

namespace
{
constexpr int delayTimeIndex = 4; // "Delay Time", saved value 0.5

// A panel that records what the base calls.
class ProbeEditor : public AudioApplicationEditor
{
public:
    explicit ProbeEditor (AudioApplication& application) : AudioApplicationEditor (application, "probePanel") {}

    void refresh() override { refreshes.push_back (getTickCount()); }
    void onTimerTick() override { ++ticks; }
    void layoutComponents() override
    {
        ++layouts;
        if (layout)
            layout (*this);
    }
    void onVisibilityChanged() override { visibility.push_back (isVisible()); }
    void sliderValueChanged (juce::Slider*) override { ++sliderCalls; }
    void buttonClicked (juce::Button*) override { ++buttonCalls; }
    void comboBoxChanged (juce::ComboBox*) override { ++comboCalls; }

    void setRefreshDivisor (int divisor) { refreshDivisor = divisor; }
    ComponentResizeHelper* helper() { return resizeHelper.get(); }

    std::vector<uint64_t> refreshes; // tick count at each refresh
    std::vector<bool> visibility;
    std::function<void (ProbeEditor&)> layout;
    int ticks = 0;
    int layouts = 0;
    int sliderCalls = 0;
    int buttonCalls = 0;
    int comboCalls = 0;
};

// Records what a host parameter reports to its listeners, as a host would see it.
class ParameterRecorder : public juce::AudioProcessorParameter::Listener
{
public:
    explicit ParameterRecorder (juce::AudioProcessorParameter* p) : parameter (p) { parameter->addListener (this); }
    ~ParameterRecorder() override { parameter->removeListener (this); }

    void parameterValueChanged (int, float value) override
    {
        events.push_back ("value " + juce::String (value, 4).toStdString());
    }
    void parameterGestureChanged (int, bool starting) override { events.push_back (starting ? "begin" : "end"); }

    std::vector<std::string> events;

private:
    juce::AudioProcessorParameter* parameter;
};

juce::MouseEvent leftClick (juce::Component& component)
{
    const juce::Point<float> position (2.0f, 2.0f);
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position,
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &component, &component, now, position, now, 1, false);
}

// A left click as the mouse delivers it (through the component's public mouse interface).
void click (juce::Button& button)
{
    juce::Component& component = button;
    component.mouseDown (leftClick (button));
    component.mouseUp (leftClick (button));
}
} // namespace

TEST (AudioApplicationEditor, StartsQuietWithItsName)
{
    TestApplication application;
    ProbeEditor editor (application);
    EXPECT_EQ (juce::String ("probePanel"), editor.getName());
    EXPECT_EQ (&application, &editor.getApplication());
    EXPECT_EQ (nullptr, editor.getResizeHelper());
    EXPECT_EQ (1, editor.getRefreshDivisor());
    EXPECT_EQ (0u, editor.getTickCount());
    EXPECT_FALSE (editor.isTimerRunning());
    EXPECT_TRUE (editor.refreshes.empty());
}

TEST (AudioApplicationEditor, TicksAndRefreshesOnlyWhileShowing)
{
    TestApplication application;
    ProbeEditor editor (application);
    editor.setRefreshDivisor (4);

    // Hidden: nothing happens.
    for (int i = 0; i < 5; ++i)
        editor.timerCallback();
    EXPECT_EQ (0u, editor.getTickCount());
    EXPECT_EQ (0, editor.ticks);
    EXPECT_TRUE (editor.refreshes.empty());

    // Visible but in no window: not showing either.
    editor.setVisible (true);
    editor.timerCallback();
    EXPECT_EQ (0u, editor.getTickCount());

    HeadlessWindow window;
    window.addChildComponent (editor);
    ASSERT_TRUE (editor.isShowing());
    editor.refreshes.clear(); // the refresh of becoming visible

    for (int i = 0; i < 13; ++i)
        editor.timerCallback();
    EXPECT_EQ (13u, editor.getTickCount());
    EXPECT_EQ (13, editor.ticks);
    EXPECT_EQ ((std::vector<uint64_t> { 4, 8, 12 }), editor.refreshes);

    editor.setVisible (false);
    editor.refreshes.clear();
    for (int i = 0; i < 7; ++i)
        editor.timerCallback();
    EXPECT_EQ (13u, editor.getTickCount());
    EXPECT_EQ (13, editor.ticks);
    EXPECT_TRUE (editor.refreshes.empty());

    // Divisor 1 refreshes on every tick.
    editor.setVisible (true);
    editor.setRefreshDivisor (1);
    editor.refreshes.clear();
    editor.timerCallback();
    editor.timerCallback();
    EXPECT_EQ ((std::vector<uint64_t> { 14, 15 }), editor.refreshes);

    // A minimised window does not show its editor.
    window.getPeer()->setMinimised (true);
    editor.timerCallback();
    EXPECT_EQ (15u, editor.getTickCount());
    window.removeChildComponent (&editor);
}

TEST (AudioApplicationEditor, TickWithinAShowingAncestorAsksOnlyForVisibility)
{
    TestApplication application;
    juce::Component window;
    juce::Component holder;
    ProbeEditor panel (application);
    holder.addAndMakeVisible (panel);
    window.addAndMakeVisible (holder);

    // Below the ancestor, visibility alone decides: the window is on no desktop here, and isShowing
    // would say no.
    ASSERT_FALSE (panel.isShowing());
    panel.relayTickWithin (window);
    EXPECT_EQ (1u, panel.getTickCount());
    holder.setVisible (false);
    panel.relayTickWithin (window);
    EXPECT_EQ (1u, panel.getTickCount());
    holder.setVisible (true);
    panel.setVisible (false);
    panel.relayTickWithin (window);
    EXPECT_EQ (1u, panel.getTickCount());

    // Not below that ancestor: isShowing decides, as for relayTick.
    panel.setVisible (true);
    juce::Component stranger;
    panel.relayTickWithin (stranger);
    EXPECT_EQ (1u, panel.getTickCount());
    holder.removeChildComponent (&panel);
    window.removeChildComponent (&holder);
}

TEST (AudioApplicationEditor, BecomingVisibleRefreshesAtOnce)
{
    TestApplication application;
    ProbeEditor editor (application);
    editor.setVisible (true);
    EXPECT_EQ (1u, editor.refreshes.size());
    editor.setVisible (false);
    EXPECT_EQ (1u, editor.refreshes.size());
    EXPECT_EQ ((std::vector<bool> { true, false }), editor.visibility);
}

TEST (AudioApplicationEditor, ResizedLaysOutTheChildren)
{
    TestApplication application;
    ProbeEditor editor (application);
    editor.setSize (300, 200);
    const int layouts = editor.layouts;
    EXPECT_GE (layouts, 1);
    editor.setSize (320, 200);
    EXPECT_EQ (layouts + 1, editor.layouts);
}

TEST (AudioApplicationEditor, AddAndListenShowsTheControlAndListensOnce)
{
    TestApplication application;
    ProbeEditor editor (application);
    juce::Slider slider;
    juce::TextButton button ("Bright");
    juce::ComboBox combo;
    combo.addItem ("One", 1);
    combo.addItem ("Two", 2);

    editor.addAndMakeVisibleAndListen (slider);
    editor.addAndMakeVisibleAndListen (&slider); // a second registration changes nothing
    editor.addAndMakeVisibleAndListen (button, 0);
    editor.addAndMakeVisibleAndListen (&combo, 0);
    editor.addAndMakeVisibleAndListen (static_cast<juce::Slider*> (nullptr));
    editor.addAndMakeVisibleAndListen (static_cast<juce::Button*> (nullptr));
    editor.addAndMakeVisibleAndListen (static_cast<juce::ComboBox*> (nullptr));

    ASSERT_EQ (3, editor.getNumChildComponents());
    EXPECT_EQ (&combo, editor.getChildComponent (0)); // zOrder 0 puts it at the back
    EXPECT_EQ (&button, editor.getChildComponent (1));
    EXPECT_EQ (&slider, editor.getChildComponent (2));
    for (auto* child : editor.getChildren())
        EXPECT_TRUE (child->isVisible());

    slider.setValue (5.0, juce::sendNotificationSync);
    EXPECT_EQ (1, editor.sliderCalls);
    button.setVisible (true);
    click (button);
    EXPECT_EQ (1, editor.buttonCalls);
    combo.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (1, editor.comboCalls);
}

TEST (AudioApplicationEditor, BoundSliderSendsGesturesWithNormalisedValues)
{
    TestApplication application;
    ProbeEditor editor (application);
    auto* parameter = application.getParameters()[delayTimeIndex];
    ParameterRecorder recorder (parameter);
    const int actionsBefore = application.getUndoHandler().getNumActions();

    juce::Slider slider;
    slider.setRange (20.0, 120.0);
    slider.setValue (20.0, juce::dontSendNotification);
    editor.addMakeVisibleAndBind (slider, delayTimeIndex, -1);

    EXPECT_TRUE (slider.isVisible());
    EXPECT_EQ (&editor, slider.getParentComponent());
    EXPECT_EQ (juce::String ("Delay Time"), slider.getTitle());
    EXPECT_TRUE (slider.isDoubleClickReturnEnabled());
    EXPECT_NEAR (70.0, slider.getDoubleClickReturnValue(), 1e-4);
    EXPECT_EQ (20.0, slider.getValue()); // not set from the parameter
    EXPECT_TRUE (recorder.events.empty());

    slider.onDragStart();
    slider.setValue (45.0, juce::sendNotificationSync);
    slider.setValue (120.0, juce::sendNotificationSync);
    slider.onDragEnd();
    EXPECT_EQ ((std::vector<std::string> { "begin", "value 0.2500", "value 1.0000", "end" }), recorder.events);
    EXPECT_FLOAT_EQ (1.0f, parameter->getValue());
    EXPECT_EQ (actionsBefore + 1, application.getUndoHandler().getNumActions());
}

TEST (AudioApplicationEditor, BoundToggleButtonSendsOneGesturePerClick)
{
    TestApplication application;
    ProbeEditor editor (application);
    auto* parameter = application.getParameters()[delayTimeIndex];
    ParameterRecorder recorder (parameter);
    const int actionsBefore = application.getUndoHandler().getNumActions();

    juce::ToggleButton button ("Sync");
    editor.addMakeVisibleAndBind (&button, delayTimeIndex, 0);
    EXPECT_TRUE (button.isVisible());
    EXPECT_EQ (&editor, button.getParentComponent());
    EXPECT_EQ (juce::String ("Delay Time"), button.getTitle());

    click (button);
    EXPECT_EQ ((std::vector<std::string> { "begin", "value 1.0000", "end" }), recorder.events);
    recorder.events.clear();
    click (button);
    EXPECT_EQ ((std::vector<std::string> { "begin", "value 0.0000", "end" }), recorder.events);
    EXPECT_EQ (actionsBefore + 2, application.getUndoHandler().getNumActions());
}

TEST (AudioApplicationEditor, BindingOutsideTheParameterListSendsNothing)
{
    TestApplication application;
    ProbeEditor editor (application);
    std::vector<std::unique_ptr<ParameterRecorder>> recorders;
    for (auto* parameter : application.getParameters())
        recorders.push_back (std::make_unique<ParameterRecorder> (parameter));

    for (int index : { -1, 5, 1000 })
    {
        SCOPED_TRACE (index);
        juce::Slider slider;
        slider.setRange (0.0, 10.0);
        editor.addMakeVisibleAndBind (&slider, index, -1);
        EXPECT_TRUE (slider.isVisible());
        EXPECT_TRUE (slider.getTitle().isEmpty());
        slider.onDragStart();
        slider.setValue (3.0, juce::sendNotificationSync);
        slider.onDragEnd();

        juce::ToggleButton button;
        editor.addMakeVisibleAndBind (button, index, -1);
        click (button);
        EXPECT_TRUE (button.getToggleState());
    }
    for (const auto& recorder : recorders)
        EXPECT_TRUE (recorder->events.empty());
    EXPECT_EQ (0, application.getUndoHandler().getNumActions());

    // Null controls are ignored.
    editor.addMakeVisibleAndBind (static_cast<juce::Slider*> (nullptr), 0, -1);
    editor.addMakeVisibleAndBind (static_cast<juce::Button*> (nullptr), 0, -1);
}

TEST (AudioApplicationEditor, TitleKeepsAtMost72Characters)
{
    class LongNameApplication : public TestApplication
    {
    public:
        LongNameApplication()
        {
            addParameter (new juce::AudioParameterFloat (
                juce::ParameterID { "long", 1 }, juce::String::repeatedString ("abcdefghij", 10), 0.0f, 1.0f, 0.5f));
        }
    };
    LongNameApplication application;
    ProbeEditor editor (application);
    juce::Slider slider;
    juce::TextButton button;
    editor.addMakeVisibleAndBind (slider, 5, -1);
    editor.addMakeVisibleAndBind (button, 5, -1);
    EXPECT_EQ (juce::String::repeatedString ("abcdefghij", 10).substring (0, 72), slider.getTitle());
    EXPECT_EQ (slider.getTitle(), button.getTitle());
}

TEST (AudioApplicationEditor, EnableResizingOnlyOnce)
{
    TestApplication application;
    ProbeEditor editor (application);
    editor.setBounds (30, 40, 10, 10);
    editor.enableResizing (1000, 600);
    ComponentResizeHelper* helper = editor.getResizeHelper();
    ASSERT_NE (nullptr, helper);
    EXPECT_EQ (juce::Rectangle<int> (30, 40, 1000, 600), editor.getBounds());

    editor.enableResizing (800, 500);
    EXPECT_EQ (helper, editor.getResizeHelper());
    EXPECT_EQ (1000, helper->getOriginalWidth());
    EXPECT_EQ (600, helper->getOriginalHeight());
    EXPECT_EQ (juce::Rectangle<int> (30, 40, 1000, 600), editor.getBounds());
}

TEST (AudioApplicationEditor, LayoutScalesChildrenThroughTheHelper)
{
    TestApplication application;
    ProbeEditor editor (application);
    juce::Component knob, meter;
    knob.setSize (100, 40);
    meter.setSize (100, 40);
    editor.layout = [&knob, &meter] (ProbeEditor& e)
    {
        if (e.helper() == nullptr)
            return;
        e.helper()->setScaledBounds (&knob, 10, 20);
        e.helper()->setScaledBoundsStretched (&meter, 10, 20);
    };
    editor.enableResizing (1000, 600);
    EXPECT_EQ (juce::Rectangle<int> (10, 20, 100, 40), knob.getBounds());

    editor.setSize (1500, 900);
    EXPECT_EQ (juce::Rectangle<int> (15, 30, 150, 60), knob.getBounds());
    EXPECT_EQ (juce::Rectangle<int> (15, 30, 150, 60), meter.getBounds());
    editor.setSize (1500, 700);
    EXPECT_EQ (juce::Rectangle<int> (15, 30, 150, 60), knob.getBounds());
    EXPECT_EQ (juce::Rectangle<int> (15, 23, 150, 60), meter.getBounds());
}

namespace
{
struct ScaleCase
{
    int editorWidth, editorHeight;
    int childWidth, childHeight;
    int x, y;
    juce::Rectangle<int> uniform;   // setScaledBounds
    juce::Rectangle<int> stretched; // setScaledBoundsStretched
};
} // namespace

TEST (ComponentResizeHelper, ScalesFromTheDesignSize)
{
    // Design size 1000 x 600.
    const ScaleCase cases[] = {
        { 1500, 900, 100, 40, 10, 20, { 15, 30, 150, 60 }, { 15, 30, 150, 60 } },
        { 1500, 700, 100, 40, 10, 20, { 15, 30, 150, 60 }, { 15, 23, 150, 60 } },
        { 1000, 600, 100, 40, 10, 20, { 10, 20, 100, 40 }, { 10, 20, 100, 40 } },
        // r = 1.25: 12.5 -> 12 and 17.5 -> 18 (halves to even), 13.75 -> 14.
        { 1250, 600, 10, 14, 2, 6, { 2, 8, 12, 18 }, { 2, 6, 12, 18 } },
        { 1250, 750, 11, 14, 10, 14, { 12, 18, 14, 18 }, { 12, 17, 14, 18 } },
        // r = 0.5: 2.5 -> 2, 3.5 -> 4; stretched positions truncate (7 x 500 / 1000 = 3.5 -> 3).
        { 500, 300, 5, 7, 5, 7, { 2, 4, 2, 4 }, { 2, 3, 2, 4 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.editorWidth) + "x" + juce::String (c.editorHeight) + " child "
                      + juce::String (c.childWidth) + "x" + juce::String (c.childHeight));
        juce::Component editor;
        editor.setSize (c.editorWidth, c.editorHeight);
        ComponentResizeHelper helper (editor, 1000, 600);
        juce::Component a, b;
        a.setBounds (300, 300, c.childWidth, c.childHeight);
        b.setBounds (300, 300, c.childWidth, c.childHeight);
        helper.setScaledBounds (&a, c.x, c.y);
        helper.setScaledBoundsStretched (&b, c.x, c.y);
        EXPECT_EQ (c.uniform, a.getBounds());
        EXPECT_EQ (c.stretched, b.getBounds());
    }
}

TEST (ComponentResizeHelper, CentresThroughTheChildsTransform)
{
    // Design 301 wide; a 100 x 100 child drawn at 0.35 of its size.
    struct Case
    {
        int editorWidth;
        int x, y;
        int size;                       // the child's untransformed side
        juce::Point<float> shownCentre; // in the editor
        float shownSide;
    };
    const Case cases[] = {
        { 301, 112, 59, 100, { 112.0f, 59.0f }, 35.0f },
        { 602, 112, 59, 200, { 224.0f, 118.0f }, 70.0f },
        // r = 0.75: 84 and 44.25 -> 44; 75 wide.
        { 903 / 4 + 1, 112, 59, 75, { 84.0f, 44.0f }, 26.25f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.editorWidth);
        juce::Component editor;
        editor.setSize (c.editorWidth, 280);
        ComponentResizeHelper helper (editor, 301, 280);
        juce::Component child;
        child.setSize (100, 100);
        child.setTransform (juce::AffineTransform::scale (0.35f));
        helper.setScaledCentre (&child, c.x, c.y);
        EXPECT_EQ (c.size, child.getWidth());
        EXPECT_EQ (c.size, child.getHeight());
        const auto shown = child.getBoundsInParent().toFloat();
        EXPECT_NEAR (c.shownCentre.x, shown.getCentreX(), 0.5f);
        EXPECT_NEAR (c.shownCentre.y, shown.getCentreY(), 0.5f);
        EXPECT_NEAR (c.shownSide, shown.getWidth(), 1.0f);
    }

    // Without a transform the child's own bounds are centred there.
    juce::Component editor;
    editor.setSize (602, 560);
    ComponentResizeHelper helper (editor, 301, 280);
    juce::Component label;
    label.setSize (100, 11);
    helper.setScaledCentre (&label, 95, 210);
    EXPECT_EQ (juce::Rectangle<int> (90, 409, 200, 22), label.getBounds());
    helper.setScaledCentre (nullptr, 1, 1); // ignored
}

TEST (ComponentResizeHelper, RemembersEachChildsFirstSize)
{
    juce::Component editor;
    editor.setSize (1000, 600);
    ComponentResizeHelper helper (editor, 1000, 600);
    juce::Component child;
    child.setSize (100, 40);
    EXPECT_EQ (nullptr, helper.getDimensions (&child));

    helper.setScaledBounds (&child, 0, 0);
    ASSERT_NE (nullptr, helper.getDimensions (&child));
    EXPECT_EQ (100, helper.getDimensions (&child)->width);
    EXPECT_EQ (40, helper.getDimensions (&child)->height);

    // Resized by other code, and scaled repeatedly: always from the first size.
    child.setSize (7, 9);
    editor.setSize (2000, 600);
    helper.setScaledBounds (&child, 5, 5);
    EXPECT_EQ (juce::Rectangle<int> (10, 10, 200, 80), child.getBounds());
    helper.setScaledBoundsStretched (&child, 5, 5);
    helper.setScaledBoundsStretched (&child, 5, 5);
    EXPECT_EQ (juce::Rectangle<int> (10, 5, 200, 80), child.getBounds());
    editor.setSize (500, 600);
    helper.setScaledBounds (&child, 5, 5);
    EXPECT_EQ (juce::Rectangle<int> (2, 2, 50, 20), child.getBounds());

    helper.setScaledBounds (nullptr, 1, 1); // ignored

    // A design size set by the layout replaces the remembered one.
    helper.setDesignSize (&child, 300, 100);
    helper.setScaledBoundsStretched (&child, 0, 0);
    EXPECT_EQ (juce::Rectangle<int> (0, 0, 150, 50), child.getBounds());
    helper.setDesignSize (nullptr, 1, 1); // ignored
}

TEST (ComponentResizeHelper, ManyChildrenKeepTheirOwnSizes)
{
    juce::Component editor;
    editor.setSize (2000, 1200);
    ComponentResizeHelper helper (editor, 1000, 600);
    std::vector<std::unique_ptr<juce::Component>> children;
    for (int i = 0; i < 40; ++i)
    {
        children.push_back (std::make_unique<juce::Component>());
        children.back()->setSize (i + 1, 2 * i + 1);
        helper.setScaledBounds (children.back().get(), i, i);
    }
    for (int i = 0; i < 40; ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (juce::Rectangle<int> (2 * i, 2 * i, 2 * (i + 1), 2 * (2 * i + 1)),
                   children[static_cast<size_t> (i)]->getBounds());
    }
}

TEST (ComponentResizeHelper, WithoutADesignWidthLeavesTheChildAlone)
{
    juce::Component editor;
    editor.setSize (800, 600);
    ComponentResizeHelper helper (editor, 0, 0);
    juce::Component child;
    child.setBounds (3, 4, 50, 60);
    helper.setScaledBounds (&child, 10, 10);
    helper.setScaledBoundsStretched (&child, 10, 10);
    EXPECT_EQ (juce::Rectangle<int> (3, 4, 50, 60), child.getBounds());
    EXPECT_NE (nullptr, helper.getDimensions (&child));
}
