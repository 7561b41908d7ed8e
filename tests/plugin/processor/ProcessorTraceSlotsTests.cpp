#include "ExportTextWriter.h"
#include "common/ProcessorStateKeys.h"
#include "plugin/CorvaneProfilerAudioProcessor.h"
#include "support/TraceDocumentWriter.h"
#include "support/TraceRegistrationWait.h"

#include "framework/core/Base64.h"
#include "framework/core/JSON.h"
#include "presets/core/ProgramFileCodec.h"
#include "zezida_voradi/player/TraceMetadataNames.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

using Processor = CorvaneProfilerAudioProcessor;
using Norvex::TracerKeys;

namespace
{
class ProcessorTraceSlots : public ::testing::Test
{
protected:
    Processor processor;

    // A trace program as the exporter writes it: JSON, zlib at level 9, enciphered, base64.
    Norvex::String exportText (const char* traceType, const char* tonestack, bool encipher = true)
    {
        Norvex::Program trace (processor.getServices().traceManager.defaultTraceProgram);
        trace.setName ("Crunch");
        const std::string& model = corvane::test::smallPlayableTraceModel();
        trace.setMetadata ("TraceData",
                           Norvex::Variant (Norvex::String (Norvex::base64Encode (model.data(), model.size()))));
        trace.setMetadata ("TraceType", Norvex::Variant (traceType));
        trace.setMetadata ("TonestackModel", Norvex::Variant (tonestack));
        trace.setMetadata ("CompensationSpectrum", Norvex::Variant ("AAA="));
        return corvane::test::writeExportText (trace, processor.getServices().exportKey, encipher);
    }

    std::string tracerText (const Norvex::String& key)
    {
        const Norvex::Variant& value = processor.getRig().blocks().tracer.getMetadata (key);
        return value.isString() ? value.getString().toStdString() : std::string();
    }

