// Loading a trace picked in a browser, the trace manager view or the quick search into a trace slot,
// with the question before an amplifier trace replaces the amplifier of a pack preset.

#include "common/ProcessorStateKeys.h"
#include "common/TraceSessionRecords.h"
#include "common/TraceVocabulary.h"
#include "framework/juce_ext/JuceText.h"
#include "gui/SettingsSaveReport.h"
#include "gui/editor/CorvaneProfilerAudioProcessorEditor.h"
#include "gui/host/EditorHost.h"
#include "gui/lookandfeel/CorvaneThemeStyles.h"
#include "presets/core/SettingsSections.h"

namespace
{
using Norvex::juce_ext::fromJuce;
using Norvex::juce_ext::toJuce;

constexpr int okResult = 1;
constexpr int ampViewNumber = 1;
constexpr int stompsViewNumber = 0;

GlobalIntegerSettings* ampTraceAlertBypass()
{
    auto* section =
        PluginGlobalSettings::getInstance().getSubSettings (PluginGlobalSettings::loadingAmpTraceAlertBypass);
    return dynamic_cast<GlobalIntegerSettings*> (section);
}

bool isPackPresetKind (int32_t kind)
{
    return kind == 0 || kind == 1;
}

// The trace named in the first folder of that name (exact texts), or null.
Norvex::Program* findTrace (ProgramManager& traces, const juce::String& folder, const juce::String& name)
{
    auto& banks = traces.getBanks();
    for (int b = 0; b < banks.getNumBanks(); ++b)
    {
        auto& bank = banks.getBank (b);
        if (toJuce (bank.getName()) != folder)
            continue;
        for (int p = 0; p < bank.getNumPrograms(); ++p)
            if (toJuce (bank.getProgram (p).getName()) == name)
                return &bank.getProgram (p);
        return nullptr;
    }
    return nullptr;
}

const Norvex::Variant& metadataOf (const Norvex::Program& trace, const Norvex::String& key)
{
    static const Norvex::Variant emptyText { Norvex::String() };
    return trace.hasMetadata (key) ? trace.getMetadataEntry (key).value : emptyText;
}

juce::String traceTypeOf (const Norvex::Program& trace)
{
    const auto& type = metadataOf (trace, traceTypeKey);
    return type.isString() ? toJuce (type.getString()) : juce::String();
}

// The trace manager's current trace leaves its folder when it was never saved.
void dropUnsavedCurrentTrace (ProgramManager& traces)
{
    auto& banks = traces.getBanks();
    const int current = banks.getDefaultBankIndex();
    if (current < 0)
        return;
    auto& bank = banks.getBank (current);
    const auto* program = bank.getCurrentProgram();
    if (program != nullptr && program->isUnsaved())
        traces.runProgramChange ([&bank] { bank.removeProgram (bank.getCurrentProgramIndex()); });
}
} // namespace

void CorvaneProfilerAudioProcessorEditor::loadNeuralTrace (const juce::String& folder, const juce::String& name,
                                                           int playerType)
{
    const auto* bypass = ampTraceAlertBypass();
    if (playerType == TracePlayers::ampTracePlayer && isPackPresetKind (processor.getProfileAmpKind())
        && (bypass == nullptr || bypass->value == 0))
    {
        askBeforeLoadingAmpTrace (folder, name, playerType);
        return;
    }
    performNeuralTraceLoad (folder, name, playerType);
}

