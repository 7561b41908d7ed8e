#include "framework/program/GlobalMidiBindingsFile.h"
#include "framework/program/MidiLearnHandler.h"
#include "plugin/CorvaneProfilerAudioProcessor.h"
#include "support/MidiBindingSetup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

using Norvex::MidiBinding;
using Norvex::MidiLearnHandler;

namespace
{
constexpr bool preset = false;
constexpr bool global = true;
constexpr bool cc = false;
constexpr bool pc = true;

// Records what the handler's listeners are told, and what the maps and the bindings file held at
// that moment.
struct RecordingListener : Norvex::MidiBindingChangeListener
{
    struct Call
    {
        bool global;
        MidiBinding binding;
        int change;
        bool storedWhenTold;
        bool savedWhenTold;
        bool learningWhenTold;
    };

    explicit RecordingListener (MidiLearnHandler& h) : handler (h) {}

    void presetBindingChanged (Norvex::MidiBindingChangeBroadcaster*, const MidiBinding& binding, int change) override
    {
        record (false, binding, change);
    }
    void globalBindingChanged (Norvex::MidiBindingChangeBroadcaster*, const MidiBinding& binding, int change) override
    {
        record (true, binding, change);
    }

    void record (bool isGlobal, const MidiBinding& binding, int change)
    {
        const bool stored =
            handler.findBinding (isGlobal, binding.kind, binding.target, static_cast<unsigned char> (binding.number))
            != nullptr;
        const bool saved = Norvex::getGlobalMidiBindingsFile().existsAsFile();
        calls.push_back ({ isGlobal, binding, change, stored, saved, handler.learning });
    }

    MidiLearnHandler& handler;
    std::vector<Call> calls;
};

// Global bindings reach the file every instance of the run reads: each test starts and ends without
// it.
void removeBindingsFile()
{
    std::error_code ignored;
    std::filesystem::remove (Norvex::getGlobalMidiBindingsFile().getFullPathName().toStdString(), ignored);
}

struct ProcessorLearn : ::testing::Test
{
    ProcessorLearn()
    {
        removeBindingsFile();
        processor = std::make_unique<CorvaneProfilerAudioProcessor>();
        handler = processor->getMidiLearnHandler();
    }

    ~ProcessorLearn() override
    {
        processor.reset();
        removeBindingsFile();
    }

    void bind (bool isGlobal, bool isPC, int number, int target, float min = 0.0f, float max = 1.0f,
               const Norvex::Variant& data = {})
    {
        CorvaneProfilerAudioProcessor::ScopedProgramChange change (*processor);
        ASSERT_TRUE (corvane::test::addBinding (*handler, isGlobal, isPC, number, target, min, max, false, data));
    }

    void arm (bool isGlobal, int target, float min = 0.0f, float max = 1.0f, const Norvex::Variant& data = {})
    {
        MidiLearnRequest request;
        request.scope = isGlobal ? MidiBinding::globalScope : MidiBinding::presetScope;
        request.target = target;
        request.min = min;
        request.max = max;
        request.data = data;
        processor->midiLearnRequested (request);
        ASSERT_TRUE (handler->learning);
    }

    // One host block carrying the messages, then the message thread's turn.
    void play (const std::vector<juce::MidiMessage>& messages)
    {
        juce::AudioBuffer<float> buffer (2, 64);
        buffer.clear();
        juce::MidiBuffer midi;
        int position = 0;
        for (const auto& message : messages)
            midi.addEvent (message, position++);
        processor->processBlock (buffer, midi);
        processor->dispatchPostedActions();
    }

    bool has (bool isGlobal, bool isPC, int target, int number)
    {
        return handler->findBinding (isGlobal, isPC ? MidiBinding::programChange : MidiBinding::controlChange, target,
                                     static_cast<unsigned char> (number))
               != nullptr;
    }

    int countOf (bool isGlobal, bool isPC, int number)
    {
        auto& map = handler->getBindings (isGlobal, isPC);
        const auto key = static_cast<unsigned char> (number);
        return map.contains (key) ? map.get (key).size() : 0;
    }

