// Texts that different units define each in their own copy, or that one unit translates into
// another's: a typo in one copy breaks the matching silently, with nothing else failing. One table of
// the equalities, each row naming what must match.

#include "common/HeaderConstants.h"
#include "common/ProcessorStateKeys.h"
#include "common/TraceVocabulary.h"
#include "dsp/effects/delay/MultimodeDelay.h"
#include "dsp/effects/modulation/MultimodeChorus.h"
#include "dsp/effects/modulation/MultimodeTremolo.h"
#include "framework/juce_ext/JuceText.h"
#include "plugin/CorvaneProfilerAudioProcessor.h"
#include "presets/core/PackTemplate.h"
#include "services/traces/NeuralTraceCabinetManager.h"
#include "zezida_voradi/player/TraceMetadataNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using Norvex::String;
using Norvex::juce_ext::fromJuce;

struct Equality
{
    std::string what;
    String actual;
    String expected;
};

// A marker for "no text": what a translation gives for a name it does not know.
const String none ("<none>");

void packKeysEqualProcessorKeys (std::vector<Equality>& rows)
{
    const std::pair<const String*, const String*> shared[] = {
        { &packRoutingKey, &routingKey },
        { &packTraceAmplifierKey, &traceAmplifierKey },
        { &packTraceCabinetKey, &traceCabinetKey },
        { &packTraceMicrophoneKey, &traceMicrophoneKey },
        { &packTraceNotesKey, &traceNotesKey },
        { &packTraceInstrumentTypeKey, &traceInstrumentTypeKey },
        { &packTraceGainTypeKey, &traceGainTypeKey },
        { &packReverbAlgorithmKey, &reverbAlgorithmKey },
        { &packChorusModelKey, &chorusModelKey },
        { &packDelayModelKey, &delayModelKey },
        { &packTremoloModelKey, &tremoloModelKey },
        { &packAmpTypeKey, &ampTypeKey },
        { &packTracerAmpTraceKey, &tracerAmpTraceKey },
        { &packTracerStomp1TraceKey, &tracerStomp1TraceKey },
        { &packTracerStomp2TraceKey, &tracerStomp2TraceKey },
        { &packTracerStomp3TraceKey, &tracerStomp3TraceKey },
        { &packTracerAmpCabIRMode1Key, &tracerAmpCabIRMode1Key },
        { &packTracerAmpCabIRMode2Key, &tracerAmpCabIRMode2Key },
        { &packTracerAmpInternalCabIR1Key, &tracerAmpInternalCabIR1Key },
        { &packTracerAmpInternalCabIR2Key, &tracerAmpInternalCabIR2Key },
        { &packTracerAmpExternalCabIR1Key, &tracerAmpExternalCabIR1Key },
        { &packTracerAmpExternalCabIR2Key, &tracerAmpExternalCabIR2Key },
    };
    for (const auto& [pack, processor] : shared)
        rows.push_back ({ "pack key " + pack->toStdString() + " = processor key", *pack, *processor });
}

void packDefaultsAreProcessorValues (std::vector<Equality>& rows)
{
    const Norvex::Program pack = makePackTemplateProgram();
    const std::pair<const String*, String> defaults[] = {
        { &packChorusModelKey, chorusModelDigital },
        { &packDelayModelKey, delayModelDigital },
        { &packTremoloModelKey, tremoloModelDigital },
        { &packAmpTypeKey, ampTypeCorvaneAmp },
        { &packTracerAmpCabIRMode1Key, tracerAmpCabIRModeInternal },
        { &packTracerAmpCabIRMode2Key, tracerAmpCabIRModeInternal },
        { &packTracerAmpInternalCabIR1Key, fromJuce (defaultInternalCabinetName) },
        { &packTracerAmpInternalCabIR2Key, fromJuce (defaultInternalCabinetName) },
    };
    for (const auto& [key, value] : defaults)
        rows.push_back ({ "pack template default of " + key->toStdString(),
                          pack.getMetadataEntry (*key).value.getString(), value });
}

void traceTypesTranslateOneToOne (std::vector<Equality>& rows)
{
    using namespace Norvex;
    for (size_t i = 0; i < TracePlayerTraceTypes::all.size(); ++i)
    {
        const String& player = *TracePlayerTraceTypes::all[i];
        rows.push_back ({ "tracer trace type " + player.toStdString(), *TracerTraceTypes::all[i], player });
        // The trace types in the order of definition: the five plain ones first, then the merged ones.
        const juce::String& traceType = *TraceTypes::all[i];
        rows.push_back ({ "trace type " + traceType.toStdString() + " for the player",
                          traceTypeFromTraceMetadata (fromJuce (traceType)).value_or (none), player });
    }
    for (size_t i = TracePlayerTraceTypes::all.size(); i < TraceTypes::all.size(); ++i)
        rows.push_back ({ "merged trace type " + TraceTypes::all[i]->toStdString() + " for the player",
                          traceTypeFromTraceMetadata (fromJuce (*TraceTypes::all[i])).value_or (none), none });
}

