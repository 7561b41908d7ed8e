#pragma once

#include "dsp/cabinets/Azimut4.h"
#include "dsp/cabinets/RadialCabinetCore.h"
#include "dsp/cabinets/RadialIRCabinetProcessors.h"
#include "dsp/cabinets/TwinProcessorCrossfader.h"
#include "framework/processor/ProgrammableProcessor.h"

namespace Norvex
{

/**
    The first-generation cabinet: the built-in response grid (radius, angle, two depth layers)
    played through a movable microphone, with resonance, high-pass, low-pass, delay, polarity and
    level. Two cores sit in a crossfader: X, Y and Z are prepared in the idle core and faded in over
    200 ms; the other parameters reach both cores at once.
*/
class Azimut : public ProgrammableSpecializedAudioProcessor<float>
{
public:
    enum Parameters
    {
        StatusParameter = 0,
        XParameter,
        YParameter,
        ZParameter,
        ResonanceParameter,
        HighPassParameter,
        LowPassParameter,
        DelayParameter,
        PhaseParameter,
        LevelParameter,
        NumParameters
    };

    class Core : public RadialCabinetCore<RadialIR3DCabinetProcessor, Azimut>
    {
    public:
        /** The grid description must outlive the core. */
        explicit Core (const RadialIR3DCabinetProcessor::IRHandler* handler,
                       IRPreparationExecutor& executor = IRPreparationWorker::getShared());

        void applyParameter (int index, float value) override;
        // The radial processor rests, switched on or not (audio thread): the switch may turn while
        // the core is skipped.
        bool isAtRest() const override { return radial.restsOnSilence(); }
        bool isStillAtRest() const override { return radial.staysAtRestOnSilence(); }

    protected:
        void onSampleRateChanged (float newRate) override;
        void onReset() override;
        void processActiveFloat0 (const float* input, float* output, int numSamples) override;
        void onSilenceSkipped (int numSamples) override
        {
            if (isOn())
                radial.skipSilence (numSamples);
        }
    };

    explicit Azimut (const RadialIR3DCabinetProcessor::IRHandler* handler,
                     IRPreparationExecutor& executor = IRPreparationWorker::getShared());

    void applyParameter (int index, float value) override;

    SpecializedAudioProcessorCrossfader<float>& getCrossfader() noexcept { return crossfader; }
    Core& getActiveCore() noexcept { return static_cast<Core&> (crossfader.getActive()); }
    Core& getTwinCore() noexcept { return static_cast<Core&> (crossfader.getTwin()); }

    static void declareParameters (ProgrammableComponent& component);

    bool isAtRest() const override { return crossfader.restsOnSilence(); }
    bool isStillAtRest() const override { return crossfader.staysAtRestOnSilence(); }

protected:
    void onSampleRateChanged (float newRate) override;
    void onBlockSizeChanged (int newSize) override;
    void onReset() override;
    void processActiveFloat0 (const float* input, float* output, int numSamples) override;
    void onSilenceSkipped (int numSamples) override { crossfader.skipSilence (numSamples); }

private:
    SpecializedAudioProcessorCrossfader<float> crossfader;
};

} // namespace Norvex