    float hostValue (int index) { return processor->getParameters()[index]->getValue(); }

    static juce::MidiMessage control (int number, int value = 64)
    {
        return juce::MidiMessage::controllerEvent (1, number, value);
    }
    static juce::MidiMessage program (int number) { return juce::MidiMessage::programChange (1, number); }

    static Norvex::Variant selection (const char* bank, const char* name)
    {
        Norvex::Variant data = Norvex::Variant::makeObject();
        data.setProperty ("Bank", Norvex::Variant (bank));
        data.setProperty ("Preset", Norvex::Variant (name));
        return data;
    }

    std::unique_ptr<CorvaneProfilerAudioProcessor> processor;
    MidiLearnHandler* handler = nullptr;
};
} // namespace

// An action learned for the preset takes its controller over from every global binding and
// keeps one binding of its own in the preset.
TEST_F (ProcessorLearn, ActionTakesTheNumberFromGlobalBindingsAndStaysSingle)
{
    const int tuner = MidiBinding::tunerShowHide;
    bind (global, cc, 20, 5);
    bind (global, cc, 20, MidiBinding::presetNext);
    bind (global, cc, 21, 6);
    bind (preset, cc, 30, tuner);
    bind (preset, pc, 31, tuner);
    bind (preset, cc, 30, 7);

    arm (preset, tuner);
    play ({ control (20) });

    EXPECT_EQ (countOf (global, cc, 20), 0);
    EXPECT_TRUE (has (global, cc, 6, 21)) << "other numbers keep their global bindings";
    EXPECT_FALSE (has (preset, cc, tuner, 30));
    EXPECT_FALSE (has (preset, pc, tuner, 31));
    EXPECT_TRUE (has (preset, cc, 7, 30));
    EXPECT_TRUE (has (preset, cc, tuner, 20));
    EXPECT_FALSE (handler->learning);
}

// A parameter learned globally on a program number drops the actions bound to that number;
// parameter bindings of the number stay.
TEST_F (ProcessorLearn, GlobalParameterLearnDropsTheActionBindingsOfItsNumber)
{
    bind (global, pc, 9, MidiBinding::presetNext);
    bind (global, pc, 9, 12);
    bind (global, pc, 10, MidiBinding::presetNext);
    bind (global, cc, 9, MidiBinding::presetPrevious);

    arm (global, 40, 0.25f, 0.75f);
    play ({ program (9) });

    EXPECT_FALSE (has (global, pc, MidiBinding::presetNext, 9));
    EXPECT_TRUE (has (global, pc, 12, 9));
    EXPECT_TRUE (has (global, pc, 40, 9));
    EXPECT_TRUE (has (global, pc, MidiBinding::presetNext, 10));
    EXPECT_TRUE (has (global, cc, MidiBinding::presetPrevious, 9)) << "the other kind is left alone";

    // The bindings file holds the new binding and not the dropped one.
    MidiLearnHandler reader (processor->getDefaultProgram(), Norvex::getGlobalMidiBindingsFile(),
                             handler->getMetadataKey());
    ASSERT_TRUE (reader.loadBindingsFromFile (Norvex::getGlobalMidiBindingsFile()).wasOk());
    EXPECT_NE (reader.findBinding (true, MidiBinding::programChange, 40, 9), nullptr);
    EXPECT_EQ (reader.findBinding (true, MidiBinding::programChange, MidiBinding::presetNext, 9), nullptr);
}

// Learning a parameter again on the controller that already drives it changes nothing of the
// binding there, and the learn ends all the same.
TEST_F (ProcessorLearn, RelearningTheSameControllerKeepsTheExistingBinding)
{
    for (const bool scope : { preset, global })
    {
        SCOPED_TRACE (scope);
        bind (scope, cc, 44, 15, 0.1f, 0.2f);
        arm (scope, 15, 0.6f, 0.9f);
        play ({ control (44) });
        const MidiBinding* binding = handler->findBinding (scope, MidiBinding::controlChange, 15, 44);
        ASSERT_NE (binding, nullptr);
        EXPECT_FLOAT_EQ (binding->min, 0.1f);
        EXPECT_FLOAT_EQ (binding->max, 0.2f);
        EXPECT_FALSE (binding->tap);
        EXPECT_EQ (countOf (scope, cc, 44), 1);
        EXPECT_FALSE (handler->learning);
    }
}

