#pragma once

#include "gui/host/RigMonitor.h"

namespace Norvex
{
class AudioRig;
}

// The window's face of the processor's audio rig: its meters, tuner, trace preview and tremolo rate
// (message thread). It holds the rig of the processor that owns it.
class ProcessorRigMonitor : public RigMonitor
{
public:
    explicit ProcessorRigMonitor (Norvex::AudioRig& rigToShow) : rig (rigToShow) {}

    float getMeterLevel (int meter) const override;
    float getInputPeak() const override;
    void clearInputPeak() override;
    const Norvex::GuitarTuner& getTuner() const override;
    double advanceTuningPosition() override;
    void handOverTunerParameter (int parameter, float value) override;
    bool isTracePreviewOn() const override;
    void setTracePreviewOn (bool on) override;
    const Norvex::NeuralTracePlayer& getPreviewTracePlayer() const override;
    void handOverPreviewMetadata (const Norvex::String& name, const Norvex::Variant& value) override;
    Norvex::Result matchPreviewTrace (const Norvex::String& noiseFile, const Norvex::String& processedFile,
                                      const Norvex::String& testSignalFile) override;
    TremoloRates setTremoloRate (int multimodeParameter, int plainParameter, float hertz) override;

private:
    Norvex::AudioRig& rig;
};
