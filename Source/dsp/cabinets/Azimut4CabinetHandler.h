#pragma once

#include "dsp/cabinets/RadialIRCabinetProcessors.h"
#include "framework/core/AudioFile.h"
#include "framework/core/PointersArray.h"
#include "framework/core/Result.h"

#include <memory>

namespace Norvex
{

/**
    One cabinet of the second-generation cabinets: the loaded impulse-response files, the grid
    description that points into their samples and the cabinet's status. Handlers are never owned
    by the processors that play them: a cabinet object lives as long as any processor may use it.
*/
class Azimut4CabinetHandler
{
public:
    Azimut4CabinetHandler() : files (16) {}
    virtual ~Azimut4CabinetHandler();

    Azimut4CabinetHandler (const Azimut4CabinetHandler&) = delete;
    Azimut4CabinetHandler& operator= (const Azimut4CabinetHandler&) = delete;

    OwnedPointersArray<AudioFile, ObjectAllocator> files;
    std::unique_ptr<RadialIR4DCabinetProcessor::IRHandler> handler;
    Result status { Result::ok() };
};

/**
    The built-in cabinet that changes nothing: every grid entry is a 64-sample unit impulse at
    44.1 kHz, with no filter, no distance delay and 0 dB at every position. Built on first use
    (thread-safe) and kept until the program ends.
*/
const Azimut4CabinetHandler& getTransparentCabinet();

} // namespace Norvex
