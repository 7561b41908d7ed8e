#pragma once

#include "dsp/cabinets/RadialIRCabinetProcessors.h"

#include <cstdint>
#include <memory>

namespace Norvex
{

/** The built-in cabinet's microphone grid: 4 radius steps, 8 angles, 2 depth layers. */
namespace BuiltInCabinet
{
constexpr int radiusSteps = 4;
constexpr int angleSteps = 8;
constexpr int layers = 2;
constexpr int responseCount = 50; // per layer: the centre, then radius 1 to 3 at each angle
constexpr int responseLength = 2048;
constexpr float sampleRate = 44100.0f;

/** Number of the response of a layer, radius step and angle step (the centre for radius 0). */
constexpr int responseNumber (int layer, int radius, int angle)
{
    return 25 * layer + (radius == 0 ? 0 : 1 + 3 * angle + (radius - 1));
}
} // namespace BuiltInCabinet

/** The character of a synthesised cabinet's speaker in its box; the defaults are the built-in
    cabinet's. Frequencies in Hz at the centre of the cone, levels in dB. */
struct SpeakerVoicing
{
    double resonanceHz = 105.0; // the low resonance, falling by resonanceFallHz towards the rim
    double resonanceFallHz = 10.0;
    double resonanceDb = 3.0;
    double lowMidDipHz = 500.0;
    double lowMidDipDb = -1.5;
    double breakUpHz = 2200.0; // the lower of the two cone break-up peaks
    double breakUpDb = 5.0;
    double upperBreakUpDb = 4.0;
    double rollOffHz = 6000.0; // the top roll-off, falling by rollOffFallHz at the rim
    double rollOffFallHz = 2000.0;
    uint32_t noiseSeed = 0x9e3779b9u; // the box's diffuse tail
};

/** The character of a microphone: its proximity lift, presence peak and top roll-off. */
struct MicrophoneVoicing
{
    double lowCutHz = 40.0;
    double proximityHz = 150.0;
    double proximityDb = 0.0;
    double presenceHz = 5000.0;
    double presenceDb = 0.0;
    double rollOffHz = 15000.0;
};

/** One response of a synthesised cabinet, BuiltInCabinet::responseLength samples at
    BuiltInCabinet::sampleRate: the microphone on depth layer 0 or 1, at radius step 0 to 3 and angle
    step 0 to 7 of the speaker's grid. Deterministic: the same arguments give the same samples. */
void synthesiseCabinetResponse (const SpeakerVoicing& speaker, int layer, int radius, int angle, float* out);

/** A microphone's own response, `length` samples at BuiltInCabinet::sampleRate, unit gain at 1 kHz. */
void synthesiseMicrophoneResponse (const MicrophoneVoicing& microphone, float* out, int length);

/** The 50 built-in responses of 2048 samples at 44.1 kHz, back to back: built once on first use
    (thread-safe), read-only afterwards and kept until the program ends. */
const float* builtInCabinetImpulseResponses();

/** The grid description of the built-in set for the V1 cabinet's radial processors; its table
    points into the built-in responses, which outlive it. */
std::unique_ptr<RadialIR3DCabinetProcessor::IRHandler> makeBuiltInCabinetHandler();

} // namespace Norvex
