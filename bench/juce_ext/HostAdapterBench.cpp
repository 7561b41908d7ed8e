// Costs of the host adapter on the audio thread (MIDI bindings, host parameter changes) and of
// the host's state calls, measured on the test application's five parameters.
#include "TestApplication.h"

#include "SmokeRun.h"

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

#include <filesystem>
#include <memory>
#include <utility>

using namespace Norvex;
using corvane::test::TestApplication;

namespace
{
struct Fixture
{
    Fixture()
    {
        app.recordHooks = false;
        const auto file = std::filesystem::temp_directory_path() / "corvane-bench-bindings.cvmb";
        auto owned = std::make_unique<MidiLearnHandler> (app.templateProgram, File (String (file.string().c_str())),
                                                         "MIDI Bindings");
        auto* handler = owned.get();
        app.setMidiLearnHandler (std::move (owned));
        TestApplication::ScopedProgramChange change (app);
        for (int number = 0; number < 32; ++number)
        {
            auto& map = handler->getBindings (true, false);
            map.set (static_cast<unsigned char> (number), MidiLearnHandler::BindingSet());
            MidiBinding binding;
            binding.scope = MidiBinding::globalScope;
            binding.target = number % 5;
            binding.kind = MidiBinding::controlChange;
            binding.number = number;
            map.get (static_cast<unsigned char> (number)).add (binding);
        }
    }

    TestApplication app;
};
} // namespace

static void ControlChangeToHostParameter (benchmark::State& state)
{
    Fixture fixture;
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    for (int i = 0; i < 16; ++i)
        midi.addEvent (juce::MidiMessage::controllerEvent (1, i, (i * 8) % 128), i);
    for (auto _ : state)
    {
        fixture.app.routeAll (midi);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * 16);
}
BENCHMARK (ControlChangeToHostParameter);

static void HostAutomationOnTheAudioThread (benchmark::State& state)
{
    Fixture fixture;
    auto* parameter = fixture.app.getParameters()[1];
    float value = 0.0f;
    for (auto _ : state)
    {
        parameter->setValueNotifyingHost (value);
        value = value > 0.99f ? 0.0f : value + 0.01f;
    }
    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (HostAutomationOnTheAudioThread);

// A session's own preset: restoring finds it in its bank and takes the stored values.
static void SaveAndRestoreState (benchmark::State& state)
{
    Fixture fixture;
    fixture.app.addBank ("Live", { "Lead" }, true);
    fixture.app.selectProgramByName ("Lead", true);
    for (auto _ : state)
    {
        juce::MemoryBlock block;
        fixture.app.getStateInformation (block);
        fixture.app.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    }
}
BENCHMARK (SaveAndRestoreState);

// A host restoring the same state into one instance again and again (undo, A/B compare, chunk
// recall, validators): the stored "Default" program of bank "Default" is renamed on the way in and
// placed in the current bank. Time of the restore numbered by the argument.
static void RepeatedRestoreIntoTheDefaultBank (benchmark::State& state)
{
    const auto restoreNumber = state.range (0);
    for (auto _ : state)
    {
        state.PauseTiming();
        {
            Fixture fixture;
            juce::MemoryBlock block;
            fixture.app.getStateInformation (block);
            const auto restore = [&]
            { fixture.app.setStateInformation (block.getData(), static_cast<int> (block.getSize())); };
            for (int64_t i = 1; i < restoreNumber; ++i)
                restore();
            state.ResumeTiming();
            restore();
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}
BENCHMARK (RepeatedRestoreIntoTheDefaultBank)
    ->Arg (1)
    ->Arg (100)
    ->Arg (1000)
    ->Iterations (corvane::bench::runCount (10))
    ->Unit (benchmark::kMicrosecond);

// A/B compare, undo, recalling a preset after a tweak: the host changes a parameter before each
// restore of one state. Time of the restore numbered by the argument; the counters give the state's
// size and the program name's length after it.
static void RepeatedRestoreAfterATweak (benchmark::State& state)
{
    const auto restoreNumber = state.range (0);
    size_t stateBytes = 0, nameLength = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        {
            Fixture fixture;
            juce::MemoryBlock block;
            fixture.app.getStateInformation (block);
            auto* tweaked = fixture.app.getParameters()[2];
            const auto restore = [&]
            { fixture.app.setStateInformation (block.getData(), static_cast<int> (block.getSize())); };
            for (int64_t i = 1; i < restoreNumber; ++i)
            {
                tweaked->setValueNotifyingHost (static_cast<float> (i % 10) / 10.0f);
                restore();
            }
            tweaked->setValueNotifyingHost (0.95f);
            state.ResumeTiming();
            restore();
            state.PauseTiming();
            juce::MemoryBlock after;
            fixture.app.getStateInformation (after);
            stateBytes = after.getSize();
            nameLength = static_cast<size_t> (fixture.app.getCurrentProgramObject()->getName().length());
        }
        state.ResumeTiming();
    }
    state.counters["state_bytes"] = static_cast<double> (stateBytes);
    state.counters["name_length"] = static_cast<double> (nameLength);
}
BENCHMARK (RepeatedRestoreAfterATweak)
    ->Arg (1)
    ->Arg (100)
    ->Arg (400)
    ->Iterations (corvane::bench::runCount (5))
    ->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
