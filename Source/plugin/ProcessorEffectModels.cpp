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
    pendingModels.post (static_cast<size_t> (effect));
    if (juce::MessageManager::existsAndIsCurrentThread())
        runPendingModelApplications();
}

void CorvaneProfilerAudioProcessor::runPendingModelApplications()
{
    // In the order delay, chorus, tremolo.
    pendingModels.drain (
        [this] (size_t model, float)
        {
            if (model == static_cast<size_t> (EffectModel::delay))
                applyDelayModel();
            else if (model == static_cast<size_t> (EffectModel::chorus))
                applyChorusModel();
            else
                applyTremoloModel();
        });
}
