#pragma once

#include "common/ProcessorStateKeys.h"
#include "gui/editor/CorvaneProfilerAudioProcessorEditor.h"
#include "plugin/CorvaneProfilerAudioProcessor.h"
#include "support/TraceRegistrationWait.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

using Editor = CorvaneProfilerAudioProcessorEditor;

// What the editor's views told their watcher, per view: the place of each view's latest colour
// update among all the views' updates, its filter passes asked for, the messages it heard, its
// resets for showing and its clears.
class ViewRecords : public EditorViewWatcher
{
public:
    int colourUpdateOrder (const WatchedEditorView& view) const { return countOf (colourOrders, view); }
    int filterRuns (const WatchedEditorView& view) const { return countOf (filterPasses, view); }
    int resets (const WatchedEditorView& view) const { return countOf (resetCounts, view); }
    int clears (const WatchedEditorView& view) const { return countOf (clearCounts, view); }
    juce::StringArray messages (const WatchedEditorView& view) const
    {
        const auto found = heard.find (&view);
        return found == heard.end() ? juce::StringArray() : found->second;
    }
    juce::String lastMessage (const WatchedEditorView& view) const
    {
        const auto all = messages (view);
        return all.isEmpty() ? juce::String() : all[all.size() - 1];
    }
    void forgetMessages (const WatchedEditorView& view) { heard.erase (&view); }
    // A new window's views start with no records.
    void forgetAll()
    {
        for (auto* counts : { &colourOrders, &filterPasses, &resetCounts, &clearCounts })
            counts->clear();
        heard.clear();
    }

    void colourSchemeUpdated (const WatchedEditorView& view) override { colourOrders[&view] = ++colourUpdates; }
    void filtersRequested (const WatchedEditorView& view) override { ++filterPasses[&view]; }
    void messageHeard (const WatchedEditorView& view, const juce::String& message) override
    {
        heard[&view].add (message);
    }
    void resetForShowing (const WatchedEditorView& view) override { ++resetCounts[&view]; }
    void infoCleared (const WatchedEditorView& view) override { ++clearCounts[&view]; }

private:
    using Counts = std::map<const WatchedEditorView*, int>;

    static int countOf (const Counts& counts, const WatchedEditorView& view)
    {
        const auto found = counts.find (&view);
        return found == counts.end() ? 0 : found->second;
    }

    int colourUpdates = 0;
    Counts colourOrders, filterPasses, resetCounts, clearCounts;
    std::map<const WatchedEditorView*, juce::StringArray> heard;
};

// A processor whose window the tests open and close as a host does, on the desktop so that it shows.
class EditorWindow : public ::testing::Test
{
public:
    CorvaneProfilerAudioProcessor processor;
    // Declared before the window, so it outlives the views that tell it what they do.
    ViewRecords viewRecords;
    std::unique_ptr<juce::AudioProcessorEditor> window;

    // The traces count as registered unless a test says otherwise, so no wait window shows; the
    // instance's own reading of the trace folders has ended first.
    void SetUp() override
    {
        ASSERT_TRUE (corvane::test::waitForTraceRegistration (processor));
        processor.getServices().traceManager.setRegistrationState (NeuralTraceManager::registered);
    }
    void TearDown() override { close(); }

    Editor& open()
    {
        window.reset (processor.createEditorIfNeeded());
        auto* editor = dynamic_cast<Editor*> (window.get());
        EXPECT_NE (editor, nullptr);
        viewRecords.forgetAll();
        if (editor != nullptr)
            editor->setViewWatcher (&viewRecords);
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
