/*
 * Exercises the player from its settings down to its output samples, then the tone stack circuits
 * it selects. Settings and the model text go in through setMetadata and setParameter. The switch
 * out of bypass waits for the next block or for applyPendingProcessingState, and a newly chosen
 * tone stack is put in place by a block or by applyPendingSettings. PreparedPlayer and the helpers
 * beside it load a small trace and render a known signal, which the sound tests compare with the
 * bare model, with silence or with a second render. The threaded tests load on one thread while
 * another plays, and the selection tests follow a name to a circuit and the knobs to its
 * parameters.
 */
#include "dsp/amps/tonestacks/FMVTonestack.h"
#include "dsp/cabinets/Azimut.h"
#include "framework/core/Base64.h"
#include "support/AllocationCounter.h"
#include "support/AudioThreadGuard.h"
#include "support/TraceDocumentWriter.h"
#include "zezida_voradi/network/TraceModelLoader.h"
#include "zezida_voradi/player/NeuralTracePlayer.h"
#include "zezida_voradi/player/TraceMetadataNames.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace Norvex;
using corvane::test::AllocationCounter;

namespace
{
// The small model the chain plays, as the player's model text.
Variant smallModelText()
{
    return Variant (String (corvane::test::smallPlayableTraceModel().c_str()));
}

// A compensation text: the rate, then the taps.
String compensationText (float rate, const std::vector<float>& taps)
{
    // The rate is simply the first float of the encoded bytes, so two taps at 48000 give three
    // floats, or 12 bytes. Empty taps leave a text that holds only the rate, which a later test
    // uses as a refused input.
    std::vector<float> values { rate };
    values.insert (values.end(), taps.begin(), taps.end());
    return String (base64Encode (values.data(), values.size() * sizeof (float)).c_str());
}

// Two sines, one slow and one fast, so that both low and high frequencies pass through the
// filters. The sum never goes beyond 0.25 in magnitude, and the same n gives the same samples,
// which lets tests compare separate renders exactly.
std::vector<double> testSignal (size_t n)
{
    std::vector<double> x (n);
    for (size_t i = 0; i < n; ++i)
        x[i] = 0.2 * std::sin (0.021 * static_cast<double> (i)) + 0.05 * std::sin (0.37 * static_cast<double> (i));
    return x;
}

// A player at 48 kHz (the small trace's rate, so no conversion) in 256-sample blocks.
struct PreparedPlayer
{
    explicit PreparedPlayer (bool stereo = false) : player ("Neural Trace Player")
    {
        player.setSampleRate (48000.0f);
        player.setBlockSize (256);
        player.setChannelLayout (stereo ? AudioProcessor::Stereo : AudioProcessor::Mono);
    }

    // Sends the three settings that make up a trace. The model text only requests the active
    // state, so the player stays as it was until its next block starts. An empty compensation text
    // stands for a trace that has none.
    void loadTrace (const char* traceType, const String& compensation)
    {
        player.setMetadata (TracePlayerKeys::TraceType, Variant (String (traceType)));
        player.setMetadata (TracePlayerKeys::NamModelData, smallModelText());
        player.setMetadata (TracePlayerKeys::CompensationSpectrum, Variant (compensation));
    }

    // Feeds the signal through in steps of the prepared block size, with a shorter last block when
    // the length is no multiple of 256. Successive calls carry on from the state the player is in,
    // so tests that compare renders build a new player for each one.
    std::vector<double> render (const std::vector<double>& in)
    {
        std::vector<double> out (in.size());
        for (size_t at = 0; at < in.size(); at += 256)
            player.processDoubleLayout0 (in.data() + at, out.data() + at,
                                         static_cast<int> (std::min<size_t> (256, in.size() - at)));
        return out;
    }

    NeuralTracePlayer player;
};

// The trace alone, with the gains the player hands it at its defaults.
std::vector<double> bareModel (const std::vector<double>& in)
{
    // A fresh model starts without any history, as the one in a newly loaded player does. The
    // block steps match those of render, so the two outputs can be compared sample by sample.
    std::unique_ptr<WaveNetModel> model;
    loadTraceModel (model, nlohmann::json::parse (corvane::test::smallPlayableTraceModel()));
    std::vector<double> out (in.size());
    for (size_t at = 0; at < in.size(); at += 256)
        model->process (in.data() + at, out.data() + at, std::min<uint64_t> (256, in.size() - at), false, 1.0f, 1.0f,
                        -92.0f);
    return out;
}

// Largest magnitude in the signal. An empty vector gives 0, and a NaN sample leaves the running
// maximum unchanged because the comparison inside std::max is then false.
double peak (const std::vector<double>& x)
{
    double p = 0.0;
    for (double v : x)
        p = std::max (p, std::fabs (v));
    return p;
}
} // namespace

