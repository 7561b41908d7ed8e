// The audio thread's work in the host adapter never allocates: this test program counts every
// allocation made by one chosen thread while it runs the adapter's audio-thread paths.
#include "TestApplication.h"

#include "support/AllocationCounter.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <utility>

using namespace Norvex;
using corvane::test::AllocationCounter;
using corvane::test::TestApplication;

namespace
{
// Adds one global binding straight to the handler's map, with no learn step. isPC picks both the
// map and the binding's kind, so the two agree.
void bind (TestApplication& app, MidiLearnHandler& handler, bool isPC, int number, int target, bool tap,
           const Variant& data)
{
    // The map is edited inside a program change, which keeps audio-thread reads off until the
    // function returns.
    TestApplication::ScopedProgramChange change (app);
    auto& map = handler.getBindings (false, isPC);
    const auto key = static_cast<unsigned char> (number);
    // The set must exist before get can add to it, and is created only when absent, so a second
    // binding on the same number joins the first instead of wiping it.
    if (! map.contains (key))
        map.set (key, MidiLearnHandler::BindingSet());
    MidiBinding binding;
    binding.scope = MidiBinding::globalScope;
    binding.target = target;
    binding.kind = isPC ? MidiBinding::programChange : MidiBinding::controlChange;
    binding.number = number;
    binding.tap = tap;
    binding.data = data;
    map.get (key).add (binding);
}

} // namespace

TEST (AudioThreadAllocation, MidiBindingsParameterChangesAndPostingAllocateNothing)
{
    corvane::test::TempHome home;
    TestApplication app;
    app.recordHooks = false; // the fixture's own records would allocate
    auto owned = std::make_unique<MidiLearnHandler> (
        app.templateProgram, File (String ((home.path().string() + "/bindings.cvmb").c_str())), "MIDI Bindings");
    // The application takes ownership on the next line, so a raw pointer is kept for the bind
    // calls.
    auto* handler = owned.get();
    app.setMidiLearnHandler (std::move (owned));

    Variant selection = Variant::makeObject();
    selection.setProperty ("Bank", Variant ("Live"));
    selection.setProperty ("Preset", Variant ("Lead"));
    bind (app, *handler, false, 7, 1, false, Variant());                        // CC 7 -> Drive
    bind (app, *handler, true, 3, 0, false, Variant());                         // PC 3 toggles Input Level
    bind (app, *handler, false, 20, MidiBinding::presetNext, false, Variant()); // CC 20 -> next preset
    bind (app, *handler, false, 21, MidiBinding::presetUserSelected, false, selection);
    bind (app, *handler, false, 22, 4, true, Variant()); // CC 22 taps Delay Time

    const juce::MidiMessage messages[] = {
        juce::MidiMessage::controllerEvent (1, 7, 100),  juce::MidiMessage::programChange (1, 3),
        juce::MidiMessage::controllerEvent (1, 20, 127), juce::MidiMessage::controllerEvent (1, 21, 127),
        juce::MidiMessage::controllerEvent (1, 22, 127), juce::MidiMessage::noteOn (1, 60, 0.5f),
    };
    juce::AudioBuffer<float> buffer (2, 64);
    // The buffers are built outside the counted function, since filling a MidiBuffer may allocate;
    // each block then reuses the same six events.
    juce::MidiBuffer midi;
    for (const auto& message : messages)
        midi.addEvent (message, 0);

    const int counted = AllocationCounter::countOnNewThread (
        [&]
        {
            for (int block = 0; block < 4; ++block)
            {
                buffer.clear();
                app.processBlock (buffer, midi);
                // Runs 0.25, 0.35, 0.45 and 0.55 through Delay Time, so the last value is the one
                // checked after the thread ends.
                app.getParameters()[4]->setValueNotifyingHost (0.25f + 0.1f * static_cast<float> (block));
            }
        });
    EXPECT_EQ (counted, 0);
    // Checked before the posted actions run, because one of them taps this same parameter.
    EXPECT_NEAR (app.getCurrentProgramObject()->getParameter (4).value, 0.55f, 1e-6f);

    // What was posted still runs on the message thread.
    app.specialActions.clear();
    app.dispatchPostedActions();
    // Two special targets, CC 20 and CC 21, in each of four blocks give 8; the taps are not in
    // this count.
    EXPECT_EQ (app.specialActions.size(), 8u);
}

TEST (AudioThreadAllocation, ValuesDeferredDuringAProgramChangeAllocateNothing)
{
    TestApplication app;
    app.recordHooks = false;
    std::atomic<bool> held { false }, release { false };
    // A second thread keeps a program change open while the counted thread works; the two flags
    // order the threads.
    std::thread holder (
        [&]
        {
            TestApplication::ScopedProgramChange change (app);
            held = true;
            while (! release.load())
                std::this_thread::yield();
        });
    // Without this wait the counted thread could run before the change is open, and the deferred
    // path would go untested.
    while (! held.load())
        std::this_thread::yield();

    juce::AudioBuffer<float> buffer (2, 16);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 10), 0);
    const int counted = AllocationCounter::countOnNewThread (
        [&]
        {
            app.processBlock (buffer, midi); // deferred: the change holds the reads off
            app.getParameters()[1]->setValueNotifyingHost (0.875f);
        });
    // The holder spins until this is set, so it must come before the join, which would otherwise
    // never return.
    release = true;
    holder.join();
    EXPECT_EQ (counted, 0);
    // 0.875 is exact in binary, so plain equality holds once the deferred value has reached the
    // program.
    EXPECT_EQ (app.getCurrentProgramObject()->getParameter (1).value, 0.875f);
}
