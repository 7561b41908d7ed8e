/*
 * Constructs the adapter, which owns a heap-allocated fuzz model, and the processor around it,
 * both sized by the model's own parameter count.
 */
#include "dsp/pedals/WayHugeSwollenPickleMKII.h"

namespace Norvex
{
WayHugeSwollenPickleMKII::WayHugeSwollenPickleMKII()
    : AudioProcessorLite<double> (numParameters), model (std::make_unique<NorvexLib::WayHugeSwollenPickleMKII>())
{
}

WayHugeSwollenPickleMKII_PSAP::WayHugeSwollenPickleMKII_PSAP()
    : ProgrammableSpecializedAudioProcessor<double> (String ("Swollen Pickle"), WayHugeSwollenPickleMKII::numParameters,
                                                     1, 1)
{
}
} // namespace Norvex
