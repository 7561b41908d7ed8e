/*
 * Reports tracing metadata and parameters to a processor and checks what the preview trace player
 * in its rig holds afterwards. Most tests call the trace slots' callbacks directly, while others
 * go through the tracing manager and its session to prove that the wiring exists. Reports and
 * blocks run on the test's own thread, so a result can be read as soon as the call returns. Rows
 * within one test share a player, so the order of a table is part of what it checks.
 */
#include "plugin/CorvaneProfilerAudioProcessor.h"

#include "dsp/cabinets/ImpulseResponseText.h"
#include "framework/core/Base64.h"
#include "zezida_voradi/player/TraceMetadataNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using Processor = CorvaneProfilerAudioProcessor;
using Norvex::AudioProcessor;

namespace
{
// GoogleTest builds a new fixture, and with it a whole processor, for each TEST_F, so a test may
// leave the player in whatever state it likes.
class ProcessorTracingBridge : public ::testing::Test
{
protected:
    Processor processor;
    // Members are initialised in declaration order and this reference points into the processor's
    // rig, so processor has to stay declared above it.
    const Norvex::NeuralTracePlayer& player = processor.getRig().blocks().previewTracePlayer;
    // The compensation response's key and the recording response's key, as the player names them.
    const std::string compensation = Norvex::TracePlayerKeys::all[3]->toStdString();
    // Both keys are picked by their position in the table, so reordering TracePlayerKeys::all
    // changes which metadata these tests send.
    const std::string recordingResponse = Norvex::TracePlayerKeys::all[5]->toStdString();

    // A value that is not text comes back as a marker instead of an empty string; otherwise a
    // number would pass the rows that expect "".
    std::string playerText (const std::string& key)
    {
        const Norvex::Variant& value = player.getMetadata (Norvex::String (key.c_str()));
        return value.isString() ? value.getString().toStdString() : std::string ("<not a text>");
    }

    // The value is wrapped as text even when it looks like a number, so "1.5" arrives as a string.
    // A test that needs a real number calls the callback itself.
    void send (const std::string& key, const char* value)
    {
        processor.getTraceSlots().onTracingMetadataChanged (Norvex::String (key.c_str()), Norvex::Variant (value));
    }

    void processBlock()
    {
        juce::AudioBuffer<float> buffer (2, 64);
        buffer.clear();
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
    }
};
} // namespace

// The order of the rows matters. The encoded text follows the empty one, so the model can only
// come from decoding it; the invalid text follows a model, so an empty result means the old model
// was really cleared.
TEST_F (ProcessorTracingBridge, TheModelTextIsDecodedUnlessItIsJsonOrEmpty)
{
    const std::string model = R"({"architecture":"WaveNet"})";
    const std::string encoded = Norvex::base64Encode (model.data(), model.size());
    const struct
    {
        std::string sent;
        std::string set;
    } cases[] = {
        { model, model },
        { "", "" },
        { encoded, model },
        // Not base64: no model rather than garbage.
        { "not base64!", "" },
    };
    for (const auto& c : cases)
    {
        // The key changes on the way: the session's TraceData is read back from the player as
        // NamModelData.
        send ("TraceData", c.sent.c_str());
        EXPECT_EQ (playerText ("NamModelData"), c.set) << c.sent;
    }
}

// TonestackModelGenericAmp is a true mapping and not a leftover, because the row before it leaves
// the Klon name in the player. That Klon row also shows that a name can pass through with its
// prefix intact.
TEST_F (ProcessorTracingBridge, TraceTypesAndToneStacksTakeThePlayersNames)
{
    const float tap = 1.0f;
    // A single tap at 48000 Hz is enough for a well-formed response text, which has to arrive
    // unchanged.
    const std::string response = Norvex::encodeResponseText (48000.0f, &tap, 1).toStdString();
    const struct
    {
        std::string key;
        std::string sent;
        std::string set;
    } cases[] = {
        { "TraceType", "Amp", "Amp" },
        { "TraceType", "Amp + Cab", "AmpCab" },
        { "TraceType", "Stomp + Amp + Cab", "StompAmpCab" },
        // Merged types are not the player's: the last type stays.
        { "TraceType", "Merged Amp", "StompAmpCab" },
        { "TonestackModel", "TonestackModelGenericStomp", "MaxonOD808" },
        { "TonestackModel", "TonestackModelIbanezTS9", "MaxonOD808" },
        { "TonestackModel", "TonestackModelMaxonOD808", "MaxonOD808" },
        { "TonestackModel", "TonestackModelMesaTripleCrown", "MesaBoogieTripleCrown" },
        { "TonestackModel", "TonestackModelJCM800", "MarshallJCM800" },
        { "TonestackModel", "TonestackModelKlonCentaur", "TonestackModelKlonCentaur" },
        { "TonestackModel", "TonestackModelGenericAmp", "MarshallJCM800" },
        { compensation, response, response },
        { recordingResponse, "BBBB", "BBBB" },
        { "CabMatchingAudioFileStartTime", "1.5", "1.5" },
        { "CabMatchingAudioFileEndTime", "9.25", "9.25" },
    };
    for (const auto& c : cases)
    {
        send (c.key, c.sent.c_str());
        EXPECT_EQ (playerText (c.key), c.set) << c.key << " " << c.sent;
    }

    // Keys outside the table reach nothing.
    const auto metadataCount = player.getMetadata().size();
    send ("Notes", "anything");
    // NamModelData is the player's own name for the model, and sending it directly must not get
    // round the decoding that TraceData goes through.
    send ("NamModelData", "{}");
    // The count shows that no entry was added, but it would miss an existing one being
    // overwritten, so the model text is checked as well.
    EXPECT_EQ (player.getMetadata().size(), metadataCount);
    EXPECT_EQ (playerText ("NamModelData"), "");
}

