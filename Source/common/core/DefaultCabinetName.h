#pragma once

// The installed cabinet a new setting plays in both cabinet slots behind an amplifier trace, as plain
// text: the JUCE-free pack template declares it for pack presets, the cabinet generator writes a
// cabinet of that name, and the product's shared constant defaultInternalCabinetName
// (common/HeaderConstants.h) is made from it, so the name is typed once.
inline constexpr char defaultInternalCabinetNameText[] = "4x12 Cali V30 - Dyn 57";
