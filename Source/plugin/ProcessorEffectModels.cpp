#include "CorvaneProfilerAudioProcessor.h"

// How the host's one status per effect and the program's model names reach the two families of
// each effect: the plain blocks play the digital model, the multimode block every other one.
struct CorvaneProfilerAudioProcessor::ModelName
{
    const char* programValue;
    const char* blockValue;
};

namespace
{
using ModelName = CorvaneProfilerAudioProcessor::ModelName;

const char* const modelKey = "Model";

const char* const chorusDigital = "ChorusModelDigital";
const ModelName chorusModels[] = {
    { "ChorusModelEnsemble", "Ensamble" },
    { "ChorusModelJuno", "Juno" },
    { "ChorusModelSpring", "Spring" },
    { "ChorusModelPhaserChorus", "Phaser Chorus" },
};

const char* const delayDigital = "DelayModelDigital";
const ModelName delayModels[] = {
    { "DelayModelAnalog", "Analog" },
    { "DelayModelSlapback", "SlapBack" },
    { "DelayModelCassette", "Cassette" },
    { "DelayModel50sEcho", "50s Echo" },
};

const char* const tremoloDigital = "TremoloModelDigital";
const ModelName tremoloModels[] = {
    { "TremoloModelPump", "Pump" },
    { "TremoloModelVintage", "Vintage" },
    { "TremoloModelVowel", "Vowel" },
    { "TremoloModelDoppler", "Doppler" },
};

// The multimode block's name of a program's model; null for a name outside the table.
template <size_t count>
const char* blockModelOf (const Norvex::Variant& model, const ModelName (&table)[count])
{
    if (! model.isString())
        return nullptr;
    for (const auto& entry : table)
        if (model.getString() == entry.programValue)
            return entry.blockValue;
    return nullptr;
}

bool isModel (const Norvex::Variant& model, const char* name)
{
    return model.isString() && model.getString() == name;
}

} // namespace

float CorvaneProfilerAudioProcessor::hostParameterValue (int index)
{
    const auto& parameters = getParameters();
    return index >= 0 && index < parameters.size() ? parameters[index]->getValue() : 0.0f;
}

// The digital model plays the plain pair, every other model the multimode block; a model outside
// the table keeps the multimode block's model as it was.
template <size_t count>
void CorvaneProfilerAudioProcessor::applyModulationModel (const char* programKey, int statusIndex,
                                                          const char* digitalModel, const ModelName (&models)[count],
                                                          Norvex::ProgrammableComponent& left,
                                                          Norvex::ProgrammableComponent& right,
                                                          Norvex::ProgrammableComponent& multimode)
{
    const Norvex::Variant& model = getProgramMetadata (programKey);
    const float status = hostParameterValue (statusIndex);
    if (isModel (model, digitalModel))
    {
        multimode.setParameter (blockStatusParameter, 0.0f);
        left.setParameter (blockStatusParameter, status);
        right.setParameter (blockStatusParameter, status);
        return;
    }
    left.setParameter (blockStatusParameter, 0.0f);
    right.setParameter (blockStatusParameter, 0.0f);
    multimode.setParameter (blockStatusParameter, status);
    if (const char* blockModel = blockModelOf (model, models))
        multimode.setMetadata (modelKey, Norvex::Variant (blockModel));
}

void CorvaneProfilerAudioProcessor::applyChorusModel()
{
    applyModulationModel ("ChorusModel", chorusStatusIndex, chorusDigital, chorusModels, chorusLeft, chorusRight,
                          multimodeChorus);
}

void CorvaneProfilerAudioProcessor::applyTremoloModel()
{
    applyModulationModel ("TremoloModel", tremoloStatusIndex, tremoloDigital, tremoloModels, tremoloLeft, tremoloRight,
                          multimodeTremolo);
}

void CorvaneProfilerAudioProcessor::applyDelayModel()
{
    const Norvex::Variant& model = getProgramMetadata ("DelayModel");
    const bool on = hostParameterValue (delayStatusIndex) >= 0.5f;
    const bool afterAmplifier = hostParameterValue (delayPositionIndex) >= 0.5f;
    const float pre = on && ! afterAmplifier ? 1.0f : 0.0f;
    const float post = on && afterAmplifier ? 1.0f : 0.0f;

    const bool digital = isModel (model, delayDigital);
    Norvex::ProgrammableComponent* const pingPong[] = { &pingPongDelayPreLeft, &pingPongDelayPreRight,
                                                        &pingPongDelayPost };
    Norvex::ProgrammableComponent* const multimode[] = { &multimodeDelayPreLeft, &multimodeDelayPreRight,
                                                         &multimodeDelayPost };
    auto* const silent = digital ? multimode : pingPong;
    auto* const playing = digital ? pingPong : multimode;
    for (int i = 0; i < 3; ++i)
        silent[i]->setParameter (blockStatusParameter, 0.0f);
    playing[0]->setParameter (blockStatusParameter, pre);
    playing[1]->setParameter (blockStatusParameter, pre);
    playing[2]->setParameter (blockStatusParameter, post);
    if (! digital)
        if (const char* blockModel = blockModelOf (model, delayModels))
            for (auto* block : multimode)
                block->setMetadata (modelKey, Norvex::Variant (blockModel));

    // Between the families no delayed sound of the other one may remain; the delays are reset by
    // the audio thread, at the start of its next block.
    const bool lastWasDigital = lastDelayModel == delayDigital;
    if (digital != lastWasDigital)
    {
        lastDelayModel = model.isString() ? model.getString() : Norvex::String();
        delayResetRequested.store (true, std::memory_order_release);
    }
}

void CorvaneProfilerAudioProcessor::ensureEffectsSectionOn (float value)
{
    ensureSectionOn (effectsStatusIndex, value);
}

void CorvaneProfilerAudioProcessor::ensureStompsSectionOn (float value)
{
    ensureSectionOn (stompsStatusIndex, value);
}

void CorvaneProfilerAudioProcessor::ensureSectionOn (int sectionIndex, float value)
{
    if (applyingProfile || applyingProgram || value < 0.5f || loadingTrace)
        return;
    auto* section = getParameters()[sectionIndex];
    if (section->getValue() >= 0.5f)
        return;
    // One gesture, so the host records turning the section on as one step.
    section->beginChangeGesture();
    section->setValueNotifyingHost (1.0f);
    section->endChangeGesture();
}

// The model routines read and write metadata, which allocates: they run on the message thread.
void CorvaneProfilerAudioProcessor::requestModelApplication (std::atomic<bool>& pending)
{
    pending.store (true, std::memory_order_release);
    if (juce::MessageManager::existsAndIsCurrentThread())
        runPendingModelApplications();
}

void CorvaneProfilerAudioProcessor::runPendingModelApplications()
{
    if (delayModelPending.exchange (false, std::memory_order_acq_rel))
        applyDelayModel();
    if (chorusModelPending.exchange (false, std::memory_order_acq_rel))
        applyChorusModel();
    if (tremoloModelPending.exchange (false, std::memory_order_acq_rel))
        applyTremoloModel();
}