// Pins what a player holds before anything is loaded. Defaults such as the BognerUberschall tone
// stack already have to be in the circuits, not just in the metadata, which is why the selected
// entry and a taper of the circuit are read as well.
TEST (NeuralTracePlayer, StartsInBypassWithItsDefaults)
{
    NeuralTracePlayer player ("Player");
    EXPECT_EQ (player.getActiveProcessingState(), AudioProcessor::Bypassed);
    EXPECT_EQ (player.getMetadata (TracePlayerKeys::TraceType).getString(), String ("AmpCab"));
    EXPECT_EQ (player.getMetadata (TracePlayerKeys::TonestackModel).getString(), String ("BognerUberschall"));
    EXPECT_FALSE (player.getMetadata (TracePlayerKeys::PreviewRawTrace).getBool());
    EXPECT_TRUE (player.isOutputMuted());
    EXPECT_FALSE (player.isToneChainEnabled());
    EXPECT_EQ (player.getToneStackIndex(), TraceTonestacks::fmvEntry);
    EXPECT_EQ (player.getTonestacks (0).fmv().knobTapers[2], 1);
    EXPECT_FALSE (player.getModelSlot().gateEnabled.load());
    EXPECT_FLOAT_EQ (player.getModelSlot().inputGain.load(), 1.0f);

    // Bypass has to hand the input on bit for bit, so the comparison is exact. The block size is
    // set to 3 first to fit the block that follows.
    std::vector<double> in { 0.25, -0.5, 0.75 }, out (3);
    player.setBlockSize (3);
    player.processDoubleLayout0 (in.data(), out.data(), 3);
    EXPECT_EQ (out, in);
}

// Models and "Status" only ask for a state: the player switches between active and bypass when its
// next block starts, on the thread that plays it, whichever entry that block comes through.
TEST (NeuralTracePlayer, ModelLoadSwitchesBetweenActiveAndBypassAtTheNextBlock)
{
    PreparedPlayer p;
    std::vector<double> samples (64, 0.1);
    std::vector<float> floats (64, 0.1f);
    // The three ways a block can enter: double samples, float samples, and the general call with
    // arrays of channel pointers. Each processes in place, with the same buffer as input and
    // output.
    const std::function<void()> entries[] = {
        [&] { p.player.processDoubleLayout0 (samples.data(), samples.data(), 64); },
        [&] { p.player.processFloatLayout0 (floats.data(), floats.data(), 64); },
        [&]
        {
            float* channel = floats.data();
            p.player.process (&channel, &channel, 1, 1, 64);
        },
    };
    for (const auto& runBlock : entries)
    {
        // The state is read both before and after the block: before it the old state must still
        // stand, which shows that the setter did not switch by itself.
        p.player.setMetadata (TracePlayerKeys::NamModelData, smallModelText());
        EXPECT_EQ (p.player.getActiveProcessingState(), AudioProcessor::Bypassed);
        runBlock();
        EXPECT_EQ (p.player.getActiveProcessingState(), AudioProcessor::Active);
        p.player.setParameter (NeuralTracePlayer::StatusParameter, 0.0f);
        EXPECT_EQ (p.player.getActiveProcessingState(), AudioProcessor::Active);
        runBlock();
        EXPECT_EQ (p.player.getActiveProcessingState(), AudioProcessor::Bypassed);
        // Status goes back to 1 before the model is emptied, so the bypass checked next is reached
        // with Status on. It also leaves the next round with a bypassed player, as its first check
        // expects.
        p.player.setParameter (NeuralTracePlayer::StatusParameter, 1.0f);
        p.player.setMetadata (TracePlayerKeys::NamModelData, Variant (String()));
        runBlock();
        EXPECT_EQ (p.player.getActiveProcessingState(), AudioProcessor::Bypassed);
    }

    // The last request wins: a model asked for and taken away before a block leaves the player bypassed.
    p.player.setMetadata (TracePlayerKeys::NamModelData, smallModelText());
    // applyPendingProcessingState stands in for a block start here. Had the requests been queued
    // one by one, or the model's request taken precedence, the player would be active.
    p.player.setParameter (NeuralTracePlayer::StatusParameter, 0.0f);
    p.player.applyPendingProcessingState();
    EXPECT_EQ (p.player.getActiveProcessingState(), AudioProcessor::Bypassed);
}

