#include "ProcessorRigMonitor.h"

#include "rig/AudioRig.h"

float ProcessorRigMonitor::getMeterLevel (int meter) const
{
    return rig.blocks().levelMeters[meter].getLevel();
}

float ProcessorRigMonitor::getInputPeak() const
{
    return rig.blocks().inputPeak.get();
}

void ProcessorRigMonitor::clearInputPeak()
{
    rig.clearInputPeak();
}

const Norvex::GuitarTuner& ProcessorRigMonitor::getTuner() const
{
    return rig.blocks().tuner;
}

double ProcessorRigMonitor::advanceTuningPosition()
{
    return rig.advanceTuningPosition();
}

void ProcessorRigMonitor::handOverTunerParameter (int parameter, float value)
{
    rig.setBlockParameter (rig.blocks().tuner, parameter, value);
}

bool ProcessorRigMonitor::isTracePreviewOn() const
{
    return rig.blocks().tracerOpen;
}

void ProcessorRigMonitor::setTracePreviewOn (bool on)
{
    rig.setTracerOpen (on);
}

const Norvex::NeuralTracePlayer& ProcessorRigMonitor::getPreviewTracePlayer() const
{
    return rig.blocks().previewTracePlayer;
}

void ProcessorRigMonitor::handOverPreviewMetadata (const Norvex::String& name, const Norvex::Variant& value)
{
    rig.setBlockMetadata (rig.blocks().previewTracePlayer, name, value);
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
    rates.multimode = rig.setBlockParameterPlain (rig.blocks().multimodeTremolo, multimodeParameter, hertz);
    rates.plain = rig.setBlockParameterPlain (rig.blocks().tremoloLeft, plainParameter, hertz);
    rig.setBlockParameterPlain (rig.blocks().tremoloRight, plainParameter, hertz);
    return rates;
}
