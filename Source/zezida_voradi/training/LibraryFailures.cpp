/*
 * Turns a failed check's place and condition into a std::runtime_error carrying one message line.
 */
#include "zezida_voradi/training/LibraryFailures.h"

#include <stdexcept>
#include <string>

void throwLibraryFailure (const char* file, int line, const char* condition)
{
    throw std::runtime_error (std::string ("GGML_ASSERT: ") + file + ":" + std::to_string (line) + ": " + condition);
}
