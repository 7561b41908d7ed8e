#pragma once

#include "framework/core/File.h"
#include "framework/core/HeapBlock.h"
#include "framework/core/Result.h"
#include "framework/core/String.h"
#include "framework/program/ApplicationDescriptor.h"
#include "framework/program/Program.h"
#include "framework/program/ProgramBank.h"
#include "framework/program/ProgramBankAggregator.h"

#include <memory>
#include <vector>

namespace Norvex
{

// The names that take the place of "Default" when a bank or a program enters the user's banks.
extern const String userBankNameForDefault;   // "User Presets 1"
extern const String userPresetNameForDefault; // "User Preset 1"

// Turns the stored bytes of a program or bank file into the bytes of its UTF-8 JSON text. Plain
// files pass unchanged; folders whose files are enciphered come with a decoder that deciphers them.
class ProgramFileDecoder
{
public:
    virtual ~ProgramFileDecoder() = default;
    // A failure skips the file, as an unreadable one.
    virtual Result decode (const HeapBlock<unsigned char>& stored, HeapBlock<unsigned char>& text) const = 0;
};

// The decoder of plain JSON files: the bytes as they are.
class PlainProgramFileDecoder : public ProgramFileDecoder
{
public:
    Result decode (const HeapBlock<unsigned char>& stored, HeapBlock<unsigned char>& text) const override;
};

// Program banks kept on disk: one JSON file per bank, or one folder per bank holding one JSON file
// per program, and the conversion of bank files into bank folders. It only reads and writes files:
// the banks it reads are handed back, and their owner adds them to its bank list (the host adapter
// does so while it holds off the audio thread). Runs on the caller's thread and takes no lock.
class ProgramBankStorage
{
public:
    // What a loader read: the banks in the order they enter a bank list, and the bank that
    // becomes current then.
    struct LoadedBanks
    {
        std::vector<ProgramBank> banks;
        // Empty when no bank of the wanted name is to be looked for: a fresh bank "Default"
        // becomes current.
        String currentBankName;
    };

    // The descriptor is given to every bank read; the decoder and the handler must outlive the storage.
    ProgramBankStorage (const ApplicationDescriptor* application, const ProgramFileDecoder& decoder,
                        ProgramReadHandler* readHandler);

    // One bank per file of `folder` whose extension matches, in name order, its programs sorted by
    // name. An extension starting with '.' is compared with the file's extension and its dot.
    LoadedBanks readBankFiles (const File& folder, const String& extension, const String& defaultBankName,
                               const Program& templateProgram) const;

    // One bank per sub-folder of `root` (not those whose name starts with '.'), named by the folder,
    // holding the programs of its files whose extension matches, sorted by name. A program whose
    // name or bank differs from its file's or folder's name takes those, with one log line each.
    LoadedBanks readBankFolders (const File& root, const String& extension, const String& defaultBankName,
                                 const Program& templateProgram) const;

    // Adds what a loader read to a bank list (a bank named like one already there, ignoring case,
    // replaces it), then makes the wanted bank current; without it, a bank "Default" made from the
    // template is added and becomes current.
    void addLoadedBanks (ProgramBankAggregator& list, const LoadedBanks& loaded, const Program& templateProgram) const;
    // The same, moving the banks' programs into the list rather than copying them.
    void addLoadedBanks (ProgramBankAggregator& list, LoadedBanks&& loaded, const Program& templateProgram) const;

    // Writes every program of the bank files of `folder` as a program file of one folder per bank
    // under targetRoot ("Default" becomes "User Presets 1" and "User Preset 1"); the bank files stay.
    // False at the first program file that cannot be written.
    bool convertBankFiles (const File& folder, const String& bankExtension, const File& targetRoot,
                           const String& programExtension, const Program& templateProgram) const;

    // A file or folder name made from a bank or program name: "Default" (exactly) becomes
    // replacement; any other name is trimmed of white space, loses the characters file systems
    // reject (" # @ , ; : < > * ^ | ? \ /) and its leading dots, and is cut to 128 characters
    // (keeping a short extension).
    static String storageName (const String& name, const String& replacement);

private:
    // folderDescriptor: the open folder the file is listed in, or -1 to open it by its whole path.
    bool readTextFile (const File& file, String& text, int folderDescriptor = -1) const;
    std::unique_ptr<ProgramBank> readBankFile (const File& file, const String& extension,
                                               const Program& templateProgram) const;

    const ApplicationDescriptor* application;
    const ProgramFileDecoder& decoder;
    ProgramReadHandler* readHandler;
};

} // namespace Norvex
