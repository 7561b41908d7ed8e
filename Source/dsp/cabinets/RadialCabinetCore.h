#pragma once

#include "dsp/cabinets/RadialIRCabinetProcessors.h"
#include "framework/processor/ProgrammableProcessor.h"

#include <atomic>
#include <optional>

namespace Norvex
{

/** The controls both cabinet generations give the IR cabinet stage. */
enum class CabinetStageControl
{
    Resonance,
    HighPass,
    LowPass,
    Delay,
    Phase,
    Level
};

/** Applies a control from its normalised and plain values (frequencies in Hz, the delay in ms,
    the level in dB). */
void applyCabinetStageControl (IRCabinetProcessor<float>& cabinet, CabinetStageControl control, float normalised,
                               float plain);

/** The cabinet parameters both generations declare alike. */
ParameterRange cabinetDelayRange();

/**
    What the cores of both cabinet generations share: a radial response processor whose microphone
    the X and Y parameters move and whose depth Z sets, the IR stage's controls, and the status switch
    that passes the input by. `Cabinet` names the parameters (its Parameters enum, with the same
    names in both generations). A parameter is applied on the owner's thread; the audio thread reads
    the switch once at each block start.
*/
template <typename Radial, typename Cabinet>
class RadialCabinetCore : public ProgrammableSpecializedAudioProcessor<float>
{
public:
    /** A moved microphone is heard once its response has been prepared. */
    bool isReadyForCrossfade() const override { return ! radial.isPreparationPending(); }

    Radial& getRadial() noexcept { return radial; }

protected:
    RadialCabinetCore (const char* name, int numOutputs, const typename Radial::IRHandler* handler,
                       IRPreparationExecutor& executor)
        : ProgrammableSpecializedAudioProcessor<float> (name, Cabinet::NumParameters, 1, numOutputs),
          radial (handler, executor)
    {
    }

    /** Applies a parameter both generations have; false for any other. */
    bool applyRadialParameter (int index, float value, float plain)
    {
        switch (index)
        {
            case Cabinet::StatusParameter: statusOn.store (value >= 0.5f, std::memory_order_relaxed); return true;
            case Cabinet::XParameter: radial.moveMicrophoneX (plain); return true;
            case Cabinet::YParameter: radial.moveMicrophoneY (plain); return true;
            case Cabinet::ZParameter:
                radial.z = value;
                radial.updateGridPosition();
                return true;
            default: break;
        }
        const auto control = stageControlOf (index);
        if (! control.has_value())
            return false;
        applyCabinetStageControl (radial.getCabinet(), *control, value, plain);
        return true;
    }

    void onBlockSizeChanged (int newSize) override
    {
        if (newSize >= 1)
            radial.setBlockSize (newSize);
    }

    bool isOn() const noexcept { return statusOn.load (std::memory_order_relaxed); }

    Radial radial;

private:
    static std::optional<CabinetStageControl> stageControlOf (int index)
    {
        switch (index)
        {
            case Cabinet::ResonanceParameter: return CabinetStageControl::Resonance;
            case Cabinet::HighPassParameter: return CabinetStageControl::HighPass;
            case Cabinet::LowPassParameter: return CabinetStageControl::LowPass;
            case Cabinet::DelayParameter: return CabinetStageControl::Delay;
            case Cabinet::PhaseParameter: return CabinetStageControl::Phase;
            case Cabinet::LevelParameter: return CabinetStageControl::Level;
            default: return std::nullopt;
        }
    }

    std::atomic<bool> statusOn { true };
};

} // namespace Norvex
