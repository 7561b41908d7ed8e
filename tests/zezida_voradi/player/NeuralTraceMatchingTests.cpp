/*
 * Checks the matching of a trace player: the response it stores has to cancel the colour of its
 * tone stack and power amplifier, and a failed match has to leave the earlier response alone.
 * Fixtures write noise, a test tone and a filtered copy of it as wave files, and a player reads
 * them back by path. Results come back through the player's metadata as base64 text, which the
 * tests decode and measure with an FFT. That metadata is the state shared between successive
 * matches of one player. Two tests at the start exercise the spectrum helpers without a player.
 */
#include "dsp/amps/poweramp/CorvanePowerampModel.h"
#include "dsp/cabinets/ImpulseResponseText.h"
#include "dsp/cabinets/MinimumPhase.h"
#include "framework/core/Base64.h"
#include "framework/dsp/OouraFFTProcessor.h"
#include "support/AudioFixtureWriter.h"
#include "support/MatchingSignals.h"
#include "support/TempHome.h"
#include "support/TraceDocumentWriter.h"
#include "zezida_voradi/player/NeuralTracePlayer.h"
#include "zezida_voradi/player/TraceMetadataNames.h"

#include <cmath>
#include <complex>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <numbers>
#include <random>
#include <vector>

using namespace Norvex;

namespace
{
using std::numbers::pi;

// Format 3 is IEEE float in a wave header, so samples reach the file without rounding to integers.
// The stream is a temporary: it is flushed and closed at the end of its statement, so the file is
// complete before its path is returned.
std::string writeFloatWave (const std::filesystem::path& path, const std::vector<float>& samples, uint32_t rate = 44100)
{
    corvane::test::WaveLayout layout;
    layout.format = 3;
    layout.bitsPerSample = 32;
    layout.sampleRate = rate;
    std::string bytes;
    bytes.reserve (samples.size() * 4);
    for (float s : samples)
        bytes += corvane::test::floatLittleEndian (s);
    std::ofstream (path, std::ios::binary) << corvane::test::makeWave (layout, bytes);
    return path.string();
}

struct MatchingFiles
{
    // At 44.1 kHz the noise lasts 10 seconds and the test tone 4. The processed file is that same
    // tone through a known four-tap filter, so it stands for a recording of the tone played
    // through some equipment. The short noise has 1500 samples, about 34 ms, and the missing path
    // names a file that is not written here.
    MatchingFiles()
    {
        noise = writeFloatWave (home.path() / "WhiteNoise.wav", corvane::test::matchingWhiteNoise (441000, 1));
        const auto signal = corvane::test::matchingTestSignal (176400);
        tone = writeFloatWave (home.path() / "TracerTone.wav", signal);
        processed = writeFloatWave (home.path() / "Processed.wav",
                                    corvane::test::throughFir (signal, { 0.6f, 0.3f, -0.1f, 0.05f }));
        shortNoise = writeFloatWave (home.path() / "Short.wav", corvane::test::matchingWhiteNoise (1500, 3));
        missing = (home.path() / "missing.wav").string();
    }

    corvane::test::TempHome home;
    std::string noise, tone, processed, shortNoise, missing;
};

String text (const std::string& s)
{
    return String (s.c_str());
}

// A player with a small trace, at 44.1 kHz in 512-sample blocks.
struct MatchingPlayer
{
    explicit MatchingPlayer (const char* traceType) : player ("Neural Trace Player")
    {
        player.setSampleRate (44100.0f);
        player.setBlockSize (512);
        player.setMetadata (TracePlayerKeys::TraceType, Variant (String (traceType)));
        player.setMetadata (TracePlayerKeys::NamModelData,
                            Variant (String (corvane::test::writeTraceDocument (
                                                 { corvane::test::TraceStage { 1, 1, 1, 4, 3, { 1, 2 }, false } })
                                                 .dump()
                                                 .c_str())));
    }

    // Returns the result together with what the match printed, because the tests check both.
    // GoogleTest allows one stdout capture at a time, so a caller must not have one of its own
    // running.
    std::pair<Result, std::string> match (const std::string& noise, const std::string& processed,
                                          const std::string& tone)
    {
        testing::internal::CaptureStdout();
        Result result = player.match (text (noise), text (processed), text (tone));
        return { result, testing::internal::GetCapturedStdout() };
    }

