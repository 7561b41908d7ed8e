#include "ProcessorParameterHost.h"

#include "common/ProcessorStateKeys.h"
#include "framework/juce_ext/AudioApplication.h"

float ProcessorParameterHost::hostParameterValue (int index)
{
    const auto& parameters = application.getParameters();
    return index >= 0 && index < parameters.size() ? parameters[index]->getValue() : 0.0f;
}

void ProcessorParameterHost::setHostParameter (int index, float value)
{
    const auto& parameters = application.getParameters();
    if (index < 0 || index >= parameters.size())
        return;
    // JUCE's listener locks are never taken inside a program change (see the adapter's lock order).
    if (application.isInsideProgramChange())
        application.setParameterInsideProgramChange (index, value);
    else
        parameters[index]->setValueNotifyingHost (value);
}

// The model routines read the program's model and the host's status of the effect.
void ProcessorParameterHost::applyChorusModel()
{
    rig.applyChorusModel (application.getProgramMetadata ("ChorusModel"),
                          hostParameterValue (Norvex::AudioRig::chorusStatusIndex));
}

void ProcessorParameterHost::applyTremoloModel()
{
    rig.applyTremoloModel (application.getProgramMetadata ("TremoloModel"),
                           hostParameterValue (Norvex::AudioRig::tremoloStatusIndex));
}

void ProcessorParameterHost::applyDelayModel()
{
    const Norvex::Variant& model = application.getProgramMetadata ("DelayModel");
    using Model = ProcessorTailLength::DelayModel;
    const Norvex::String name = model.isString() ? model.getString() : Norvex::String();
    Model inPlay = multimodeDelayModel;
    if (name == delayModelDigital)
        inPlay = Model::digital;
    else if (name == delayModelAnalog)
        inPlay = Model::analog;
    else if (name == delayModelSlapback)
        inPlay = Model::slapback;
    else if (name == delayModelCassette)
        inPlay = Model::cassette;
    else if (name == delayModel50sEcho)
        inPlay = Model::fiftiesEcho;
    if (inPlay != Model::digital)
        multimodeDelayModel = inPlay;
    delayModel.store (inPlay, std::memory_order_relaxed);
    rig.applyDelayModel (model, hostParameterValue (Norvex::AudioRig::delayStatusIndex) >= 0.5f,
                         hostParameterValue (Norvex::AudioRig::delayPositionIndex) >= 0.5f);
}

void ProcessorParameterHost::ensureEffectsSectionOn (float value)
{
    ensureSectionOn (Norvex::AudioRig::effectsStatusIndex, value);
}

void ProcessorParameterHost::ensureStompsSectionOn (float value)
{
    ensureSectionOn (Norvex::AudioRig::stompsStatusIndex, value);
}

bool ProcessorParameterHost::isPackAmplifierTraced() const
{
    return flags.profileAmpKind == 1;
}

bool ProcessorParameterHost::isSectionSwitchHeld() const
{
    return flags.applyingProfile || flags.applyingProgram || flags.loadingTrace;
}

void ProcessorParameterHost::ensureSectionOn (int sectionIndex, float value)
{
    if (value < 0.5f || isSectionSwitchHeld() || hostParameterValue (sectionIndex) >= 0.5f)
        return;
    // Away from the message thread (a MIDI binding, host automation on the audio thread) the section
    // is heard with what switched it on: the rig takes it now, through its own hand-over (at once on
    // the thread that runs the blocks). The gesture, the host's notification and the undo step are the
    // message thread's, after what came before; its change then finds the rig already there.
    if (application.isMessageThread())
    {
        switchSectionOn (sectionIndex);
        return;
    }
    rig.dispatch (sectionIndex, 1.0f);
    application.postParameterGesture (sectionIndex, 1.0f);
}

void ProcessorParameterHost::switchSectionOn (int sectionIndex)
{
    if (isSectionSwitchHeld())
        return;
    auto* section = application.getParameters()[sectionIndex];
    if (section->getValue() >= 0.5f)
        return;
    // One gesture, so the host records turning the section on as one step.
    section->beginChangeGesture();
    section->setValueNotifyingHost (1.0f);
    section->endChangeGesture();
}

// The model routines read and write metadata, which allocates: they run on the message thread.
void ProcessorParameterHost::requestModelApplication (EffectModel effect)
{
    pendingModels.post (static_cast<size_t> (effect));
    if (application.isMessageThread())
        runPendingModelApplications();
}

bool ProcessorParameterHost::runPendingModelApplications()
{
    const bool waiting = pendingModels.hasPending();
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
    return waiting;
}
