#pragma once

#include "PanelFixture.h"
#include "RecordingPluginEditor.h"

namespace corvane::test
{
// The plug-in's processor whose editor is the recording one.
struct ProcessorWithRecordingEditor : CorvaneProfilerAudioProcessor
{
    juce::AudioProcessorEditor* createEditor() override { return new RecordingPluginEditor (*this); }
};
} // namespace corvane::test