void CorvaneProfilerAudioProcessorEditor::askBeforeLoadingAmpTrace (const juce::String& folder,
                                                                    const juce::String& name, int playerType)
{
    // Replacing the window of an earlier question still open cancels it: its answer then does nothing.
    traceLoadAlert = std::make_unique<juce::AlertWindow> (
        "Loading Amp Trace",
        "Loading an amp trace whilst a pack preset is loaded\nwill first reset the current preset.\n\n"
        "Do you wish to continue?",
        juce::MessageBoxIconType::NoIcon, this);
    auto& alert = *traceLoadAlert;
    alert.addButton ("OK", okResult, juce::KeyPress (juce::KeyPress::returnKey));
    alert.addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    alert.centreAroundComponent (nullptr, alert.getWidth(), alert.getHeight());
    alert.setEscapeKeyCancels (true);

    dontAskAgainToggle = std::make_unique<juce::ToggleButton> ("Don't ask again");
    dontAskAgainToggle->setName ({});
    dontAskAgainToggle->setSize (200, 15);
    dontAskAgainToggle->setLookAndFeel (&CorvaneAltToggleButtonLookAndFeel::getInstance());
    alert.addCustomComponent (dontAskAgainToggle.get());

    // The answer may come after the editor or this window is gone (JUCE then answers 0): it acts on
    // its own window only, never on a later question's.
    juce::Component::SafePointer<CorvaneProfilerAudioProcessorEditor> self (this);
    juce::Component::SafePointer<juce::AlertWindow> window (&alert);
    const auto answer = [self, window, folder, name, playerType] (int result)
    {
        if (window == nullptr)
            return;
        if (result == okResult && self != nullptr)
        {
            self->performNeuralTraceLoad (folder, name, playerType);
            auto* toggle = window != nullptr ? dynamic_cast<juce::Button*> (window->getCustomComponent (0)) : nullptr;
            auto* bypass = ampTraceAlertBypass();
            if (toggle != nullptr && toggle->getToggleState() && bypass != nullptr)
            {
                bypass->value = 1;
                SettingsSaveReport::reportIfFailed (PluginGlobalSettings::getInstance().saveSubSettings (*bypass));
            }
        }
        if (window != nullptr)
        {
            window->exitModalState (0);
            window->setVisible (false);
        }
    };
    alert.enterModalState (true, juce::ModalCallbackFunction::create (answer), false);
}

void CorvaneProfilerAudioProcessorEditor::performNeuralTraceLoad (const juce::String& folder, const juce::String& name,
                                                                  int playerType)
{
    auto& traces = processor.library().getTraceManager();
    const auto* trace = findTrace (traces, folder, name);
    if (trace == nullptr)
        return;
    // A refused trace leaves the selection, the session and the slots on what plays, and says why.
    if (const auto refusal = processor.checkNeuralTrace (*trace); refusal.failed())
    {
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon,
                                                "The trace \"" + name + "\" was not loaded",
                                                Norvex::juce_ext::toJuce (refusal.getMessage()));
        return;
    }
    const juce::String requestedType = traceTypeOf (*trace);
    if (requestedType != TraceTypes::Stomp)
    {
        dropUnsavedCurrentTrace (traces);
        traces.setCurrentBankByName (fromJuce (folder));
        if (auto* current = traces.getCurrentProgramOfCurrentBank())
            current->revertChanges (true);
        // The unsaved trace just dropped may have been the one asked for.
        trace = findTrace (traces, folder, name);
        if (trace == nullptr)
            return;
        const std::pair<const Norvex::String*, Norvex::Variant> record[] = {
            { &currentlyLoadedTraceBankNameKey, Norvex::Variant (fromJuce (folder)) },
            { &currentlyLoadedTraceProgramNameKey, Norvex::Variant (fromJuce (name)) },
            { &currentlyLoadedNeuralTraceUuidKey, metadataOf (*trace, traceUuidKey) },
            { &currentlyLoadedNeuralTraceUserNameKey, metadataOf (*trace, traceUserNameKey) },
            { &currentlyLoadedNeuralTraceAmpKey, metadataOf (*trace, traceAmplifierKey) },
            { &currentlyLoadedNeuralTraceCabKey, metadataOf (*trace, traceCabinetKey) },
            { &currentlyLoadedNeuralTraceMicKey, metadataOf (*trace, traceMicrophoneKey) },
            { &currentlyLoadedNeuralTraceStompKey, metadataOf (*trace, traceStompKey) },
            { &currentlyLoadedNeuralTraceNotesKey, metadataOf (*trace, traceNotesKey) },
        };
        for (const auto& [key, value] : record)
            processor.programState().setSessionMetadata (*key, value);
    }

    processor.loadNeuralTrace (*trace, playerType, false, false);

    // The folders as they are after the load.
    const auto* loaded = findTrace (traces, folder, name);
    const juce::String type = loaded != nullptr ? traceTypeOf (*loaded) : requestedType;
    if (! isMergedTraceTypeText (type))
    {
        if (playerType == TracePlayers::ampTracePlayer)
            showMainView (ampViewNumber);
        else if (playerType >= TracePlayers::stompTracePlayer && playerType < TracePlayers::ampTracePlayer)
            showMainView (stompsViewNumber);
    }
    if (auto* viewed = mainViewport.getViewedComponent())
        viewed->visibilityChanged();
    presetInfo.clearInfo();
}
