#pragma once

#include "common/core/BlockParameters.h"
#include "dsp/effects/MultimodeBlock.h"
#include "dsp/effects/delay/LabDelay.h"

namespace Norvex
{

/**
    The rack's delay: four preset lab delays ("Analog", "SlapBack", "Cassette", "50s Echo"), one of
    them running, chosen by the "Model" entry of the program; ten parameters of its own are forwarded
    to the models as macros. Switching models resets the new one (in bounded time) and allocates
    nothing: all four exist for the block's lifetime.
*/
class MultimodeDelay : public MultimodeBlock<LabDelay, 4>
{
public:
    using enum BlockParameters::MultimodeDelay::Parameters;
    using Parameters = BlockParameters::MultimodeDelay::Parameters;

    enum Model
    {
        Analog = 0,
        SlapBack,
        Cassette,
        FiftiesEcho
    };
    static_assert (FiftiesEcho + 1 == numModels);

    static const String modelNames[numModels];

    explicit MultimodeDelay (const String& name = String ("Norvex Multimode Delay"));

    void applyParameter (int index, float value) override;

    /** How long the block rings out after "Status" goes off with "Tail Spillover" on. */
    static constexpr double tailMs = 30000.0;

protected:
    void onProcessingStateChanging (AudioProcessor::ProcessingState newState, bool force) override;
    void onCopyState (const AudioComponent& source) override;
    void onCopyContents (const AudioComponent& source) override;
};

} // namespace Norvex
