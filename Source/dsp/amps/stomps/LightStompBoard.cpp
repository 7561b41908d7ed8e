/*
 * Fills the stomp board with one pedal per slot and checks at compile time that each pedal's
 * parameter list agrees with the control map. A slot constant is both a position in the pedal
 * array and an index into stompSlotLists, so pedal, assertion and map entry of a slot have to
 * change together.
 */
#include "dsp/amps/stomps/LightStompBoard.h"

#include "common/core/ControlMap.h"
#include "dsp/pedals/BossDS1Lite.h"
#include "dsp/pedals/BossHM2Lite.h"
#include "dsp/pedals/Fortin33.h"
#include "dsp/pedals/HorizonDevicesPrecisionDriveLite.h"
#include "dsp/pedals/MXRM109.h"
#include "dsp/pedals/MaxonOD808Lite.h"
#include "dsp/pedals/WayHugeSwollenPickleMKII.h"
#include "dsp/pedals/XoticBBPreampLite.h"

namespace Norvex
{

// The control map names each slot's parameters by the list of the pedal this board puts in it.
static_assert (ControlMap::stompSlotLists[OD808StompSlot] == ControlMap::enumList<MaxonOD808Lite::Parameters>);
// Pedals and checks follow the slot constant when the enum is reordered; the lists in the map go
// by position and have to be moved along by hand.
static_assert (ControlMap::stompSlotLists[BBPreampStompSlot] == ControlMap::enumList<XoticBBPreampLite::Parameters>);
static_assert (ControlMap::stompSlotLists[DS1StompSlot] == ControlMap::enumList<BossDS1Lite::Parameters>);
static_assert (ControlMap::stompSlotLists[Fortin33StompSlot] == ControlMap::enumList<Fortin33::Parameters>);
static_assert (ControlMap::stompSlotLists[PrecisionDriveStompSlot]
               == ControlMap::enumList<HorizonDevicesPrecisionDriveLite::Parameters>);
static_assert (ControlMap::stompSlotLists[HM2StompSlot] == ControlMap::enumList<BossHM2Lite::Parameters>);
static_assert (ControlMap::stompSlotLists[FuzzStompSlot]
               == ControlMap::enumList<NorvexLib::WayHugeSwollenPickleMKII::Parameters>);
static_assert (ControlMap::stompSlotLists[MXR6BandsStompSlot] == ControlMap::enumList<MXRM109::Parameters>);
// Catches a slot added to the enum without a list in the map: slots 0 to 7 need eight lists.
static_assert (std::size (ControlMap::stompSlotLists) == NumLightStompSlots);

void installLightStomps (OwnedPointersArray<ProgrammableSpecializedAudioProcessor<double>>& stomps)
{
    // The array owns the pedals created here, so this function deletes none. Each call writes all
    // eight slots, the fuzz slot included.
    stomps.set (OD808StompSlot, new MaxonOD808Lite());
    stomps.set (BBPreampStompSlot, new XoticBBPreampLite());
    stomps.set (DS1StompSlot, new BossDS1Lite());
    stomps.set (Fortin33StompSlot, new Fortin33());
    stomps.set (PrecisionDriveStompSlot, new HorizonDevicesPrecisionDriveLite());
    stomps.set (HM2StompSlot, new BossHM2Lite());
    stomps.set (FuzzStompSlot, new WayHugeSwollenPickleMKII_PSAP());
    stomps.set (MXR6BandsStompSlot, new MXRM109());
}

} // namespace Norvex
