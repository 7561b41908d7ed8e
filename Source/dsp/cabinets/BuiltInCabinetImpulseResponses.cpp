#include "dsp/cabinets/BuiltInCabinetImpulseResponses.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Norvex
{

/*
    The built-in responses are synthesised, deterministically, from a model of a closed-back
    cabinet with one 12-inch speaker recorded on a grid of microphone positions:

    - the closed box: a second-order high-pass near 75 Hz (no DC) and a gentle bump of a few dB
      near 100 Hz, the speaker's low resonance, ringing longer towards the rim;
    - a slight dip in the low mids;
    - cone break-up: two presence peaks between 1.5 and 4.5 kHz, moving with the angle and fading
      off axis;
    - the roll-off: a fourth-order low-pass near 6 kHz at the centre, down to about 4 kHz at the rim;
    - the box and the room: a diffuse tail that dies away within 5 to 15 ms, longer off axis,
      coloured like the direct sound;
    - a floor and a baffle reflection, 1 to 3 ms late at -10 to -15 dB;
    - a 3 to 4 sample onset.

    Every section is a stable recursive filter, so the direct sound is minimum phase. Each
    response is then fitted to the set's telling values: its peak (0.506 at the centre of the
    front layer, falling ring by ring to about 0.22 at the rim) and its energy (about 1.40, 0.75,
    0.43 and 0.28 by ring), the back layer a little weaker. The tail's level is searched so that
    the energy fits once the peak is scaled to its target: the energy lies in the tail, not in any
    one narrow band, so no band stands far above the rest.
*/
namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double rate = 44100.0;
constexpr int length = BuiltInCabinet::responseLength;

struct Biquad
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;

    void run (std::vector<double>& x) const
    {
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
        for (double& sample : x)
        {
            const double y = b0 * sample + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = sample;
            y2 = y1;
            y1 = y;
            sample = y;
        }
    }
};

// Second-order sections from the bilinear transform of the analogue prototypes, prewarped.
Biquad normalise (double b0, double b1, double b2, double a0, double a1, double a2)
{
    return { b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0 };
}