// A new model while a muted start runs keeps the silence: the transition still ends in the active state.
TEST (NeuralTracePlayer, ModelLoadDuringAMutedStartKeepsTheSilence)
{
    PreparedPlayer p;
    // The player must be truly active first, so the request is applied before the muted start is
    // set up by hand. The second load then asks for Active while MutedStart is running, and that
    // request must neither cut the muting short nor change its target.
    p.player.setMetadata (TracePlayerKeys::NamModelData, smallModelText());
    p.player.applyPendingProcessingState();
    p.player.setTransition (150.0, AudioProcessor::Active);
    p.player.setActiveProcessingState (AudioProcessor::MutedStart);
    p.player.setMetadata (TracePlayerKeys::NamModelData, smallModelText());
    // The input is well above zero, so a block of exact zeros can only come from muting, not from
    // a quiet input or from bypass copying it through.
    std::vector<double> samples (64, 0.5);
    p.player.processDoubleLayout0 (samples.data(), samples.data(), 64);
    EXPECT_EQ (p.player.getActiveProcessingState(), AudioProcessor::MutedStart);
    EXPECT_EQ (p.player.getTransitionTargetState(), AudioProcessor::Active);
    EXPECT_EQ (samples, std::vector<double> (64, 0.0));
}

// A model loaded on another thread while the audio thread plays: the player's state has one writer, the
// audio thread, and every block is either silence or the trace's output, never a crash.
TEST (NeuralTracePlayer, ModelLoadsOnAnotherThreadWhilePlaying)
{
    PreparedPlayer p;
    std::atomic<bool> done { false };
    std::thread loader (
        [&]
        {
            // Model and empty text alternate, so the playing thread meets both directions of the
            // switch. Round 39 ends on an empty text, hence the extra load after the loop: the
            // last request is for an active player. The flag is set only after that load.
            for (int i = 0; i < 40; ++i)
                p.player.setMetadata (TracePlayerKeys::NamModelData,
                                      i % 2 == 0 ? smallModelText() : Variant (String()));
            p.player.setMetadata (TracePlayerKeys::NamModelData, smallModelText());
            done = true;
        });
    std::vector<double> samples (64);
    while (! done)
    {
        // Blocks run in place and overwrite the buffer, so it is filled again for each one.
        // Otherwise a silent block would leave zeros as the input of the next.
        std::fill (samples.begin(), samples.end(), 0.1);
        p.player.processDoubleLayout0 (samples.data(), samples.data(), 64);
        for (double v : samples)
            ASSERT_TRUE (std::isfinite (v));
    }
    loader.join();
    // This block starts after the loader has ended, so it must take the last request even if the
    // loop stopped before any block had seen it.
    p.player.processDoubleLayout0 (samples.data(), samples.data(), 64);
    EXPECT_EQ (p.player.getActiveProcessingState(), AudioProcessor::Active);
}

// Whole trace loads (type, model, compensation, tone stack, input level) follow each other on another
// thread while the audio thread plays: it takes what each load prepared at its block start without
// allocating or blocking, and plays finite samples throughout.
TEST (NeuralTracePlayer, LoadsFollowingEachOtherNeverStopTheAudioThread)
{
    PreparedPlayer p (true);
    // A complete amplifier trace is loaded before either thread starts, so the audio thread has a
    // tone chain to play from its first blocks and the loads replace something that is in use.
    p.loadTrace ("AmpCab", compensationText (48000.0f, { 0.5f, 0.25f, 0.125f }));
    p.player.setParameter (NeuralTracePlayer::StatusParameter, 1.0f);
    std::atomic<int> loadsLeft { 30 };
    std::thread loader (
        [&]
        {
            // The counter runs from 30 down to 1 and goes down only after a load is complete. The
            // last load therefore sees 1, which is odd: a Stomp trace without compensation,
            // VoxAC30 and a level factor of 0.5. The checks at the end rely on exactly these
            // values.
            for (; loadsLeft.load() > 0; loadsLeft.fetch_sub (1))
            {
                const bool odd = loadsLeft.load() % 2 != 0;
                p.loadTrace (odd ? "Stomp" : "AmpCab",
                             odd ? String() : compensationText (48000.0f, { 1.0f, -0.5f, 0.25f, 0.1f }));
                p.player.setMetadata (TracePlayerKeys::TonestackModel, Variant (String (odd ? "VoxAC30" : "")));
                p.player.setMetadata (TracePlayerKeys::InputLevelScalingFactor, Variant (odd ? 0.5 : 2.0));
            }
        });
    std::vector<double> inLeft (256, 0.1), inRight (256, -0.1), left (256), right (256);
    bool finite = true;
    // Only the block calls and the check of their samples run inside the counted function. The
    // buffers are made before it, and the result is gathered in a flag, so that the test's own
    // work adds no allocation to the count.
    const auto counts = corvane::test::AudioThreadGuard::countOnNewThread (
        [&]
        {
            for (bool last = false; ! last;)
            {
                // The counter is read before the block, not after it. When it reads 0, all loads
                // are complete and one more block still runs, so that block has everything to
                // take. Reading it afterwards could end the loop on a block that began before the
                // last load was done.
                last = loadsLeft.load() == 0;
                p.player.processDoubleLayout3 (inLeft.data(), inRight.data(), left.data(), right.data(), 256);
                for (size_t i = 0; i < left.size(); ++i)
                    finite = finite && std::isfinite (left[i]) && std::isfinite (right[i]);
            }
        });
    loader.join();
    EXPECT_EQ (counts.allocations, 0);
    EXPECT_EQ (counts.blockingCalls, 0) << (counts.firstBlockingCall != nullptr ? counts.firstBlockingCall : "");
    EXPECT_TRUE (finite);
    // The last block began after the last load: it took all that the loads prepared.
    EXPECT_FALSE (p.player.hasPendingSet());
    // The last load (a pedal trace at half the input level) plays: the model and the level it came with.
    EXPECT_TRUE (p.player.getModelSlot().isPlayingModel());
    EXPECT_EQ (p.player.getActiveProcessingState(), AudioProcessor::Active);
    // The plain value of the gain is an exponent of ten, and the level factor multiplies the
    // result. The power is computed in single precision and widened before the multiplication; the
    // comparison is exact, so doing the power in double could give a different last digit.
    const float gain = p.player.getParameterPlainValue (NeuralTracePlayer::GainParameter);
    EXPECT_EQ (p.player.getEffectiveInputGain(), static_cast<double> (std::pow (10.0f, gain)) * 0.5);
}

