#include "dsp/amps/stomps/LightStompBoard.h"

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

void installLightStomps (OwnedPointersArray<ProgrammableSpecializedAudioProcessor<double>>& stomps)
{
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
