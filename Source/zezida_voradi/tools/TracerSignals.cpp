#include "TracerSignals.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr double twoPi = 6.283185307179586;
constexpr double rate = TracerSignals::sampleRate;

// The engine's raw output only: the standard distributions differ between libraries, and the
// files must not.
class Random
{
public:
    explicit Random (uint32_t seed) : state (seed != 0 ? seed : 1u) {}

    // xorshift32: fixed arithmetic, the same on every platform.
    uint32_t next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    // In [0, 1).
    double unit() { return double (next() >> 8) / 16777216.0; }
    double between (double low, double high) { return low + (high - low) * unit(); }
    int below (int count) { return int (unit() * count); }

private:
    uint32_t state;
};

double fromDb (double db)
{
    return std::pow (10.0, db / 20.0);
}

float peakOf (const std::vector<float>& samples)
{
    float peak = 0.0f;
    for (float x : samples)
        peak = std::max (peak, std::fabs (x));
    return peak;
}

// Scales the piece so that its peak is `peak`.
void normaliseTo (std::vector<float>& piece, double peak)
{
    const float current = peakOf (piece);
    if (current <= 0.0f)
        return;
    const double gain = peak / current;
    for (float& x : piece)
        x = float (x * gain);
}

// The signal as it grows: pieces joined by short gaps, each faded in and out over 5 ms so that no
// piece starts or ends with a step.
class Timeline
{
public:
    void silence (double seconds) { samples.resize (samples.size() + size_t (seconds * rate), 0.0f); }

    void piece (std::vector<float> piece, double gapSeconds = 0.1)
    {
        const size_t fade = std::min (piece.size() / 2, size_t (0.005 * rate));
        for (size_t i = 0; i < fade; ++i)
        {
            const float ramp = float (0.5 - 0.5 * std::cos (twoPi * 0.5 * double (i) / double (fade)));
            piece[i] *= ramp;
            piece[piece.size() - 1 - i] *= ramp;
        }
        samples.insert (samples.end(), piece.begin(), piece.end());
        silence (gapSeconds);
    }

    std::vector<float> samples;
};

// An exponential sine sweep from f0 to f1 Hz, peak `level`.
std::vector<float> sweep (double f0, double f1, double seconds, double level)
{
    std::vector<float> out (size_t (seconds * rate));
    const double logRatio = std::log (f1 / f0);
    for (size_t i = 0; i < out.size(); ++i)
    {
        const double t = double (i) / rate;
        const double phase = twoPi * f0 * seconds / logRatio * (std::exp (t / seconds * logRatio) - 1.0);
        out[i] = float (level * std::sin (phase));
    }
    return out;
}

// White noise, or noise darkened by a one-pole low-pass at `cutoff` Hz, peak `level`.
std::vector<float> noise (Random& random, double seconds, double level, double cutoff)
{
    std::vector<float> out (size_t (seconds * rate));
    const double a = cutoff > 0.0 ? std::exp (-twoPi * cutoff / rate) : 0.0;
    double state = 0.0;
    for (float& x : out)
    {
        state = (1.0 - a) * random.between (-1.0, 1.0) + a * state;
        x = float (state);
    }
    normaliseTo (out, level);
    return out;
}

// Noise whose level rises evenly in decibels from `fromDbFs` to `toDbFs` (peak levels).
std::vector<float> noiseRamp (Random& random, double seconds, double fromDbFs, double toDbFs)
{
    std::vector<float> out = noise (random, seconds, 1.0, 0.0);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = float (out[i] * fromDb (fromDbFs + (toDbFs - fromDbFs) * double (i) / double (out.size())));
    return out;
}

double noteFrequency (int midiNote)
{
    return 440.0 * std::pow (2.0, (midiNote - 69) / 12.0);
}

// A plucked string: harmonics falling off with their number, the higher ones dying sooner, added
// into `out` from `start` for `seconds`.
void pluck (std::vector<float>& out, size_t start, int midiNote, double seconds, double level, Random& random)
{
    const double f = noteFrequency (midiNote);
    const double brightness = random.between (0.9, 1.6);
    const size_t length = std::min (out.size() - std::min (out.size(), start), size_t (seconds * rate));
    for (int k = 1; k <= 16 && k * f < 0.45 * rate; ++k)
    {
        const double amplitude = level / std::pow (double (k), brightness);
        const double phase = random.between (0.0, twoPi);
        // A decaying sine by its two-term recursion: s[n] = 2 r cos(w) s[n-1] - r^2 s[n-2].
        const double r = std::exp (-(1.5 + 0.6 * k) / rate);
        const double w = twoPi * k * f / rate;
        const double a1 = 2.0 * r * std::cos (w);
        const double a2 = r * r;
        double previous = amplitude * std::sin (phase - w) / r;
        double current = amplitude * std::sin (phase);
        for (size_t i = 0; i < length; ++i)
        {
            out[start + i] += float (current);
            const double next = a1 * current - a2 * previous;
            previous = current;
            current = next;
        }
    }
}

