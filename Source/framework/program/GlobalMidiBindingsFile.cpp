/*
 * Builds the path from the user's documents folder and hands back one shared object by reference.
 */
#include "framework/program/GlobalMidiBindingsFile.h"

namespace Norvex
{
const File& getGlobalMidiBindingsFile()
{
    static const File file (File::getSpecialLocation (File::userDocumentsDirectory).getFullPathName() + "/Tolvaris/"
                            + "Corvane" + "/GlobalMidiBindings." + "cvmb");
    return file;
}
} // namespace Norvex
