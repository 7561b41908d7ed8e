#include "CorvaneProfilerAudioProcessor.h"

float CorvaneProfilerAudioProcessor::hostParameterValue (int index)
{
    const auto& parameters = getParameters();
    return index >= 0 && index < parameters.size() ? parameters[index]->getValue() : 0.0f;
}

// The model routines read the program's model and the host's status of the effect.
void CorvaneProfilerAudioProcessor::applyChorusModel()
{
    rig.applyChorusModel (getProgramMetadata ("ChorusModel"), hostParameterValue (Norvex::AudioRig::chorusStatusIndex));
}

void CorvaneProfilerAudioProcessor::applyTremoloModel()
{
    rig.applyTremoloModel (getProgramMetadata ("TremoloModel"),
                           hostParameterValue (Norvex::AudioRig::tremoloStatusIndex));
}

void CorvaneProfilerAudioProcessor::applyDelayModel()
{
    const Norvex::Variant& model = getProgramMetadata ("DelayModel");
    rig.applyDelayModel (model, hostParameterValue (Norvex::AudioRig::delayStatusIndex) >= 0.5f,
                         hostParameterValue (Norvex::AudioRig::delayPositionIndex) >= 0.5f);
}

void CorvaneProfilerAudioProcessor::ensureEffectsSectionOn (float value)
{
    ensureSectionOn (Norvex::AudioRig::effectsStatusIndex, value);
}

void CorvaneProfilerAudioProcessor::ensureStompsSectionOn (float value)
{
    ensureSectionOn (Norvex::AudioRig::stompsStatusIndex, value);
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
void CorvaneProfilerAudioProcessor::requestModelApplication (EffectModel effect)
{
    std::atomic<bool>& pending = effect == EffectModel::delay    ? delayModelPending
                                 : effect == EffectModel::chorus ? chorusModelPending
                                                                 : tremoloModelPending;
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
