#include "gui/editor/CorvaneProfilerAudioProcessorEditor.h"

#include "gui/host/EditorHost.h"

// What the local search reads and loads through the window: the processor's.

Norvex::ProgramBankAggregator& CorvaneProfilerAudioProcessorEditor::getUserPresetBanks()
{
    return processor.library().getUserPresetBanks();
}

Norvex::ProgramBankAggregator& CorvaneProfilerAudioProcessorEditor::getTraceBanks()
{
    return processor.library().getTraceBanks();
}

CorvaneProfilesManager& CorvaneProfilerAudioProcessorEditor::getProfilesManager()
{
    return processor.library().getProfilesManager();
}

Norvex::Result CorvaneProfilerAudioProcessorEditor::loadPackPreset (const Norvex::String& packName,
                                                                    const Norvex::String& presetName,
                                                                    bool keepTraceMetadata, bool notifyHost)
{
    return processor.library().loadPackPreset (packName, presetName, keepTraceMetadata, notifyHost);
}

juce::String CorvaneProfilerAudioProcessorEditor::getLeavingPresetQuestion()
{
    auto* loaded = processor.library().getLoadedPreset();
    return loaded != nullptr ? loaded->getLeavingQuestion() : juce::String();
}

void CorvaneProfilerAudioProcessorEditor::loadUserPreset (int bankIndex, int programIndex)
{
    processor.library().loadUserPreset (bankIndex, programIndex);
}