// An amplifier trace with a model but no compensation must stay silent rather than play
// uncorrected. The expected peak is exactly 0, so even a faint leak fails.
TEST (NeuralTracePlayer, AmplifierTraceWithoutCompensationIsExactSilence)
{
    PreparedPlayer p;
    p.loadTrace ("AmpCab", String());
    const auto out = p.render (testSignal (2048));
    EXPECT_EQ (peak (out), 0.0);
}

TEST (NeuralTracePlayer, PedalTraceAtDefaultsIsTheTraceItself)
{
    PreparedPlayer p;
    p.loadTrace ("Stomp", String());
    const auto in = testSignal (4096);
    const auto out = p.render (in);
    const auto expected = bareModel (in);
    // Makes sure the model itself is audible, since otherwise a silent player would match it too.
    ASSERT_GT (peak (expected), 1e-3);
    // The tolerance is relative, with a tiny floor for samples near zero: an expected 0.1 allows a
    // difference of about 1e-7.
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_NEAR (out[i], expected[i], 1e-6 * std::fabs (expected[i]) + 1e-12) << i;
}

TEST (NeuralTracePlayer, PreviewGivesTheRawTraceOnAnAmplifierChain)
{
    PreparedPlayer p;
    p.loadTrace ("AmpCab", compensationText (48000.0f, { 0.5f, 0.25f }));
    EXPECT_TRUE (p.player.isToneChainEnabled());
    // The preview flag takes the tone chain out without touching the loaded compensation, so
    // clearing the flag brings the chain back with no new load. With the chain out, the render has
    // to equal the bare model exactly, with no tolerance.
    p.player.setMetadata (TracePlayerKeys::PreviewRawTrace, Variant (true));
    EXPECT_FALSE (p.player.isToneChainEnabled());
    const auto in = testSignal (2048);
    EXPECT_EQ (p.render (in), bareModel (in));

    p.player.setMetadata (TracePlayerKeys::PreviewRawTrace, Variant (false));
    EXPECT_TRUE (p.player.isToneChainEnabled());
}

TEST (NeuralTracePlayer, CompensationTextIsCheckedBeforeItIsStored)
{
    NeuralTracePlayer player ("Player");
    // Three taps follow the rate, and the stored length is 3, so the rate is not counted as a tap.
    // Length is read on side 0 and rate on side 1, as one text serves both sides.
    const String good = compensationText (44100.0f, { 1.0f, 0.0f, 0.0f });
    ASSERT_TRUE (player.setMetadata (TracePlayerKeys::CompensationSpectrum, Variant (good)).wasOk());
    EXPECT_EQ (player.getCompensation (0).getStoredImpulseResponseLength(), 3);
    EXPECT_EQ (player.getCompensation (1).getStoredImpulseResponseSampleRate(), 44100.0f);

    // Each refused text breaks one rule: undecodable text, no taps, a rate of zero, a rate too
    // high, a rate that is not a number, a tap that is not a number, and one tap too many.
    const float nan = std::nanf ("");
    const std::vector<String> refused {
        String ("not base64!"),
        compensationText (44100.0f, {}),
        compensationText (0.0f, { 1.0f }),
        compensationText (800000.0f, { 1.0f }),
        compensationText (nan, { 1.0f }),
        compensationText (44100.0f, { 1.0f, nan }),
        compensationText (44100.0f, std::vector<float> (65537, 0.0f)),
    };
    for (const String& text : refused)
    {
        // A refusal must leave everything as it was: the metadata still gives the earlier text,
        // and the stored response still has its three taps.
        const Result result = player.setMetadata (TracePlayerKeys::CompensationSpectrum, Variant (text));
        EXPECT_TRUE (result.failed());
        EXPECT_EQ (result.getMessage(), String ("Invalid compensation spectrum"));
        EXPECT_EQ (player.getMetadata (TracePlayerKeys::CompensationSpectrum).getString(), good);
        EXPECT_EQ (player.getCompensation (0).getStoredImpulseResponseLength(), 3);
    }
    // The limit is inclusive: 65536 taps pass where 65537 failed above. Taps that are all zero are
    // no reason to refuse.
    EXPECT_TRUE (player
                     .setMetadata (TracePlayerKeys::CompensationSpectrum,
                                   Variant (compensationText (44100.0f, std::vector<float> (65536, 0.0f))))
                     .wasOk());
}

