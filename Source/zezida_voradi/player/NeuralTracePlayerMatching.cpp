/*
 * Measures how the player differs from a captured rig and turns the difference into one 2048-tap
 * correction, stored as text metadata. match drives it: white noise through tone stack and power
 * amplifier gives the tone section's inverse, then, with a cabinet enabled, the test signal
 * through model and cabinet is compared with the stored spectrum of the processed recording. The
 * helpers load file regions, average spectra, pack them as text and merge both corrections. It
 * runs on the player's own left-side stages, so it holds blockMutex throughout and returns each
 * borrowed stage to the host rate before any later step can stop it.
 */
#include "dsp/amps/poweramp/CorvanePowerampModel.h"
#include "dsp/cabinets/ImpulseResponseText.h"
#include "dsp/cabinets/MinimumPhase.h"
#include "framework/core/Base64.h"
#include "framework/core/Log.h"
#include "framework/dsp/OouraFFTProcessor.h"
#include "zezida_voradi/player/NeuralTracePlayer.h"
#include "zezida_voradi/player/SinglePrecisionStage.h"
#include "zezida_voradi/player/TraceMetadataNames.h"

#include <cmath>
#include <cstring>
#include <optional>
#include <sstream>

namespace Norvex
{

namespace
{
// Both the spectrum frame and the number of response taps. It has to equal the FFT size the header
// gives spectrumAccumulators, because match reads their results as frameLength + 2 values.
constexpr int frameLength = 2048;
constexpr int analysisRate = 44100;
constexpr int settleSamples = 44100; // one second of silence ahead of a signal settles the filters

// Loads a file into a player as a whole take and sets the region; the region's length, or nothing
// when the file's header cannot be read.
std::optional<int> loadRegion (AudioPlayerMono<double>& player, const String& path, float start, float end)
{
    const std::string file = path.toStdString();
    AudioFile header;
    if (file.empty() || header.load (file.c_str(), 0, true) < 0 || header.getSampleRate() <= 0)
        return std::nullopt;
    // The player is sized from the header before loading, so the whole take fits: 88200 frames at
    // 44100 Hz ask for 2000 ms.
    player.resizeToMs (static_cast<float> (header.getNumFrames()) * 1000.0f
                       / static_cast<float> (header.getSampleRate()));
    player.loadFile (path);
    player.commitPendingBuffer();
    player.setStartFraction (start);
    player.setEndFraction (end);
    const auto& buffer = player.getActiveBuffer();
    // Both ends are inclusive: playStart 0 and playEnd 44099 make 44100 samples. An empty buffer
    // gives 0 rather than nothing, and the callers then stop because no spectrum frame fills.
    return buffer.length > 0 ? buffer.playEnd - buffer.playStart + 1 : 0;
}

void readRegion (AudioPlayerMono<double>& player, double* out, int length)
{
    // Rewinding first lets match read the same region twice and get the same samples.
    player.reset();
    player.readBlock (out, length);
}

// The next multiple of block strictly above samples: 1000 with block 512 gives 1024, and 1024
// gives 1536. Loops that step by whole blocks while below samples therefore stay inside the
// buffer, and zero samples still give one block.
size_t paddedLength (int samples, int block)
{
    return static_cast<size_t> ((samples / block + 1) * block);
}

// The averaged spectrum of `count` samples, or nothing when they fill no frame.
std::optional<std::vector<double>> averageSpectrum (SpectrumAccumulator<double>& accumulator, const double* samples,
                                                    int count)
{
    // The accumulators are shared between measurements, so the frames of the previous one must go
    // first. Each result is copied out, which lets match reuse an accumulator while an earlier
    // spectrum is still needed.
    accumulator.reset();
    accumulator.push (samples, count);
    if (accumulator.getFrameCount() == 0)
        return std::nullopt;
    std::vector<double> result (static_cast<size_t> (accumulator.getFftSize() + 2));
    accumulator.getResult (result.data());
    return result;
}

bool allFinite (const std::vector<double>& values)
{
    for (double v : values)
        if (! std::isfinite (v))
            return false;
    return true;
}

// Packs each value as eight bytes, lowest first, whatever the machine's byte order, so the text
// can be read back elsewhere. 1.0 becomes six zero bytes, then F0 and 3F.
String encodeDoubles (const std::vector<double>& values)
{
    std::vector<uint8_t> bytes (values.size() * 8);
    for (size_t i = 0; i < values.size(); ++i)
    {
        uint64_t word = 0;
        std::memcpy (&word, &values[i], 8);
        for (int b = 0; b < 8; ++b)
            bytes[8 * i + static_cast<size_t> (b)] = static_cast<uint8_t> (word >> (8 * b));
    }
    return String (base64Encode (bytes).c_str());
}

// Reverses encodeDoubles. Leftover bytes that don't make up a full value are dropped, so the
// caller checks the count.
std::vector<double> decodeDoubles (const std::vector<uint8_t>& bytes)
{
    std::vector<double> values (bytes.size() / 8);
    for (size_t i = 0; i < values.size(); ++i)
    {
        uint64_t word = 0;
        for (int b = 0; b < 8; ++b)
            word |= static_cast<uint64_t> (bytes[8 * i + static_cast<size_t> (b)]) << (8 * b);
        std::memcpy (&values[i], &word, 8);
    }
    return values;
}

// The stored spectrum (pairs at `rate`) read at the analysis rate, bin by bin with linear blending.
std::vector<double> resampleSpectrum (const double* pairs, double rate)
{
    constexpr int half = frameLength / 2;
    std::vector<double> out (frameLength + 2, 0.0);
    for (int k = 0; k <= half; ++k)
    {
        // The position in the stored spectrum of the frequency of output bin k. With a stored rate
        // of 48000, bin 1024 lies at 940.8, so it blends 20% of bin 940 with 80% of bin 941.
        const float p = static_cast<float> (k) * static_cast<float> (analysisRate) / static_cast<float> (rate);
        // Bins beyond the stored Nyquist stay zero: at a stored rate of 22050 that is everything
        // above bin 512. Written as a negation so that a NaN position is skipped as well.
        if (! (p <= static_cast<float> (half)))
            continue;
        const int i = static_cast<int> (p);
        const double f = static_cast<double> (p - static_cast<float> (i));
        for (int part = 0; part < 2; ++part)
        {
            const double here = pairs[2 * i + part];
            // The last stored bin has no right-hand neighbour, so it is taken as it is instead of
            // reading past the end.
            out[static_cast<size_t> (2 * k + part)] = i == half ? here : here + f * (pairs[2 * (i + 1) + part] - here);
        }
    }
    return out;
}

// The minimum-phase response of the two responses' combined magnitude, N taps.
std::vector<double> combineResponses (const std::vector<double>& tone, const std::vector<double>& cabinet)
{
    constexpr int n = frameLength;
    // Direct convolution of the first n values of each input; anything behind them is ignored. The
    // result has 2n - 1 samples, so it fits the 2n-point transform below without wrapping round.
    std::vector<double> f (2 * n + 2, 0.0);
    for (int v = 0; v < n; ++v)
        for (int d = 0; d < n; ++d)
            f[static_cast<size_t> (v + d)] += tone[static_cast<size_t> (d)] * cabinet[static_cast<size_t> (v)];

    OouraFFTProcessor fft;
    fft.setSize (2 * n);
    std::vector<double> x (2 * n + 2);
    fft.forwardDouble (f.data(), x.data());
    for (int k = 0; k <= n; ++k)
    {
        // Only the magnitude is kept; the phase is dropped here and rebuilt as minimum phase
        // below.
        x[static_cast<size_t> (2 * k)] =
            std::hypot (x[static_cast<size_t> (2 * k)], x[static_cast<size_t> (2 * k + 1)]);
        x[static_cast<size_t> (2 * k + 1)] = 0.0;
    }
    std::vector<double> y (2 * n + 2);
    minimumPhaseSpectrum (y.data(), x.data(), 2 * n, 96.0);
    // The pair layout keeps the Nyquist value in its own place, so it reaches the response.
    fft.inverseInPlaceDouble (y.data());
    // A minimum-phase response has its energy gathered at the start, so cutting 2n samples to n
    // loses little.
    y.resize (n);
    return y;
}
} // namespace

Result NeuralTracePlayer::match (const String& noiseFile, const String& processedFile, const String& testSignalFile)
{
    writeLogLine ("NeuralTracePlayer::match started...");
    if (getProcessingState() != Silent)
        setProcessingState (Silent, true);
    // Held until match returns, including through the setMetadata calls, which follow the lock
    // order of blockMutex before the configuration lock.
    std::unique_lock<std::mutex> block (blockMutex);
    // Whatever knob changes are waiting reach the tone section before it is measured.
    applyPendingSettings();

    // Every early end after this point goes through here, so a failed matching doesn't leave the
    // player in the Silent state.
    const auto stop = [this] (const char* message)
    {
        if (getProcessingState() != Active)
            setProcessingState (Active, true);
        return Result::fail (message);
    };

    const int n = frameLength;
    const int b = getBlockSize() >= 1 ? getBlockSize() : 512;
    if (floatScratch.size() < static_cast<size_t> (2 * b))
        floatScratch.assign (static_cast<size_t> (2 * b), 0.0f);
    AudioPlayerMono<double>& firstPlayer = recordedAudioPlayers[0];
    AudioPlayerMono<double>& secondPlayer = recordedAudioPlayers[1];
    SpectrumAccumulator<double>& plain = spectrumAccumulators[0];
    SpectrumAccumulator<double>& processed = spectrumAccumulators[1];

    // The tone section's response to white noise.
    const auto noiseLength = loadRegion (firstPlayer, noiseFile, 0.0f, 1.0f);
    if (! noiseLength.has_value())
    {
        writeLogLine ("FILE CAN'T LOAD");
        return stop ("Can't load audio file for tone stack matching");
    }
    const int l = *noiseLength;
    // The same noise is read twice: once behind a second of silence, to be processed, and once
    // untouched, as the reference it is divided by.
    std::vector<double> toneInput (paddedLength (l + settleSamples, b), 0.0);
    std::vector<double> noise (paddedLength (l, b), 0.0);
    readRegion (firstPlayer, toneInput.data() + settleSamples, l);
    readRegion (firstPlayer, noise.data(), l);
    const auto noiseSpectrum = averageSpectrum (plain, noise.data(), l);
    if (! noiseSpectrum.has_value())
        return stop ("Recording too short for matching");

    BaseIIRFilter<double>& toneStack = toneStacksLeft->get (toneStackIndex.load());
    CorvanePowerampFilterOnlyModel& powerAmp = *powerAmpLeft;
    // The stages are borrowed at the analysis rate and put back after the loop. Nothing between
    // may return, or playback would go on with filters set for 44100 Hz.
    toneStack.setSampleRate (static_cast<float> (analysisRate));
    powerAmp.setSampleRate (static_cast<float> (analysisRate));
    const double level = volumeGain (volume.load());
    for (int x = 0; x < l + settleSamples; x += b)
    {
        double* samples = toneInput.data() + x;
        toneStack.processBlock (samples, samples, b);
        // Some tone stacks apply the volume themselves; for the others it is applied here, ahead
        // of the power amplifier. A knob at 0.5 gives a level of 0.2.
        if (! toneStackHandlesVolume.load())
            for (int i = 0; i < b; ++i)
                samples[i] *= level;
        if (powerAmpEnabled.load())
            powerAmp.process (samples, samples, b);
    }
    toneStack.setSampleRate (getSampleRate());
    powerAmp.setSampleRate (getSampleRate());
    // Skips the settling second. No empty check is needed: the length is that of the noise
    // reference, which filled a frame, and both accumulators are built with the same settings.
    const auto toneSpectrum = averageSpectrum (processed, toneInput.data() + settleSamples, l);
    std::vector<double> tone (static_cast<size_t> (n + 2));
    // Input over output, so the ratio is the inverse of the tone section rather than its response.
    spectrumRatio (tone.data(), noiseSpectrum->data(), toneSpectrum->data(), n);
    minimumPhaseImpulseResponse (tone.data(), n);
    firstPlayer.reset();

    // The same start and end cut both the processed recording and the test signal, so the later
    // ratio compares matching passages.
    const auto start = static_cast<float> (getMetadata (TracePlayerKeys::CabMatchingAudioFileStartTime).getDouble());
    const auto end = static_cast<float> (getMetadata (TracePlayerKeys::CabMatchingAudioFileEndTime).getDouble());

    // The processed recording's spectrum, kept with the trace.
    if (! processedFile.isEmpty())
    {
        const auto length = loadRegion (secondPlayer, processedFile, start, end);
        if (! length.has_value())
        {
            writeLogLine ("processedTracerAudioFile CAN'T LOAD");
            return stop ("Can't load audio file for matching");
        }
        std::vector<double> recording (paddedLength (*length, b), 0.0);
        readRegion (secondPlayer, recording.data(), *length);
        const auto spectrum = averageSpectrum (plain, recording.data(), *length);
        if (! spectrum.has_value())
            return stop ("Recording too short for matching");
        // The rate goes first, then the 2050 spectrum values: 2051 doubles in all, the n + 3
        // checked when it is read back. It is stored before the cabinet steps, so it stays even if
        // one of those stops the matching.
        std::vector<double> stored { static_cast<double> (analysisRate) };
        stored.insert (stored.end(), spectrum->begin(), spectrum->end());
        setMetadata (TracePlayerKeys::ProcessedTracerAudioFileSpectrum, Variant (encodeDoubles (stored)));
        secondPlayer.reset();
    }

    std::vector<double> response = tone;
    // The tone buffer carries two extra values for the spectrum layout; only the n taps go on.
    // Without a cabinet this alone is the result.
    response.resize (static_cast<size_t> (n));
    if (cabinetEnabled.load())
    {
        const String& text = getMetadata (TracePlayerKeys::ProcessedTracerAudioFileSpectrum).getString();
        if (text.isEmpty())
            return stop ("Data for cabinet matching does not exist");
        const auto bytes = base64Decode (text.toStdString());
        if (! bytes.has_value() || bytes->size() / 8 != static_cast<size_t> (n + 3))
            return stop ("Incompatible data size for cabinet matching");
        const std::vector<double> stored = decodeDoubles (*bytes);

        const auto length = loadRegion (firstPlayer, testSignalFile, start, end);
        if (! length.has_value())
        {
            writeLogLine ("unprocessedTracerAudioFile CAN'T LOAD");
            return stop ("Can't load audio file for cabinet matching");
        }
        const int lt = *length;
        std::vector<double> traced (paddedLength (lt + settleSamples, b), 0.0);
        readRegion (firstPlayer, traced.data() + settleSamples, lt);

        // The matching runs the model itself while it holds blockMutex, so it takes the set-up in its turn.
        modelSlot->setHostSampleRate (analysisRate);
        if (modelSlot->takeLatest())
            updateProcessingState();
        cabinetLeft.setSampleRate (static_cast<float> (analysisRate));
        const bool gate = modelSlot->gateEnabled.load();
        // With the gate off and unity gain, the measurement doesn't depend on the player's gate or
        // "Gain" setting. The gain is later restored from effectiveInputGain, the gate from the
        // saved flag.
        modelSlot->gateEnabled.store (false);
        modelSlot->inputGain.store (1.0f);
        for (int x = 0; x < lt + settleSamples; x += b)
        {
            modelSlot->processLeft (traced.data() + x, traced.data() + x, b);
            runSinglePrecisionStage (cabinetLeft, traced.data() + x, b, floatScratch);
        }
        modelSlot->inputGain.store (static_cast<float> (effectiveInputGain.load()));
        modelSlot->gateEnabled.store (gate);
        modelSlot->setHostSampleRate (getSampleRate());
        if (modelSlot->takeLatest())
            updateProcessingState();
        cabinetLeft.setSampleRate (getSampleRate());

        const auto tracedSpectrum = averageSpectrum (processed, traced.data() + settleSamples, lt);
        if (! tracedSpectrum.has_value())
            return stop ("Recording too short for matching");

        const double rate = stored[0];
        std::vector<double> target;
        // Spectra written by match carry the analysis rate and are copied; one stored with another
        // rate has its bins at other frequencies and must be moved first.
        if (rate != analysisRate)
        {
            std::ostringstream line;
            line << "Resampling required... (from " << rate << " to " << static_cast<float> (analysisRate) << ")";
            writeLogLine (String (line.str().c_str()));
            target = resampleSpectrum (stored.data() + 1, rate);
        }
        else
        {
            writeLogLine ("No resampling required - copying metadata...");
            target.assign (stored.begin() + 1, stored.end());
        }
        std::vector<double> cabinet (static_cast<size_t> (n + 2));
        // Recording over trace and cabinet: what must be added to the player, again turned into a
        // minimum-phase response.
        spectrumRatio (cabinet.data(), target.data(), tracedSpectrum->data(), n);
        minimumPhaseImpulseResponse (cabinet.data(), n);
        firstPlayer.reset();

        response = combineResponses (tone, cabinet);
    }

    // Checked before anything is written, so a NaN or infinity in any tap leaves the previous
    // compensation in place.
    if (! allFinite (response))
        return stop ("Matching produced an invalid response");
    std::vector<float> taps (response.begin(), response.end());
    // The taps are stored with the rate they were made at, 44100 Hz, not the host's.
    setMetadata (TracePlayerKeys::CompensationSpectrum,
                 Variant (encodeResponseText (static_cast<float> (analysisRate), taps.data(), n)));
    if (getProcessingState() != Active)
        setProcessingState (Active, true);
    writeLogLine ("...NeuralTracePlayer::match finished!");
    return Result::ok();
}

} // namespace Norvex
