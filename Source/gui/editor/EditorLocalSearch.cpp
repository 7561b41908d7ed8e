#include "gui/editor/CorvaneProfilerAudioProcessorEditor.h"

#include "gui/host/EditorHost.h"

// What the local search reads and loads through the window: the processor's.

Norvex::ProgramBankAggregator& CorvaneProfilerAudioProcessorEditor::getUserPresetBanks()
{
    return processor.getUserPresetBanks();
}

Norvex::ProgramBankAggregator& CorvaneProfilerAudioProcessorEditor::getTraceBanks()
{
    return processor.getTraceBanks();
}

CorvaneProfilesManager& CorvaneProfilerAudioProcessorEditor::getProfilesManager()
{
    return processor.getProfilesManager();
}

Norvex::Result CorvaneProfilerAudioProcessorEditor::loadPackPreset (const Norvex::String& packName,
                                                                    const Norvex::String& presetName,
                                                                    bool keepTraceMetadata, bool notifyHost)
{
    return processor.loadPackPreset (packName, presetName, keepTraceMetadata, notifyHost);
}

juce::String CorvaneProfilerAudioProcessorEditor::getLeavingPresetQuestion()
{
    auto* loaded = processor.getLoadedPreset();
    return loaded != nullptr ? loaded->getLeavingQuestion() : juce::String();
}

void CorvaneProfilerAudioProcessorEditor::loadUserPreset (int bankIndex, int programIndex)
{
    processor.loadUserPreset (bankIndex, programIndex);
}
