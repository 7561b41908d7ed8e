#pragma once

#include "framework/core/PointersArray.h"
#include "framework/processor/ProgrammableProcessor.h"

namespace Norvex
{

/** Slots of the amplifier core's board of light stomps, in signal order. */
enum LightStompSlot
{
    OD808StompSlot = 0,
    BBPreampStompSlot,
    DS1StompSlot,
    Fortin33StompSlot,
    PrecisionDriveStompSlot,
    HM2StompSlot,
    FuzzStompSlot,
    MXR6BandsStompSlot,
    NumLightStompSlots
};

/** Builds every available light stomp at its defaults and puts it in its slot (an entry that
    held another stomp deletes it); the fuzz slot stays as it is. */
void installLightStomps (OwnedPointersArray<ProgrammableSpecializedAudioProcessor<double>>& stomps);

} // namespace Norvex