    NeuralTracePlayer player;
};

// Builds a stored spectrum: the sample rate first, then values that are all 1. A 2048-point
// analysis has 1025 bins of two doubles each, so a full one needs 1 + 2050 = 2051 doubles. At
// least one double is required, since the rate is written to element 0.
String storedSpectrumText (double rate, size_t doubles)
{
    std::vector<double> values (doubles, 1.0);
    values[0] = rate;
    return String (base64Encode (values.data(), values.size() * sizeof (double)).c_str());
}

// Returns n / 2 + 1 magnitudes, from DC up to Nyquist. The transform writes real and imaginary
// parts in turn, so bin k is read from elements 2k and 2k + 1, and the output buffer needs n + 2
// doubles.
std::vector<double> magnitudes (const std::vector<double>& taps, int n)
{
    OouraFFTProcessor fft;
    fft.setSize (static_cast<uint64_t> (n));
    std::vector<double> padded (static_cast<size_t> (n), 0.0), pairs (static_cast<size_t> (n + 2));
    // Shorter input is padded with zeros, which gives more closely spaced readings of the same
    // response. Longer input is cut to n, which keeps the copy inside the buffer.
    std::copy (taps.begin(), taps.begin() + std::min<size_t> (taps.size(), static_cast<size_t> (n)), padded.begin());
    fft.forwardDouble (padded.data(), pairs.data());
    std::vector<double> m (static_cast<size_t> (n / 2 + 1));
    for (int k = 0; k <= n / 2; ++k)
        m[static_cast<size_t> (k)] =
            std::hypot (pairs[static_cast<size_t> (2 * k)], pairs[static_cast<size_t> (2 * k + 1)]);
    return m;
}

// The first n samples of the tone section's impulse response (tone stack, then the power amplifier)
// convolved with a compensation response (its rate first, then its taps).
std::vector<double> toneSectionTimesCompensation (NeuralTracePlayer& player, const std::vector<float>& compensation,
                                                  int n)
{
    // This runs the player's own filter and amplifier, not copies, so both are reset first: a
    // remainder of earlier sound would otherwise be added to the impulse response. The knob
    // settings in force at the call are the ones measured.
    BaseIIRFilter<double>& toneStack = player.getTonestacks (0).get (player.getToneStackIndex());
    toneStack.reset();
    player.getPowerAmp (0).reset();
    std::vector<double> impulse (static_cast<size_t> (n), 0.0);
    impulse[0] = 1.0;
    toneStack.processBlock (impulse.data(), impulse.data(), n);
    player.getPowerAmp (0).process (impulse.data(), impulse.data(), n);
    // Element 0 of the compensation is its rate, so j starts at 1 and tap j stands for a delay of
    // j - 1 samples. For example, impulse sample 3 times element 2 lands in sample 4. The bound on
    // the inner loop drops whatever would fall beyond n.
    std::vector<double> combined (static_cast<size_t> (n), 0.0);
    for (int i = 0; i < n; ++i)
        for (size_t j = 1; j < compensation.size() && i + static_cast<int> (j) - 1 < n; ++j)
            combined[static_cast<size_t> (i) + j - 1] += impulse[static_cast<size_t> (i)] * compensation[j];
    return combined;
}
} // namespace

TEST (MinimumPhase, RebuildsAMinimumPhaseResponseFromItsMagnitude)
{
    const int n = 1024;
    // |1 − 0.9 e^{−iω}|: the magnitude of the minimum-phase pair of taps (1, −0.9).
    std::vector<double> spectrum (static_cast<size_t> (n + 2), 0.0);
    // Magnitudes go in the real slots and the imaginary ones stay zero. At k = 0 the value is 1 -
    // 0.9 = 0.1, and at k = 512 it is 1 + 0.9 = 1.9.
    for (int k = 0; k <= n / 2; ++k)
        spectrum[static_cast<size_t> (2 * k)] = std::abs (1.0 - 0.9 * std::polar (1.0, -2.0 * pi * k / n));
    // The call below replaces the spectrum with the taps in the same buffer, so the wanted
    // magnitudes are kept apart first.
    const std::vector<double> wanted (spectrum);
    minimumPhaseImpulseResponse (spectrum.data(), n);
    const std::vector<double> taps (spectrum.begin(), spectrum.begin() + n);

    // The taps come back, less the DC bin (0.1) and the Nyquist bin (1.9), which the cepstrum also leaves out.
    EXPECT_NEAR (taps[0], 1.0, 0.006);
    // Losing the two end bins moves a tap by at most (0.1 + 1.9) / 1024, about 0.002. The
    // tolerance of 0.006 leaves room for the cepstrum's share as well.
    EXPECT_NEAR (taps[1], -0.9, 0.006);
    for (int i = 2; i < n; ++i)
        ASSERT_NEAR (taps[static_cast<size_t> (i)], 0.0, 0.006) << i;
    // Bins 1 to 511 have to match closely even though the taps are only near (1, -0.9). DC is
    // expected at zero, and the loop stops before the Nyquist bin because that one is dropped too.
    const auto m = magnitudes (taps, n);
    EXPECT_NEAR (m[0], 0.0, 1e-9);
    for (int k = 1; k < n / 2; ++k)
        ASSERT_NEAR (m[static_cast<size_t> (k)] / wanted[static_cast<size_t> (2 * k)], 1.0, 1e-6) << k;
}

