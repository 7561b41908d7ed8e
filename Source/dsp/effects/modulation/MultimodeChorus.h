#pragma once

#include "dsp/effects/ModelChoice.h"
#include "dsp/effects/modulation/LabChorus.h"

namespace Norvex
{

/**
    The rack's chorus: four preset lab choruses ("Ensamble", "Juno", "Spring", "Phaser Chorus"), one
    of them running, chosen by the "Model" entry of the program; "Mix", "Depth", "Rate" and three
    assignable macros write their own formulas into chosen parameters of chosen models. A model
    switched to resumes with the memories it had: no reset, no crossfade, no allocation.
*/
class MultimodeChorus : public ProgrammableSpecializedAudioProcessor<double>
{
public:
    enum Parameters
    {
        StatusParameter = 0,
        MixParameter,
        DepthParameter,
        RateParameter,
        Assignable01Parameter,
        Assignable02Parameter,
        Assignable03Parameter,
        numParameters
    };

    enum Model
    {
        Ensamble = 0,
        Juno,
        Spring,
        PhaserChorus,
        numModels
    };

    static const String modelKey;
    static const String modelNames[numModels];

    explicit MultimodeChorus (const String& name = String ("Norvex Multimode Chorus"));

    void applyParameter (int index, float value) override;
    void applyMetadata (const String& key, const Variant& value);
    void metadataChanged (const String& key, const Variant& value) override { applyMetadata (key, value); }

    LabChorus& getModel (int index) { return models[index]; }
    LabChorus& getActiveModel() { return *activeModel.current(); }
    int getActiveModelIndex() const { return activeModel.index(); }

protected:
    void onSampleRateChangedFrom (float oldRate, float newRate) override;
    void onBlockSizeChanged (int newSize) override;
    void onReset() override;
    void processActiveDouble0 (const double* input, double* output, int numSamples) override;
    void processActiveDouble2 (const double* input, double* left, double* right, int numSamples) override;
    void processActiveDouble3 (const double* inLeft, const double* inRight, double* left, double* right,
                               int numSamples) override;

private:
    LabChorus models[numModels] = { LabChorus (String ("LabChorus")), LabChorus (String ("LabChorus")),
                                    LabChorus (String ("LabChorus")), LabChorus (String ("LabChorus")) };
    ModelChoice<LabChorus, numModels> activeModel { models, modelNames, Ensamble };
};

} // namespace Norvex