// One controller per selected preset; other presets keep theirs.
TEST_F (ProcessorLearn, UserSelectedPresetKeepsOnlyItsLatestController)
{
    const int selected = MidiBinding::presetUserSelected;
    bind (preset, cc, 50, selected, 0.0f, 1.0f, selection ("Live", "Other"));

    arm (preset, selected, 0.0f, 1.0f, selection ("Live", "Lead"));
    play ({ control (51) });
    arm (preset, selected, 0.0f, 1.0f, selection ("Live", "Lead"));
    play ({ control (52) });

    EXPECT_FALSE (has (preset, cc, selected, 51));
    EXPECT_TRUE (has (preset, cc, selected, 52));
    EXPECT_TRUE (has (preset, cc, selected, 50));
}

// Only a CC or PC message ends a learn; a note is neither learned nor passed on.
TEST_F (ProcessorLearn, NotesDoNotEndALearn)
{
    arm (preset, 22);
    play ({ juce::MidiMessage::noteOn (1, 60, 0.8f) });
    EXPECT_TRUE (handler->learning);
    play ({ control (61) });
    EXPECT_FALSE (handler->learning);
    EXPECT_TRUE (has (preset, cc, 22, 61));
}

// The first CC of the block is learned; the later ones of the same block reach their bindings.
TEST_F (ProcessorLearn, LaterMessagesOfTheBlockReachTheirBindings)
{
    bind (preset, cc, 71, 30, 0.0f, 1.0f);
    bind (global, pc, 72, 31, 0.0f, 1.0f);
    processor->getParameters()[31]->setValue (0.0f);

    arm (preset, 32);
    play ({ control (70), control (71, 127), program (72) });

    EXPECT_TRUE (has (preset, cc, 32, 70));
    EXPECT_FALSE (has (preset, cc, 32, 71));
    EXPECT_FALSE (has (preset, pc, 32, 72));
    EXPECT_FLOAT_EQ (hostValue (30), 1.0f);
    EXPECT_FLOAT_EQ (hostValue (31), 1.0f);
}

// Listeners hear of the binding once it is stored and, for a global one, once the file is written,
// while the learn is still armed; preset bindings land in the current program.
TEST_F (ProcessorLearn, ListenersHearOfTheStoredBindingBeforeTheLearnEnds)
{
    RecordingListener listener (*handler);
    handler->addListener (&listener);

    arm (global, 33, 0.2f, 0.8f);
    play ({ control (80) });
    arm (preset, 34);
    play ({ program (81) });
    handler->removeListener (&listener);

    ASSERT_EQ (listener.calls.size(), 2u);
    const auto& first = listener.calls[0];
    EXPECT_TRUE (first.global);
    EXPECT_EQ (first.binding.target, 33);
    EXPECT_EQ (first.binding.number, 80);
    EXPECT_EQ (first.binding.kind, MidiBinding::controlChange);
    EXPECT_FLOAT_EQ (first.binding.min, 0.2f);
    EXPECT_EQ (first.change, Norvex::MidiBindingChangeListener::bindingAdded);
    EXPECT_TRUE (first.storedWhenTold);
    EXPECT_TRUE (first.savedWhenTold);
    EXPECT_TRUE (first.learningWhenTold);

    const auto& second = listener.calls[1];
    EXPECT_FALSE (second.global);
    EXPECT_EQ (second.binding.kind, MidiBinding::programChange);
    EXPECT_TRUE (second.storedWhenTold);
    EXPECT_TRUE (second.learningWhenTold);

    // The adapter, also a listener, copied the preset bindings into the current program.
    Norvex::Program* current = processor->getCurrentProgramObject();
    ASSERT_NE (current, nullptr);
    ASSERT_TRUE (current->hasMetadata (handler->getMetadataKey()));
    EXPECT_TRUE (current->getMetadataEntry (handler->getMetadataKey()).value.getProperty ("PC").isArray());
}
