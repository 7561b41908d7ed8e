#pragma once

#include "dsp/effects/ModelChoice.h"
#include "framework/processor/ProgrammableProcessor.h"

#include <cstddef>
#include <utility>

namespace Norvex
{

/** One row of a multimode block's voicing table: a model parameter and its value in every model. */
template <int N>
struct VoicingRow
{
    int parameter;
    float values[N];
};

/**
    A rack block that holds N preset voicings of one lab effect and runs one of them, chosen by the
    "Model" entry of the program. Every model exists for the block's lifetime, so a switch allocates
    nothing; the running model is read by the audio thread through ModelChoice without waiting. The
    block's own parameters are macros that the derived class writes into chosen models.
*/
template <typename LabModel, int N>
class MultimodeBlock : public ProgrammableSpecializedAudioProcessor<double>
{
public:
    static constexpr int numModels = N;
    using Voicing = VoicingRow<N>;

    inline static const String modelKey { "Model" };

    /** What a model switched to does with the memories it had when it last ran. */
    enum class Switching
    {
        Resumes,     // carries on where it stopped
        StartsSilent // is reset before it is heard
    };

    /** Whether the models follow the host tempo. */
    enum class Tempo
    {
        Ignored,
        Followed
    };

    struct Options
    {
        Switching switching = Switching::Resumes;
        Tempo tempo = Tempo::Ignored;
    };

    template <std::size_t R>
    MultimodeBlock (const String& name, int numParameters, const String& modelName, const String (&names)[N],
                    int initialModel, const Voicing (&voicing)[R], Options options)
        : MultimodeBlock (name, numParameters, modelName, names, initialModel, options, std::make_index_sequence<N>())
    {
        applyModelTable (models, voicing);
    }

    void metadataChanged (const String& key, const Variant& value) override { applyMetadata (key, value); }

    void applyMetadata (const String& key, const Variant& value)
    {
        if (key == modelKey)
            chooseModel (modelIndexOf (value));
    }

    /** The index of the model a "Model" entry names, or -1 when it names none (any thread). */
    int modelIndexOf (const Variant& value) const
    {
        const auto* named = activeModel.named (value);
        return named == nullptr ? -1 : static_cast<int> (named - models);
    }

    /** Runs model `index` as a "Model" entry naming it does, without writing the entry: neither
        allocates, so the thread that runs the block may call it. An index outside the models changes
        nothing. */
    void chooseModel (int index)
    {
        if (index < 0 || index >= N)
            return;
        auto* chosen = &models[index];
        if (options.switching == Switching::StartsSilent)
        {
            if (chosen == activeModel.current())
                return;
            chosen->reset(); // the model left keeps its state until chosen again
        }
        activeModel.choose (chosen);
    }

    /** At rest when the model it runs is, by that model's own rule (its modulators move on while
        an owner skips the block). Audio thread. */
    bool isAtRest() const override { return getActiveModel().restsOnSilence(); }
    bool isStillAtRest() const override { return getActiveModel().staysAtRestOnSilence(); }

    LabModel& getModel (int index) { return models[index]; }
    const LabModel& getModel (int index) const { return models[index]; }
    LabModel& getActiveModel() { return *activeModel.current(); }
    const LabModel& getActiveModel() const { return *activeModel.current(); }
    int getActiveModelIndex() const { return activeModel.index(); }

protected:
    void onSilenceSkipped (int numSamples) override { getActiveModel().skipSilence (numSamples); }

    void setOnAllModels (int parameter, float value)
    {
        for (auto& model : models)
            model.setParameter (parameter, value);
    }

    void onSampleRateChanged (float newRate) override
    {
        for (auto& model : models)
            model.setSampleRate (newRate);
    }

    void onBlockSizeChanged (int newSize) override
    {
        for (auto& model : models)
            model.setBlockSize (newSize);
    }

    void onReset() override
    {
        for (auto& model : models)
            model.reset();
    }

    void onTempoChanged (float newTempo) override
    {
        if (options.tempo == Tempo::Ignored)
            return;
        for (auto& model : models)
            if (model.getTempo() != newTempo)
                model.setTempo (newTempo);
    }

    void processActiveDouble0 (const double* input, double* output, int numSamples) override
    {
        getActiveModel().processDoubleLayout0 (input, output, numSamples);
    }

    void processActiveDouble2 (const double* input, double* left, double* right, int numSamples) override
    {
        getActiveModel().processDoubleLayout2 (input, left, right, numSamples);
    }

    void processActiveDouble3 (const double* inLeft, const double* inRight, double* left, double* right,
                               int numSamples) override
    {
        getActiveModel().processDoubleLayout3 (inLeft, inRight, left, right, numSamples);
    }

private:
    template <std::size_t... I>
    MultimodeBlock (const String& name, int numParameters, const String& modelName, const String (&names)[N],
                    int initialModel, Options chosenOptions, std::index_sequence<I...>)
        : ProgrammableSpecializedAudioProcessor<double> (name, numParameters), models { makeModel (modelName, I)... },
          activeModel { models, names, initialModel }, options (chosenOptions)
    {
    }

    static LabModel makeModel (const String& modelName, std::size_t) { return LabModel (modelName); }

    LabModel models[N];
    ModelChoice<LabModel, N> activeModel;
    const Options options;
};

} // namespace Norvex