TEST (NeuralTracePlayer, GainAndLevelFactorSetTheModelInputGain)
{
    NeuralTracePlayer player ("Player");
    // The input gain is the level factor times ten to the power of the plain gain. The ends of the
    // knob mean 0.1 and 10, so a factor of 2 gives 0.2 and 20. Both are read straight from the
    // model slot, without a block in between.
    player.setMetadata (TracePlayerKeys::InputLevelScalingFactor, Variant (2.0));
    player.setParameter (NeuralTracePlayer::GainParameter, 0.0f);
    EXPECT_NEAR (player.getModelSlot().inputGain.load(), 0.2f, 1e-6f);
    player.setParameter (NeuralTracePlayer::GainParameter, 1.0f);
    EXPECT_NEAR (player.getModelSlot().inputGain.load(), 20.0f, 1e-5f);

    // Half a turn gives a threshold of -46 dB and switches the gate on. Zero is not just a very
    // low threshold: it switches the gate off.
    player.setParameter (NeuralTracePlayer::NamPlayerGateThresholdParameter, 0.5f);
    EXPECT_TRUE (player.getModelSlot().gateEnabled.load());
    EXPECT_FLOAT_EQ (player.getModelSlot().gateThresholdDb.load(), -46.0f);
    player.setParameter (NeuralTracePlayer::NamPlayerGateThresholdParameter, 0.0f);
    EXPECT_FALSE (player.getModelSlot().gateEnabled.load());
}

TEST (NeuralTracePlayer, MicrophonePositionsTravelAsAPair)
{
    NeuralTracePlayer player ("Player");
    player.setParameter (NeuralTracePlayer::CabMicYPositionParameter, 0.8f);
    // Y is changed behind the player's back on both cabinets. Turning X on the player must then
    // send its own Y again as well, so 0.8 returns in place of 0.1; if X travelled alone, Y would
    // stay at 0.1.
    for (int side = 0; side < 2; ++side)
        player.getCabinet (side).getAzimut().setParameter (Azimut::YParameter, 0.1f);
    player.setParameter (NeuralTracePlayer::CabMicXPositionParameter, 0.3f);
    for (int side = 0; side < 2; ++side)
    {
        EXPECT_FLOAT_EQ (player.getCabinet (side).getAzimut().getParameterValue (Azimut::XParameter), 0.3f);
        EXPECT_FLOAT_EQ (player.getCabinet (side).getAzimut().getParameterValue (Azimut::YParameter), 0.8f);
    }
    player.setParameter (NeuralTracePlayer::CabMicAngleParameter, 0.7f);
    EXPECT_FLOAT_EQ (player.getCabinet (1).getMicAngle(), 0.7f);
}

TEST (NeuralTracePlayer, EqualStereoInputsGiveEqualOutputs)
{
    PreparedPlayer p (true);
    p.loadTrace ("AmpCab", compensationText (48000.0f, { 1.0f, 0.3f, -0.1f }));
    const auto in = testSignal (2048);
    std::vector<double> left (in.size()), right (in.size());
    // The same pointer serves as both inputs. The fixed step of 256 fits because 2048 is a
    // multiple of it; another length would need the shorter last block that render uses.
    for (size_t at = 0; at < in.size(); at += 256)
        p.player.processDoubleLayout3 (in.data() + at, in.data() + at, left.data() + at, right.data() + at, 256);
    // Two silent sides would also be equal, so the output has to be audible before the exact
    // comparison says anything.
    EXPECT_GT (peak (left), 1e-4);
    EXPECT_EQ (left, right);
}

