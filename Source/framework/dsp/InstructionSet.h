#pragma once

#include <cstdint>

namespace Norvex
{
// Which vector instruction set a DSP template instance is written for. Value 1 is the two-lane
// double (SSE2-class) form every x86-64 and ARM64 machine offers; it is the one the system uses.
enum class InstructionSet : int32_t
{
    Scalar = 0,
    TwoLaneVector = 1
};
} // namespace Norvex