TEST_F (ProcessorTracingBridge, ParametersReachTheBoundPlayerParameterOnly)
{
    const int traceParameters = processor.getServices().traceManager.defaultTraceProgram.getNumParameters();
    ASSERT_GT (traceParameters, 0);
    // The player's index is one higher than the trace's: trace parameter 0 lands on player
    // parameter 1.
    processor.getTraceSlots().onTracingParameterChanged (0, 0.25f);
    EXPECT_FLOAT_EQ (player.getParameterValue (1), 0.25f);

    std::vector<float> before;
    for (int i = 0; i < player.getNumParameters(); ++i)
        before.push_back (player.getParameterValue (i));
    // The indices sit just below the range, just past its end and far beyond it. Every player
    // parameter is compared with its earlier value, since a stray write could land on any of them.
    for (int unbound : { -1, traceParameters, 200 })
        processor.getTraceSlots().onTracingParameterChanged (unbound, 0.77f);
    for (int i = 0; i < player.getNumParameters(); ++i)
        EXPECT_EQ (player.getParameterValue (i), before[(size_t) i]) << i;
}

// The tracer pages' knobs report the traced program's parameters: each reaches the player parameter
// the rig's binder binds it to (the master, the trace's parameter 1, among them).
TEST_F (ProcessorTracingBridge, TheTracingSessionsReportsReachTheBoundPlayerParameter)
{
    auto& tracing = processor.getServices().tracingManager;
    ASSERT_TRUE (static_cast<bool> (tracing.onParameterChanged));
    // The index is asked of the binder, so the test follows the real binding; the assertion after
    // it stops a negative result from being used as an index.
    const int playerIndex = processor.getRig().getBinders().previewPlayerBinder.getBoundIndex (1, -1);
    ASSERT_GE (playerIndex, 0);
    processor.getTracingSession()->reportParameter (1, 0.8f);
    EXPECT_FLOAT_EQ (player.getParameterValue (playerIndex), 0.8f);
}

TEST_F (ProcessorTracingBridge, NewModelsStartThePlayingPlayerMuted)
{
    // The rate fixes the length expected below: 7200 samples at 48000 Hz are 150 ms.
    processor.prepareToPlay (48000.0, 64);
    const struct
    {
        std::string key;
        bool mutes;
    } keys[] = {
        { "TraceData", true },  { "TonestackModel", true },   { compensation, true },
        { "TraceType", false }, { recordingResponse, false }, { "CabMatchingAudioFileStartTime", false },
    };
    for (const auto& k : keys)
    {
        // An empty value is enough, because the request for a muted start depends on the key here.
        // It must be pending before any block has run.
        send (k.key, "");
        EXPECT_EQ (processor.getRig().isPreviewMutedStartPending(), k.mutes) << k.key;
        // The player plays when the audio thread next looks (without a model it would not).
        ASSERT_TRUE (processor.getRig().configureBlocksHere (
            [] (Norvex::RigBlocks& b)
            {
                b.previewTracePlayer.applyPendingProcessingState();
                // A muting row leaves the player in MutedStart, so each pass puts it back to
                // Active before its block.
                b.previewTracePlayer.setProcessingState (AudioProcessor::Active, true);
                b.previewTracePlayer.setActiveProcessingState (AudioProcessor::Active);
            }));
        // This block takes up the request. It is only 64 samples long, far less than the 7200 of
        // the transition, so the muted start is still under way when the state is read.
        processBlock();
        EXPECT_FALSE (processor.getRig().isPreviewMutedStartPending());
        if (k.mutes)
        {
            EXPECT_EQ (player.getActiveProcessingState(), AudioProcessor::MutedStart) << k.key;
            EXPECT_EQ (player.getTransitionLength(), 7200) << k.key;
            EXPECT_EQ (player.getTransitionTargetState(), AudioProcessor::Active) << k.key;
        }
        else
        {
            EXPECT_EQ (player.getActiveProcessingState(), AudioProcessor::Active) << k.key;
        }
    }

    // A bypassed player takes the new model without a muted start.
    send ("TonestackModel", "TonestackModelVoxAC30");
    ASSERT_TRUE (processor.getRig().configureBlocksHere (
        [] (Norvex::RigBlocks& b)
        {
            // TonestackModel is one of the keys that mute in the table above, so the bypass alone
            // accounts for the different outcome. The request is still used up and the model still
            // changes.
            b.previewTracePlayer.setProcessingState (AudioProcessor::Bypassed, true);
            b.previewTracePlayer.setActiveProcessingState (AudioProcessor::Bypassed);
        }));
    processBlock();
    EXPECT_FALSE (processor.getRig().isPreviewMutedStartPending());
    EXPECT_EQ (player.getActiveProcessingState(), AudioProcessor::Bypassed);
    EXPECT_EQ (playerText ("TonestackModel"), "VoxAC30");
}