TEST (MinimumPhase, RatioOfZeroDenominatorsIsZero)
{
    // Three bins of a 4-point transform, as real and imaginary pairs: 0 / 0, 2 / 0 and (3 + i) /
    // (1 + i). The last is (3 + i)(1 - i) / 2 = 2 - i. The output starts at 9, so a bin left
    // unwritten cannot pass for zero.
    const std::vector<double> num { 0.0, 0.0, 2.0, 0.0, 3.0, 1.0 };
    const std::vector<double> den { 0.0, 0.0, 0.0, 0.0, 1.0, 1.0 };
    std::vector<double> out (6, 9.0);
    spectrumRatio (out.data(), num.data(), den.data(), 4);
    EXPECT_EQ (out[0], 0.0);
    EXPECT_EQ (out[2], 0.0);
    EXPECT_EQ (out[3], 0.0);
    EXPECT_DOUBLE_EQ (out[4], 2.0); // (3 + i) / (1 + i)
    EXPECT_DOUBLE_EQ (out[5], -1.0);
}

TEST (NeuralTraceMatching, FailuresEndEarlyAndLeaveTheCompensation)
{
    MatchingFiles files;
    // One failing call: the inputs, the message expected in the result and the text expected on
    // stdout after the opening line.
    struct Case
    {
        const char* what;
        const char* traceType;
        std::string noise, processed, tone;
        String storedSpectrum;
        const char* message;
        const char* printed;
    };
    // With no processed recording named, an AmpCab trace falls back on its stored spectrum, which
    // is how the cases with "nothing stored" and "stored size" are reached. The latter holds 2050
    // doubles, one fewer than the 2051 that the next case gets past the size check with.
    const std::vector<Case> cases {
        { "no noise", "Amp", files.missing, "", files.tone, String(), "Can't load audio file for tone stack matching",
          "FILE CAN'T LOAD\n" },
        { "no processed recording", "Amp", files.noise, files.missing, files.tone, String(),
          "Can't load audio file for matching", "processedTracerAudioFile CAN'T LOAD\n" },
        { "nothing stored", "AmpCab", files.noise, "", files.tone, String(), "Data for cabinet matching does not exist",
          "" },
        { "stored size", "AmpCab", files.noise, "", files.tone, storedSpectrumText (44100.0, 2050),
          "Incompatible data size for cabinet matching", "" },
        { "no test signal", "AmpCab", files.noise, "", files.missing, storedSpectrumText (44100.0, 2051),
          "Can't load audio file for cabinet matching", "unprocessedTracerAudioFile CAN'T LOAD\n" },
        { "short noise", "Amp", files.shortNoise, "", files.tone, String(), "Recording too short for matching", "" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.what);
        MatchingPlayer p (c.traceType);
        // The pointer comes from a temporary vector, which lives until the end of the full
        // statement and therefore outlasts the call that reads it.
        const String compensation = encodeResponseText (44100.0f, std::vector<float> { 0.5f, 0.25f }.data(), 2);
        ASSERT_TRUE (p.player.setMetadata (TracePlayerKeys::CompensationSpectrum, Variant (compensation)).wasOk());
        if (! c.storedSpectrum.isEmpty())
            p.player.setMetadata (TracePlayerKeys::ProcessedTracerAudioFileSpectrum, Variant (c.storedSpectrum));
        const auto [result, printed] = p.match (c.noise, c.processed, c.tone);
        EXPECT_EQ (result.getMessage(), String (c.message));
        EXPECT_EQ (printed, std::string ("NeuralTracePlayer::match started...\n") + c.printed);
        // A match that ends early has to leave the processor active again, and the compensation
        // has to be the very text set before the call.
        EXPECT_EQ (p.player.getProcessingState(), AudioProcessor::Active);
        EXPECT_EQ (p.player.getMetadata (TracePlayerKeys::CompensationSpectrum).getString(), compensation);
    }
}

