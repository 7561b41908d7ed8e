/*
 * Puts the stomp pedal panel into a test window and checks what it shows and what it writes for a
 * given slot: parameter bindings, the trace name, refused traces, the drawn face, the right-click
 * menu and the call that opens the browser. The fixture keeps one panel at a time, swaps its menu
 * hook for a recorder and turns clicks into mouse events on the window. Tests talk to the panel
 * through the processor: they set slot metadata, trace programs or refusals there, call tick()
 * where the display has to catch up, then read the panel or the processor back.
 */
#include "PanelMenus.h"
#include "RecordingPluginEditor.h"
#include "StandInPanelFixture.h"
#include "gui/panels/PedalNeuralTracerComponent.h"
#include "gui/resources/ResourceTable.h"

#include <map>
#include <vector>

using namespace corvane::test;

namespace
{
class TracerStompPanels : public StandInPanelFixture
{
protected:
    // The list grows over the whole test and showSlot does not clear it, so a second menu is
    // menus[1] even when another panel opened it.
    std::vector<ShownMenu> menus;

    // Takes the old panel off the window and destroys it before the new one is built, so two
    // panels never exist side by side. The returned reference dies with the next showSlot call or
    // with panel.reset().
    PedalNeuralTracerComponent& showSlot (int slot)
    {
        if (panel != nullptr)
            window->removeChildComponent (panel.get());
        panel.reset();
        auto created = std::make_unique<PedalNeuralTracerComponent> (processor, slot, "pedalNeuralTracerView");
        // Taken before the pointer is moved into panel. The move hands over ownership but leaves
        // the object where it is, so the reference stays good.
        auto& result = *created;
        // Set before the panel is shown, so a click in a test can only reach the recorder.
        result.showMenu = recordMenusInto (menus);
        panel = std::move (created);
        window->addAndMakeVisible (*panel);
        panel->setTopLeftPosition (0, 0);
        PeerMouseWindow::pump (10);
        return result;
    }

    // A click on the trace's name, with the right button for its menu.
    void clickName (PedalNeuralTracerComponent& tracer, bool rightButton)
    {
        // The click goes to the window at the button's centre, not to the button itself: the
        // button lets mouse clicks through, so this also tests that the panel recognises the spot.
        window->separateClick (centreOf (tracer.getTraceNameButton()), rightButton
                                                                           ? juce::ModifierKeys::rightButtonModifier
                                                                           : juce::ModifierKeys::leftButtonModifier);
    }

    // Reads what the processor has stored for the slot, independent of what the panel displays.
    const Norvex::String& slotText (int slot)
    {
        return processor.getProgramMetadata (PedalNeuralTracerComponent::slotKeyFor (slot)).getString();
    }
    // Adds the entry or overwrites it, so it can be called repeatedly on the same program.
    static void setUuid (Norvex::Program& trace, const char* uuid)
    {
        const Norvex::String key ("TraceUuid");
        if (trace.hasMetadata (key))
            trace.setMetadata (key, Norvex::Variant (Norvex::String (uuid)));
        else
            trace.addMetadata (key, Norvex::Variant (Norvex::String (uuid)));
    }
    void setSlotText (int slot, const char* text)
    {
        processor.setProgramMetadata (PedalNeuralTracerComponent::slotKeyFor (slot),
                                      Norvex::Variant (Norvex::String (text)));
    }
};
} // namespace

