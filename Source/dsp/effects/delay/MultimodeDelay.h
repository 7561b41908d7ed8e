#pragma once

#include "dsp/effects/ModelChoice.h"
#include "dsp/effects/delay/LabDelay.h"

namespace Norvex
{

/**
    The rack's delay: four preset lab delays ("Analog", "SlapBack", "Cassette", "50s Echo"), one of
    them running, chosen by the "Model" entry of the program; ten parameters of its own are forwarded
    to the models as macros. Switching models resets the new one (in bounded time) and allocates
    nothing: all four exist for the block's lifetime.
*/
class MultimodeDelay : public ProgrammableSpecializedAudioProcessor<double>
{
public:
    enum Parameters
    {
        StatusParameter = 0,
        MixParameter,
        TimeParameter,
        TempoParameter,
        FeedbackParameter,
        BpmSyncParameter,
        Assignable01Parameter,
        Assignable02Parameter,
        Assignable03Parameter,
        TailSpilloverParameter,
        numParameters
    };

    enum Model
    {
        Analog = 0,
        SlapBack,
        Cassette,
        FiftiesEcho,
        numModels
    };

    static const String modelKey;
    static const String modelNames[numModels];

    explicit MultimodeDelay (const String& name = String ("Norvex Multimode Delay"));

    void applyParameter (int index, float value) override;
    void applyMetadata (const String& key, const Variant& value);
    void metadataChanged (const String& key, const Variant& value) override { applyMetadata (key, value); }

    LabDelay& getModel (int index) { return models[index]; }
    LabDelay& getActiveModel() { return *activeModel.current(); }
    int getActiveModelIndex() const { return activeModel.index(); }

    /** How long the block rings out after "Status" goes off with "Tail Spillover" on. */
    static constexpr double tailMs = 30000.0;

protected:
    void onSampleRateChangedFrom (float oldRate, float newRate) override;
    void onBlockSizeChanged (int newSize) override;
    void onReset() override;
    void onTempoChanged (float newTempo) override;
    void onProcessingStateChanging (AudioProcessor::ProcessingState newState, bool force) override;
    void onCopyState (const AudioComponent& source) override;
    void onCopyContents (const AudioComponent& source) override;
    void processActiveDouble0 (const double* input, double* output, int numSamples) override;
    void processActiveDouble2 (const double* input, double* left, double* right, int numSamples) override;
    void processActiveDouble3 (const double* inLeft, const double* inRight, double* left, double* right,
                               int numSamples) override;

private:
    LabDelay models[numModels];
    ModelChoice<LabDelay, numModels> activeModel { models, modelNames, Analog };
};

} // namespace Norvex
