#pragma once

#include "dsp/effects/ModelChoice.h"
#include "dsp/effects/modulation/LabTremolo.h"

namespace Norvex
{

/**
    The rack's tremolo: four preset lab tremolos ("Pump", "Vintage", "Vowel", "Doppler"), one of them
    running, chosen by the "Model" entry of the program; nine parameters of its own drive all models
    or single models' parameters. A model switched to resumes where it stopped: no reset, no
    crossfade, no allocation. The latency is the running model's oversampler delay.
*/
class MultimodeTremolo : public ProgrammableSpecializedAudioProcessor<double>
{
public:
    enum Parameters
    {
        StatusParameter = 0,
        DepthParameter,
        RateParameter,
        TempoParameter,
        PhaseParameter,
        BpmSyncParameter,
        Assignable01Parameter,
        Assignable02Parameter,
        Assignable03Parameter,
        numParameters
    };

    enum Model
    {
        Pump = 0,
        Vintage,
        Vowel,
        Doppler,
        numModels
    };

    static const String modelKey;
    static const String modelNames[numModels];

    explicit MultimodeTremolo (const String& name = String ("Norvex Multimode Tremolo"));

    void applyParameter (int index, float value) override;
    void applyMetadata (const String& key, const Variant& value);
    void metadataChanged (const String& key, const Variant& value) override { applyMetadata (key, value); }
    float getActiveLatency() const override;

    LabTremolo& getModel (int index) { return models[index]; }
    LabTremolo& getActiveModel() { return *activeModel.current(); }
    int getActiveModelIndex() const { return activeModel.index(); }

protected:
    void onSampleRateChanged (float newRate) override;
    void onBlockSizeChanged (int newSize) override;
    void onReset() override;
    void onTempoChanged (float newTempo) override;
    void processActiveDouble0 (const double* input, double* output, int numSamples) override;
    void processActiveDouble2 (const double* input, double* left, double* right, int numSamples) override;
    void processActiveDouble3 (const double* inLeft, const double* inRight, double* left, double* right,
                               int numSamples) override;

private:
    LabTremolo models[numModels] = { LabTremolo (String ("LabTremolo")), LabTremolo (String ("LabTremolo")),
                                     LabTremolo (String ("LabTremolo")), LabTremolo (String ("LabTremolo")) };
    ModelChoice<LabTremolo, numModels> activeModel { models, modelNames, Pump };
};

} // namespace Norvex
