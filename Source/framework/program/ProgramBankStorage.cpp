#include "framework/program/ProgramBankStorage.h"

#include "framework/core/Array.h"
#include "framework/core/FileInputStream.h"
#include "framework/core/JSON.h"
#include "framework/core/Log.h"
#include "framework/core/MemoryInputStream.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Norvex
{

const String userBankNameForDefault ("User Presets 1");
const String userPresetNameForDefault ("User Preset 1");

namespace
{
const char* const defaultName = "Default";
constexpr int readChunkSize = 65536;

// A null text shows as "<null>" in the log lines.
String printable (const String& text)
{
    return text.isNull() ? String ("<null>") : text;
}

// The given extension decides whether the file's extension is compared with its dot or without.
bool hasExtension (const File& file, const String& extension)
{
    return file.getFileExtension (extension.startsWithChar ('.')).equals (extension);
}

// An entry of a folder listing: its File, its whole name and whether it is a folder.
struct Listed
{
    File file;
    String name;
    bool isFolder;
    // The name lower-cased, for the sort: byte for byte these compare as
    // String::compareIgnoreCase compares the names, without decoding both at every comparison.
    std::string sortKey;
};

// The entries of a folder without "." and "..", read through one open folder that stays open as
// long as the listing: its files can be opened relative to it, without the system walking the
// whole path again for each one. The listing of a path that is not a folder would be its
// parent's, so such a path lists nothing.
class FolderListing : private Uncopyable
{
public:
    FolderListing (const File& folder, bool sorted)
    {
        if (folder.isEmpty())
            return;
        stream = ::opendir (folder.getFullPathName().toUTF8());
        if (stream == nullptr)
            return;
        const String prefix = folder.addTrailingSeparator();
        const int descriptor = ::dirfd (stream);
        while (const dirent* entry = ::readdir (stream))
        {
            const String name (entry->d_name, std::strlen (entry->d_name));
            if (name == "." || name == "..")
                continue;
            // The kind comes with the listing where the file system gives it; a link or an
            // unknown kind is looked up (following links, as File::isDirectory does).
            bool isFolder = false;
            if (sorted)
            {
                if (entry->d_type == DT_DIR)
                    isFolder = true;
                else if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK)
                {
                    struct stat info
                    {
                    };
                    isFolder = ::fstatat (descriptor, entry->d_name, &info, 0) == 0 && S_ISDIR (info.st_mode);
                }
            }
            entries.push_back ({ File (prefix.concatenate (name)), name, isFolder,
                                 sorted ? String::toLowerCase (name.toUTF8()).toStdString() : std::string() });
        }
        // Folders first, then by name ignoring case, as File::CaseInsensitiveTypeAndNameComparator
        // orders them; each entry's kind is known before the sort, not looked up at every
        // comparison (a folder of 100,000 presets would cost millions of look-ups).
        if (sorted)
            std::stable_sort (entries.begin(), entries.end(),
                              [] (const Listed& a, const Listed& b)
                              {
                                  if (a.isFolder != b.isFolder)
                                      return a.isFolder;
                                  return a.sortKey < b.sortKey;
                              });
    }

    ~FolderListing()
    {
        if (stream != nullptr)
            ::closedir (stream);
    }

    const std::vector<Listed>& getEntries() const { return entries; }

    // The open folder, for opening its entries by name; -1 when it could not be opened.
    int getDescriptor() const { return stream != nullptr ? ::dirfd (stream) : -1; }

private:
    DIR* stream = nullptr;
    std::vector<Listed> entries;
};

Array<File> listFolder (const File& folder, bool sorted)
{
    Array<File> files;
    const FolderListing listing (folder, sorted);
    for (const auto& entry : listing.getEntries())
        files.add (entry.file);
    return files;
}

// The child of folder named name, or the empty File when the name would not stay inside it.
File childInside (const File& folder, const String& name)
{
    if (name.isEmpty() || File::checkChildName (name).failed())
        return File();
    const File child = folder.getChildFile (name);
    if (child.isEmpty() || ! child.getParentDirectory().getFullPathName().equals (folder.getFullPathName()))
        return File();
    return child;
}

// White space as the C library's wide-character class sees it in a UTF-8 locale.
bool isWhiteSpace (uint32_t c)
{
    return c == 0x20 || (c >= 0x09 && c <= 0x0D) || c == 0x1680 || (c >= 0x2000 && c <= 0x2006)
           || (c >= 0x2008 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x205F || c == 0x3000;
}

bool isRejectedInFileNames (uint32_t c)
{
    return c < 0x80 && c != 0 && std::strchr ("\"#@,;:<>*^|?\\/", static_cast<int> (c)) != nullptr;
}
} // namespace

//==============================================================================
Result PlainProgramFileDecoder::decode (const HeapBlock<unsigned char>& stored, HeapBlock<unsigned char>& text) const
{
    text.allocate (stored.getCapacity());
    if (text.getCapacity() != stored.getCapacity())
        return Result::fail ("Out of memory");
    if (stored.getCapacity() > 0)
        std::memcpy (text.getData(), stored.getData(), static_cast<size_t> (stored.getCapacity()));
    return Result::ok();
}

//==============================================================================
ProgramBankStorage::ProgramBankStorage (const ApplicationDescriptor* applicationToUse,
                                        const ProgramFileDecoder& decoderToUse, ProgramReadHandler* handler)
    : application (applicationToUse), decoder (decoderToUse), readHandler (handler)
{
}

// The whole file, decoded, as UTF-8 text; false when it cannot be read or decoded.
bool ProgramBankStorage::readTextFile (const File& file, String& text, int folderDescriptor) const
{
    // One open and one look at what was opened: a library of 100,000 presets is read file by
    // file, so every system call per file counts (a file of a listed folder is opened by its name
    // in that folder, without walking its whole path). A pipe or device under a program's name
    // would block the load for good at its opening (non-blocking here) or its reading, so it is
    // skipped with a note; a folder or nothing at all is skipped silently.
    constexpr int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    const int descriptor = folderDescriptor >= 0 ? ::openat (folderDescriptor, file.getFileName (true).toUTF8(), flags)
                                                 : ::open (file.getFullPathName().toUTF8(), flags);
    if (descriptor < 0)
        return false;
    struct stat info
    {
    };
    if (::fstat (descriptor, &info) != 0 || ! S_ISREG (info.st_mode))
    {
        if (! S_ISDIR (info.st_mode))
            writeLogLine (String ("Skipped '") + printable (file.getFileName (true)) + "': not a regular file");
        ::close (descriptor);
        return false;
    }
    HeapBlock<unsigned char> stored;
    std::int64_t size = 0;
    bool failed = false;
    for (;;)
    {
        // The size the file had, and one byte more to see its end (a file may still grow).
        const std::int64_t wanted = std::max<std::int64_t> (size + 1, static_cast<std::int64_t> (info.st_size) + 1);
        const std::int64_t chunk = std::min<std::int64_t> (wanted - size, readChunkSize);
        stored.resize (size + chunk, size);
        const auto got = ::read (descriptor, stored.getData() + size, static_cast<size_t> (chunk));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
        {
            failed = got < 0;
            break;
        }
        size += got;
        // Less than was asked for once the size it had is in: its end, without a second read to
        // see it (a short read before that size, as some file systems give, reads on).
        if (got < chunk && size >= static_cast<std::int64_t> (info.st_size))
            break;
    }
    ::close (descriptor);
    if (failed)
        return false;
    stored.resize (size, size);
    HeapBlock<unsigned char> decodedBytes;
    if (decoder.decode (stored, decodedBytes).failed())
        return false;
    MemoryInputStream decoded (decodedBytes);
    text = decoded.readRemainingText();
    return true;
}

// The bank of a bank file whose extension matches; null for another extension, or a file that
// cannot be read, decoded, parsed or interpreted.
std::unique_ptr<ProgramBank> ProgramBankStorage::readBankFile (const File& file, const String& extension,
                                                               const Program& templateProgram) const
{
    if (! hasExtension (file, extension))
        return nullptr;
    String text;
    Variant json;
    if (! readTextFile (file, text) || JSON::parse (text, json).failed())
        return nullptr;
    auto bank = std::make_unique<ProgramBank> (defaultName, templateProgram, application);
    if (bank->fromVariant (json, readHandler).failed())
        return nullptr;
    return bank;
}

ProgramBankStorage::LoadedBanks ProgramBankStorage::readBankFiles (const File& folder, const String& extension,
                                                                   const String& defaultBankName,
                                                                   const Program& templateProgram) const
{
    LoadedBanks loaded;
    if (folder.isEmpty() || ! folder.isDirectory())
        return loaded;
    loaded.currentBankName = defaultBankName;

    const Array<File> entries = listFolder (folder, true);
    for (const File& entry : entries)
    {
        const auto bank = readBankFile (entry, extension, templateProgram);
        if (bank == nullptr)
            continue;
        bank->sortPrograms();
        loaded.banks.push_back (*bank);
    }
    return loaded;
}

ProgramBankStorage::LoadedBanks ProgramBankStorage::readBankFolders (const File& root, const String& extension,
                                                                     const String& defaultBankName,
                                                                     const Program& templateProgram) const
{
    LoadedBanks loaded;
    if (root.isEmpty() || ! root.isDirectory())
        return loaded;
    loaded.currentBankName = defaultBankName;

    const Array<File> folders = listFolder (root, true);
    // The banks are made in place: a bank is copied program by program.
    loaded.banks.reserve (static_cast<size_t> (folders.size()));
    // Every program is read onto a copy of this one, which shares its parameters' name index.
    Program readTemplate (templateProgram);
    readTemplate.getParameterIndex (String());
    // The programs share the template's parameters until one changes its own: a program file that
    // sets few values costs little more than its name and metadata.
    readTemplate.shareParameters (templateProgram.freezeParameters());
    readTemplate.shareMetadata (templateProgram.freezeMetadata());
    for (const File& folder : folders)
    {
        const String folderName = folder.getFileName (true);
        if (! folder.isDirectory() || folderName.startsWithChar ('.'))
            continue;

        // The bank takes the folder's whole name, the name its programs are saved under.
        ProgramBank& bank = loaded.banks.emplace_back (folderName, templateProgram, application);
        ProgramBank::ProgramAdder adder (bank);

        const FolderListing listing (folder, true);
        for (const Listed& entry : listing.getEntries())
        {
            const File& file = entry.file;
            if (! hasExtension (file, extension))
                continue;

            String text;
            if (! readTextFile (file, text, listing.getDescriptor()))
                continue;
            auto read = std::make_unique<Program> (readTemplate);
            Program& program = *read;
            if (program.fromJsonText (text, readHandler).failed())
                continue;

            const String fileName = file.getFileName (false);
            if (! program.getName().equals (fileName))
            {
                writeLogLine (String ("Loaded program file '") + printable (fileName) + "' with mismatched name '"
                              + printable (program.getName()) + "'. Correcting... ");
                program.setName (fileName); // refused while the program is read-only
            }
            if (! program.getBank().equals (folderName))
            {
                writeLogLine (String ("Loaded program file from folder '") + printable (folderName)
                              + "' with mismatched bank name '" + printable (program.getBank()) + "'. Correcting... ");
                program.setBank (folderName);
            }
            adder.addOrReplace (std::move (read));
        }
        bank.sortPrograms();
    }
    return loaded;
}

void ProgramBankStorage::addLoadedBanks (ProgramBankAggregator& list, const LoadedBanks& loaded,
                                         const Program& templateProgram) const
{
    addLoadedBanks (list, LoadedBanks (loaded), templateProgram);
}

void ProgramBankStorage::addLoadedBanks (ProgramBankAggregator& list, LoadedBanks&& loaded,
                                         const Program& templateProgram) const
{
    for (ProgramBank& bank : loaded.banks)
        list.addOrReplaceBank (std::move (bank), false);

    const int wanted = loaded.currentBankName.isEmpty() ? -1 : list.indexOfBank (loaded.currentBankName);
    if (wanted >= 0)
        list.setDefaultBankIndex (wanted);
    else
        list.addOrReplaceBank (ProgramBank (defaultName, templateProgram, application), true);
}

bool ProgramBankStorage::convertBankFiles (const File& folder, const String& bankExtension, const File& targetRoot,
                                           const String& programExtension, const Program& templateProgram) const
{
    if (folder.isEmpty() || ! folder.isDirectory())
        return true;

    // The directory's own order: converting writes files, so no order is needed between banks.
    const Array<File> entries = listFolder (folder, false);
    for (const File& entry : entries)
    {
        const auto read = readBankFile (entry, bankExtension, templateProgram);
        if (read == nullptr)
            continue;
        const ProgramBank& bank = *read;

        // Names come from the files' content: a name that would leave the target root (or is
        // empty once cleaned) skips its bank or program instead of writing elsewhere.
        const String folderName = storageName (bank.getName(), userBankNameForDefault);
        const File bankFolder = childInside (targetRoot, folderName);
        if (bankFolder.isEmpty())
        {
            writeLogLine (String ("Skipped bank '") + printable (bank.getName())
                          + "': its name gives no legal folder name.");
            continue;
        }
        bankFolder.createDirectory(); // a failure shows when the first program is written

        for (int i = 0; i < bank.getNumPrograms(); ++i)
        {
            Program program (bank.getProgram (i));
            const String fileName = storageName (program.getName(), userPresetNameForDefault);
            const File programFile =
                childInside (bankFolder, fileName.isEmpty() ? fileName : fileName + "." + programExtension);
            if (fileName.isEmpty() || programFile.isEmpty())
            {
                writeLogLine (String ("Skipped program '") + printable (program.getName()) + "' of bank '"
                              + printable (bank.getName()) + "': its name gives no legal file name.");
                continue;
            }

            program.setBank (folderName);
            program.setName (fileName); // refused while the program is read-only

            Variant object;
            program.toVariant (object);
            const String& path = programFile.getFullPathName();
            if (programFile.replaceWithText (JSON::write (object)).failed())
            {
                writeLogLine (String ("Error creating program file '") + path + "' - quitting process.");
                return false;
            }
            writeLogLine (String ("Created program file: ") + path);
        }
    }
    return true;
}

String ProgramBankStorage::storageName (const String& name, const String& replacement)
{
    if (name.equals (String (defaultName)))
        return replacement;

    uint32_t* const decoded = decodeUtf8 (name.toUTF8());
    std::vector<uint32_t> codePoints;
    for (const uint32_t* c = decoded; *c != 0; ++c)
        codePoints.push_back (*c);
    std::free (decoded);

    // Trimmed of white space at both ends.
    const auto first = std::find_if_not (codePoints.begin(), codePoints.end(), isWhiteSpace);
    const auto last = std::find_if_not (codePoints.rbegin(), std::make_reverse_iterator (first), isWhiteSpace).base();
    std::vector<uint32_t> legal;
    std::copy_if (first, last, std::back_inserter (legal), [] (uint32_t c) { return ! isRejectedInFileNames (c); });

    // At most 128 characters; an extension within the last 12 characters is kept.
    constexpr int64_t maximumLength = 128;
    const auto length = static_cast<int64_t> (legal.size());
    if (length > maximumLength)
    {
        const auto dot = std::find (legal.rbegin(), legal.rend(), static_cast<uint32_t> ('.'));
        const int64_t lastDot = dot == legal.rend() ? -1 : static_cast<int64_t> (legal.rend() - dot) - 1;
        std::vector<uint32_t> shortened;
        if (lastDot > std::max<int64_t> (0, length - 12))
        {
            shortened.assign (legal.begin(), legal.begin() + (maximumLength - (length - lastDot)));
            shortened.insert (shortened.end(), legal.begin() + lastDot, legal.end());
        }
        else
        {
            shortened.assign (legal.begin(), legal.begin() + maximumLength);
        }
        legal.swap (shortened);
    }

    // Without leading dots: no hidden files.
    const auto visible = std::find_if (legal.begin(), legal.end(), [] (uint32_t c) { return c != '.'; });
    std::vector<uint32_t> result (visible, legal.end());
    result.push_back (0);
    char* const bytes = encodeUtf8 (result.data());
    const String text (bytes);
    std::free (bytes);
    return text;
}

} // namespace Norvex
