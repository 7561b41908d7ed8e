#pragma once

#include "gui/editor/CorvaneProfilerAudioProcessorEditor.h"
#include "plugin/CorvaneProfilerAudioProcessor.h"
#include "plugin/ProcessorStateKeys.h"
#include "support/TraceRegistrationWait.h"

#include <gtest/gtest.h>

#include <memory>

using Editor = CorvaneProfilerAudioProcessorEditor;

// A processor whose window the tests open and close as a host does, on the desktop so that it shows.
class EditorWindow : public ::testing::Test
{
public:
    CorvaneProfilerAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> window;

    // The traces count as registered unless a test says otherwise, so no wait window shows; the
    // instance's own reading of the trace folders has ended first.
    void SetUp() override
    {
        ASSERT_TRUE (corvane::test::waitForTraceRegistration (processor));
        processor.traceManager.setRegistrationState (NeuralTraceManager::registered);
    }
    void TearDown() override { close(); }

    Editor& open()
    {
        window.reset (processor.createEditorIfNeeded());
        auto* editor = dynamic_cast<Editor*> (window.get());
        EXPECT_NE (editor, nullptr);
        editor->setTopLeftPosition (20, 20);
        editor->addToDesktop (0);
        editor->setVisible (true);
        return *editor;
    }

    void close() { window.reset(); }

    Editor& reopen()
    {
        close();
        return open();
    }

    void storeScale (double value) { processor.setSessionMetadata (guiScalingFactorKey, Norvex::Variant (value)); }

    double storedScale() { return processor.getSessionMetadata (guiScalingFactorKey).getDouble(); }
};
