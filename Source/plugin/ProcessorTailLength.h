#pragma once

#include <functional>

// How long the plug-in's output takes to fall below -90 dBFS once its input stops, worked out from
// the settings alone: the guitar chain's own ring (cabinets, amplifier filters, modulation), then
// the delay's repeats, the reverb and the space reverb, which run one after another. Each is a
// bound taken with a margin over what the blocks play; the total never exceeds maximumSeconds.
// Cheap and allocation-free, for the message thread (a host asks for it whenever it likes).
namespace ProcessorTailLength
{
constexpr double maximumSeconds = 60.0;

// `hostValue` gives a flat parameter's normalised value by its index.
double secondsFor (const std::function<float (int)>& hostValue);
} // namespace ProcessorTailLength