// Chord shapes as MIDI notes from the low string up (open and barre shapes, power chords).
const std::vector<std::vector<int>>& chordShapes()
{
    static const std::vector<std::vector<int>> shapes {
        { 40, 47, 52, 56, 59, 64 }, // E
        { 45, 52, 57, 61, 64 },     // A
        { 50, 57, 62, 66 },         // D
        { 43, 47, 50, 55, 59, 67 }, // G
        { 48, 52, 55, 60, 64 },     // C
        { 40, 47, 52, 55, 59, 64 }, // Em
        { 45, 52, 57, 60, 64 },     // Am
        { 41, 48, 53, 57, 60, 65 }, // F
        { 40, 47, 52 },             // E5
        { 45, 52, 57 },             // A5
        { 43, 50, 55 },             // G5
        { 47, 54, 59, 63, 66 },     // B
    };
    return shapes;
}

// Strummed chords one after the other, each left to ring for its duration.
std::vector<float> chords (Random& random, double seconds, double peak)
{
    std::vector<float> out (size_t (seconds * rate), 0.0f);
    size_t position = 0;
    while (position < out.size())
    {
        const auto& shape = chordShapes()[size_t (random.below (int (chordShapes().size())))];
        const double duration = random.between (0.6, 2.4);
        const double level = fromDb (random.between (-24.0, 0.0)) / double (shape.size());
        const bool down = random.unit() < 0.6;
        const double strum = random.between (0.006, 0.03);
        for (size_t s = 0; s < shape.size(); ++s)
        {
            const size_t string = down ? s : shape.size() - 1 - s;
            const size_t onset = position + size_t (double (s) * strum * rate);
            pluck (out, onset, shape[string], duration, level, random);
        }
        position += size_t (duration * rate);
    }
    normaliseTo (out, peak);
    return out;
}

// Single notes over the guitar's range, some short and some left ringing under the next.
std::vector<float> notes (Random& random, double seconds, double peak)
{
    std::vector<float> out (size_t (seconds * rate), 0.0f);
    size_t position = 0;
    while (position < out.size())
    {
        const int note = 40 + random.below (49);
        const double step = random.between (0.12, 0.6);
        const double ring = step * random.between (1.0, 3.0);
        pluck (out, position, note, ring, fromDb (random.between (-30.0, 0.0)), random);
        position += size_t (step * rate);
    }
    normaliseTo (out, peak);
    return out;
}

void appendLittleEndian (std::string& bytes, uint32_t value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes += char ((value >> (8 * i)) & 0xffu);
}
} // namespace

namespace TracerSignals
{
std::vector<float> makeTracerTone (uint32_t seed)
{
    Random random (seed);
    Timeline tone;
    tone.silence (double (leadingSilence) / rate);

    // Sweeps over the whole band at five levels, from quiet to near full scale.
    for (double level : { -30.0, -20.0, -12.0, -6.0, -1.5 })
        tone.piece (sweep (20.0, 20000.0, 6.0, fromDb (level)));

    // Noise: white and darker, at rising levels, then two slow level ramps.
    int burst = 0;
    for (double level : { -36.0, -30.0, -24.0, -18.0, -12.0, -9.0, -6.0, -3.0 })
        tone.piece (noise (random, 3.0, fromDb (level), burst++ % 2 == 0 ? 0.0 : random.between (800.0, 4000.0)));
    tone.piece (noiseRamp (random, 8.0, -40.0, -2.0));
    tone.piece (noiseRamp (random, 8.0, -2.0, -40.0));

    // Playing: strummed chords, then single notes.
    tone.piece (chords (random, 60.0, fromDb (-2.0)));
    tone.piece (notes (random, 30.0, fromDb (-3.0)));

    // A closing mix, so that the last seconds (the trainer's validation) hold every kind.
    tone.piece (sweep (40.0, 16000.0, 3.0, fromDb (-8.0)));
    tone.piece (noise (random, 3.0, fromDb (-10.0), 2000.0));
    tone.piece (chords (random, 6.0, fromDb (-4.0)));
    tone.piece (notes (random, 4.0, fromDb (-6.0)), 0.25);

    // Every piece keeps to its level; this only guards the limit.
    const float peak = peakOf (tone.samples);
    if (peak > peakLimit)
        normaliseTo (tone.samples, peakLimit);
    return tone.samples;
}

std::vector<float> makeWhiteNoise (uint32_t seed)
{
    Random random (seed);
    std::vector<float> out (size_t (10 * sampleRate));
    for (float& x : out)
        x = float (random.between (-0.5, 0.5));
    return out;
}

std::string toFloatWave (const std::vector<float>& samples, int rateHz)
{
    const auto dataSize = uint32_t (samples.size() * 4);
    std::string bytes = "RIFF";
    appendLittleEndian (bytes, 36 + dataSize, 4);
    bytes += "WAVEfmt ";
    appendLittleEndian (bytes, 16, 4);
    appendLittleEndian (bytes, 3, 2); // IEEE float
    appendLittleEndian (bytes, 1, 2); // mono
    appendLittleEndian (bytes, uint32_t (rateHz), 4);
    appendLittleEndian (bytes, uint32_t (rateHz) * 4, 4);
    appendLittleEndian (bytes, 4, 2);
    appendLittleEndian (bytes, 32, 2);
    bytes += "data";
    appendLittleEndian (bytes, dataSize, 4);
    bytes.reserve (bytes.size() + dataSize);
    for (float sample : samples)
    {
        uint32_t bits = 0;
        std::memcpy (&bits, &sample, 4);
        appendLittleEndian (bytes, bits, 4);
    }
    return bytes;
}
} // namespace TracerSignals
