// Bank storage of the host adapter: the file work is ProgramBankStorage's; only adding the banks
// read to the bank list holds off the audio thread, never the file work. Message thread.

#include "framework/juce_ext/AudioApplication.h"
#include "framework/program/ProgramBankStorage.h"

#include <utility>

namespace Norvex::juce_ext
{

namespace
{
const PlainProgramFileDecoder plainFiles;
} // namespace

void AudioApplication::loadBankFiles (const File& folder, const String& extension, const String& defaultBankName,
                                      const Program& templateProgram)
{
    const ProgramBankStorage storage (getApplicationDescriptor(), plainFiles, getProgramReadHandler());
    auto loaded = storage.readBankFiles (folder, extension, defaultBankName, templateProgram);
    ScopedProgramChange change (*this);
    storage.addLoadedBanks (getProgramBanks(), std::move (loaded), templateProgram);
}

void AudioApplication::loadBankFolders (const File& root, const String& extension, const String& defaultBankName,
                                        const Program& templateProgram)
{
    loadBankFolders (root, extension, defaultBankName, templateProgram, plainFiles);
}

void AudioApplication::loadBankFolders (const File& root, const String& extension, const String& defaultBankName,
                                        const Program& templateProgram, const ProgramFileDecoder& decoder)
{
    const ProgramBankStorage storage (getApplicationDescriptor(), decoder, getProgramReadHandler());
    auto loaded = storage.readBankFolders (root, extension, defaultBankName, templateProgram);
    ScopedProgramChange change (*this);
    storage.addLoadedBanks (getProgramBanks(), std::move (loaded), templateProgram);
}

bool AudioApplication::convertBankFiles (const File& folder, const String& bankExtension, const File& targetRoot,
                                         const String& programExtension, const Program& templateProgram)
{
    const ProgramBankStorage storage (getApplicationDescriptor(), plainFiles, getProgramReadHandler());
    return storage.convertBankFiles (folder, bankExtension, targetRoot, programExtension, templateProgram);
}

} // namespace Norvex::juce_ext