TEST_F (TracerStompPanels, EachSlotBindsItsSixParameters)
{
    // Bass, Middle and Treble are the slot's Tone2, Tone3 and Tone1.
    struct Case
    {
        int slot, status, gain, volume, bass, middle, treble;
    };
    // Each slot owns six consecutive indices starting at 162 + 6 * slot. For slot 1 that gives 168
    // status, 169 gain, 170 volume, 171 treble, 172 bass and 173 middle. Slot 7 lies past the last
    // slot and is expected to bind like slot 2.
    for (const Case& c : { Case { 0, 162, 163, 164, 166, 167, 165 }, Case { 1, 168, 169, 170, 172, 173, 171 },
                           Case { 2, 174, 175, 176, 178, 179, 177 }, Case { 7, 174, 175, 176, 178, 179, 177 } })
    {
        SCOPED_TRACE (c.slot);
        auto& tracer = showSlot (c.slot);
        auto& parts = tracer.getParts();
        // An assertion, because the loop below indexes five knobs and must not run on a shorter
        // list.
        ASSERT_EQ (parts.knobs.size(), 5u);
        checkBinding (parts.footswitch, c.status);
        // The order is that of the panel's knob list, which differs from the index order: treble
        // has the lowest tone index but comes last.
        const int knobs[] = { c.gain, c.volume, c.bass, c.middle, c.treble };
        for (size_t k = 0; k < 5; ++k)
            checkBinding (*parts.knobs[k], knobs[k]);
        // The LED has to follow the status parameter, yet stay disabled so that it is a display
        // and takes no clicks.
        hostWrite (c.status, 1.0f);
        EXPECT_TRUE (parts.led.getToggleState());
        EXPECT_FALSE (parts.led.isEnabled());
    }
}

// Where the gain's index reaches the tracer chain the processor's routing tests hold.
TEST_F (TracerStompPanels, ReadoutsShowTenths)
{
    auto& tracer = showSlot (0);
    auto& gain = *tracer.getParts().knobs[0];
    auto& readout = *tracer.getParts().labels[0];
    // The text is the position times ten with one decimal, so 0.5 reads "5.0"; zero is the
    // exception and has no decimal.
    for (const auto& [position, text] : { std::pair { 0.0, "0" }, std::pair { 0.5, "5.0" }, std::pair { 1.0, "10.0" } })
    {
        // The knob moves without telling its listeners, so the label has to be refreshed by hand
        // before it is read.
        gain.setValue (position, juce::dontSendNotification);
        readout.refreshText();
        EXPECT_EQ (readout.getText(), text) << position;
    }
}

TEST_F (TracerStompPanels, TheNameShowsTheSlotsTraceAndEmptyForTheDefault)
{
    auto& tracer = showSlot (1);
    // Only the exact name "Default" reads as "<Empty>". "Default Fuzz" guards against a match on
    // the beginning of the name.
    for (const auto& [name, shown] : { std::pair { "Default", "<Empty>" }, std::pair { "Default Fuzz", "Default Fuzz" },
                                       std::pair { "Big Muff", "Big Muff" }, std::pair { "", "" } })
    {
        // A slot's program sits one place after its index: slot 1 reads tracePrograms[2], while 1
        // and 3 belong to its neighbours, slots 0 and 2.
        processor.tracePrograms[2].setName (Norvex::String (name));
        tick();
        EXPECT_EQ (tracer.getTraceNameButton().getButtonText(), juce::String (shown)) << name;
    }
    // The other slots' programs do not show here.
    processor.tracePrograms[1].setName (Norvex::String ("Elsewhere"));
    processor.tracePrograms[3].setName (Norvex::String ("Elsewhere"));
    tick();
    EXPECT_EQ (tracer.getTraceNameButton().getButtonText(), juce::String());
}

// A stored stomp trace the chain refuses is named as refused, with the reason as the tooltip, in
// its own slot only; the entry stays, and a slot whose entry plays again reads as its trace. (Which
// entries the plug-in refuses, and why, the processor's trace loading tests hold.)
TEST_F (TracerStompPanels, ARefusedStoredTraceIsNamedAsRefusedWithTheReason)
{
    auto& tracer = showSlot (1);
    const auto slotKey = PedalNeuralTracerComponent::slotKeyFor (1).toStdString();
    setSlotText (1, "not a trace at all");
    processor.traceSlotRefusals.insert_or_assign (slotKey,
                                                  Norvex::Result::fail ("The trace cannot be read: no trace text"));
    // A refusal under a neighbour's key, present at the same time, shows that the panel looks up
    // its own key and not just whichever entry it finds.
    processor.traceSlotRefusals.insert_or_assign (PedalNeuralTracerComponent::slotKeyFor (0).toStdString(),
                                                  Norvex::Result::fail ("Another slot's reason"));
    tick();
    EXPECT_EQ (tracer.getTraceNameButton().getButtonText(), "Error: selected trace cannot be played");
    EXPECT_EQ (tracer.getTraceNameButton().getTooltip(), "The trace cannot be read: no trace text");
    // Reporting the refusal must not alter the stored text, or the user's entry would be lost.
    EXPECT_EQ (slotText (1), Norvex::String ("not a trace at all"));

    processor.tracePrograms[2].setName (Norvex::String ("Default"));
    // With the refusal gone the name comes from the program again, and the tooltip has to be
    // cleared with it; otherwise the old reason would linger over a working slot.
    processor.traceSlotRefusals.erase (slotKey);
    setSlotText (1, "");
    tick();
    EXPECT_EQ (tracer.getTraceNameButton().getButtonText(), "<Empty>");
    EXPECT_EQ (tracer.getTraceNameButton().getTooltip(), "");
}

