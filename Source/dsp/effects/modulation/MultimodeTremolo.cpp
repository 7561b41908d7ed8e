/*
 * Maps one set of rack controls onto four lab tremolos that start from a shared table of
 * positions. Depth, rate, tempo and sync go to both channels of every model, while phase and the
 * first assignable mean something different for each model they reach. Models that aren't running
 * are written as well, so switching needs no catching up. The constructor applies the program and
 * then resets, in that order, so that the oscillators start from their final offsets.
 */
#include "dsp/effects/modulation/MultimodeTremolo.h"

#include "dsp/effects/modulation/ModulationHelpers.h"

#include <algorithm>
#include <cmath>

namespace Norvex
{

// Indexed by Model, so the order must follow the enum. The constructor stores the first of these
// texts as the model entry.
const String MultimodeTremolo::modelNames[MultimodeTremolo::numModels] = { String ("Pump"), String ("Vintage"),
                                                                           String ("Vowel"), String ("Doppler") };

namespace
{
// Positions each model starts from; a tempo comes before its feedback, and dry and wet before host sync.
const MultimodeTremolo::Voicing modelSettings[] = {
    { LabTremolo::AWaveformParameter, { 0.5f, 0.0f, 0.0f, 0.0f } },
    { LabTremolo::APhaseParameter, { 0.0f, 0.0f, 0.0f, 0.0f } },
    { LabTremolo::ADepthParameter, { 1.0f, 1.0f, 1.0f, 1.0f } },
    { LabTremolo::ARateParameter, { 0.117f, 0.222f, 0.12f, 0.117f } },
    { LabTremolo::ATempoParameter, { 0.5f, 0.365f, 0.5f, 0.37f } },
    { LabTremolo::AFeedbackParameter, { 0.788f, 0.935f, 0.85f, 0.652f } },
    { LabTremolo::ALfoSmoothingParameter, { 0.103f, 1.0f, 1.0f, 1.0f } },
    { LabTremolo::BWaveformParameter, { 0.5f, 0.0f, 0.0f, 0.0f } },
    { LabTremolo::BPhaseParameter, { 0.0f, 0.0f, 0.5f, 0.178f } },
    { LabTremolo::BDepthParameter, { 1.0f, 1.0f, 1.0f, 1.0f } },
    { LabTremolo::BRateParameter, { 0.117f, 0.222f, 0.12f, 0.117f } },
    { LabTremolo::BTempoParameter, { 0.5f, 0.354f, 0.5f, 0.354f } },
    { LabTremolo::BFeedbackParameter, { 0.788f, 0.935f, 0.85f, 0.652f } },
    { LabTremolo::BLfoSmoothingParameter, { 0.103f, 1.0f, 1.0f, 1.0f } },
    { LabTremolo::SpreadParameter, { 0.5f, 0.5f, 0.5f, 0.365f } },
    { LabTremolo::DryParameter, { 0.0f, 0.0f, 0.0f, 0.0f } },
    { LabTremolo::WetParameter, { 0.6f, 0.5f, 0.5f, 0.747f } },
    { LabTremolo::HostSyncParameter, { 1.0f, 1.0f, 1.0f, 1.0f } },
    { LabTremolo::ClipperDriveParameter, { 0.0f, 0.054f, 0.0f, 0.0f } },
    { LabTremolo::ClipperKneeParameter, { 0.0f, 1.0f, 0.0f, 0.0f } },
    { LabTremolo::Filter1TypeParameter, { 0.5f, 0.323f, 0.856f, 0.5f } },
    { LabTremolo::Filter1GainParameter, { 0.5f, 0.252f, 0.5f, 0.5f } },
    { LabTremolo::Filter1QParameter, { 0.5f, 0.0f, 0.824f, 0.5f } },
    { LabTremolo::Filter1FrequencyParameter, { 0.5f, 0.049f, 0.339f, 0.5f } },
    { LabTremolo::Filter2TypeParameter, { 0.5f, 0.507f, 0.84f, 0.5f } },
    { LabTremolo::Filter2GainParameter, { 0.562f, 0.113f, 0.5f, 0.5f } },
    { LabTremolo::Filter2QParameter, { 0.049f, 0.606f, 0.76f, 0.5f } },
    { LabTremolo::Filter2FrequencyParameter, { 0.283f, 0.647f, 0.328f, 0.5f } },
    { LabTremolo::Filter3TypeParameter, { 0.5f, 0.5f, 0.5f, 0.5f } },
    { LabTremolo::Filter3GainParameter, { 0.5f, 0.5f, 0.695f, 0.5f } },
    { LabTremolo::Filter3QParameter, { 0.5f, 0.5f, 0.5f, 0.5f } },
    { LabTremolo::Filter3FrequencyParameter, { 0.5f, 0.5f, 0.355f, 0.5f } },
    { LabTremolo::SwapOutputsParameter, { 0.0f, 0.0f, 0.0f, 0.0f } },
};

// "Phase" for "Pump": the three steps of trunc (3 p), the top position counted in the last step.
constexpr float pumpPhases[] = { 0.0f, 0.06f, 0.5f };
} // namespace

// The base class has built the models by the time this body runs, which lets the body read a range
// from Pump. Tempo::Followed is passed because the channels can take their rates from the host
// tempo.
MultimodeTremolo::MultimodeTremolo (const String& name)
    : MultimodeBlock (name, numParameters, String ("LabTremolo"), modelNames, Pump, modelSettings,
                      { Switching::Resumes, Tempo::Followed })
{
    const ParameterRange unit (0.0f, 1.0f);
    addParameter (StatusParameter, String ("Status"), unit, 1.0f);
    addParameter (DepthParameter, String ("Depth"), unit, 0.5f);
    // Borrowing the range of the lab parameter keeps the rack control and its target on the same
    // limits and curve, so the Hz value worked out in applyParameter fits the parameter it is
    // written to.
    addParameter (RateParameter, String ("Rate"), getModel (Pump).getParameterRange (LabTremolo::ARateParameter),
                  0.0825f);
    addParameter (TempoParameter, String ("Tempo"), unit, 0.5f);
    addParameter (PhaseParameter, String ("Phase"), unit, 0.5f);
    // Applying this default writes 0 over the host sync position of 1 that every model has in the
    // table.
    addParameter (BpmSyncParameter, String ("Bpm Sync"), unit, 0.0f);
    addParameter (Assignable01Parameter, String ("Assignable 01"), unit, 0.5f);
    addParameter (Assignable02Parameter, String ("Assignable 02"), unit, 0.5f);
    addParameter (Assignable03Parameter, String ("Assignable 03"), unit, 0.5f);
    addMetadata (modelKey, Variant (modelNames[Pump]));
    applyProgram();
    // The program shifted the running LFOs' phases (wrapping a phase of one to zero) where a reset
    // sets them from their offsets: a block heard before its first reset starts as a reset one does.
    reset();
}

float MultimodeTremolo::getActiveLatency() const
{
    // Asks the running model alone, so the reported delay belongs to the signal being heard.
    return getActiveModel().getActiveLatency();
}

void MultimodeTremolo::applyParameter (int index, float p)
{
    // Hands the position on unscaled, so it suits only controls whose range matches that of the
    // lab parameter.
    auto forAll = [this, p] (int parameter) { setOnAllModels (parameter, p); };

    switch (index)
    {
        case StatusParameter: applyStatus (p); break;
        case DepthParameter:
            forAll (LabTremolo::ADepthParameter);
            forAll (LabTremolo::BDepthParameter);
            break;
        case RateParameter:
        {
            // The position becomes Hz once, through this block's own range, and each model then
            // receives it as a plain value. Channels A and B always get the same rate here.
            const float hz = getParameterRange (RateParameter).toPlainValue (p);
            for (int model = 0; model < numModels; ++model)
            {
                getModel (model).setParameterPlainValue (LabTremolo::ARateParameter, hz);
                getModel (model).setParameterPlainValue (LabTremolo::BRateParameter, hz);
            }
            break;
        }
        case TempoParameter:
            // Both channels take the same position, which replaces the slightly different A and B
            // tempos that Vintage and Doppler have in the table.
            forAll (LabTremolo::ATempoParameter);
            forAll (LabTremolo::BTempoParameter);
            break;
        case PhaseParameter:
        {
            // At p = 0.5, trunc (1.5) gives step 1 and a phase position of 0.06. At p = 1 the
            // product is 3, and the limit of 2 keeps the index inside the array. unitPosition
            // turns NaN into 0 before the cast to int.
            const int step = std::min ((int) std::trunc (3.0f * Modulation::unitPosition (p)), 2);
            // Only channel B is moved. Channel A starts at phase 0 in every model, so B's phase
            // sets the distance between the two channels.
            getModel (Pump).setParameter (LabTremolo::BPhaseParameter, pumpPhases[step]);
            // Vowel follows smoothly from 0 to 0.5, where Pump jumps between steps. Vintage and
            // Doppler keep the phases from the table.
            getModel (Vowel).setParameter (LabTremolo::BPhaseParameter, p * 0.5f);
            break;
        }
        case BpmSyncParameter: forAll (LabTremolo::HostSyncParameter); break;
        case Assignable01Parameter:
        {
            // One control, three meanings: it switches Vintage's waveform and smoothing at the
            // halfway point, fades in Vowel's dry signal and drives Doppler's output swap. Pump
            // doesn't respond. The default of 0.5 already selects the upper setting for Vintage.
            const bool triangle = p >= 0.5f;
            auto& vintage = getModel (Vintage);
            // The positions 0.9 and 0.1 lie in the middle of the last and first fifths of the
            // range, away from the edges where a five-way selector changes its step.
            for (const int waveform : { LabTremolo::AWaveformParameter, LabTremolo::BWaveformParameter })
                vintage.setParameter (waveform, triangle ? 0.9f : 0.1f);
            // The smoothing changes together with the waveform, so each waveform is paired with
            // its own value on both channels.
            for (const int smoothing : { LabTremolo::ALfoSmoothingParameter, LabTremolo::BLfoSmoothingParameter })
                vintage.setParameterPlainValue (smoothing, triangle ? 25.0f : 1000.0f);
            // The dry position stops at 0.5, so the control's default gives 0.25 instead of the
            // table's 0.
            getModel (Vowel).setParameter (LabTremolo::DryParameter, p * 0.5f);
            getModel (Doppler).setParameter (LabTremolo::SwapOutputsParameter, p);
            break;
        }
        default: break; // "Assignable 02" and "Assignable 03" have no target
    }
}

} // namespace Norvex
