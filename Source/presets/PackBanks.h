#pragma once

#include "framework/core/Result.h"
#include "framework/core/String.h"
#include "framework/program/ProgramBank.h"

// The profile packs' banks as a registered pack's reference reaches them: where the pack stands by
// name, its bank (read on the calling thread when it waits) and a new load. The profile pack manager
// implements it.
class PackBanks
{
public:
    virtual ~PackBanks() = default;

    // The first position whose pack has exactly this name, -1 when there is none.
    virtual int findPack (const Norvex::String& name) const = 0;
    virtual const Norvex::ProgramBank& getPackProgramBank (int position) = 0;
    virtual Norvex::Result loadPack (int position) = 0;
};