TEST (NeuralTracePlayer, BlocksAllocateNothing)
{
    // The small trace runs at 48 kHz, so the second rate also covers the path where the sample
    // rate has to be converted.
    for (float rate : { 48000.0f, 44100.0f })
    {
        NeuralTracePlayer player ("Player");
        player.setSampleRate (rate);
        player.setBlockSize (128);
        player.setChannelLayout (AudioProcessor::Stereo);
        player.setMetadata (TracePlayerKeys::NamModelData, smallModelText());
        player.setMetadata (TracePlayerKeys::CompensationSpectrum,
                            Variant (compensationText (48000.0f, { 1.0f, 0.2f })));
        std::vector<double> in (128, 0.1), left (128), right (128);
        // One block runs outside the count to take the loaded model and compensation, so the count
        // covers steady playing only.
        player.processDoubleLayout3 (in.data(), in.data(), left.data(), right.data(), 128);
        const int allocations = AllocationCounter::countOnNewThread (
            [&]
            {
                for (int block = 0; block < 40; ++block)
                {
                    // A knob turned halfway, after 20 of the 40 blocks, makes the circuit work out
                    // new settings while it plays, which must not allocate either.
                    if (block == 20)
                        player.setParameter (NeuralTracePlayer::TonestackBassParameter, 0.9f);
                    player.processDoubleLayout3 (in.data(), in.data(), left.data(), right.data(), 128);
                }
            });
        EXPECT_EQ (allocations, 0) << rate;
    }
}

// Checks the whole mapping from name to circuit. Entry 0 serves several names that differ only in
// their component set, while the other circuits use none or the Baxandall set. Names must match
// exactly: a lower-case first letter, a trailing space or the empty text lands on entry 2, the
// fallback.
TEST (TraceTonestackSelection, EveryNameSelectsItsCircuitExactly)
{
    struct Row
    {
        const char* name;
        int entry;
        bool handlesVolume;
        int32_t components;
    };
    const Row rows[] = {
        { "MarshallJCM800", 0, true, 1 },
        { "EVH5150III", 0, true, 4 },
        { "Peavey5150", 1, true, TonestackSelection::none },
        { "DiezelVH4", 0, true, 7 },
        { "BognerUberschall", 0, true, 3 },
        { "MesaBoogieTripleCrown", 0, true, 6 },
        { "VoxAC30", 0, true, 2 },
        { "FenderBassman", 0, true, 0 },
        { "DiezelHerbertCh2", 3, true, TonestackSelection::none },
        { "DriftwoodPurpleNightmareClean", 4, true, TonestackSelection::none },
        { "DriftwoodPurpleNightmareLead", 5, true, TonestackSelection::none },
        { "OrangeRockerverbClean", 6, false, TonestackSelection::none },
        { "OrangeRockerverbDirty", 7, true, TonestackSelection::none },
        { "SoldanoSLO100", 8, true, TonestackSelection::none },
        { "BossHM2", 9, false, TonestackSelection::none },
        { "HorizonDevicesPrecisionDrive", 10, true, TonestackSelection::none },
        { "MaxonOD808", 11, true, TonestackSelection::none },
        { "XoticBBPreamp", 12, true, TonestackSelection::none },
        { "TonestackModelFenderHotRodDeville", 13, false, TonestackSelection::none },
        { "TonestackModelFenderTwin", 14, true, TonestackSelection::none },
        { "TonestackModelHiwattCustom100DR103", 15, true, TonestackSelection::none },
        { "TonestackModelMarshallJTM45", 16, false, TonestackSelection::none },
        { "TonestackModelMarshallSL100", 17, false, TonestackSelection::none },
        { "TonestackModelMesaDualRectifier2ChOrange", 18, true, TonestackSelection::none },
        { "TonestackModelMesaDualRectifier2ChRed", 19, true, TonestackSelection::none },
        { "TonestackModelEarthQuakerDevicesPlumes", 20, true, TonestackSelection::none },
        { "TonestackModelKlonCentaur", 21, false, TonestackSelection::none },
        { "TonestackModelTCIntegratedPreamp", 22, true, TonestackSelection::none },
        { "TonestackModelTech21BassDriverDI", 23, false, TonestackSelection::none },
        { "AmpegSVT", 2, true, TonestackSelection::baxandallSet },
        { "", 2, true, TonestackSelection::baxandallSet },
        { "marshallJCM800", 2, true, TonestackSelection::baxandallSet },
        { "FenderTwin", 2, true, TonestackSelection::baxandallSet },
        { "MarshallJCM800 ", 2, true, TonestackSelection::baxandallSet },
    };
    for (const Row& row : rows)
    {
        const TonestackSelection s = selectTonestack (String (row.name));
        EXPECT_EQ (s.entry, row.entry) << '"' << row.name << '"';
        EXPECT_EQ (s.handlesVolume, row.handlesVolume) << row.name;
        EXPECT_EQ (s.components, row.components) << row.name;
        // A circuit handles the volume exactly when the volume knob reaches it.
        EXPECT_EQ (s.handlesVolume,
                   TraceTonestacks::routing[static_cast<size_t> (s.entry)][TraceTonestacks::Volume] >= 0)
            << row.name;
    }
}

