// The special locations of File on Linux. The folders a macOS user would find in ~/Library,
// /Library and /Users/Shared map onto the XDG base folders, and every location can be pointed
// elsewhere (environment variables or setSpecialLocationOverride), so tests and portable set-ups
// never touch the real home folder and nothing needs administrator rights.

#include "framework/core/File.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <pwd.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace Norvex
{
namespace
{
// Guards the overrides array, which setSpecialLocationOverride may change while other threads look
// locations up.
std::mutex overridesLock;
String overrides[File::numSpecialLocations];

// Returns a copy made under the lock, so the caller's text stays valid if the override changes
// later. The index must lie inside the array, since it is not checked here.
String overrideFor (std::int64_t location)
{
    std::lock_guard<std::mutex> guard (overridesLock);
    return overrides[location];
}

// A non-empty environment variable, with a leading "$HOME" (as user-dirs.dirs writes it) turned
// into "~".
String environmentPath (const char* name)
{
    const char* value = std::getenv (name);
    if (value == nullptr || *value == 0)
        return String();
    // Only the first five characters are replaced: "$HOME/Music" becomes "~/Music", which is left
    // for File to expand.
    std::string text (value);
    if (text.rfind ("$HOME", 0) == 0)
        text.replace (0, 5, 1, '~');
    return String (text.data(), text.size());
}

String firstOf (const String& preferred, const char* fallback)
{
    return preferred.isEmpty() ? String (fallback) : preferred;
}

String environmentOr (const char* name, const String& fallback)
{
    const String value = environmentPath (name);
    return value.isEmpty() ? fallback : value;
}

// Looks up the home folder by the process's user id when current is true, else by account name.
// Gives an empty text when no entry is found.
String passwordEntryHome (bool current, const std::string& accountName)
{
    long size = ::sysconf (_SC_GETPW_R_SIZE_MAX);
    // sysconf may give -1 when there is no fixed limit, hence the starting size of 16384.
    std::vector<char> buffer (static_cast<size_t> (size > 0 ? size : 16384));
    passwd entry {};
    passwd* found = nullptr;
    for (;;)
    {
        const int error = current ? ::getpwuid_r (::getuid(), &entry, buffer.data(), buffer.size(), &found)
                                  : ::getpwnam_r (accountName.c_str(), &entry, buffer.data(), buffer.size(), &found);
        // ERANGE means the entry's strings did not fit. The buffer doubles and the lookup is
        // repeated until it reaches 1 MiB: from 16384 that is at most six doublings.
        if (error == ERANGE && buffer.size() < (1u << 20))
        {
            buffer.resize (buffer.size() * 2);
            continue;
        }
        break;
    }
    if (found == nullptr || found->pw_dir == nullptr)
        return String();
    // pw_dir points into the local buffer, so the text has to be copied out before returning.
    return String (found->pw_dir, std::strlen (found->pw_dir));
}

String homeFolderText()
{
    // $HOME first (as NSHomeDirectory honours it), then the account database. A home text that is
    // not absolute is ignored: it could never be resolved without asking for the home folder.
    if (const char* home = std::getenv ("HOME"); home != nullptr && home[0] == '/')
        return String (home, std::strlen (home));
    return passwordEntryHome (true, std::string());
}

String userDataText()
{
    return firstOf (environmentPath ("XDG_DATA_HOME"), "~/.local/share");
}

// Does nothing when called; its address lies inside this binary, which lets dladdr tell which
// loaded image holds the code.
void locationMarker() {}

// The file that holds the framework's own code, computed once.
const String& loadedImagePath()
{
    // A function-local static is initialised once even when several threads arrive together, so
    // dladdr runs a single time.
    static const String image = []
    {
        Dl_info info {};
        if (::dladdr (reinterpret_cast<void*> (&locationMarker), &info) != 0 && info.dli_fname != nullptr)
            return String (info.dli_fname, std::strlen (info.dli_fname));
        return String();
    }();
    return image;
}
} // namespace

String File::homeOfAccount (const String& accountName)
{
    return passwordEntryHome (false, std::string (accountName.toUTF8(), accountName.getSizeInBytes()));
}

String File::currentWorkingDirectoryText()
{
    std::vector<char> buffer (1024);
    // ERANGE means the path is longer than the buffer, which grows from 1024 to 4096 and then by
    // 1024 at a time. Other errors, such as a working folder that was deleted, give an empty text.
    while (::getcwd (buffer.data(), buffer.size()) == nullptr)
    {
        if (errno != ERANGE)
            return emptyString;
        buffer.assign (buffer.size() < 4096 ? 4096 : buffer.size() + 1024, 0);
    }
    return String (buffer.data(), std::strlen (buffer.data()));
}

void File::setSpecialLocationOverride (std::int64_t location, const String& pathText)
{
    if (location < 0 || location >= numSpecialLocations)
        return;
    std::lock_guard<std::mutex> guard (overridesLock);
    // An empty text removes the override, because lookups treat an empty entry as not set.
    overrides[location] = pathText;
}

void File::setCommonApplicationDataFolder (const String& pathText)
{
    setSpecialLocationOverride (commonApplicationDataDirectory, pathText);
}

// Gives the unresolved text of a location, which may still start with "~". An override wins over
// the environment variable, and that wins over the built-in default.
String File::specialLocationText (std::int64_t location)
{
    if (const String chosen = overrideFor (location); ! chosen.isEmpty())
        return chosen;
    switch (location)
    {
        case userHomeDirectory: return homeFolderText();
        case userDocumentsDirectory: return firstOf (environmentPath ("XDG_DOCUMENTS_DIR"), "~/Documents");
        case userDesktopDirectory: return firstOf (environmentPath ("XDG_DESKTOP_DIR"), "~/Desktop");
        case userMusicDirectory: return firstOf (environmentPath ("XDG_MUSIC_DIR"), "~/Music");
        case userMoviesDirectory: return firstOf (environmentPath ("XDG_VIDEOS_DIR"), "~/Videos");
        case userPicturesDirectory: return firstOf (environmentPath ("XDG_PICTURES_DIR"), "~/Pictures");
        case userApplicationDataDirectory: return userDataText();
        case commonApplicationDataDirectory:
            // With no variable set this gives "~/.local/share/norvex-common", a folder the user
            // can write to.
            return environmentOr ("NORVEX_COMMON_DATA_DIR", userDataText() + "/norvex-common");
        case commonDocumentsDirectory:
            return environmentOr ("NORVEX_SHARED_DATA_DIR", userDataText() + "/norvex-shared");
        case globalApplicationsDirectory: return String ("/usr/bin");
        default: return String();
    }
}

File File::getSpecialLocation (std::int64_t location)
{
    if (location < 0 || location >= numSpecialLocations)
        return File (emptyString, ResolvedTag {});

    // Relies on the order of the enum: the values up to globalApplicationsDirectory are plain
    // texts handled by specialLocationText, and the later ones are computed below. A new location
    // must be placed on the matching side.
    if (location <= globalApplicationsDirectory)
    {
        const String text = specialLocationText (location);
        if (text.isEmpty())
            return File (emptyString, ResolvedTag {});
        if (location == userHomeDirectory)
        {
            // Resolved without "~" expansion (that would ask for the home folder again).
            const std::string raw (text.toUTF8(), text.getSizeInBytes());
            // An override or the account database can supply a text that does not start with a
            // slash, for example "~/alt", so the check is needed here although homeFolderText
            // tests $HOME.
            if (raw[0] != '/')
                return File (emptyString, ResolvedTag {});
            return File (text);
        }
        return File (text);
    }

    // The text locations had their override applied in specialLocationText; this covers the
    // computed ones.
    if (const String chosen = overrideFor (location); ! chosen.isEmpty())
        return File (chosen);

    switch (location)
    {
        case tempDirectory:
        {
            // The folder is named after the executable file, so an override of
            // currentExecutableFile changes it too. Asking for this location also creates the
            // folder.
            const String cacheRoot = firstOf (environmentPath ("XDG_CACHE_HOME"), "~/.cache");
            const File cache (cacheRoot + "/" + getSpecialLocation (currentExecutableFile).getFileName (false));
            cache.createDirectory();
            return cache;
        }
        case currentExecutableFile:
        // dladdr may report a relative path, so it is joined onto the working folder. When this
        // code sits in a shared library, the result is that library and not the program that
        // loaded it; hostApplicationPath gives the program.
        case invokedExecutableFile: return File (currentWorkingDirectoryText()).joinRelative (loadedImagePath());
        case currentApplicationFile:
        {
            // Inside a bundle the result is the bundle itself: for
            // "/opt/Tool.app/Contents/MacOS/Tool" the folder ends with "Contents/MacOS", and two
            // steps up lead to "/opt/Tool.app". Elsewhere it is the folder that holds the binary.
            const File folder = getSpecialLocation (currentExecutableFile).getParentDirectory();
            if (folder.getFullPathName().endsWith (String ("Contents/MacOS")))
                return folder.getParentDirectory().getParentDirectory();
            return folder;
        }
        case currentWorkingDirectory: return File (currentWorkingDirectoryText());
        case hostApplicationPath:
        {
            std::vector<char> buffer (8192, 0);
            // The link names the running program's executable. readlink adds no terminating zero,
            // so the String is built from the returned length.
            const ssize_t length = ::readlink ("/proc/self/exe", buffer.data(), buffer.size() - 1);
            if (length <= 0)
                return File (emptyString, ResolvedTag {});
            return File (String (buffer.data(), static_cast<size_t> (length)));
        }
        default: return File (emptyString, ResolvedTag {});
    }
}
} // namespace Norvex
