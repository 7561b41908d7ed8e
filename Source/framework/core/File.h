#pragma once

#include "framework/core/AbstractComparator.h"
#include "framework/core/Array.h"
#include "framework/core/Result.h"
#include "framework/core/Singleton.h"
#include "framework/core/String.h"

#include <cstdint>

namespace Norvex
{
// An absolute path (separator "/") with the few file-system operations the framework needs. Path
// texts may start with a path variable ("${documents}/...") or "~"; both are resolved when the
// File is made. An empty path is the "no file" value of failed look-ups.
class File
{
public:
    // Special locations, by number; each has the path variable shown (8 has none).
    enum SpecialLocation : std::uint32_t
    {
        userHomeDirectory = 0,              // ${home}
        userDocumentsDirectory = 1,         // ${documents}
        userDesktopDirectory = 2,           // ${desktop}
        userMusicDirectory = 3,             // ${music}
        userMoviesDirectory = 4,            // ${videos}
        userPicturesDirectory = 5,          // ${pictures}
        userApplicationDataDirectory = 6,   // ${user_application_data}
        commonApplicationDataDirectory = 7, // ${common_application_data}
        commonDocumentsDirectory = 8,       // (no variable)
        globalApplicationsDirectory = 9,    // ${programs}
        tempDirectory = 10,                 // ${temp}
        currentExecutableFile = 11,         // ${current_executable_file}
        currentApplicationFile = 12,        // ${current_application_file}
        currentWorkingDirectory = 13,       // ${current_working_directory}
        invokedExecutableFile = 14,         // ${invoked_executable_file}
        hostApplicationPath = 15,           // ${host_application_path}
        numSpecialLocations = 16
    };

    // The null File (no path text).
    File() = default;
    // The path text with its leading path variable expanded, then made absolute.
    File (const String& path);
    File (const char* path);

    const String& getFullPathName() const noexcept { return path; }
    bool isNull() const noexcept { return path.isNull(); }
    bool isEmpty() const noexcept { return path.isEmpty(); }

    // Same path text (byte for byte).
    bool operator== (const File& other) const noexcept { return path == other.path; }

    static String expandPathVariables (const String& text);
    static String resolvePath (const String& text);
    static File getSpecialLocation (std::int64_t location);

    // Points a special location somewhere else (an empty text restores the default). Locations
    // 0 to 9 take a path text that is resolved like any other; used to keep tests and portable
    // installations away from the user's real folders.
    static void setSpecialLocationOverride (std::int64_t location, const String& pathText);
    // The root of system-wide data (location 7). Default: $NORVEX_COMMON_DATA_DIR, else a folder
    // under the user's data folder, so that no administrator rights are needed.
    static void setCommonApplicationDataFolder (const String& pathText);

    // The File of a name inside this folder. Names that would leave the folder ("..", ".", text
    // holding "/", "~" names, absolute paths) give the empty File, and so does any name below the
    // empty File; see checkChildName.
    File getChildFile (const String& name) const;
    // Success when the name stays inside its folder, else a failed Result saying why.
    static Result checkChildName (const String& name);

    File getParentDirectory() const;
    String getFileName (bool withExtension) const;
    String getFileExtension (bool withDot) const;
    String addTrailingSeparator() const;
    bool endsWithSeparator() const;

    bool exists() const;
    bool isDirectory() const;
    bool existsAsFile() const;
    // A regular file (links followed): not a folder, pipe, socket or device, which would block
    // or never end when read.
    bool isRegularFile() const;
    // Size in bytes of the file, 0 when it cannot be read.
    std::int64_t getSize() const;

    Result createDirectory() const;
    Result create() const;

    // Replaces the whole content of the file: the bytes go to a temporary file in the same folder,
    // which is forced to disk and then renamed over the file, so an interrupted save leaves either
    // the old or the new content, never a truncated file. Missing parent folders are created. The
    // temporaries of earlier saves of this file that a killed process left go first
    // (removeLeftoverReplacements).
    // Failure: "Error writing file: " followed by the path (the old file is left unchanged).
    Result replaceWithText (const String& text) const; // line feeds written as the streams do
    Result replaceWithData (const void* data, std::int64_t size) const;

    // Removes the temporaries that replacements of this file left beside it when their process
    // was killed (".<name>.XXXXXX"), if they are at least `minimumAgeSeconds` old: a younger one
    // may belong to a save that another process is making. Returns how many went.
    int removeLeftoverReplacements (int minimumAgeSeconds = 60) const;

    // The separator "/" (a fresh String each call) and the shared one built at load time.
    static String separatorString();
    static const String& separator();

    class CaseInsensitiveTypeAndNameComparator : public AbstractComparator<File>,
                                                 public Singleton<CaseInsensitiveTypeAndNameComparator>
    {
    public:
        int compare (const File& a, const File& b) const override;
        bool equals (const File& a, const File& b) const override;
    };

    class CaseInsensitiveTypeAndNameWithoutExtensionComparator
        : public AbstractComparator<File>,
          public Singleton<CaseInsensitiveTypeAndNameWithoutExtensionComparator>
    {
    public:
        int compare (const File& a, const File& b) const override;
        bool equals (const File& a, const File& b) const override;
    };

    // Hook for tests: when set, the rename step of replaceWith... calls it instead of rename(2).
    using RenameFunction = int (*) (const char* from, const char* to);
    static void setRenameFunctionForTesting (RenameFunction function);

private:
    struct ResolvedTag
    {
    };
    File (const String& resolvedPath, ResolvedTag) : path (resolvedPath) {}

    // The home folder of a user account ("" when there is no such account).
    static String homeOfAccount (const String& accountName);
    // The process's working directory ("" when it cannot be read).
    static String currentWorkingDirectoryText();
    // The path text of a special location before it is made into a File.
    static String specialLocationText (std::int64_t location);

    // The folder joined with a relative text, "./" and "../" steps applied (no name check).
    File joinRelative (const String& relative) const;

    String path;
};

// Lists the entries of a folder (or of a file's folder) in the order the system gives them,
// "." and ".." included; no filtering, no recursion.
class DirectoryIterator : private Uncopyable
{
public:
    explicit DirectoryIterator (const File& folderOrFile);
    ~DirectoryIterator();

    // The next entry, or the null File when there is none.
    File next();

private:
    void readNext();

    File folder;
    void* stream = nullptr; // DIR*
    bool pending = false;
    String pendingPath;
};
} // namespace Norvex
