#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

// The standalone application's choice of audio device on its first start, and the sentence it shows
// when it found none. Message thread only (the device manager is the message thread's).
namespace StandaloneAudioDevices
{
// The name of JUCE's JACK back-end among the device manager's types.
inline constexpr const char* jackTypeName = "JACK";

// On a machine where a JACK server runs (JACK itself, or PipeWire through its JACK interface), a
// first start with no saved audio settings plays as a JACK client, at the server's rate and block
// size, rather than on ALSA beside it. Saved settings are the user's choice and are left alone.
// Returns whether it plays through JACK now.
bool preferJackOnFirstStart (juce::AudioDeviceManager& devices, bool hasSavedSettings);

// Empty while an output device is open; otherwise the one sentence the window shows.
juce::String missingDeviceSentence (const juce::AudioDeviceManager& devices);
} // namespace StandaloneAudioDevices