TEST (TraceTonestackSelection, FmvVoicingsRewriteEveryComponentOnBothSides)
{
    NeuralTracePlayer player ("Player");
    for (int side = 0; side < 2; ++side)
    {
        const FMVTonestack& fmv = player.getTonestacks (side).fmv();
        EXPECT_EQ (fmv.circuitMode, 3);
        EXPECT_EQ (fmv.knobTapers[2], 1);
        EXPECT_EQ (fmv.trebleBleedResistance, 270000.0);
    }

    player.setMetadata (TracePlayerKeys::TonestackModel, Variant (String ("MarshallJCM800")));
    // No block runs in this test, so the new selection has to be put into the circuits by hand
    // before they are read.
    player.applyPendingSettings();
    for (int side = 0; side < 2; ++side)
    {
        const FMVTonestack& fmv = player.getTonestacks (side).fmv();
        // The order of these values must match that of the array below. The comparison is exact
        // and covers every component, since one that a voicing forgot to write would keep its
        // value from the voicing before; the treble bleed, for instance, has to move from 270000
        // to 1e9.
        const double expected[12] = { 0, 1e7, 33000, 220000, 1e6, 22000, 1e9, 1e6, 1e-15, 470e-12, 22e-9, 22e-9 };
        const double actual[12] = { fmv.sourceResistance,      fmv.shuntResistance,  fmv.slopeResistance,
                                    fmv.trebleResistance,      fmv.bassResistance,   fmv.middleResistance,
                                    fmv.trebleBleedResistance, fmv.volumeResistance, fmv.shuntCapacitance,
                                    fmv.trebleCapacitance,     fmv.bassCapacitance,  fmv.middleCapacitance };
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ (actual[i], expected[i]) << "side " << side << " component " << i;
        EXPECT_EQ (fmv.knobTapers[0], 1);
        EXPECT_EQ (fmv.knobTapers[2], 0);
        EXPECT_EQ (fmv.circuitMode, 1);
    }
    EXPECT_EQ (player.getToneStackIndex(), 0);

    // The PV circuit leaves the FMV components alone.
    player.setMetadata (TracePlayerKeys::TonestackModel, Variant (String ("Peavey5150")));
    player.applyPendingSettings();
    EXPECT_EQ (player.getToneStackIndex(), 1);
    EXPECT_EQ (player.getTonestacks (0).fmv().trebleCapacitance, 470e-12);
}

TEST (TraceTonestackSelection, KnobsFollowTheRoutingOnEveryCircuit)
{
    NeuralTracePlayer player ("Player");
    // Four different values, so that two knobs swapped in the routing would show up. Equal values
    // would hide it.
    const float values[TraceTonestacks::knobCount] = { 0.1f, 0.2f, 0.3f, 0.4f };
    player.setParameter (NeuralTracePlayer::TonestackBassParameter, values[TraceTonestacks::Bass]);
    player.setParameter (NeuralTracePlayer::TonestackMiddleParameter, values[TraceTonestacks::Middle]);
    player.setParameter (NeuralTracePlayer::TonestackTrebleParameter, values[TraceTonestacks::Treble]);
    player.setParameter (NeuralTracePlayer::VolumeParameter, values[TraceTonestacks::Volume]);
    player.applyPendingSettings();
    for (int side = 0; side < 2; ++side)
        for (int entry = 0; entry < TraceTonestacks::count; ++entry)
            for (int knob = 0; knob < TraceTonestacks::knobCount; ++knob)
            {
                // The targets are checked on all circuits, not just the selected one, so that
                // choosing another tone stack later finds the knobs already where the user left
                // them.
                const int parameter = TraceTonestacks::routing[static_cast<size_t> (entry)][static_cast<size_t> (knob)];
                if (parameter >= 0)
                {
                    EXPECT_FLOAT_EQ (player.getTonestacks (side).getTarget (entry, parameter), values[knob])
                        << "entry " << entry << " knob " << knob;
                }
            }

    // The binders say the same: the first serves the FMV, PV and Baxandall circuits.
    EXPECT_EQ (player.getBinder (0).getBoundIndex (NeuralTracePlayer::VolumeParameter, -1), 3);
    // The first binder covers entries 0 to 2, so a later circuit's binder is its entry minus 2:
    // the Soldano circuit is entry 8 and uses binder 6, and the clean Orange circuit is entry 6
    // and uses binder 4.
    EXPECT_EQ (player.getBinder (6).getBoundIndex (NeuralTracePlayer::VolumeParameter, -1), 4);     // Soldano
    EXPECT_FALSE (player.getBinder (4).isIndexBound (NeuralTracePlayer::TonestackMiddleParameter)); // Orange clean
    EXPECT_FALSE (player.getBinder (22).isIndexBound (5));
    EXPECT_EQ (player.getBinder (23).getNumIndexBindings(), 0);
    EXPECT_EQ (player.getBinder (24).getBoundIndex (8, -1), 0);
    EXPECT_EQ (player.getBinder (25).getBoundIndex (NeuralTracePlayer::PowerampLevelParameter, -1), 2);
}