void tracerTonestacksNameTraceTonestacks (std::vector<Equality>& rows)
{
    using namespace Norvex;
    const String prefix ("NeuralTracer");
    const auto listed = [] (const String& tracerName)
    {
        const auto& all = TracerTonestackModels::all;
        return std::find (all.begin(), all.end(), tracerName) != all.end();
    };
    // Each tracer identifier is the prefix and the trace's own name of its row, which translates to it.
    for (const String& tracerName : TracerTonestackModels::all)
    {
        const std::string text = tracerName.toStdString();
        const bool prefixed = text.rfind (prefix.toStdString(), 0) == 0;
        const String traceName (prefixed ? text.substr (prefix.toStdString().size()) : text);
        rows.push_back ({ "tracer tone stack " + text + " from the trace's name",
                          traceTonestackToTracerTonestack (traceName), tracerName });
        rows.push_back ({ "trace tone stack " + traceName.toStdString() + " of the trace vocabulary",
                          findTonestackModelEntry (juce_ext::toJuce (traceName)) != nullptr ? traceName : none,
                          traceName });
    }
    // Every trace tone stack but the generic amplifier has a row of its own; a name without a row
    // would fall back to the JCM800's identifier.
    const String fallback = traceTonestackToTracerTonestack (String());
    for (const auto& [id, info] : tonestackModelTable)
    {
        if (id == TonestackModelIds::TonestackModelGenericAmp)
            continue;
        const String translated = traceTonestackToTracerTonestack (fromJuce (id));
        const bool hasRow = listed (translated) && (translated != fallback || translated == prefix + fromJuce (id));
        rows.push_back ({ "trace tone stack " + id.toStdString() + " has a tracer row", hasRow ? fromJuce (id) : none,
                          fromJuce (id) });
    }
}

// The processor's model values, set on its program, reach each multimode block as the block's own
// model names in order; the digital value reaches none of them.
void processorModelsNameEffectModels (std::vector<Equality>& rows)
{
    CorvaneProfilerAudioProcessor processor;
    const auto modelOf = [] (const Norvex::ProgrammableComponent& block)
    {
        const Norvex::Variant& model = block.getMetadata ("Model");
        return model.isString() ? model.getString() : none;
    };
    struct Effect
    {
        const String& key;
        const String& digital;
        std::array<const String*, 4> values;
        const String* names;
        std::vector<const Norvex::ProgrammableComponent*> blocks;
        void (ProcessorParameterHost::*apply)();
    };
    const Effect effects[] = {
        { chorusModelKey,
          chorusModelDigital,
          { &chorusModelEnsemble, &chorusModelJuno, &chorusModelSpring, &chorusModelPhaserChorus },
          Norvex::MultimodeChorus::modelNames,
          { &processor.getRig().blocks().multimodeChorus },
          &ProcessorParameterHost::applyChorusModel },
        { delayModelKey,
          delayModelDigital,
          { &delayModelAnalog, &delayModelSlapback, &delayModelCassette, &delayModel50sEcho },
          Norvex::MultimodeDelay::modelNames,
          { &processor.getRig().blocks().multimodeDelayPreLeft, &processor.getRig().blocks().multimodeDelayPreRight,
            &processor.getRig().blocks().multimodeDelayPost },
          &ProcessorParameterHost::applyDelayModel },
        { tremoloModelKey,
          tremoloModelDigital,
          { &tremoloModelPump, &tremoloModelVintage, &tremoloModelVowel, &tremoloModelDoppler },
          Norvex::MultimodeTremolo::modelNames,
          { &processor.getRig().blocks().multimodeTremolo },
          &ProcessorParameterHost::applyTremoloModel },
    };
    for (const auto& effect : effects)
    {
        // From the last model back to the first, so every value changes the block's model.
        for (int i = 3; i >= 0; --i)
        {
            const String& value = *effect.values[static_cast<size_t> (i)];
            processor.setProgramMetadataWithoutUndo (effect.key, Norvex::Variant (value));
            (processor.getParameterHost().*effect.apply)();
            for (auto* block : effect.blocks)
                rows.push_back ({ "model of " + value.toStdString(), modelOf (*block), effect.names[i] });
        }
        processor.setProgramMetadataWithoutUndo (effect.key, Norvex::Variant (effect.digital));
        (processor.getParameterHost().*effect.apply)();
        for (auto* block : effect.blocks)
            rows.push_back ({ effect.digital.toStdString() + " names no model", modelOf (*block), effect.names[0] });
    }
}

void defaultCabinetIsAGuitarCabinet (std::vector<Equality>& rows)
{
    const juce::StringArray name { defaultInternalCabinetName };
    rows.push_back ({ "default cabinet among the guitar cabinets",
                      fromJuce (filterGuitarCabinetIRNames (name).joinIntoString ("|")),
                      fromJuce (defaultInternalCabinetName) });
    rows.push_back ({ "default cabinet among the bass cabinets",
                      fromJuce (filterBassCabinetIRNames (name).joinIntoString ("|")), String() });
}
} // namespace

TEST (SharedVocabulary, TextsSharedBetweenUnitsMatch)
{
    std::vector<Equality> rows;
    packKeysEqualProcessorKeys (rows);
    packDefaultsAreProcessorValues (rows);
    traceTypesTranslateOneToOne (rows);
    tracerTonestacksNameTraceTonestacks (rows);
    processorModelsNameEffectModels (rows);
    defaultCabinetIsAGuitarCabinet (rows);
    ASSERT_EQ (rows.size(), 22u + 8u + 14u + 60u + 32u + 25u + 2u);
    for (const auto& row : rows)
        EXPECT_EQ (row.actual.toStdString(), row.expected.toStdString()) << row.what;
}
