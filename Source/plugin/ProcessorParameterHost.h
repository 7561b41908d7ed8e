#pragma once

#include "ProcessorLoadFlags.h"
#include "ProcessorTailLength.h"
#include "common/core/LatestValueCells.h"
#include "rig/AudioRig.h"

#include <atomic>

namespace Norvex::juce_ext
{
class AudioApplication;
}

// The rig's side of the processor's host parameters: their values, the effect models the program
// names (applied on the message thread), and the effects and stomps sections switched on in one host
// gesture. Every change goes through the host parameters, so the host sees it. It holds the host
// adapter, the rig and the load flags of the processor that owns it; the dispatching thread (the
// audio thread for host automation) calls the rig's face, which neither allocates, locks nor waits.
class ProcessorParameterHost : public Norvex::AudioRig::ParameterHost
{
public:
    // The rig is the one built over this host: it is only held here, and used once both exist.
    ProcessorParameterHost (Norvex::juce_ext::AudioApplication& hostAdapter, Norvex::AudioRig& rigToDrive,
                            ProcessorLoadFlags loadFlags)
        : application (hostAdapter), rig (rigToDrive), flags (loadFlags)
    {
    }

    NORVEX_AUDIO_THREAD float hostParameterValue (int index) override;
    // Notifies the host (inside a program change, once it is over); an index outside the list changes
    // nothing (message thread).
    void setHostParameter (int index, float value);

    // The host's status and the program's model of each effect reach the rig (message thread).
    void applyChorusModel();
    void applyDelayModel();
    // The delay model last given to the rig, for the tail the host reads (any thread).
    ProcessorTailLength::DelayModel delayModelInPlay() const { return delayModel.load (std::memory_order_relaxed); }
    void applyTremoloModel();
    NORVEX_AUDIO_THREAD void requestModelApplication (EffectModel effect) override;
    // The routines asked for away from the message thread, in the order delay, chorus, tremolo (message
    // thread). True when any was waiting.
    bool runPendingModelApplications();

    // Its section on in one host gesture, unless a profile, a program or a trace is being loaded. From
    // another thread than the message thread the rig takes the section at once and the gesture is
    // posted to the message thread (any thread; never allocates, locks or waits).
    NORVEX_AUDIO_THREAD void ensureEffectsSectionOn (float value) override;
    NORVEX_AUDIO_THREAD void ensureStompsSectionOn (float value) override;
    // The section on in one host gesture unless it is on or a load holds the switches (message thread).
    void switchSectionOn (int sectionIndex);
    NORVEX_AUDIO_THREAD bool isPackAmplifierTraced() const override;

private:
    NORVEX_AUDIO_THREAD void ensureSectionOn (int sectionIndex, float value);
    NORVEX_AUDIO_THREAD bool isSectionSwitchHeld() const;

    Norvex::juce_ext::AudioApplication& application;
    Norvex::AudioRig& rig;
    ProcessorLoadFlags flags;
    LatestValueCells<3> pendingModels;
    std::atomic<ProcessorTailLength::DelayModel> delayModel { ProcessorTailLength::DelayModel::digital };
    // A model name outside the table keeps the multimode delay's model as it was (message thread).
    ProcessorTailLength::DelayModel multimodeDelayModel = ProcessorTailLength::DelayModel::analog;
};