TEST_F (ProcessorTracingBridge, ConstructionGivesThePlayerTheSessionsSettings)
{
    EXPECT_EQ (processor.getServices().tracingManager.getThreadName(), "BatchTracingThread");
    EXPECT_FALSE (processor.getServices().tracingManager.isThreadRunning());
    EXPECT_EQ (processor.getServices().tracingManager.traceManager, &processor.getServices().traceManager);

    const Norvex::Program& session = processor.getServices().tracingManager.tracingProgram;
    EXPECT_TRUE (session.getName().isEmpty());
    // The same shift by one as for single reports: session parameter k is player parameter k + 1.
    for (int k = 0; k < session.getNumParameters(); ++k)
        EXPECT_FLOAT_EQ (player.getParameterValue (k + 1), session.getParameter (k).value) << k;
    const Norvex::Variant& tonestack = session.getMetadataEntry ("TonestackModel").value;
    // The expected name goes through the mapping function, so this check follows the session's
    // default tone stack whatever it is.
    EXPECT_EQ (playerText ("TonestackModel"),
               Norvex::traceTonestackToPlayerTonestack (tonestack.isString() ? tonestack.getString() : Norvex::String())
                   .toStdString());

    // The session's reset sends every setting again, each once.
    int parameters = 0;
    std::vector<std::string> keys;
    // Replacing both hooks detaches the trace slots, so the reset below is only recorded here and
    // no longer reaches the player.
    processor.getServices().tracingManager.onParameterChanged = [&] (int, float) { ++parameters; };
    processor.getServices().tracingManager.onMetadataChanged = [&] (const Norvex::String& key, const Norvex::Variant&)
    { keys.push_back (key.toStdString()); };
    processor.getServices().tracingManager.reset();
    EXPECT_EQ (parameters, session.getNumParameters());
    // A set drops duplicates, so the sizes differ if a key was sent twice: three reports with one
    // repeat would give 2 against 3.
    EXPECT_EQ (std::set<std::string> (keys.begin(), keys.end()).size(), keys.size());
    for (const std::string& key :
         { std::string ("TraceData"), std::string ("TraceType"), std::string ("TonestackModel"), compensation })
        EXPECT_NE (std::find (keys.begin(), keys.end(), key), keys.end()) << key;
}

TEST_F (ProcessorTracingBridge, TheMatchingWindowReachesThePlayerAsNumbers)
{
    // Set by the session's reset at construction: the new trace's window.
    const struct
    {
        const char* key;
        // The defaults are floats widened to double. The plain double 0.088 is a slightly
        // different number and would fail the exact comparison.
        double initial;
    } window[] = { { "CabMatchingAudioFileStartTime", static_cast<double> (0.088f) },
                   { "CabMatchingAudioFileEndTime", static_cast<double> (0.335f) } };
    for (const auto& w : window)
    {
        SCOPED_TRACE (w.key);
        const Norvex::String key (w.key);
        EXPECT_TRUE (player.getMetadata (key).isDouble());
        EXPECT_EQ (player.getMetadata (key).getDouble(), w.initial);
        // A number has to stay a number on its way through the slots, whereas the same keys sent
        // as text are kept as text.
        processor.getTraceSlots().onTracingMetadataChanged (key, Norvex::Variant (0.5));
        EXPECT_EQ (player.getMetadata (key).getDouble(), 0.5);
    }
}
