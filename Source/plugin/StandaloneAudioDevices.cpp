/*
 * Works on the device manager's own list of back-ends and leaves the current device alone until
 * JACK has shown an output to connect to. Success is judged by the device that is open at the end,
 * not by the switch having been requested.
 */
#include "plugin/StandaloneAudioDevices.h"

namespace StandaloneAudioDevices
{
namespace
{
juce::AudioIODeviceType* jackType (juce::AudioDeviceManager& devices)
{
    for (auto* type : devices.getAvailableDeviceTypes())
        if (type->getTypeName() == jackTypeName)
            return type;
    return nullptr;
}
} // namespace

bool preferJackOnFirstStart (juce::AudioDeviceManager& devices, bool hasSavedSettings)
{
    if (hasSavedSettings)
        return false;
    auto* jack = jackType (devices);
    if (jack == nullptr)
        return false;
    if (devices.getCurrentDeviceTypeObject() == jack && devices.getCurrentAudioDevice() != nullptr)
        return true;
    // The JACK back-end lists the server's clients only while a server runs (it never starts one).
    jack->scanForDevices();
    // The names are valid only after the scan above. False asks for outputs.
    if (jack->getDeviceNames (false).isEmpty())
        return false;
    devices.setCurrentAudioDeviceType (jackTypeName, true);
    // The switch returns no result, so an open device is the only sign that it worked.
    return devices.getCurrentAudioDevice() != nullptr;
}

juce::String missingDeviceSentence (const juce::AudioDeviceManager& devices)
{
    if (devices.getCurrentAudioDevice() != nullptr)
        return {};
    return "No audio device could be opened: start your audio server (JACK or PipeWire) or connect an "
           "interface, then choose it under Options > Audio/MIDI Settings.";
}
} // namespace StandaloneAudioDevices
