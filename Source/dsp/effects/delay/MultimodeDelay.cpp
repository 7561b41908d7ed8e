/*
 * Turns one set of controls into settings for four LabDelay models that exist side by side. The
 * preset table gives each model its voicing, then applyParameter lays the block's own values over
 * it, with a scale per model where the models should react differently. Shared values go to the
 * idle models as well as the running one, so a model switch finds them up to date. "Status" and
 * "Tail Spillover" stay with the block: on the way to bypass it either resets at once or lets the
 * repeats ring out first.
 */
#include "dsp/effects/delay/MultimodeDelay.h"

namespace Norvex
{

// Kept in the order of the Model enum, whose values index this array, the preset columns and the
// scale tables below. Reordering one without the others would give a model another one's name or
// voicing.
const String MultimodeDelay::modelNames[MultimodeDelay::numModels] = { String ("Analog"), String ("SlapBack"),
                                                                       String ("Cassette"), String ("50s Echo") };

namespace
{
// The voicing of each model: lab delay parameter, then its normalised value on Analog, SlapBack,
// Cassette and 50s Echo. The times, tempos, feedback, sync, wet level and (per model) low-pass,
// flutter smoothing and drive are set again by the block's own parameters.
constexpr MultimodeDelay::Voicing presets[] = {
    { LabDelay::DelayTimeParameter, { 0.0f, 0.03f, 0.5f, 0.0f } },
    { LabDelay::DelayTempoParameter, { 0.5f, 0.064f, 0.488f, 0.363f } },
    { LabDelay::DelayTimeRightParameter, { 0.0f, 0.022f, 0.5f, 0.0f } },
    { LabDelay::DelayTempoRightParameter, { 0.5f, 0.0f, 0.634f, 0.363f } },
    { LabDelay::FeedbackParameter, { 0.5f, 0.0f, 0.5f, 0.339f } },
    { LabDelay::CrossFeedbackLeftToRightParameter, { 0.0f, 0.0f, 0.0f, 0.0f } },
    { LabDelay::CrossFeedbackRightToLeftParameter, { 0.0f, 0.0f, 0.5f, 0.0f } },
    { LabDelay::PingPongModeParameter, { 0.0f, 0.0f, 0.0f, 0.0f } },
    { LabDelay::BpmSyncParameter, { 1.0f, 0.0f, 1.0f, 1.0f } },
    { LabDelay::DryLevelParameter, { 1.0f, 1.0f, 1.0f, 0.5f } },
    { LabDelay::WetLevelParameter, { 0.5f, 0.5f, 0.5f, 0.5f } },
    { LabDelay::TailSpilloverParameter, { 0.0f, 0.0f, 0.0f, 0.0f } },
    { LabDelay::HighPassFrequencyParameter, { 0.079f, 0.114f, 0.088f, 0.067f } },
    { LabDelay::LowPassFrequencyParameter, { 0.451f, 0.534f, 0.5f, 0.573f } },
    { LabDelay::Peak1GainParameter, { 0.54f, 0.802f, 0.5f, 0.701f } },
    { LabDelay::Peak1FrequencyParameter, { 0.095f, 0.362f, 0.5f, 0.325f } },
    { LabDelay::Peak1QParameter, { 0.109f, 0.5f, 0.5f, 0.5f } },
    { LabDelay::Peak2GainParameter, { 0.544f, 0.5f, 0.5f, 0.5f } },
    { LabDelay::Peak2FrequencyParameter, { 0.195f, 0.5f, 0.5f, 0.5f } },
    { LabDelay::Peak2QParameter, { 0.168f, 0.5f, 0.5f, 0.5f } },
    { LabDelay::PitchModulationWaveformParameter, { 1.0f, 0.0f, 0.0f, 0.0f } },
    { LabDelay::PitchModulationRateParameter, { 0.0f, 0.0f, 0.0f, 0.733f } },
    { LabDelay::PitchModulationDepthParameter, { 0.0f, 0.0f, 0.0f, 0.063f } },
    { LabDelay::PitchModulationSmoothingParameter, { 1.0f, 0.0f, 0.286f, 1.0f } },
    { LabDelay::AmplitudeModulationWaveformParameter, { 0.0f, 0.0f, 0.0f, 0.0f } },
    { LabDelay::AmplitudeModulationRateParameter, { 0.0f, 0.0f, 0.136f, 0.0f } },
    { LabDelay::AmplitudeModulationDepthParameter, { 0.0f, 0.0f, 0.3f, 0.0f } },
    { LabDelay::AmplitudeModulationSmoothingParameter, { 1.0f, 0.0f, 0.639f, 0.0f } },
    { LabDelay::FlutterSmoothingParameter, { 0.0f, 0.0f, 0.453f, 0.0f } },
    { LabDelay::FlutterDepthParameter, { 0.0f, 0.0f, 1.0f, 0.0f } },
    { LabDelay::FlutterHoldTimeParameter, { 0.0f, 0.0f, 0.0f, 0.0f } },
    { LabDelay::SpreadParameter, { 1.0f, 1.0f, 0.5f, 0.5f } },
    { LabDelay::ClipperDriveParameter, { 0.065f, 0.0f, 0.136f, 0.0f } },
    { LabDelay::ClipperKneeParameter, { 1.0f, 0.0f, 1.0f, 0.0f } },
    { LabDelay::DuckingFactorParameter, { 0.0f, 0.0f, 0.0f, 0.0f } },
    { LabDelay::DuckingAttackParameter, { 0.0f, 0.0f, 0.0f, 0.0f } },
    { LabDelay::DuckingReleaseParameter, { 0.0f, 0.0f, 0.0f, 0.0f } },
    { LabDelay::DuckingSidechainHighPassParameter, { 0.0f, 0.0f, 0.0f, 0.0f } },
    { LabDelay::ReverseModeParameter, { 0.0f, 0.0f, 0.0f, 0.0f } },
    { LabDelay::ReverseFadingModeParameter, { 0.0f, 0.0f, 0.0f, 0.0f } },
    { LabDelay::StereoDelayTimeDeviationParameter, { 0.126f, 0.126f, 0.0f, 0.5f } },
};

// "Feedback" scaled per model; SlapBack keeps its single repeat.
constexpr float feedbackScale[MultimodeDelay::numModels] = { 0.8f, 0.0f, 0.83f, 0.5f };

// "Assignable 01": the low-pass in Hz as scale * v + offset; 50s Echo keeps its own.
constexpr float lowPassScale[MultimodeDelay::numModels] = { 3600.0f, 4000.0f, 1400.0f, 0.0f };
// With the control at 0.5, Analog gets 3600 * 0.5 + 900 = 2700 Hz, SlapBack 3500 Hz and Cassette
// 1700 Hz. The last offset is never read, because a scale of 0 skips that model.
constexpr float lowPassOffset[MultimodeDelay::numModels] = { 900.0f, 1500.0f, 1000.0f, 0.0f };
} // namespace

MultimodeDelay::MultimodeDelay (const String& name)
    : MultimodeBlock (name, numParameters, String ("Lab Delay"), modelNames, Analog, presets,
                      { Switching::StartsSilent, Tempo::Followed })
{
    // The tail runs for tailMs (30 s) and ends in bypass, the state that onProcessingStateChanging
    // holds back while the repeats ring out.
    setTransition (tailMs, AudioProcessor::Bypassed);

    const ParameterRange unit (0.0f, 1.0f);
    addParameter (StatusParameter, String ("Status"), unit, 1.0f);
    addParameter (MixParameter, String ("Mix"), unit, 0.5f);
    addParameter (TimeParameter, String ("Time"), unit, 0.5f);
    addParameter (TempoParameter, String ("Tempo"), unit, 0.5f);
    addParameter (FeedbackParameter, String ("Feedback"), unit, 0.5f);
    addParameter (BpmSyncParameter, String ("Bpm Sync"), unit, 0.0f);
    addParameter (Assignable01Parameter, String ("Assignable 01"), unit, 0.5f);
    addParameter (Assignable02Parameter, String ("Assignable 02"), unit, 0.5f);
    addParameter (Assignable03Parameter, String ("Assignable 03"), unit, 0.5f);
    addParameter (TailSpilloverParameter, String ("Tail Spillover"), unit, 0.0f);
    // The program stores the model by its name, not as a parameter, so the choice has no index in
    // applyParameter.
    addMetadata (modelKey, Variant (modelNames[Analog]));
    // Comes last, since the default program can only be applied once its parameters and model
    // entry are declared.
    applyProgram();
}

// Values arrive normalised. "Tail Spillover" has no case here: its stored value is read at the
// moment the block is switched off.
void MultimodeDelay::applyParameter (int index, float value)
{
    // Hands the same normalised value to one lab delay parameter on all four models.
    auto forAll = [this, value] (int parameter) { setOnAllModels (parameter, value); };

    switch (index)
    {
        case StatusParameter:
            // "Tail Spillover" counts as on from 0.5. The helper's result decides whether the
            // lines must be emptied now, so that old repeats don't linger.
            if (applyStatusWithTail (value, getParameterValue (TailSpilloverParameter) >= 0.5f))
                reset();
            break;
        case MixParameter: forAll (LabDelay::WetLevelParameter); break;
        // Both channels get the same time, which replaces the left and right differences of the
        // presets, such as SlapBack's 0.03 and 0.022. "Tempo" does the same for the synced
        // lengths.
        case TimeParameter:
            forAll (LabDelay::DelayTimeParameter);
            forAll (LabDelay::DelayTimeRightParameter);
            break;
        case TempoParameter:
            forAll (LabDelay::DelayTempoParameter);
            forAll (LabDelay::DelayTempoRightParameter);
            break;
        case FeedbackParameter:
            // At 0.5, Analog gets 0.4, Cassette 0.415 and 50s Echo 0.25. A scale of 0 means "leave
            // the preset alone", not "set to zero".
            for (int model = 0; model < numModels; ++model)
                if (feedbackScale[model] > 0.0f)
                    getModel (model).setParameter (LabDelay::FeedbackParameter, feedbackScale[model] * value);
            break;
        case BpmSyncParameter: forAll (LabDelay::BpmSyncParameter); break;
        case Assignable01Parameter:
            // The result is in Hz, hence the plain value setter instead of the normalised one used
            // for the other macros.
            for (int model = 0; model < numModels; ++model)
                if (lowPassScale[model] > 0.0f)
                    getModel (model).setParameterPlainValue (LabDelay::LowPassFrequencyParameter,
                                                             lowPassScale[model] * value + lowPassOffset[model]);
            break;
        case Assignable02Parameter:
            // Maps 0..1 to a plain value of 0.1..500, never reaching 0. Cassette is the only model
            // whose preset has a flutter depth above 0, so the others are left out.
            getModel (Cassette).setParameterPlainValue (LabDelay::FlutterSmoothingParameter, 499.9f * value + 0.1f);
            break;
        // Passed on unscaled, replacing Cassette's preset drive of 0.136; the other models keep
        // theirs.
        case Assignable03Parameter: getModel (Cassette).setParameter (LabDelay::ClipperDriveParameter, value); break;
        default: break;
    }
}

//==============================================================================
void MultimodeDelay::onProcessingStateChanging (AudioProcessor::ProcessingState newState, bool force)
{
    // Only the way into bypass needs work here.
    if (newState != AudioProcessor::Bypassed)
        return;
    // A forced change overrides the spillover setting and resets too, so no tail is started when
    // the caller wants the block stopped immediately.
    if (getParameterValue (TailSpilloverParameter) < 0.5f || force)
        reset();
    else
        setActiveProcessingState (AudioProcessor::Tail); // ring out the repeats, then bypass
}

void MultimodeDelay::onCopyState (const AudioComponent& source)
{
    // A source of another type makes the cast null and leaves the models untouched. All four are
    // copied, the idle ones included, so that a later model switch on the copy starts from the
    // source's settings as well.
    if (const auto* other = dynamic_cast<const MultimodeDelay*> (&source))
        for (int i = 0; i < numModels; ++i)
            getModel (i).copyStateFrom (other->getModel (i));
}

void MultimodeDelay::onCopyContents (const AudioComponent& source)
{
    // Models are paired by index, which holds because both blocks have the same fixed set of them.
    if (const auto* other = dynamic_cast<const MultimodeDelay*> (&source))
        for (int i = 0; i < numModels; ++i)
            getModel (i).copyContentsFrom (other->getModel (i));
}

} // namespace Norvex
