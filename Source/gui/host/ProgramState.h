#pragma once

#include "framework/core/Result.h"
#include "framework/core/String.h"
#include "framework/core/Variant.h"

#include <cstdint>

namespace Norvex
{
class Program;
class ProgramBank;
namespace juce_ext
{
class AudioApplication;
}
} // namespace Norvex

// What the views read and write of the playing program and of the session: the program's and the
// session's metadata by key, the current program and bank, and the count of changes a refresh
// follows. A view of the host adapter, cheap to make for each use. Message thread.
class ProgramState
{
public:
    explicit ProgramState (Norvex::juce_ext::AudioApplication& application);

    // The current program's stored value of key (void when it has none); a set goes into the undo history.
    const Norvex::Variant& getProgramMetadata (const Norvex::String& key);
    Norvex::Result setProgramMetadata (const Norvex::String& key, const Norvex::Variant& value);
    // Why the program would refuse value under key; ok when it takes it.
    Norvex::Result validateProgramMetadata (const Norvex::String& key, const Norvex::Variant& value);
    // The session's value of key, saved with the instance but not with a program.
    const Norvex::Variant& getSessionMetadata (const Norvex::String& key);
    Norvex::Result setSessionMetadata (const Norvex::String& key, const Norvex::Variant& value);

    // The program that plays and its bank (null where there is none), the bank's index.
    Norvex::Program* getCurrentProgramObject();
    Norvex::ProgramBank* getCurrentBank();
    int getCurrentBankIndex() const;
    // The bank a new program goes into.
    int getPreferredBankIndex();
    // Grows with every change to programs, banks or metadata.
    uint64_t getChangeCount() const noexcept;

private:
    Norvex::juce_ext::AudioApplication& application;
};
