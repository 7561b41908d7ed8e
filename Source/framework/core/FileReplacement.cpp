#include "framework/core/File.h"
#include "framework/core/FileOutputStream.h"

#include <atomic>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// File's writing members: creating an empty file and replacing a file's contents atomically, both
// through the buffered output stream, whose header builds on File's.
namespace Norvex
{
namespace
{
std::atomic<File::RenameFunction> renameFunction { nullptr };

String errorWritingFile (const String& path)
{
    return String ("Error writing file: ") + path;
}

// Flushes a folder's entry list to disk so that a rename inside it survives a power loss.
void syncFolder (const std::string& folder)
{
    const int descriptor = ::open (folder.empty() ? "/" : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0)
    {
        ::fsync (descriptor);
        ::close (descriptor);
    }
}

// Writes the content to a new temporary file beside the target, forces it to disk and renames it
// over the target. `writeContent` writes into the stream and tells whether every write succeeded.
template <typename Writer>
Result replaceAtomically (const File& target, Writer&& writeContent)
{
    const String& path = target.getFullPathName();
    if (path.isEmpty() || target.isDirectory())
        return Result::fail (errorWritingFile (path));

    // Write through a symbolic link to the file it names, so the link itself is kept.
    std::string destination = path.toStdString();
    struct stat linkInfo
    {
    };
    if (::lstat (destination.c_str(), &linkInfo) == 0 && S_ISLNK (linkInfo.st_mode))
        if (char* real = ::realpath (destination.c_str(), nullptr))
        {
            destination = real;
            std::free (real);
        }

    const File finalFile { String (destination) };
    const File folder = finalFile.getParentDirectory();
    if (folder.createDirectory().failed())
        return Result::fail (errorWritingFile (path));

    struct stat oldInfo
    {
    };
    const bool hadFile = ::stat (destination.c_str(), &oldInfo) == 0;

    // A temporary that a killed save of this file left behind goes with this save.
    finalFile.removeLeftoverReplacements();

    std::string temporary =
        folder.addTrailingSeparator().toStdString() + "." + finalFile.getFileName (true).toStdString() + ".XXXXXX";
    const int created = ::mkstemp (temporary.data());
    if (created < 0)
        return Result::fail (errorWritingFile (path));
    ::fchmod (created, hadFile ? (oldInfo.st_mode & 07777) : 0644);
    ::close (created);

    bool written = false;
    {
        FileOutputStream stream (File (String (temporary)), 16384);
        written = stream.getStatus().wasOk() && writeContent (stream);
        stream.flush();
        stream.close();
        written = written && stream.getStatus().wasOk();
    }

    const auto rename = renameFunction.load();
    if (! written
        || (rename != nullptr ? rename (temporary.c_str(), destination.c_str())
                              : ::rename (temporary.c_str(), destination.c_str()))
               != 0)
    {
        ::unlink (temporary.c_str());
        return Result::fail (errorWritingFile (path));
    }
    syncFolder (folder.getFullPathName().toStdString());
    return Result::ok();
}
} // namespace

Result File::create() const
{
    if (exists())
        return Result (true, 0, String ("File already exists"));
    const File parent = getParentDirectory();
    if (parent.path == path)
        return Result::fail (String ("Cannot create parent directory"));
    const Result parentResult = parent.createDirectory();
    if (parentResult.failed())
        return parentResult;
    FileOutputStream stream (*this, 8);
    return stream.getStatus();
}

Result File::replaceWithText (const String& text) const
{
    return replaceAtomically (*this, [&text] (FileOutputStream& stream) { return stream.writeString (text); });
}

Result File::replaceWithData (const void* data, std::int64_t size) const
{
    return replaceAtomically (*this, [data, size] (FileOutputStream& stream)
                              { return size <= 0 || stream.write (data, size); });
}

void File::setRenameFunctionForTesting (RenameFunction function)
{
    renameFunction.store (function);
}
} // namespace Norvex
