#pragma once

#include <functional>
#include <limits>

// How long the plug-in's output takes to fall below -90 dBFS once its input stops, worked out from
// the settings alone: the guitar chain's own ring (cabinets, amplifier filters, modulation), then
// the delay's repeats, the reverb and the space reverb, which run one after another. Each effect's
// part is its measured decay from a full-scale input at its settings (a table over its decay
// controls, read between the measured settings, with a margin), scaled by its wet level. A tail
// longer than longestFiniteSeconds is reported as infinite: a repeat or shimmer loop that rings on
// that long (or forever) is one a host must not cut. Cheap and allocation-free, for any thread (a
// host asks for it whenever it likes).
namespace ProcessorTailLength
{
constexpr double longestFiniteSeconds = 60.0;
constexpr double infinite = std::numeric_limits<double>::infinity();

// The rack reverb's algorithms and the delay's models, as the program names them.
enum class ReverbAlgorithm
{
    longPlate,
    plate,
    hall
};

enum class DelayModel
{
    digital,
    analog,
    slapback,
    cassette,
    fiftiesEcho
};

struct Settings
{
    // A flat parameter's normalised value by its index.
    std::function<float (int)> hostValue;
    ReverbAlgorithm reverbAlgorithm = ReverbAlgorithm::longPlate;
    DelayModel delayModel = DelayModel::digital;
    // The tempo a delay in time with the host follows, in beats per minute.
    double tempo = 120.0;
};

// Seconds, or `infinite`.
double secondsFor (const Settings& settings);

// The part of one effect alone (the chain's ring not included), for the tests that measure them.
double delaySeconds (const Settings& settings);
double reverbSeconds (const Settings& settings);
double spaceReverbSeconds (const Settings& settings);
} // namespace ProcessorTailLength