TEST (NeuralTraceMatching, ToneSectionTimesCompensationIsFlat)
{
    MatchingFiles files;
    MatchingPlayer p ("Amp");
    p.player.setMetadata (TracePlayerKeys::TonestackModel, Variant (String ("MarshallJCM800")));
    // Unequal bass and treble settings give the match a tilted response to undo. The measurement
    // further down uses the same player, so it sees the same settings.
    p.player.setParameter (NeuralTracePlayer::TonestackBassParameter, 0.8f);
    p.player.setParameter (NeuralTracePlayer::TonestackTrebleParameter, 0.3f);
    const auto [result, printed] = p.match (files.noise, "", files.tone);
    ASSERT_TRUE (result.wasOk()) << result.getMessage().toStdString();
    EXPECT_EQ (printed, "NeuralTracePlayer::match started...\n...NeuralTracePlayer::match finished!\n");
    EXPECT_EQ (p.player.getProcessingState(), AudioProcessor::Active);

    const String& compensation = p.player.getMetadata (TracePlayerKeys::CompensationSpectrum).getString();
    // The decoded form is one rate and 2048 taps: 2049 floats, or 8196 bytes, which base64 turns
    // into 8196 / 3 * 4 = 10928 characters.
    EXPECT_EQ (compensation.toStdString().size(), 10928u);
    const auto values = decodeResponseText (compensation);
    ASSERT_TRUE (values.has_value());
    ASSERT_EQ (values->size(), 2049u);
    EXPECT_EQ ((*values)[0], 44100.0f);
    EXPECT_FALSE (p.player.isOutputMuted());

    // The tone section's impulse response (tone stack, then the power amplifier) times the compensation.
    const int n = 16384;
    const auto m = magnitudes (toneSectionTimesCompensation (p.player, *values, n), n);
    for (double hz = 100.0; hz <= 16000.0; hz *= 1.05)
    {
        // Bins are 44100 / 16384, about 2.7 Hz, apart: 100 Hz falls at 37.15 and reads bin 37. The
        // level is compared with 0 dB itself, so the overall gain has to come out right as well as
        // the shape.
        const auto bin = static_cast<size_t> (std::lround (hz * n / 44100.0));
        EXPECT_NEAR (20.0 * std::log10 (m[bin]), 0.0, 1.0) << hz << " Hz";
    }
}

TEST (NeuralTraceMatching, CabinetTraceStoresTheRecordingAndCombinesBothResponses)
{
    MatchingFiles files;
    MatchingPlayer p ("AmpCab");
    // The region is given as fractions of the recording, so 0 to 1 takes all of it.
    p.player.setMetadata (TracePlayerKeys::CabMatchingAudioFileStartTime, Variant (0.0));
    p.player.setMetadata (TracePlayerKeys::CabMatchingAudioFileEndTime, Variant (1.0));
    const auto [result, printed] = p.match (files.noise, files.processed, files.tone);
    ASSERT_TRUE (result.wasOk()) << result.getMessage().toStdString();
    EXPECT_EQ (printed, "NeuralTracePlayer::match started...\nNo resampling required - copying metadata...\n"
                        "...NeuralTracePlayer::match finished!\n");

    const std::string stored =
        p.player.getMetadata (TracePlayerKeys::ProcessedTracerAudioFileSpectrum).getString().toStdString();
    // 2051 doubles are 16408 bytes. Base64 writes four characters for every three bytes or part of
    // three, so 5470 groups make 21880 characters.
    EXPECT_EQ (stored.size(), 21880u);
    const auto bytes = base64Decode (stored);
    ASSERT_TRUE (bytes.has_value());
    ASSERT_EQ (bytes->size(), 2051u * 8u);
    double rate = 0.0;
    std::memcpy (&rate, bytes->data(), 8);
    EXPECT_EQ (rate, 44100.0);

    const auto values = decodeResponseText (p.player.getMetadata (TracePlayerKeys::CompensationSpectrum).getString());
    ASSERT_TRUE (values.has_value());
    EXPECT_EQ (values->size(), 2049u);

    // A spectrum stored at another rate is read at 44.1 kHz.
    p.player.setMetadata (TracePlayerKeys::ProcessedTracerAudioFileSpectrum,
                          Variant (storedSpectrumText (48000.0, 2051)));
    // No recording is named this time, so the match has to use the 48 kHz spectrum just stored,
    // and the printed line shows the conversion.
    const auto [again, resampled] = p.match (files.noise, "", files.tone);
    EXPECT_TRUE (again.wasOk());
    EXPECT_NE (resampled.find ("Resampling required... (from 48000 to 44100)\n"), std::string::npos) << resampled;
}

