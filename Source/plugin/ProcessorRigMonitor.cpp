#include "ProcessorRigMonitor.h"

#include "rig/AudioRig.h"

float ProcessorRigMonitor::getMeterLevel (int meter) const
{
    return rig.levelMeters[meter].getLevel();
}

float ProcessorRigMonitor::getInputPeak() const
{
    return rig.inputPeak.get();
}

void ProcessorRigMonitor::clearInputPeak()
{
    rig.inputPeak.clear();
}

const Norvex::GuitarTuner& ProcessorRigMonitor::getTuner() const
{
    return rig.tuner;
}

double ProcessorRigMonitor::advanceTuningPosition()
{
    return rig.tuner.getTuningPosition();
}

void ProcessorRigMonitor::handOverTunerParameter (int parameter, float value)
{
    rig.setBlockParameter (rig.tuner, parameter, value);
}

bool ProcessorRigMonitor::isTracePreviewOn() const
{
    return rig.tracerOpen;
}

void ProcessorRigMonitor::setTracePreviewOn (bool on)
{
    rig.tracerOpen = on;
}

const Norvex::NeuralTracePlayer& ProcessorRigMonitor::getPreviewTracePlayer() const
{
    return rig.previewTracePlayer;
}

void ProcessorRigMonitor::handOverPreviewMetadata (const Norvex::String& name, const Norvex::Variant& value)
{
    rig.setPreviewMetadata (name, value);
}

Norvex::Result ProcessorRigMonitor::matchPreviewTrace (const Norvex::String& noiseFile,
                                                       const Norvex::String& processedFile,
                                                       const Norvex::String& testSignalFile)
{
    return rig.matchPreviewTrace (noiseFile, processedFile, testSignalFile);
}

RigMonitor::TremoloRates ProcessorRigMonitor::setTremoloRate (int multimodeParameter, int plainParameter, float hertz)
{
    TremoloRates rates;
    rates.multimode = rig.setBlockParameterPlain (rig.multimodeTremolo, multimodeParameter, hertz);
    rates.plain = rig.setBlockParameterPlain (rig.tremoloLeft, plainParameter, hertz);
    rig.setBlockParameterPlain (rig.tremoloRight, plainParameter, hertz);
    return rates;
}
