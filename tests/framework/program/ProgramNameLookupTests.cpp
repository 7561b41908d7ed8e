// Banks and programs are found by name ignoring case, once per bank or program of the list: the
// lookups must not allocate, however many there are.
#include "framework/program/ProgramBank.h"
#include "framework/program/ProgramBankAggregator.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <string>

using namespace Norvex;

TEST (ProgramNameLookup, BankAndProgramLookupsAllocateNothing)
{
    ApplicationDescriptor application (true);
    const Program templateProgram ("Default", 3, String());
    ProgramBankAggregator banks (&application);
    for (int b = 0; b < 20; ++b)
    {
        ProgramBank bank (String (("Bank \xC3\x84" + std::to_string (b)).c_str()), templateProgram, &application);
        for (int p = 0; p < 50; ++p)
            bank.addOrReplaceProgram (
                Program (String (("Preset \xC3\x96" + std::to_string (p)).c_str()), templateProgram), false);
        banks.addOrReplaceBank (bank, false);
    }
    const String wantedBank ("bank \xC3\xA4"
                             "19");
    const String wantedProgram ("PRESET \xC3\x96"
                                "49");
    const String missing ("no such name");

    int bankIndex = -2, programIndex = -2, missingIndex = -2;
    const int allocations = corvane::test::AllocationCounter::countOnThisThread (
        [&]
        {
            bankIndex = banks.indexOfBank (wantedBank);
            programIndex = banks.getBank (bankIndex).indexOfProgram (wantedProgram);
            missingIndex = banks.getBank (0).indexOfProgram (missing);
        });

    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (bankIndex, 19);
    EXPECT_EQ (banks.getBank (19).getProgram (programIndex).getName().toStdString(), "Preset \xC3\x96"
                                                                                     "49");
    EXPECT_EQ (missingIndex, -1);
}
