#pragma once

#include <juce_core/juce_core.h>

// Everything the account session is built from. The defaults are the product's: its build
// settings for addresses and signing texts, its credentials file and this machine's fingerprint.
// Tests fill their own.
struct AccountSettings
{
    juce::String authenticateUrl;
    juce::String verifyUrl;
    juce::File credentialsFile;
    juce::String machineFingerprint;
    int connectionTimeoutMs = 10000;
    juce::String serviceConstant;
    juce::String requestTag;
    juce::String requestSuffix;
    juce::String replySuffix;
    juce::String keySeed;

    static AccountSettings product();
};

// The text that identifies this machine to the account service: the SHA-256 hex digest of the
// system's machine id (of the computer name where there is none), so the id itself is not sent.
juce::String defaultMachineFingerprint();
