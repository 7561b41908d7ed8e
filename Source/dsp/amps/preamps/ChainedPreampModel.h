#pragma once

#include "dsp/amps/preamps/CorvanePreampModel.h"
#include "dsp/circuit/StageChain.h"

#include <tuple>

namespace Norvex
{

/**
    A preamp model built from its declared stages: Model lists them, in signal order, as
    stagesBeforeTonestack() and stagesAfterTonestack() (stageChain() of its members), and process,
    processAfterTonestack, the rate change and reset follow from those lists. Input that is not a
    finite number enters as 0 V; a model with nothing after the tonestack (an empty list) copies its
    input there unchanged.
*/
template <typename Model>
class ChainedPreampModel : public CorvanePreampModel
{
public:
    void process (const double* in, double* out, int n) override
    {
        if (n < 1)
            return;
        copyFiniteSamples (in, out, n);
        processChain (model().stagesBeforeTonestack(), out, n);
    }

    void processAfterTonestack (const double* in, double* out, int n) override
    {
        auto after = model().stagesAfterTonestack();
        if constexpr (std::tuple_size_v<decltype (after)> == 0)
            CorvanePreampModel::processAfterTonestack (in, out, n);
        else
        {
            if (n < 1)
                return;
            copyFiniteSamples (in, out, n);
            processChain (after, out, n);
        }
    }

    bool isGliding() const override
    {
        // The lists are built from the members (not changed here), so a const model lends them.
        auto& self = const_cast<ChainedPreampModel&> (*this).model();
        return chainGlides (self.stagesBeforeTonestack()) || chainGlides (self.stagesAfterTonestack());
    }

protected:
    void onSampleRateChanged (float newRate) override
    {
        setChainSampleRate (model().stagesBeforeTonestack(), newRate);
        setChainSampleRate (model().stagesAfterTonestack(), newRate);
    }

    void onReset() override
    {
        resetChain (model().stagesBeforeTonestack());
        resetChain (model().stagesAfterTonestack());
    }

private:
    Model& model() { return static_cast<Model&> (*this); }
};

} // namespace Norvex
