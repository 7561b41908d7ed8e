#pragma once

#include "dsp/cabinets/RadialIRCabinetProcessors.h"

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

/** The 50 built-in responses of 2048 samples at 44.1 kHz, back to back: built once on first use
    (thread-safe), read-only afterwards and kept until the program ends. */
const float* builtInCabinetImpulseResponses();

/** The grid description of the built-in set for the V1 cabinet's radial processors; its table
    points into the built-in responses, which outlive it. */
std::unique_ptr<RadialIR3DCabinetProcessor::IRHandler> makeBuiltInCabinetHandler();

} // namespace Norvex
