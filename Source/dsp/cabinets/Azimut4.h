#pragma once

#include "dsp/cabinets/RadialCabinetCore.h"
#include "dsp/cabinets/RadialIRCabinetProcessors.h"
#include "dsp/cabinets/TwinProcessorCrossfader.h"
#include "framework/core/ConcurrentObject.h"
#include "framework/dsp/VicanekFilter.h"
#include "framework/processor/ProgrammableProcessor.h"

#include <array>
#include <atomic>

namespace Norvex
{

/**
    The microphone-grid cabinet: an impulse-response grid played through a movable microphone,
    with resonance, high-pass and low-pass sections, three peak sections, a delay, polarity, level
    and panning. Two identical cores sit in a crossfader: a microphone move (X, Y, Z, W) is
    prepared in the idle core and faded in over 200 ms; every other parameter reaches both at once.
*/
class Azimut4 : public ProgrammableSpecializedAudioProcessor<float>
{
public:
    enum Parameters
    {
        StatusParameter = 0,
        XParameter,
        YParameter,
        ZParameter,
        WParameter,
        ResonanceParameter,
        HighPassParameter,
        Peak1FrequencyParameter,
        Peak1GainParameter,
        Peak1QParameter,
        Peak2FrequencyParameter,
        Peak2GainParameter,
        Peak2QParameter,
        Peak3FrequencyParameter,
        Peak3GainParameter,
        Peak3QParameter,
        LowPassParameter,
        DelayParameter,
        PhaseParameter,
        LevelParameter,
        PanningParameter,
        LateReflectionsParameter,
        NumParameters
    };

    /** One cabinet voice: the radial 4-D processor, then the three peak sections. */
    class Core : public RadialCabinetCore<RadialIR4DCabinetProcessor, Azimut4>
    {
    public:
        /** The handler must outlive the core (Azimut4CabinetHandler objects keep theirs). */
        explicit Core (const RadialIR4DCabinetProcessor::IRHandler* handler,
                       IRPreparationExecutor& executor = IRPreparationWorker::getShared());

        void applyParameter (int index, float value) override;

        /** The owner's design of a peak section (the audio thread plays a published copy). */
        const VicanekFilter<double>& getPeakSection (int section) const noexcept
        {
            return peakDesign[static_cast<size_t> (section)];
        }
        float getPanning() const noexcept { return panning.load (std::memory_order_relaxed); }

        // Audio thread, switched on or not (the switch may turn while the core is skipped): the
        // radial processor rests, no peak design waits for the next block, and the next block of
        // silence (of the size prepared) leaves the peak sections' output zero in single precision,
        // tried on copies of their memory. That memory may still be falling towards zero: a skipped
        // block empties it, as what it holds can no longer be heard.
        bool isAtRest() const override { return radial.restsOnSilence() && peaksRest(); }
        bool isStillAtRest() const override { return radial.staysAtRestOnSilence() && peaksRest(); }

    protected:
        void onSampleRateChanged (float newRate) override;
        void onReset() override;
        void processActiveFloat0 (const float* input, float* output, int numSamples) override;
        void processActiveFloat1 (const float* input, float* left, float* right, int numSamples) override;
        void onSilenceSkipped (int numSamples) override;

    private:
        using PeakSections = std::array<VicanekFilter<double>, 3>;

        void redesignPeak (int section);
        void takePeaks() noexcept;
        void processPeaks (float* block, int numSamples) noexcept;
        bool peaksRest() const noexcept;
        // One sample of silence through copies of the sections: whether it left every memory bit for
        // bit as it was (then so would any number of them), and what it gave.
        bool silenceKeepsPeaks (float& output) const noexcept;
        // A sample of silence through these sections, their memory moving on: what the last gave
        // (each section's output in single precision, as a block plays it).
        static float silenceThrough (PeakSections& sections) noexcept;

        PeakSections peakDesign;  // owner's thread
        PeakSections peakRunning; // audio thread, with the sections' memory
        ConcurrentObject<PeakSections> peakUpdates;
        std::atomic<float> panning { 0.5f };
    };

    explicit Azimut4 (const RadialIR4DCabinetProcessor::IRHandler* handler,
                      IRPreparationExecutor& executor = IRPreparationWorker::getShared());

    void applyParameter (int index, float value) override;
    void setParameterRange (int index, const ParameterRange& range) override;

    SpecializedAudioProcessorCrossfader<float>& getCrossfader() noexcept { return crossfader; }
    Core& getActiveCore() noexcept { return static_cast<Core&> (crossfader.getActive()); }
    Core& getTwinCore() noexcept { return static_cast<Core&> (crossfader.getTwin()); }

    /** Declares the cabinet's parameters on a component (the cabinet and each core). */
    static void declareParameters (ProgrammableComponent& component);

    // No microphone move fading, waiting or being prepared, and the core playing rests (audio thread).
    bool isAtRest() const override { return crossfader.restsOnSilence(); }
    bool isStillAtRest() const override { return crossfader.staysAtRestOnSilence(); }

protected:
    void onSampleRateChanged (float newRate) override;
    void onBlockSizeChanged (int newSize) override;
    void onReset() override;
    void processActiveFloat0 (const float* input, float* output, int numSamples) override;
    void processActiveFloat1 (const float* input, float* left, float* right, int numSamples) override;
    void onSilenceSkipped (int numSamples) override { crossfader.skipSilence (numSamples); }

private:
    SpecializedAudioProcessorCrossfader<float> crossfader;
};

} // namespace Norvex