TEST_F (TracerStompPanels, TheFiveKnobFaceIsDrawnWithTheThreeKnobFacesDesignSize)
{
    auto& tracer = showSlot (0);
    EXPECT_EQ (tracer.getWidth(), 301);
    EXPECT_EQ (tracer.getHeight(), 280);
    std::map<juce::String, juce::Colour> faces;
    for (const auto& row : CorvaneResources::resourceTable)
        faces[row.name] = juce::Colour (row.face);
    // The faces must differ in colour first, or the pixel check below could pass with the wrong
    // picture.
    ASSERT_NE (faces["PedalTracer5Knobs.png"], faces["PedalTracer3Knobs.png"]);
    ASSERT_NE (faces["PedalTracer5Knobs.png"], faces["PedalTracer4Knobs.png"]);
    // Left of the knobs, halfway down the body.
    const auto snapshot = snapshotOf (tracer);
    const auto probe = snapshot.getPixelAt (40, 130);
    EXPECT_EQ (probe, faces["PedalTracer5Knobs.png"]);
    for (int k = 0; k < 5; ++k)
        EXPECT_TRUE (tracer.getParts().knobs[(size_t) k]->isVisible());
}

TEST_F (TracerStompPanels, TheNameSitsBetweenTheKnobRowsAndScales)
{
    auto& tracer = showSlot (0);
    // Exactly twice the design size of 301 by 280, so the expected 260 by 34 is a button of 130 by
    // 17 at design size.
    tracer.setSize (602, 560);
    const auto bounds = tracer.getTraceNameButton().getBounds();
    EXPECT_EQ (bounds.getWidth(), 260);
    EXPECT_EQ (bounds.getHeight(), 34);
    EXPECT_EQ (bounds.getCentre(), juce::Point<int> (300, 222));
    // Both start as true so that the false values can only come from the call. The button must let
    // clicks through because the panel handles them itself.
    bool self = true, children = true;
    tracer.getTraceNameButton().getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
}