TEST (TraceTonestackSelection, AResetEndsTheKnobGlidesOnEveryCircuit)
{
    // Knobs turned just before a reset play as turned long before it: every circuit starts again
    // on its targets.
    TraceTonestacks justTurned, longTurned;
    for (TraceTonestacks* circuits : { &justTurned, &longTurned })
        for (int entry = 0; entry < TraceTonestacks::count; ++entry)
            for (int parameter : TraceTonestacks::routing[static_cast<size_t> (entry)])
                if (parameter >= 0)
                    circuits->setTarget (entry, parameter, 0.9f);
    const auto in = testSignal (4096);
    for (int entry = 0; entry < TraceTonestacks::count; ++entry)
    {
        SCOPED_TRACE (entry);
        std::vector<double> out (in.size());
        // One set stops after 16 samples, shortly after the knobs were turned, and the other runs
        // for 4096. This gives them different knob positions and different signal history, and the
        // reset has to wipe out both differences for the exact comparison below to hold.
        justTurned.get (entry).processBlock (in.data(), out.data(), 16);
        longTurned.get (entry).processBlock (in.data(), out.data(), (int) in.size());
    }
    justTurned.reset();
    longTurned.reset();
    for (int entry = 0; entry < TraceTonestacks::count; ++entry)
    {
        SCOPED_TRACE (entry);
        std::vector<double> a (in.size()), b (in.size());
        justTurned.get (entry).processBlock (in.data(), a.data(), (int) in.size());
        longTurned.get (entry).processBlock (in.data(), b.data(), (int) in.size());
        EXPECT_EQ (a, b);
    }
}

TEST (TraceTonestackSelection, MiddleKnobIsInertOnCircuitsWithoutOne)
{
    const auto in = testSignal (4096);
    for (const char* name : { "OrangeRockerverbClean", "BossHM2", "HorizonDevicesPrecisionDrive", "MaxonOD808",
                              "XoticBBPreamp", "TonestackModelEarthQuakerDevicesPlumes", "TonestackModelKlonCentaur",
                              "TonestackModelTCIntegratedPreamp", "TonestackModelTech21BassDriverDI" })
    {
        // Each render uses a new player and differs only in the middle knob, at its lowest and
        // highest value. A single tap of 1 lets the compensation pass the signal on, so any
        // difference would come from the knob.
        std::vector<double> renders[2];
        for (int i = 0; i < 2; ++i)
        {
            PreparedPlayer p;
            p.loadTrace ("Amp", compensationText (48000.0f, { 1.0f }));
            p.player.setMetadata (TracePlayerKeys::TonestackModel, Variant (String (name)));
            p.player.setParameter (NeuralTracePlayer::TonestackMiddleParameter, i == 0 ? 0.0f : 1.0f);
            renders[i] = p.render (in);
        }
        // Guards against a chain that is silent for both settings, which would pass the comparison
        // without proving anything.
        EXPECT_GT (peak (renders[0]), 1e-5) << name;
        EXPECT_EQ (renders[0], renders[1]) << name;
    }
}

TEST (TraceTonestackSelection, PlayerVolumeFollowsACircuitWithoutItsOwn)
{
    // The curve's constants are the single-precision 0.2 and 1.6.
    EXPECT_NEAR (NeuralTracePlayer::volumeGain (1.0), 1.0, 1e-7);
    // A quarter turn gives a gain of one tenth, the factor that the renders below are expected to
    // differ by.
    EXPECT_NEAR (NeuralTracePlayer::volumeGain (0.25), 0.1, 1e-8);
    EXPECT_EQ (NeuralTracePlayer::volumeGain (0.0), 0.0);

    const auto in = testSignal (4096);
    std::vector<double> renders[2];
    const float volumes[2] = { 1.0f, 0.25f };
    for (int i = 0; i < 2; ++i)
    {
        PreparedPlayer p;
        p.loadTrace ("Amp", compensationText (48000.0f, { 1.0f }));
        // This circuit has no volume of its own, so the player's curve is the only thing that the
        // volume knob changes. With a circuit that handles the volume, the ratio would depend on
        // that circuit instead.
        p.player.setMetadata (TracePlayerKeys::TonestackModel, Variant (String ("OrangeRockerverbClean")));
        p.player.setParameter (NeuralTracePlayer::VolumeParameter, volumes[i]);
        renders[i] = p.render (in);
    }
    // The full-volume render sets the scale of the tolerance, because rounding in the convolution
    // follows the loudest samples and not the one being compared. A peak of 0.5 would allow a
    // difference of 5e-7.
    const double loudest = peak (renders[0]);
    ASSERT_GT (loudest, 1e-4);
    // The compensation convolves in single precision.
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_NEAR (renders[1][i], renders[0][i] * 0.1, 1e-6 * loudest) << i;
}
