#pragma once

#include "dsp/cabinets/Azimut4CabinetHandler.h"
#include "framework/core/Result.h"
#include "framework/core/ZipFile.h"

namespace Norvex
{

/** A cabinet read from a cabinet pack: its response files, the grid over them and its status. */
class CorvaneCabinetV2 : public Azimut4CabinetHandler
{
public:
    CorvaneCabinetV2() { status = Result (true, 0, "Not initialized"); }
};

/** Reads a cabinet pack ("Config.json", one WAV per grid point named "P..."; optional "Filter.wav")
    into the cabinet. The pack is outside input: counts, rate, names and every response are checked
    before use, and every grid point must receive a response. Returns the cabinet's status, which a
    successful read leaves as it was; a failure keeps what was loaded so far. */
Result loadCabinetV2Pack (CorvaneCabinetV2& cabinet, ZipFile& archive);

/** A two-character decimal field of a response name, read like a text stream reads an integer
    (leading spaces, a sign, digits up to the first other character); 0 when none is read. */
int readTwoDigitNumber (const char* twoCharacters);

} // namespace Norvex