    // The tracer playing: a block after the preparation settles its state.
    void prepare (double rate)
    {
        processor.prepareToPlay (rate, 64);
        juce::AudioBuffer<float> buffer (2, 64);
        buffer.clear();
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
    }
};

TEST (TraceTonestacks, TraceNamesBecomeTheChainsToneStacks)
{
    const struct
    {
        const char* trace;
        const char* tracer;
    } cases[] = {
        { "TonestackModelIbanezTS9", "NeuralTracerTonestackModelMaxonOD808" },
        { "TonestackModelGenericStomp", "NeuralTracerTonestackModelMaxonOD808" },
        { "TonestackModelAmpegSVT", "NeuralTracerTonestackModelAmpegSVT" },
        { "TonestackModelTech21BassDriverDI", "NeuralTracerTonestackModelTech21BassDriverDI" },
        { "TonestackModelGenericAmp", "NeuralTracerTonestackModelJCM800" },
        { "tonestackmodelampegsvt", "NeuralTracerTonestackModelJCM800" },
        { "", "NeuralTracerTonestackModelJCM800" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (::ProcessorTraceSlots::mapTonestackModel (c.trace).toStdString(), c.tracer) << c.trace;
}

// Each load of a trace swaps the model behind 150 ms of silence; the same text gives the same
// chain settings every time.
TEST_F (ProcessorTraceSlots, EachLoadMutesTheChainFor150Milliseconds)
{
    const Norvex::String text = exportText ("Amp", "TonestackModelIbanezTS9");
    for (const double rate : { 48000.0, 44100.0 })
    {
        prepare (rate);
        for (int load = 0; load < 2; ++load)
        {
            ASSERT_TRUE (processor.getRig().configureBlocksHere (
                [] (Norvex::RigBlocks& b) { b.tracer.setActiveProcessingState (Norvex::AudioProcessor::Active); }));
            processor.getTraceSlots().loadStomp (tracerStomp1TraceKey, text, true);
            EXPECT_EQ (processor.getRig().blocks().tracer.getActiveProcessingState(),
                       Norvex::AudioProcessor::MutedStart);
            EXPECT_EQ (processor.getRig().blocks().tracer.getTransitionLength(), rate == 48000.0 ? 7200 : 6615);
            EXPECT_EQ (tracerText (TracerKeys::NeuralTracerStomp1TonestackModel),
                       "NeuralTracerTonestackModelMaxonOD808");
            EXPECT_EQ (tracerText (TracerKeys::NeuralTracerStomp1CompensationSpectrum), "AAA=");
            EXPECT_EQ (processor.getServices().traceProgram (1).getName().toStdString(), "Crunch");
            // Silent for the transition, then playing again.
            const int length = processor.getRig().blocks().tracer.getTransitionLength();
            std::vector<double> block (static_cast<size_t> (length), 0.25);
            ASSERT_TRUE (processor.getRig().configureBlocksHere (
                [&] (Norvex::RigBlocks& b) { b.tracer.processDoubleLayout0 (block.data(), block.data(), length); }));
            EXPECT_EQ (block, std::vector<double> (block.size(), 0.0));
            EXPECT_EQ (processor.getRig().blocks().tracer.getActiveProcessingState(), Norvex::AudioProcessor::Active);
        }
    }
}

TEST_F (ProcessorTraceSlots, AnUndecodableTextEmptiesTheSlot)
{
    processor.getTraceSlots().loadAmp (exportText ("Amp + Cab", "TonestackModelAmpegSVT", false), true);
    EXPECT_EQ (tracerText (TracerKeys::NeuralTracerAmpTraceType), "AmpCab");
    EXPECT_EQ (tracerText (TracerKeys::NeuralTracerAmpTonestackModel), "NeuralTracerTonestackModelAmpegSVT");

    processor.getTraceSlots().loadAmp ("bm90IGEgdHJhY2U=", true);
    EXPECT_EQ (processor.getServices().traceProgram (0).getName().toStdString(), "Default");
    EXPECT_EQ (tracerText (TracerKeys::NeuralTracerAmpNamModelData), "");
    EXPECT_EQ (tracerText (TracerKeys::NeuralTracerAmpTonestackModel), "NeuralTracerTonestackModelJCM800");
    EXPECT_EQ (tracerText (TracerKeys::NeuralTracerAmpCompensationSpectrum), "");
    // The trace type stays as it was.
    EXPECT_EQ (tracerText (TracerKeys::NeuralTracerAmpTraceType), "AmpCab");
    // The reason is kept for the views; an emptied slot has none.
    EXPECT_TRUE (processor.getTraceSlots().refusalOf (0).failed());
    processor.getTraceSlots().loadAmp ("", true);
    EXPECT_TRUE (processor.getTraceSlots().refusalOf (0).wasOk());
}

// Only a traced amplifier without a cabinet plays through the plug-in's cabinets.
TEST_F (ProcessorTraceSlots, TheCabinetQueryNeedsATracedAmplifierWithoutCabinet)
{
    const struct
    {
        const char* ampType;
        const char* traceType;
        bool otherThanAmp;
    } cases[] = {
        { "CorvaneAmp", "Amp", false },       { "TracerAmp", "Amp", true },
        { "TracerAmp", "Stomp + Amp", true }, { "TracerAmp", "Amp + Cab", false },
        { "TracerAmp", "Stomp", false },      { "TracerAmp", "Stomp + Amp + Cab", false },
    };
    for (const auto& c : cases)
    {
        processor.setProgramMetadata (ampTypeKey, Norvex::Variant (c.ampType));
        processor.getTraceSlots().loadAmp (exportText (c.traceType, "TonestackModelJCM800"), true);
        EXPECT_EQ (processor.isCurrentTraceTypeOtherThanAmp(), c.otherThanAmp) << c.ampType << " " << c.traceType;
    }
}

// The current trace keeps the slot's export text, unless the load asks not to record or a trace is
// being loaded.
TEST_F (ProcessorTraceSlots, LoadsRecordTheTextInTheCurrentTrace)
{
    // The trace folders hold one trace, as the plug-in's program.
    ASSERT_TRUE (corvane::test::waitForTraceRegistration (processor));
    processor.getServices().traceManager.getBanks().addOrReplaceBank (
        Norvex::ProgramBank ("Default", processor.getTemplateProgram(), processor.getApplicationDescriptor()), true);
    Norvex::Program* trace = processor.getServices().traceManager.getCurrentProgramOfCurrentBank();
    ASSERT_NE (trace, nullptr);
    const auto recorded = [&] { return trace->getMetadataEntry (tracerAmpTraceKey).value.getString().toStdString(); };
    const Norvex::String first = exportText ("Amp", "TonestackModelJCM800");
    const Norvex::String second = exportText ("Amp + Cab", "TonestackModelJCM800");

    processor.getTraceSlots().loadAmp (first, false);
    EXPECT_EQ (recorded(), first.toStdString());
    processor.getTraceSlots().loadAmp (second, true);
    EXPECT_EQ (recorded(), first.toStdString());
    processor.loadingTrace = true;
    processor.getTraceSlots().loadAmp (second, false);
    EXPECT_EQ (recorded(), first.toStdString());
    processor.loadingTrace = false;
    processor.getTraceSlots().loadAmp ("", false);
    EXPECT_EQ (recorded(), "");
}

// Cabinet 1 of a cab-less traced amplifier survives the switch to another cab-less amplifier trace;
// an amplifier with its own cabinet neither keeps nor gets the settings, and a setting never kept
// stays as it is.
TEST_F (ProcessorTraceSlots, ACablessAmplifierKeepsItsCabinetAcrossASwitch)
{
    const int cabinet[] = { 41, 42, 43, 44, 45, 46, 47 };
    const auto host = [&] (int index) { return processor.getParameters()[index]->getValue(); };
    const auto setAll = [&] (float value)
    {
        for (int index : cabinet)
            processor.getParameters()[index]->setValueNotifyingHost (value);
    };
    processor.setProgramMetadata (ampTypeKey, Norvex::Variant (ampTypeTracerAmp));

    // Nothing kept yet: a cab-less amplifier leaves the cabinet as it is.
    processor.getTraceSlots().loadAmp (exportText ("Amp", "TonestackModelJCM800"), true);
    setAll (0.3f);
    processor.getTraceSlots().restoreCablessCabinet();
    for (int index : cabinet)
        EXPECT_FLOAT_EQ (host (index), 0.3f) << index;

    // Kept before the switch, changed by the next amplifier, back after it.
    processor.getTraceSlots().rememberCablessCabinet();
    setAll (0.9f);
    processor.getTraceSlots().loadAmp (exportText ("Stomp + Amp", "TonestackModelJCM800"), true);
    processor.getTraceSlots().restoreCablessCabinet();
    for (int index : cabinet)
        EXPECT_FLOAT_EQ (host (index), 0.3f) << index;

    // An amplifier with its own cabinet: nothing is kept from it and nothing written over it.
    processor.getTraceSlots().loadAmp (exportText ("Amp + Cab", "TonestackModelJCM800"), true);
    setAll (0.6f);
    processor.getTraceSlots().rememberCablessCabinet();
    processor.getTraceSlots().restoreCablessCabinet();
    for (int index : cabinet)
        EXPECT_FLOAT_EQ (host (index), 0.6f) << index;
    EXPECT_FLOAT_EQ (processor.getServices().savedCabinetValues.at (41), 0.3f);
}
} // namespace
