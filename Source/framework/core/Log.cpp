/*
 * Prints the line as UTF-8 to standard output, flushing after it.
 */
#include "framework/core/Log.h"

#include <iostream>

namespace Norvex
{

void writeLogLine (const String& line)
{
    std::cout << line.toUTF8() << std::endl;
}

} // namespace Norvex