TEST_F (TracerStompPanels, TheRemoveItemIsEnabledOnlyWithATraceAndScalesWithThePanel)
{
    auto& tracer = showSlot (1);
    // The menu is built anew for each click from the slot's stored text, so changing the text
    // between two clicks changes whether the item is enabled.
    setSlotText (1, "");
    clickName (tracer, true);
    ASSERT_EQ (menus.size(), 1u);
    EXPECT_EQ (itemsOf (menus[0].menu), (std::vector<MenuItemView> { { 1, "Remove Trace", false } }));
    EXPECT_EQ (menus[0].options.getStandardItemHeight(), 22);

    setSlotText (1, "an exported trace");
    tracer.setSize (602, 560);
    clickName (tracer, true);
    ASSERT_EQ (menus.size(), 2u);
    EXPECT_EQ (itemsOf (menus[1].menu), (std::vector<MenuItemView> { { 1, "Remove Trace", true } }));
    // The row height follows the panel's scale: 22 at design size, 44 at double size.
    EXPECT_EQ (menus[1].options.getStandardItemHeight(), 44);

    // Elsewhere on the pedal a right click opens nothing, and nothing opens the browser.
    window->separateClick ({ 40.0f, 130.0f }, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (menus.size(), 2u);
}

TEST_F (TracerStompPanels, RemovingAsksFirstAndIsOneUndoStep)
{
    auto& tracer = showSlot (2);
    setSlotText (2, "an exported trace");
    clickName (tracer, true);
    ASSERT_EQ (menus.size(), 1u);

    // Cancel, and a dismissed menu, change nothing.
    const int undo = undoActions();
    auto cancelled = std::make_shared<AlertAnswer>();
    // The answer has to be arranged before choose() runs, because the box is opened and answered
    // inside that call. 0 stands for Cancel, 1 for OK.
    answerNextAlert (0, cancelled);
    menus[0].choose (1);
    EXPECT_EQ (cancelled->title, "Warning");
    EXPECT_EQ (cancelled->buttons, 2);
    // Choice 0 is a dismissed menu. No answer is arranged because no box may appear.
    menus[0].choose (0);
    EXPECT_EQ (slotText (2), Norvex::String ("an exported trace"));
    EXPECT_EQ (undoActions(), undo);

    auto confirmed = std::make_shared<AlertAnswer>();
    answerNextAlert (1, confirmed);
    menus[0].choose (1);
    EXPECT_EQ (confirmed->title, "Warning");
    EXPECT_TRUE (slotText (2).isEmpty());
    // The removal must be a single step, so that one undo brings the whole text back.
    EXPECT_EQ (undoActions(), undo + 1);
    processor.getUndoHandler().undo();
    EXPECT_EQ (slotText (2), Norvex::String ("an exported trace"));
}

TEST_F (TracerStompPanels, APanelClosedWhileItsBoxIsOpenRemovesNothing)
{
    auto& tracer = showSlot (0);
    setSlotText (0, "an exported trace");
    clickName (tracer, true);
    ASSERT_EQ (menus.size(), 1u);
    // A copy of the callback that outlives the panel, so it has to find out by itself that the
    // panel is gone.
    auto choose = menus[0].choose;
    // The host closes the editor while the menu is open: the choice does nothing.
    window->removeChildComponent (panel.get());
    panel.reset();
    choose (1);
    EXPECT_EQ (slotText (0), Norvex::String ("an exported trace"));

    // Closed while the box is up: OK removes nothing.
    auto& again = showSlot (0);
    clickName (again, true);
    ASSERT_EQ (menus.size(), 2u);
    // Only queued here; it runs when the message loop turns while the box is waiting, which puts
    // the panel's destruction between the question and its answer.
    juce::MessageManager::callAsync (
        [this]
        {
            window->removeChildComponent (panel.get());
            panel.reset();
        });
    auto answer = std::make_shared<AlertAnswer>();
    answerNextAlert (1, answer);
    menus[1].choose (1);
    // Proves that the box did appear. Without this check an unchanged slot could just mean that
    // the choice did nothing.
    EXPECT_EQ (answer->title, "Warning");
    EXPECT_EQ (slotText (0), Norvex::String ("an exported trace"));
}

TEST_F (TracerStompPanels, APlainClickOpensTheBrowserOnTheSlotsTrace)
{
    auto& tracer = showSlot (1);
    // Without an editor nothing happens.
    clickName (tracer, false);
    EXPECT_TRUE (menus.empty());

    auto editor = std::make_unique<RecordingPluginEditor> (processor);
    auto& recording = *editor;
    processor.activeLibraryEditor = editor.get();

    setSlotText (1, "");
    setUuid (processor.tracePrograms[2], "u-2");
    clickName (tracer, false);
    // The browser is asked for slot + 1, here 2. The program already carries an id, yet none is
    // passed on, because the slot itself holds no trace.
    EXPECT_EQ (recording.calls, juce::StringArray ({ "traces show 2", "trace id " }));

    recording.calls.clear();
    setSlotText (1, "an exported trace");
    setUuid (processor.tracePrograms[2], "u-2");
    clickName (tracer, false);
    EXPECT_EQ (recording.calls, juce::StringArray ({ "traces show 2", "trace id u-2" }));

    // A click beside the name opens nothing.
    recording.calls.clear();
    window->separateClick ({ 40.0f, 130.0f });
    EXPECT_TRUE (recording.calls.isEmpty());
    EXPECT_TRUE (menus.empty());
    // The processor holds a plain pointer, so it is cleared before the editor is destroyed.
    processor.activeLibraryEditor = nullptr;
    editor.reset();
}
