/*
 * Turns path texts into resolved paths and answers questions about them with POSIX calls at the
 * moment of asking, so no file state is cached. The public constructors expand a leading variable
 * and then resolve the text, while results cut from an already resolved path skip both steps
 * through ResolvedTag. Name and parent look-ups work on the text alone and rely on resolving
 * having removed trailing separators. The comparators share two templates that differ only in
 * whether the extension counts, and DirectoryIterator reads one entry ahead of its caller.
 */
#include "framework/core/File.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace Norvex
{
namespace
{
std::string toStd (const String& text)
{
    return std::string (text.toUTF8(), text.getSizeInBytes());
}

String fromStd (const std::string& text)
{
    return String (text.data(), text.size());
}

// Searching backwards from position 0 can match only at the start, so the rest of the text is not
// scanned.
bool startsWith (const std::string& text, const char* prefix)
{
    return text.rfind (prefix, 0) == 0;
}

} // namespace

// Expansion must come first: an unexpanded "${home}/x" starts with neither "/" nor "~" and would
// be resolved as a relative path.
File::File (const String& pathText) : path (resolvePath (expandPathVariables (pathText))) {}

File::File (const char* pathText) : File (pathText != nullptr ? String (pathText) : String()) {}

String File::separatorString()
{
    return String ("/");
}

const String& File::separator()
{
    static const String shared = separatorString();
    return shared;
}

String File::expandPathVariables (const String& text)
{
    // The index is the location number, so the order must follow SpecialLocation; the null entry
    // keeps the place of location 8, which has no variable.
    static const char* const variables[numSpecialLocations] = {
        "${home}",
        "${documents}",
        "${desktop}",
        "${music}",
        "${videos}",
        "${pictures}",
        "${user_application_data}",
        "${common_application_data}",
        nullptr,
        "${programs}",
        "${temp}",
        "${current_executable_file}",
        "${current_application_file}",
        "${current_working_directory}",
        "${invoked_executable_file}",
        "${host_application_path}",
    };

    const std::string whole = toStd (text);
    if (! startsWith (whole, "${"))
        return text;
    const auto close = whole.find ('}');
    if (close == std::string::npos)
        return text;
    // For "${music}/a.wav" the brace is at 7, the variable is the first 8 bytes, location becomes
    // 3 and "/a.wav" is appended to that folder's path.
    const std::string variable = whole.substr (0, close + 1);
    std::int64_t location = -1;
    for (int i = 0; i < static_cast<int> (numSpecialLocations) && location < 0; ++i)
        if (variables[i] != nullptr && variable == variables[i])
            location = i;
    return fromStd (toStd (getSpecialLocation (location).getFullPathName()) + whole.substr (close + 1));
}

String File::resolvePath (const String& text)
{
    if (text.isEmpty())
        return emptyString;
    std::string result = toStd (text);
    if (result[0] == '~')
    {
        // "~" and "~/x" mean the current user's home. In "~guest/x" the slash is at 6, so the 5
        // bytes after the tilde name the account and "/x" is kept for its home folder.
        const auto slash = result.find ('/');
        if (result.size() == 1 || slash == 1)
            result = toStd (getSpecialLocation (userHomeDirectory).getFullPathName()) + result.substr (1);
        else
        {
            const std::string name = result.substr (1, slash == std::string::npos ? std::string::npos : slash - 1);
            const std::string home = toStd (homeOfAccount (fromStd (name)));
            // An unknown account leaves the text as given, so the path still starts with "~".
            if (home.empty())
                return text;
            result = home + (slash == std::string::npos ? std::string() : result.substr (slash));
        }
    }
    else if (result[0] != '/')
    {
        const File workingDirectory (currentWorkingDirectoryText());
        result = toStd (workingDirectory.joinRelative (text).getFullPathName());
    }
    // The root keeps its only "/". Elsewhere a trailing one would make getFileName return an empty
    // name and getParentDirectory return the same folder.
    while (result.size() > 1 && result.back() == '/')
        result.pop_back();
    return fromStd (result);
}

File File::joinRelative (const String& relative) const
{
    const std::string rel = toStd (relative);
    // An absolute or "~" text stands by itself and this folder is ignored.
    if (! rel.empty() && (rel[0] == '/' || rel[0] == '~'))
        return File (relative);
    std::string folder = toStd (path);
    std::string rest = rel;
    // Only leading steps are applied; "a/../b" keeps its inner step. From "/a/b", "../../c" cuts
    // the folder to "/a", then to an empty text, and gives "/c". Further ".." steps find no slash
    // to cut, so the path cannot climb above the root. A name such as ".config" matches neither
    // step and ends the loop.
    while (! rest.empty() && rest[0] == '.')
    {
        if (startsWith (rest, "./"))
            rest.erase (0, 2);
        else if (startsWith (rest, "../") || rest == "..")
        {
            const auto slash = folder.rfind ('/');
            if (slash != std::string::npos)
                folder.erase (slash);
            rest.erase (0, rest.size() < 3 ? rest.size() : 3);
        }
        else
            break;
    }
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return File (fromStd (folder + rest));
}

// These checks mirror what joinRelative would interpret: a leading "~" or "/" would replace the
// folder and ".." would climb out of it. Names that merely begin with dots, such as "..x", pass.
Result File::checkChildName (const String& name)
{
    const std::string text = toStd (name);
    if (text.empty())
        return Result::fail (String ("Invalid file name: the name is empty"));
    if (text == "." || text == "..")
        return Result::fail (String ("Invalid file name: ") + name);
    if (text.find ('/') != std::string::npos)
        return Result::fail (String ("Invalid file name (contains a path separator): ") + name);
    if (text[0] == '~')
        return Result::fail (String ("Invalid file name (starts with ~): ") + name);
    return Result::ok();
}

File File::getChildFile (const String& name) const
{
    // The child of "no file" is no file (it must not become a path below the root).
    if (path.isEmpty() || checkChildName (name).failed())
        return File (emptyString, ResolvedTag {});
    // The joined text begins with this folder, so a child named "${home}" is taken literally and
    // not expanded.
    return joinRelative (name);
}

File File::getParentDirectory() const
{
    const std::string text = toStd (path);
    const auto slash = text.rfind ('/');
    // A path without a slash is its own parent, as is the root; createDirectory uses this to end
    // its recursion.
    if (slash == std::string::npos)
        return *this;
    if (slash == 0)
        return File (separator(), ResolvedTag {});
    return File (fromStd (text.substr (0, slash)), ResolvedTag {});
}

String File::getFileName (bool withExtension) const
{
    if (path.isNull())
        return String ("<null>");
    if (path.isEmpty())
        return emptyString;
    const std::string text = toStd (path);
    const auto slash = text.rfind ('/');
    const size_t start = slash == std::string::npos ? 0 : slash + 1;
    size_t end = text.size();
    if (! withExtension)
    {
        // The dot must lie after the first character of the name, so ".profile" stays whole,
        // "a.tar.gz" becomes "a.tar" and a dot in a folder name is ignored.
        const auto dot = text.rfind ('.');
        if (dot != std::string::npos && dot > start)
            end = dot;
    }
    return fromStd (text.substr (start, end - start));
}

String File::getFileExtension (bool withDot) const
{
    const std::string text = toStd (path);
    const auto dot = text.rfind ('.');
    const auto slash = text.rfind ('/');
    // A dot before the last slash belongs to a folder: "/v1.2/readme" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return emptyString;
    return fromStd (text.substr (withDot ? dot : dot + 1));
}

String File::addTrailingSeparator() const
{
    return endsWithSeparator() ? path : path + "/";
}

bool File::endsWithSeparator() const
{
    const auto size = path.getSizeInBytes();
    return size > 0 && path.toUTF8()[size - 1] == '/';
}

bool File::exists() const
{
    // Links are followed, so a link whose target is gone does not exist here.
    return ! path.isEmpty() && ::access (path.toUTF8(), F_OK) == 0;
}

bool File::isDirectory() const
{
    struct stat info
    {
    };
    return ! path.isEmpty() && ::stat (path.toUTF8(), &info) == 0 && S_ISDIR (info.st_mode);
}

bool File::existsAsFile() const
{
    // Pipes, sockets and devices count too; isRegularFile is the narrower test.
    return exists() && ! isDirectory();
}

bool File::isRegularFile() const
{
    struct stat info
    {
    };
    return ! path.isEmpty() && ::stat (path.toUTF8(), &info) == 0 && S_ISREG (info.st_mode);
}

std::int64_t File::getSize() const
{
    struct stat info
    {
    };
    if (path.isEmpty() || ::stat (path.toUTF8(), &info) != 0)
        return 0;
    return static_cast<std::int64_t> (info.st_size);
}

// Makes missing parents first by calling itself upwards until it meets an existing folder. A path
// that is its own parent and is no folder, such as the empty one, fails instead of recursing for
// ever. A parent's failure is passed on unchanged, and an existing folder counts as success.
Result File::createDirectory() const
{
    if (isDirectory())
        return Result (true, 0, String ("Directory already exists"));
    const File parent = getParentDirectory();
    if (parent.path == path)
        return Result::fail (String ("Cannot create parent directory"));
    const Result parentResult = parent.createDirectory();
    if (parentResult.failed())
        return parentResult;
    std::string text = toStd (path);
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    if (::mkdir (text.c_str(), 0777) != 0)
    {
        // Another thread or process made the same folder first: it exists, which is what was asked.
        if (errno == EEXIST && isDirectory())
            return Result (true, 0, String ("Directory already exists"));
        return Result::fromErrno (-1);
    }
    return Result::ok();
}

int File::removeLeftoverReplacements (int minimumAgeSeconds) const
{
    const std::string name = toStd (getFileName (true));
    const std::string folder = toStd (getParentDirectory().getFullPathName());
    if (name.empty())
        return 0;
    const std::string prefix = "." + name + ".";
    constexpr size_t randomLength = 6; // the XXXXXX of mkstemp

    DIR* listing = ::opendir (folder.c_str());
    if (listing == nullptr)
        return 0;
    const auto oldest = std::time (nullptr) - minimumAgeSeconds;
    int removed = 0;
    while (const dirent* entry = ::readdir (listing))
    {
        const std::string entryName = entry->d_name;
        // For "preset.xml" the prefix has 12 bytes, so only entries of exactly 18 bytes qualify;
        // ".preset.xml.bak" is left alone.
        if (entryName.size() != prefix.size() + randomLength || entryName.compare (0, prefix.size(), prefix) != 0)
            continue;
        const std::string leftover = folder + "/" + entryName;
        struct stat info
        {
        };
        // The order matters: unlink runs only after the type and age tests pass. lstat looks at
        // the entry itself, so a symbolic link is not regular and stays. Only successful removals
        // are counted.
        if (::lstat (leftover.c_str(), &info) == 0 && S_ISREG (info.st_mode) && info.st_mtime <= oldest
            && ::unlink (leftover.c_str()) == 0)
            ++removed;
    }
    ::closedir (listing);
    return removed;
}

namespace
{
// Folders sort before existing files. Otherwise only the last path component is compared, so equal
// names in different folders give 0; a path that does not exist is ordered by name alone.
template <bool withExtension>
int compareFiles (const File& a, const File& b)
{
    const bool aIsDirectory = a.isDirectory();
    const bool bIsDirectory = b.isDirectory();
    if (a.exists() && ! aIsDirectory && bIsDirectory)
        return 1;
    if (b.exists() && ! bIsDirectory && aIsDirectory)
        return -1;
    const String nameA = a.getFileName (withExtension);
    return String::compareIgnoreCase (nameA.toUTF8(), b.getFileName (withExtension));
}

// Keeps to the same rule as compareFiles: an existing file and a folder are never equal, even with
// the same name.
template <bool withExtension>
bool equalFiles (const File& a, const File& b)
{
    const bool aIsDirectory = a.isDirectory();
    const bool bIsDirectory = b.isDirectory();
    if ((a.exists() && ! aIsDirectory && bIsDirectory) || (b.exists() && ! bIsDirectory && aIsDirectory))
        return false;
    return a.getFileName (withExtension).equalsIgnoreCase (b.getFileName (withExtension));
}
} // namespace

int File::CaseInsensitiveTypeAndNameComparator::compare (const File& a, const File& b) const
{
    return compareFiles<true> (a, b);
}

bool File::CaseInsensitiveTypeAndNameComparator::equals (const File& a, const File& b) const
{
    return equalFiles<true> (a, b);
}

int File::CaseInsensitiveTypeAndNameWithoutExtensionComparator::compare (const File& a, const File& b) const
{
    return compareFiles<false> (a, b);
}

bool File::CaseInsensitiveTypeAndNameWithoutExtensionComparator::equals (const File& a, const File& b) const
{
    return equalFiles<false> (a, b);
}

// Anything that is not a folder, even a path that does not exist, selects its parent. If opendir
// fails, stream stays null and the first next() already returns the null File.
DirectoryIterator::DirectoryIterator (const File& folderOrFile)
    : folder (folderOrFile.isDirectory() ? folderOrFile : folderOrFile.getParentDirectory())
{
    if (! folder.isEmpty())
        stream = ::opendir (folder.addTrailingSeparator().toUTF8());
    readNext();
}

DirectoryIterator::~DirectoryIterator()
{
    if (stream != nullptr)
        ::closedir (static_cast<DIR*> (stream));
}

// Clearing pending first means that the end of the listing, or a missing stream, leaves next()
// with nothing to give.
void DirectoryIterator::readNext()
{
    pending = false;
    if (stream == nullptr)
        return;
    if (const dirent* entry = ::readdir (static_cast<DIR*> (stream)))
    {
        pendingPath = folder.addTrailingSeparator().concatenate (String (entry->d_name, std::strlen (entry->d_name)));
        pending = true;
    }
}

File DirectoryIterator::next()
{
    if (! pending)
        return File();
    // The result must be built before readNext, which overwrites pendingPath with the following
    // entry.
    File result (pendingPath);
    readNext();
    return result;
}
} // namespace Norvex
