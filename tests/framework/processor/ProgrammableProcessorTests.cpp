/*
 * Checks that parameter changes on a programmable processor reach its effect, using a small gain
 * processor whose first parameter switches it between active and bypassed. setParameter leads to
 * applyParameter, which turns the stored 0 to 1 value into a state or a factor, and processing
 * then uses that factor.
 */
#include "framework/processor/ProgrammableProcessor.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Norvex;

namespace
{
// A programmable double processor: "Status" and a "Gain" from 0 to 4 applied as a factor.
class GainEffect : public ProgrammableSpecializedAudioProcessor<double>
{
public:
    GainEffect() : ProgrammableSpecializedAudioProcessor<double> ("Gain Effect", 2)
    {
        addParameter (0, "Status", ParameterRange (0.0f, 1.0f), 1.0f);
        addParameter (1, "Gain", ParameterRange (0.0f, 4.0f), 0.25f);
        // Brings gain from 0 to its starting factor: 0.25 on the range 0 to 4 gives 1.
        applyProgram();
    }

    double gain = 0.0;

    void applyParameter (int index, float value) override
    {
        if (index == 0)
            applyStatus (value);
        else if (index == 1)
            gain = getParameterRange (1).toPlainValue (value);
    }

protected:
    void processActiveDouble0 (const double* in, double* out, int n) override
    {
        for (int i = 0; i < n; ++i)
            out[i] = in[i] * gain;
    }
};
}

TEST (ProgrammableSpecializedAudioProcessor, AppliesParametersAndStatus)
{
    GainEffect effect;
    effect.setBlockSize (64);
    EXPECT_EQ (effect.getName(), String ("Gain Effect"));
    EXPECT_EQ (effect.gain, 1.0);

    ASSERT_TRUE (effect.setParameter (1, 0.5f));
    EXPECT_EQ (effect.gain, 2.0);
    // Float samples go in though the processor works in doubles; the factor 2 turns 0.5 into 1 and
    // -0.25 into -0.5.
    std::vector<float> input = { 0.5f, -0.25f }, out (2);
    effect.processFloatLayout0 (input.data(), out.data(), 2);
    EXPECT_EQ (out, (std::vector<float> { 1.0f, -0.5f }));

    ASSERT_TRUE (effect.setParameter (0, 0.0f));
    EXPECT_EQ (effect.getActiveProcessingState(), AudioProcessor::Bypassed);
    effect.processFloatLayout0 (input.data(), out.data(), 2);
    EXPECT_EQ (out, input);

    // Halfway already counts as on.
    effect.setParameter (0, 0.5f);
    EXPECT_EQ (effect.getActiveProcessingState(), AudioProcessor::Active);

    effect.setParameter (1, 1.0f);
    effect.revertProgram(); // back to the committed gain of 1
    EXPECT_EQ (effect.gain, 1.0);
}
