#pragma once

#include "framework/juce_ext/AudioApplication.h"
#include "framework/program/Program.h"
#include "framework/program/ProgramBank.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The plug-in's processor: one instance per plug-in instance in the host. The host adapter
// gives it its parameters, presets, state and MIDI bindings; the audio still passes through
// unchanged until the rig is added on top of it.
class CorvaneProfilerAudioProcessor : public Norvex::juce_ext::AudioApplication
{
public:
    CorvaneProfilerAudioProcessor();
    ~CorvaneProfilerAudioProcessor() override;

    bool isMidiEffect() const override { return false; }
    bool supportsMPE() const override { return false; }

    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }

    const Norvex::AudioApplicationDescriptor* getApplicationDescriptor() const override;
    void process (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    Norvex::Result onUpdateProgram (Norvex::Program& program) override;
    Norvex::Result onUpdateBank (Norvex::ProgramBank& bank) override;

    // The program every new program starts from: the declared parameters and metadata under the
    // built-in program's values, as a preset of its pack.
    const Norvex::Program& getTemplateProgram() const { return templateProgram; }
    // The same declarations at their declared defaults, before the built-in program is applied.
    const Norvex::Program& getDefaultProgram() const { return defaultProgram; }

private:
    Norvex::Program defaultProgram;
    const Norvex::Program templateProgram;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorvaneProfilerAudioProcessor)
};
