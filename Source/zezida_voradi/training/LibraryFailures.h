#pragma once

// Failed checks of the tensor library as exceptions: the library's assertion handler is per thread, and
// the trainer installs this one on the threads that set up and train, so a failed check ends the set-up
// or the epoch with a std::runtime_error ("GGML_ASSERT: file:line: condition") instead of the process.

#include "tensor/ggml.h"

[[noreturn]] void throwLibraryFailure (const char* file, int line, const char* condition);

// Installs throwLibraryFailure on this thread while alive.
class LibraryFailuresThrow
{
public:
    LibraryFailuresThrow() : previous (ggml_set_assert_handler (throwLibraryFailure)) {}
    ~LibraryFailuresThrow() { ggml_set_assert_handler (previous); }
    LibraryFailuresThrow (const LibraryFailuresThrow&) = delete;
    LibraryFailuresThrow& operator= (const LibraryFailuresThrow&) = delete;

private:
    ggml_assert_handler_t previous;
};