Biquad lowPass (double hz, double q)
{
    const double w = 2.0 * pi * hz / rate, alpha = std::sin (w) / (2.0 * q), c = std::cos (w);
    return normalise ((1.0 - c) / 2.0, 1.0 - c, (1.0 - c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha);
}

Biquad highPass (double hz, double q)
{
    const double w = 2.0 * pi * hz / rate, alpha = std::sin (w) / (2.0 * q), c = std::cos (w);
    return normalise ((1.0 + c) / 2.0, -(1.0 + c), (1.0 + c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha);
}

Biquad peak (double hz, double q, double db)
{
    const double w = 2.0 * pi * hz / rate, alpha = std::sin (w) / (2.0 * q), c = std::cos (w);
    const double a = std::pow (10.0, db / 40.0);
    return normalise (1.0 + alpha * a, -2.0 * c, 1.0 - alpha * a, 1.0 + alpha / a, -2.0 * c, 1.0 - alpha / a);
}

struct GridPoint
{
    int layer;
    int radius; // 0 to 3
    int angle;  // 0 to 7
};

struct Target
{
    double peak;
    double energy;
};

Target targetFor (const GridPoint& point)
{
    // Peaks and energies by ring of the front layer; the back layer is a little weaker.
    constexpr std::array<double, 4> peaks { 0.506, 0.42, 0.30, 0.225 };
    constexpr std::array<double, 4> energies { 1.40, 0.75, 0.43, 0.28 };
    const double spread = point.radius == 0 ? 0.0 : 0.08 * std::sin (2.0 * pi * point.angle / 8.0 + 0.7);
    double peakValue = peaks[static_cast<size_t> (point.radius)] * (1.0 + spread);
    double energy = energies[static_cast<size_t> (point.radius)] * (1.0 + 1.2 * spread);
    if (point.layer == 1)
    {
        peakValue *= point.radius == 0 ? 0.459 / 0.506 : 0.87;
        energy *= 1.19 / 1.40;
    }
    return { peakValue, energy };
}

// Deterministic white noise in [-1, 1), its own sequence for every grid point.
class TailNoise
{
public:
    TailNoise (const GridPoint& point, uint32_t seed)
        : state (seed * static_cast<uint32_t> (1 + 50 * point.layer + 8 * point.radius + point.angle))
    {
    }

    double next()
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<double> (state >> 8) / 8388608.0 - 1.0;
    }

private:
    uint32_t state;
};

// The unscaled response of a grid point with the diffuse tail at the given level.
std::vector<double> shape (const SpeakerVoicing& v, const GridPoint& point, double tailLevel)
{
    const double r = point.radius / 3.0;
    const double turn = point.angle / 8.0;
    std::vector<double> x (static_cast<size_t> (length), 0.0);
    x[0] = 1.0;

    // The diffuse tail starts after the direct sound and dies away later towards the rim.
    constexpr std::array<double, 4> tailSamples { 110.0, 320.0, 520.0, 700.0 };
    constexpr size_t tailStart = 16;
    TailNoise noise (point, v.noiseSeed);
    for (size_t n = tailStart; n < x.size(); ++n)
        x[n] = tailLevel * noise.next()
               * std::exp (-static_cast<double> (n - tailStart) / tailSamples[static_cast<size_t> (point.radius)]);

    // The box closes the low end off; the speaker's resonance rings longer towards the rim.
    constexpr std::array<double, 4> resonanceQ { 1.2, 2.0, 3.0, 4.0 };
    highPass (75.0, 0.8).run (x);
    peak (v.resonanceHz - v.resonanceFallHz * r, resonanceQ[static_cast<size_t> (point.radius)], v.resonanceDb).run (x);
    peak (v.lowMidDipHz, 0.8, v.lowMidDipDb).run (x);
    // Cone break-up, moving with the angle and fading off axis.
    const double breakUp = v.breakUpHz + 250.0 * std::sin (2.0 * pi * turn) - 300.0 * r;
    const double breakUpQ = 2.0 * (1.0 - 0.5 * r);
    peak (breakUp, breakUpQ, v.breakUpDb - 3.0 * r).run (x);
    peak (std::min (breakUp * 1.7, 4500.0), 1.2 * breakUpQ, v.upperBreakUpDb - 3.0 * r).run (x);
    // The roll-off: a fourth-order Butterworth low-pass, lower off axis.
    const double cutoff = v.rollOffHz - v.rollOffFallHz * r * r;
    lowPass (cutoff, 0.5412).run (x);
    lowPass (cutoff, 1.3066).run (x);

    // The onset: the direct sound peaks at sample 3 or 4 (earlier samples of the rise are cut).
    size_t peakAt = 0;
    for (size_t n = 0; n < 64; ++n)
        if (std::abs (x[n]) > std::abs (x[peakAt]))
            peakAt = n;
    const size_t wanted = 3 + static_cast<size_t> (point.angle % 2);
    if (peakAt > wanted)
        x.erase (x.begin(), x.begin() + static_cast<std::ptrdiff_t> (peakAt - wanted));
    else
        x.insert (x.begin(), wanted - peakAt, 0.0);
    x.resize (static_cast<size_t> (length), 0.0);

    // Floor and baffle reflections, later and weaker for the back layer.
    const std::vector<double> direct = x;
    const double reflections[2][2] = { { 1.2 + 0.4 * r + 0.3 * point.layer, -11.0 - point.layer },
                                       { 2.4 + 0.3 * turn + 0.3 * point.layer, -14.0 } };
    for (const auto& [ms, db] : reflections)
    {
        const auto delay = static_cast<size_t> (std::lround (ms * 0.001 * rate));
        const double gain = std::pow (10.0, db / 20.0);
        for (size_t n = delay; n < x.size(); ++n)
            x[n] += gain * direct[n - delay];
    }

    // What the truncation leaves of the zero at DC is spread over the response.
    double sum = 0.0;
    for (double v : x)
        sum += v;
    for (double& v : x)
        v -= sum / static_cast<double> (length);
    return x;
}

double scaledEnergy (const std::vector<double>& x, double peakTarget)
{
    double peakValue = 0.0, energy = 0.0;
    for (double v : x)
    {
        peakValue = std::max (peakValue, std::abs (v));
        energy += v * v;
    }
    return energy * (peakTarget / peakValue) * (peakTarget / peakValue);
}

void synthesise (const SpeakerVoicing& voicing, const GridPoint& point, float* out)
{
    const Target target = targetFor (point);
    // The energy grows with the tail's level: bisection on the level.
    double low = 0.0, high = 2.0;
    for (int step = 0; step < 40; ++step)
    {
        const double middle = 0.5 * (low + high);
        (scaledEnergy (shape (voicing, point, middle), target.peak) < target.energy ? low : high) = middle;
    }
    const std::vector<double> x = shape (voicing, point, 0.5 * (low + high));
    double peakValue = 0.0;
    for (double v : x)
        peakValue = std::max (peakValue, std::abs (v));
    for (size_t n = 0; n < x.size(); ++n)
        out[n] = static_cast<float> (x[n] * target.peak / peakValue);
}

std::vector<float> buildSet()
{
    std::vector<float> set (static_cast<size_t> (BuiltInCabinet::responseCount * length));
    const SpeakerVoicing builtIn;
    for (int layer = 0; layer < BuiltInCabinet::layers; ++layer)
    {
        synthesise (builtIn, { layer, 0, 0 }, set.data() + BuiltInCabinet::responseNumber (layer, 0, 0) * length);
        for (int angle = 0; angle < BuiltInCabinet::angleSteps; ++angle)
            for (int radius = 1; radius < BuiltInCabinet::radiusSteps; ++radius)
                synthesise (builtIn, { layer, radius, angle },
                            set.data() + BuiltInCabinet::responseNumber (layer, radius, angle) * length);
    }
    return set;
}
} // namespace

