/*
 * Turns the rack's chorus controls into settings of four lab choruses that start from one shared
 * table of positions. The constructor passes the names and the table to the base class, declares
 * the controls and then applies the program. After that, applyParameter writes a control straight
 * into the models it concerns, whether or not they are running, so a model chosen later already
 * carries the current settings. Such a write replaces the position the table gave that parameter.
 */
#include "dsp/effects/modulation/MultimodeChorus.h"

namespace Norvex
{

// Indexed by Model, so the order must follow the enum. The constructor also stores one of these
// texts as the model entry, so a changed spelling changes that stored value too.
const String MultimodeChorus::modelNames[MultimodeChorus::numModels] = { String ("Ensamble"), String ("Juno"),
                                                                         String ("Spring"), String ("Phaser Chorus") };

namespace
{
// Positions each model starts from; the tempo of a voice comes before its feedback.
const MultimodeChorus::Voicing modelValues[] = {
    { LabChorus::AWaveformParameter, { 1.0f, 1.0f, 0.0f, 1.0f } },
    { LabChorus::AExcursionParameter, { 0.008909f, 0.032032f, 0.5f, 0.003f } },
    { LabChorus::APhaseParameter, { 0.0f, 0.0f, 0.0f, 0.0f } },
    { LabChorus::ADepthParameter, { 0.8f, 0.68f, 0.0f, 0.5f } },
    { LabChorus::ARateParameter, { 0.216587f, 0.074783f, 0.0f, 0.017f } },
    { LabChorus::ATempoParameter, { 0.5f, 0.5f, 0.5f, 0.5f } },
    { LabChorus::AFeedbackParameter, { 0.5f, 0.55f, 0.8f, 0.145f } },
    { LabChorus::AFeedbackHighPassParameter, { 0.043f, 0.0f, 0.160444f, 0.043f } },
    { LabChorus::AFeedbackLowPassParameter, { 0.5f, 1.0f, 0.5f, 0.68f } },
    { LabChorus::BWaveformParameter, { 1.0f, 1.0f, 0.0f, 1.0f } },
    { LabChorus::BExcursionParameter, { 0.01001f, 0.032032f, 0.5f, 0.002002f } },
    { LabChorus::BPhaseParameter, { 0.5f, 0.5f, 0.5f, 0.5f } },
    { LabChorus::BDepthParameter, { 0.8f, 0.68f, 0.007f, 0.501f } },
    { LabChorus::BRateParameter, { 0.21776f, 0.074783f, 0.025f, 0.017f } },
    { LabChorus::BTempoParameter, { 0.5f, 0.5f, 0.5f, 0.5f } },
    { LabChorus::BFeedbackParameter, { 0.5f, 0.55f, 0.8f, 0.145f } },
    { LabChorus::BFeedbackHighPassParameter, { 0.043f, 0.0f, 0.160444f, 0.043f } },
    { LabChorus::BFeedbackLowPassParameter, { 0.5f, 1.0f, 0.5f, 0.68f } },
    { LabChorus::SpreadParameter, { 0.5f, 0.5f, 0.5f, 1.0f } },
    { LabChorus::DryParameter, { 0.702f, 1.0f, 0.297f, 0.296f } },
    { LabChorus::WetParameter, { 0.705f, 1.0f, 0.698f, 0.697f } },
    { LabChorus::Filter1TypeParameter, { 0.5f, 0.229f, 0.5f, 0.5f } },
    { LabChorus::Filter1GainParameter, { 0.5f, 0.558333f, 0.5f, 0.5f } },
    { LabChorus::Filter1QParameter, { 0.5f, 0.247059f, 0.5f, 0.5f } },
    { LabChorus::Filter1FrequencyParameter, { 0.5f, 0.137585f, 0.5f, 0.5f } },
    { LabChorus::Filter2TypeParameter, { 0.5f, 0.48f, 0.5f, 0.5f } },
    { LabChorus::Filter2GainParameter, { 0.5f, 0.5f, 0.5f, 0.373f } },
    { LabChorus::Filter2QParameter, { 0.5f, 0.5f, 0.5f, 0.5f } },
    { LabChorus::Filter2FrequencyParameter, { 0.5f, 0.5f, 0.5f, 0.496f } },
    { LabChorus::Filter3TypeParameter, { 0.5f, 0.615f, 0.5f, 0.5f } },
    { LabChorus::Filter3GainParameter, { 0.5f, 0.416667f, 0.5f, 0.5f } },
    { LabChorus::Filter3QParameter, { 0.5f, 0.22155f, 0.5f, 0.5f } },
    { LabChorus::Filter3FrequencyParameter, { 0.5f, 0.650261f, 0.5f, 0.5f } },
};
} // namespace

MultimodeChorus::MultimodeChorus (const String& name)
    : MultimodeBlock (name, numParameters, String ("LabChorus"), modelNames, Ensamble, modelValues,
                      { Switching::Resumes, Tempo::Ignored })
{
    // With every control ranging over 0 to 1, applyParameter can put t into its formulas without
    // mapping it through a range first.
    const ParameterRange unit (0.0f, 1.0f);
    addParameter (StatusParameter, String ("Status"), unit, 1.0f);
    addParameter (MixParameter, String ("Mix"), unit, 0.5f);
    addParameter (DepthParameter, String ("Depth"), unit, 0.5f);
    addParameter (RateParameter, String ("Rate"), unit, 0.5f);
    addParameter (Assignable01Parameter, String ("Assignable 01"), unit, 0.5f);
    addParameter (Assignable02Parameter, String ("Assignable 02"), unit, 0.5f);
    addParameter (Assignable03Parameter, String ("Assignable 03"), unit, 0.5f);
    addMetadata (modelKey, Variant (modelNames[Ensamble]));
    // Comes last because the program needs the parameters and the model entry added above.
    applyProgram();
}

// setParameter passes on a 0 to 1 position, while setParameterPlainValue takes a value in the
// target's own units, so a formula written for one can't be handed to the other.
void MultimodeChorus::applyParameter (int index, float t)
{
    auto& ensamble = getModel (Ensamble);
    auto& juno = getModel (Juno);
    auto& spring = getModel (Spring);
    auto& phaserChorus = getModel (PhaserChorus);
    switch (index)
    {
        case StatusParameter: applyStatus (t); break;
        case MixParameter:
            // The output level drops as the wet part grows, which counters the added loudness. At
            // t = 0.5 Ensamble gets a wet position of 0.35 with a level of -1.4265, and Juno gets
            // 0.5 with -1.549. Their dry positions aren't written here and stay as the table set
            // them.
            ensamble.setParameter (LabChorus::WetParameter, 0.7f * t);
            ensamble.setParameterPlainValue (LabChorus::OutputLevelParameter, -2.853f * t);
            juno.setParameter (LabChorus::WetParameter, t);
            juno.setParameterPlainValue (LabChorus::OutputLevelParameter, -3.098f * t);
            // These two crossfade instead: the wet and dry positions add up to 1. At t = 1 they
            // are 0.7 and 0.3, so some dry signal remains even at full mix.
            for (auto* model : { &spring, &phaserChorus })
            {
                model->setParameter (LabChorus::WetParameter, 0.7f * t);
                model->setParameter (LabChorus::DryParameter, 1.0f - 0.7f * t);
            }
            phaserChorus.setParameterPlainValue (LabChorus::Filter2GainParameter, -3.0f * t);
            break;
        case DepthParameter:
            // Only the upper half of the depth position is used, so Ensamble still modulates with
            // the control at zero; t = 0.5 gives 0.75.
            ensamble.setParameter (LabChorus::ADepthParameter, 0.5f + 0.5f * t);
            ensamble.setParameter (LabChorus::BDepthParameter, 0.5f + 0.5f * t);
            break;
        case RateParameter:
            // Only voice B follows the control; voice A keeps its rate, so the two drift against
            // each other. Ensamble's B runs from 3.01 to 10, and Phaser Chorus's from 0.2 to 10.
            ensamble.setParameterPlainValue (LabChorus::BRateParameter, 6.99f * t + 3.01f);
            phaserChorus.setParameterPlainValue (LabChorus::BRateParameter, 9.8f * t + 0.2f);
            break;
        case Assignable01Parameter:
        {
            // Juno has two fixed settings rather than a sweep. The default position of 0.5 already
            // selects the second.
            const bool second = t >= 0.5f;
            // The offset from an A parameter to its B counterpart. Adding it to other A parameters
            // works only while the B block lists its parameters in the same order as the A block.
            for (const int voice : { 0, LabChorus::BWaveformParameter - LabChorus::AWaveformParameter })
            {
                juno.setParameterPlainValue (LabChorus::AExcursionParameter + voice, second ? 3.5f : 3.3f);
                juno.setParameter (LabChorus::ADepthParameter + voice, second ? 0.53f : 0.68f);
                juno.setParameterPlainValue (LabChorus::ARateParameter + voice, second ? 2.0f : 0.9f);
                // Unlike Juno's switch, this moves continuously from 50 to 80, with 65 at the
                // middle.
                spring.setParameterPlainValue (LabChorus::AExcursionParameter + voice, 30.0f * t + 50.0f);
            }
            break;
        }
        case Assignable02Parameter:
            // Both voices get the same feedback, from 0.33 up to 0.6, so the top of the control
            // stays well below unity.
            spring.setParameterPlainValue (LabChorus::AFeedbackParameter, 0.27f * t + 0.33f);
            spring.setParameterPlainValue (LabChorus::BFeedbackParameter, 0.27f * t + 0.33f);
            break;
        default: break; // "Assignable 03" has no target in any model
    }
}

} // namespace Norvex