TEST (NeuralTraceMatching, RegionChoosesThePartOfTheRecordingAnalysed)
{
    MatchingFiles files;
    // Loud noise in the outer quarters, a quiet 1 kHz tone in the middle half.
    const size_t n = 88200;
    auto recording = corvane::test::matchingWhiteNoise (n, 5);
    // The tone covers samples 22050 to 66149, which are the fractions 0.25 to 0.75 set as the
    // region below.
    for (size_t i = n / 4; i < 3 * n / 4; ++i)
        recording[i] = static_cast<float> (0.1 * std::sin (2.0 * pi * 1000.0 * static_cast<double> (i) / 44100.0));
    const auto path = writeFloatWave (files.home.path() / "Regions.wav", recording);

    MatchingPlayer p ("Amp");
    p.player.setMetadata (TracePlayerKeys::CabMatchingAudioFileStartTime, Variant (0.25));
    p.player.setMetadata (TracePlayerKeys::CabMatchingAudioFileEndTime, Variant (0.75));
    ASSERT_TRUE (p.match (files.noise, path, files.tone).first.wasOk());
    const auto bytes = base64Decode (
        p.player.getMetadata (TracePlayerKeys::ProcessedTracerAudioFileSpectrum).getString().toStdString());
    ASSERT_TRUE (bytes.has_value());
    std::vector<double> spectrum (2051);
    std::memcpy (spectrum.data(), bytes->data(), bytes->size());
    // 1000 * 2048 / 44100 is 46.4, so bin 46 is read. Its pair starts at element 1 + 92 = 93,
    // after the rate. Bin 800 lies near 17.2 kHz, far from the tone, where only the noise would
    // have energy.
    const auto toneBin = static_cast<size_t> (std::lround (1000.0 * 2048 / 44100.0));
    const double atTone = spectrum[1 + 2 * toneBin];
    const double atHighs = spectrum[1 + 2 * 800];
    EXPECT_GT (atTone, 1000.0 * atHighs); // no noise from the outer quarters
    // A sine of amplitude 0.1 that falls exactly on a bin of a plain 2048-point transform reads
    // 0.1 * 1024 = 102.4. This one lies between bins and reads lower, so anything from about 66.6
    // to 138.2 is accepted.
    EXPECT_NEAR (atTone, 0.1 * 1024, 0.35 * 0.1 * 1024);
}

// A trace with its knobs untouched plays its tone section (tone stack, then the power amplifier) and
// the compensation matched for it: together they pass the network's sound flat above 150 Hz. Below,
// the compensation can follow the tone section only as finely as its 2048-point analysis at 44.1 kHz
// resolves (bins 21.5 Hz apart): the product ripples there by about a decibel.
TEST (NeuralTraceMatching, AtTheDefaultKnobsTheToneSectionTimesCompensationIsFlatAbove150Hz)
{
    MatchingFiles files;
    for (const char* model : { "BognerUberschall", "MarshallJCM800", "EVH5150III", "MesaTripleCrown" })
    {
        SCOPED_TRACE (model);
        MatchingPlayer p ("Amp");
        p.player.setMetadata (TracePlayerKeys::TonestackModel, Variant (String (model)));
        ASSERT_TRUE (p.match (files.noise, "", files.tone).first.wasOk());
        const auto values =
            decodeResponseText (p.player.getMetadata (TracePlayerKeys::CompensationSpectrum).getString());
        ASSERT_TRUE (values.has_value());

        const int n = 65536;
        const auto m = magnitudes (toneSectionTimesCompensation (p.player, *values, n), n);
        const auto db = [&] (double hz)
        { return 20.0 * std::log10 (m[static_cast<size_t> (std::lround (hz * n / 44100.0))]); };
        // The mean of 82 readings from 1 to 5 kHz becomes the zero line. Flatness is judged
        // against it, so an overall offset in level does not count here.
        double reference = 0.0;
        int count = 0;
        for (double hz = 1000.0; hz <= 5000.0; hz *= 1.02, ++count)
            reference += db (hz);
        reference /= count;
        for (double hz = 150.0; hz <= 16000.0; hz *= 1.01)
            EXPECT_NEAR (db (hz) - reference, 0.0, 0.6) << hz << " Hz";
        // The looser limit of 2 dB applies where the analysis bins are too coarse to follow the
        // tone section.
        for (double hz = 40.0; hz <= 100.0; hz *= 1.01)
            EXPECT_NEAR (db (hz) - reference, 0.0, 2.0) << hz << " Hz";
    }
}