void synthesiseCabinetResponse (const SpeakerVoicing& speaker, int layer, int radius, int angle, float* out)
{
    synthesise (speaker,
                { std::clamp (layer, 0, BuiltInCabinet::layers - 1),
                  std::clamp (radius, 0, BuiltInCabinet::radiusSteps - 1),
                  std::clamp (angle, 0, BuiltInCabinet::angleSteps - 1) },
                out);
}

void synthesiseMicrophoneResponse (const MicrophoneVoicing& microphone, float* out, int length)
{
    std::vector<double> x (static_cast<size_t> (std::max (length, 1)), 0.0);
    x[0] = 1.0;
    highPass (microphone.lowCutHz, 0.7071).run (x);
    peak (microphone.proximityHz, 0.7, microphone.proximityDb).run (x);
    peak (microphone.presenceHz, 1.2, microphone.presenceDb).run (x);
    lowPass (microphone.rollOffHz, 0.7071).run (x);

    // Unit gain at 1 kHz, where none of the sections acts much.
    double re = 0.0, im = 0.0;
    for (size_t n = 0; n < x.size(); ++n)
    {
        re += x[n] * std::cos (2.0 * pi * 1000.0 * static_cast<double> (n) / rate);
        im -= x[n] * std::sin (2.0 * pi * 1000.0 * static_cast<double> (n) / rate);
    }
    const double gain = std::hypot (re, im);
    for (int n = 0; n < length; ++n)
        out[n] = static_cast<float> (x[static_cast<size_t> (n)] / gain);
}

const float* builtInCabinetImpulseResponses()
{
    static const std::vector<float> set = buildSet();
    return set.data();
}

std::unique_ptr<RadialIR3DCabinetProcessor::IRHandler> makeBuiltInCabinetHandler()
{
    using namespace BuiltInCabinet;
    auto handler = std::make_unique<RadialIR3DCabinetProcessor::IRHandler>();
    handler->radiusCount = radiusSteps;
    handler->angleCount = angleSteps;
    handler->zCount = layers;
    handler->irLength = responseLength;
    handler->sampleRate = sampleRate;
    handler->irs = std::make_unique<const float*[]> (radiusSteps * angleSteps * layers);
    const float* set = builtInCabinetImpulseResponses();
    for (int r = 0; r < radiusSteps; ++r)
        for (int a = 0; a < angleSteps; ++a)
            for (int z = 0; z < layers; ++z)
                handler->irs[(r * angleSteps + a) * layers + z] = set + responseNumber (z, r, a) * responseLength;
    return handler;
}

} // namespace Norvex
