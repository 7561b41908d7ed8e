#pragma once

#include "common/core/ControlMap.h"
#include "dsp/amps/core/CorvaneEq.h"
#include "dsp/amps/poweramp/CorvanePowerampModel.h"
#include "dsp/amps/preamps/CorvanePreampModel.h"
#include "framework/core/PointersArray.h"
#include "framework/dsp/AlignedBuffer.h"
#include "framework/dsp/FilterParameterChangeSmoother.h"
#include "framework/dsp/IIRFilter.h"
#include "framework/processor/ProgrammableProcessor.h"
#include "framework/program/ParameterBinder.h"

#include <memory>

namespace Norvex
{

/**
    The circuit-model amplifier: one mono processor that runs, in a fixed order, a board of eight
    light stomps, the pre-amplifier equaliser and the amplifier path (preamp, tonestack, preamp
    after-stages, level, power amplifier), then mixes back a scaled copy of its own input.

    It holds every preamp model, tonestack and power-amp model at all times; the owner chooses the
    ones in use through the selection setters. Parameter ids 1 to 72 are routed through the binders
    to the equaliser, one stomp, every preamp, every tonestack or every power-amp model.
*/
class CorvaneCore : public ProgrammableSpecializedAudioProcessor<double>
{
public:
    using Tonestack = ParametricIIRFilter<double, 4, 5, TDFII>;
    using TonestackSmoother = FilterParameterChangeSmoother<double, Tonestack>;
    using OutputPath = void (CorvaneCore::*) (const double*, double*, int);

    static constexpr int numParameters = ControlMap::coreCount;
    static constexpr int numStompSlots = 8;
    static constexpr int numPreampSlots = 11;
    static constexpr int numTonestackSlots = 3;
    static constexpr int numPowerampSlots = 1;
    static constexpr int numVoicings = 9;
    // The ids the core handles by name (common/core/ControlMap.h holds them all).
    static constexpr int stompsStatusParameter = ControlMap::coreId ("Stomps Status");
    static constexpr int preEqStatusParameter = ControlMap::coreId ("PreEq Status");
    static constexpr int amplifierStatusParameter = ControlMap::coreId ("Amplifier Status");
    static constexpr int dryLevelParameter = ControlMap::coreId ("Direct Dry Level");

    /** Level of the amplifier path by preamp (row) and tonestack voicing (column); the sign sets
        the polarity of the path. */
    static const double ampLevelTable[numPreampSlots][numVoicings];

    CorvaneCore();
    ~CorvaneCore() override;

    /** Routes a normalised value by core id to the block the control map names; other ids are ignored. */
    void applyParameter (int id, float value) override;

    /** Selection of the models in use; values out of range are ignored. */
    void setPreampIndex (int index);
    void setTonestackIndex (int index);
    void setPowerampIndex (int index);
    void setVoicingIndex (int index);
    int getPreampIndex() const { return preampIndex; }
    int getTonestackIndex() const { return tonestackIndex; }
    int getPowerampIndex() const { return powerampIndex; }
    int getVoicingIndex() const { return voicingIndex; }

    bool isAmplifierPathOn() const { return outputPath == &CorvaneCore::processAmpPath; }
    double getDryLevel() const { return dryLevel; }
    int getDryBufferCapacity() const { return dryBufferCapacity; }
    int getDryBufferSize() const { return dryBufferSize; }

    /** A knob's change is still being taken in: the tonestack, preamp pot or power-amp control in
        use glides towards its setting, and the next blocks move it on whatever the input, so an
        owner must not skip them. A stomp tells of its own. Audio thread. */
    bool hasChangesWaiting() const override;
    /** Every stomp of the board rests by its own rule (one switched off always does; one that
        cannot tell keeps the core from resting): what a stomp still holds, lifted by the stomp's
        drive and the amplifier after it, may be heard when the signal returns although the core's
        output already lies far below hearing. The amplifier's own circuits are judged by the
        oversampler on the core's output. Audio thread. */
    bool isAtRest() const override;

    /** Samples of silence (100 ms) that settle the models after a rate change; 0 when none. */
    static int computePrerollLength (float rate);

    CorvaneEq preEq;
    OwnedPointersArray<ProgrammableSpecializedAudioProcessor<double>> stomps;
    OwnedPointersArray<CorvanePreampModel> preampModels;
    OwnedPointersArray<TonestackSmoother> tonestacks;
    OwnedPointersArray<CorvanePowerampModel> powerampModels;

    ParameterBinder stompBinder;
    ParameterBinder eqBinder;
    ParameterBinder preampBinder;
    ParameterBinder tonestackBinder;
    ParameterBinder powerampBinder;
    ParameterBinder fmvVoicingBinder;
    ParameterBinder pvVoicingBinder;
    ParameterBinder baxandallVoicingBinder;

protected:
    void onSampleRateChanged (float newRate) override;
    void onBlockSizeChanged (int newSize) override;
    void onReset() override;
    void processActiveDouble0 (const double* input, double* output, int numSamples) override;

private:
    void processChunk (const double* input, double* output, int numSamples);
    void processAmpPath (const double* input, double* output, int numSamples);
    void copyThrough (const double* input, double* output, int numSamples);
    void preroll (int numSamples);
    void bindParameters();
    // The binder of a core block that takes its own parameters; null for the others.
    ParameterBinder* binderOf (ControlMap::CoreBlock block);
    void applyCoreControl (int id, float value);
    void installPreampModels();

    int preampIndex = 5;
    int tonestackIndex = 0;
    int powerampIndex = 0;
    int voicingIndex = 0;

    OutputPath outputPath = &CorvaneCore::processAmpPath;
    double dryLevel = 0.0;

    AlignedBuffer<double> dryBuffer;
    int dryBufferSize = 0;
    int dryBufferCapacity = 0;
};

} // namespace Norvex
