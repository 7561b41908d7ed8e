/*
 * Hands web links, files and folders to the desktop's own opener program. The entry points check
 * their input, build the command as a list of arguments and pass it to start, which runs it
 * through a replaced starter if one is set, else through startProgram. Started programs are
 * remembered until they end: in a list on Windows, elsewhere by a thread that collects their exit
 * status. A successful result means that the opener was started, not that it showed anything.
 */
#include "common/desktop/DesktopOpener.h"

#include "framework/core/Log.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#if JUCE_WINDOWS
#include <memory>
#else
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#if JUCE_MAC
#include <crt_externs.h>
#else
extern char** environ;
#endif
#endif

namespace DesktopOpener
{
namespace
{
// An empty starter means startProgram is used. The object is shared without a lock, so set it
// before other threads open anything.
ProgramStarter& replacedStarter()
{
    static ProgramStarter current;
    return current;
}

void logLine (const juce::String& line)
{
    Norvex::writeLogLine (Norvex::String (line.toStdString()));
}

bool isControlOrSpace (juce::juce_wchar c)
{
    return c <= ' ' || c == 0x7f || (c >= 0x80 && c < 0xa0) || juce::CharacterFunctions::isWhitespace (c);
}

// A host name's characters: letters and digits of any script, '-', '.', '_', or an IPv6 address in
// brackets. Anything else means the text does not parse as a web address.
bool isHostName (const juce::String& host)
{
    // Only the characters between the brackets are checked, not the form of the address; the
    // length test refuses "[]".
    if (host.startsWithChar ('['))
        return host.endsWithChar (']') && host.length() > 2
               && host.substring (1, host.length() - 1).containsOnly ("0123456789abcdefABCDEF:.");
    for (auto p = host.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (! (juce::CharacterFunctions::isLetterOrDigit (c) || c == '-' || c == '.' || c == '_' || c >= 0xa0))
            return false;
    }
    return host.isNotEmpty();
}

// What the file browser shows for a file: a folder itself, else the nearest existing folder above it.
juce::File folderToShow (const juce::File& file)
{
    if (file.isDirectory())
        return file;
    // Climbs until a folder exists. The root is its own parent, which ends the loop even when the
    // root is missing, so the caller still has to check the result.
    auto folder = file.getParentDirectory();
    while (! folder.isDirectory() && folder != folder.getParentDirectory())
        folder = folder.getParentDirectory();
    return folder;
}

juce::Result start (const juce::StringArray& command, const juce::String& what)
{
    const bool started = replacedStarter() ? replacedStarter() (command) : startProgram (command);
    if (started)
        return juce::Result::ok();
    const auto message = "Could not open " + what + ": the program " + command[0] + " could not be started.";
    logLine (message);
    return juce::Result::fail (message);
}

#if JUCE_WINDOWS
// Windows keeps no zombie processes; started programs are only held until they end.
std::vector<std::unique_ptr<juce::ChildProcess>>& runningChildren()
{
    static std::vector<std::unique_ptr<juce::ChildProcess>> running;
    return running;
}
#else
char** environment()
{
#if JUCE_MAC
    return *_NSGetEnviron();
#else
    return environ;
#endif
}

// Reaps the programs the starter started: a thread that looks every 100 ms whether they have ended,
// runs only while some are left, and never takes children it did not start.
class ProgramReaper : private juce::Thread
{
public:
    ProgramReaper() : juce::Thread ("Desktop opener reaper") {}
    // Its loop sees the exit request within one look; it is waited for, never killed.
    ~ProgramReaper() override { stopThread (-1); }

    void watch (pid_t child)
    {
        // The decision is made under the lock, but the start happens after it is released: the old
        // watcher may need the mutex to finish, and waiting for it while holding the mutex would
        // deadlock. The wait is needed because startThread does nothing while the old thread still
        // runs.
        bool mustStart = false;
        {
            const std::scoped_lock lock (mutex);
            children.push_back (child);
            mustStart = ! watching;
            watching = true;
        }
        if (mustStart)
        {
            // A previous watcher that found nothing left is ending, or has ended, on its own.
            waitForThreadToExit (-1);
            startThread();
        }
    }

    bool waitUntilAllEnded (int timeoutMs)
    {
        std::unique_lock lock (mutex);
        // True at once when nothing is being watched; a program added during the wait prolongs it,
        // up to the timeout.
        return allEnded.wait_for (lock, std::chrono::milliseconds (timeoutMs), [this] { return children.empty(); });
    }

private:
    void run() override
    {
        for (;;)
        {
            {
                const std::scoped_lock lock (mutex);
                children.erase (std::remove_if (children.begin(), children.end(),
                                                [] (pid_t child)
                                                {
                                                    int status = 0;
                                                    // 0 means still running. The child's id means it has
                                                    // ended and is now reaped, and -1 that there is
                                                    // nothing to wait for, so both drop the entry.
                                                    return waitpid (child, &status, WNOHANG) != 0;
                                                }),
                                children.end());
                // The empty check and the clearing of the flag share one lock: a child added
                // before is seen here, and one added after finds the flag false and starts a new
                // watcher.
                if (children.empty() || threadShouldExit())
                {
                    watching = false;
                    allEnded.notify_all();
                    return;
                }
            }
            wait (100);
        }
    }

    std::mutex mutex;
    std::condition_variable allEnded;
    std::vector<pid_t> children;
    bool watching = false;
};

ProgramReaper& reaper()
{
    static ProgramReaper instance;
    return instance;
}
#endif
} // namespace

// Returns an empty text for an acceptable address, else a sentence fragment that openWebLink
// completes.
juce::String checkWebLink (const juce::String& address)
{
    // Without "://" the whole text comes back, so a bare "http" would pass as a scheme; hence the
    // separate test for the separator.
    const auto scheme = address.upToFirstOccurrenceOf ("://", false, false).toLowerCase();
    if (! address.contains ("://") || (scheme != "http" && scheme != "https"))
        return "only web addresses (http or https) are opened";
    for (auto p = address.getCharPointer(); ! p.isEmpty();)
        if (isControlOrSpace (p.getAndAdvance()))
            return "the address holds a space or a control character";

    const auto rest = address.fromFirstOccurrenceOf ("://", false, false);
    // The authority is cut off first so that '@' or ':' in a path is not taken for a user name or
    // port. For "user@host:8080/a" the cut is at 14, the host part is "host:8080", portStart is 4
    // and the host ends as "host".
    const int authorityEnd = rest.indexOfAnyOf ("/?#");
    const auto authority = authorityEnd < 0 ? rest : rest.substring (0, authorityEnd);
    auto host = authority.fromLastOccurrenceOf ("@", false, false);
    // Colons inside brackets belong to the address, so the port is sought after ']'. A missing ']'
    // gives 0, nothing is cut off, and isHostName refuses the text.
    const int portStart = host.startsWithChar ('[') ? host.indexOfChar (']') + 1 : host.indexOfChar (':');
    if (portStart > 0 && portStart < host.length())
    {
        const auto port = host.substring (portStart);
        // The length includes the colon, so 6 allows five digits.
        if (! port.startsWithChar (':') || ! port.substring (1).containsOnly ("0123456789") || port.length() > 6)
            return "the address has no valid port";
        host = host.substring (0, portStart);
    }
    if (! isHostName (host))
        return "the address has no valid host";
    return {};
}

bool isWebLink (const juce::String& address)
{
    return checkWebLink (address).isEmpty();
}

juce::Result openWebLink (const juce::String& address)
{
    if (const auto refusal = checkWebLink (address); refusal.isNotEmpty())
    {
        const auto message = "The link was not opened: " + refusal + ".";
        logLine (message);
        return juce::Result::fail (message);
    }
    return start (openCommand (address), "the link");
}

juce::Result openFile (const juce::File& file)
{
    if (file == juce::File() || ! file.existsAsFile())
        return juce::Result::fail ("The file was not found: " + file.getFullPathName());
    return start (openCommand (file.getFullPathName()), "the file");
}

juce::Result showInFolder (const juce::File& file)
{
    if (file == juce::File())
        return juce::Result::fail ("There is no file to show.");
    const auto command = showInFolderCommand (file);
    if (command.isEmpty())
        return juce::Result::fail ("No folder of this file exists: " + file.getFullPathName());
    return start (command, "the folder");
}

juce::StringArray openCommand (const juce::String& target)
{
#if JUCE_MAC
    return { "open", target };
#elif JUCE_WINDOWS
    return { "explorer", target };
#else
    return { "xdg-open", target };
#endif
}

juce::StringArray showInFolderCommand (const juce::File& file)
{
    const auto folder = folderToShow (file);
    if (! folder.isDirectory())
        return {};
#if JUCE_MAC
    // Finder opens the folder with the file selected.
    if (folder != file && file.exists())
        return { "open", "-R", file.getFullPathName() };
#elif JUCE_WINDOWS
    if (folder != file && file.exists())
        return { "explorer", "/select," + file.getFullPathName() };
#endif
    // Also the way for a folder itself, which folderToShow returns unchanged, for a missing file,
    // and for xdg-open, which cannot select a file.
    return openCommand (folder.getFullPathName());
}

void setProgramStarter (ProgramStarter starter)
{
    replacedStarter() = std::move (starter);
}

#if JUCE_WINDOWS
bool startProgram (const juce::StringArray& command)
{
    auto& running = runningChildren();
    // Dropping ended programs at each start keeps the list from growing.
    running.erase (std::remove_if (running.begin(), running.end(), [] (auto& child) { return ! child->isRunning(); }),
                   running.end());
    auto child = std::make_unique<juce::ChildProcess>();
    // The flags value 0 asks for no output pipes, as nobody would read them.
    if (command.isEmpty() || ! child->start (command, 0))
        return false;
    running.push_back (std::move (child));
    return true;
}

bool waitForStartedPrograms (int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    auto& running = runningChildren();
    // The programs share one deadline. Once it has passed, jmin makes the difference 0 instead of
    // letting the unsigned subtraction wrap.
    for (auto& child : running)
        child->waitForProcessToFinish ((int) (end - juce::jmin (end, juce::Time::getMillisecondCounter())));
    running.erase (std::remove_if (running.begin(), running.end(), [] (auto& child) { return ! child->isRunning(); }),
                   running.end());
    return running.empty();
}
#else
namespace
{
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
void closeInheritedDescriptors (posix_spawn_file_actions_t& actions)
{
    posix_spawn_file_actions_addclosefrom_np (&actions, STDERR_FILENO + 1);
}
#else
// Without a close-from action, each descriptor open now is closed one by one in the child.
void closeInheritedDescriptors (posix_spawn_file_actions_t& actions)
{
    const auto limit = std::min<long> (sysconf (_SC_OPEN_MAX), 65536);
    for (int descriptor = STDERR_FILENO + 1; descriptor < limit; ++descriptor)
        if (fcntl (descriptor, F_GETFD) != -1)
            posix_spawn_file_actions_addclose (&actions, descriptor);
}
#endif
} // namespace

bool startProgram (const juce::StringArray& command)
{
    if (command.isEmpty() || command[0].isEmpty())
        return false;
    std::vector<std::string> arguments;
    for (const auto& argument : command)
        arguments.push_back (argument.toStdString());
    // Pointers are taken only after the strings are complete, since a growing vector would move
    // them. Both vectors must outlive the spawn call.
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back (argument.data());
    argv.push_back (nullptr);

    // The program's input and output are not the host's; it gets its own process group and the
    // default handling of the signals a host often changes.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // Nothing else the host holds open (files, sockets, pipes opened without close-on-exec) reaches
    // the program.
    closeInheritedDescriptors (actions);
    posix_spawnattr_t attributes;
    posix_spawnattr_init (&attributes);
    sigset_t noSignals;
    sigemptyset (&noSignals);
    sigset_t defaultSignals;
    sigemptyset (&defaultSignals);
    for (const int signal : { SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD })
        sigaddset (&defaultSignals, signal);
    // The child would otherwise inherit the calling thread's blocked signals, and ignored signals
    // stay ignored in a new program.
    posix_spawnattr_setsigmask (&attributes, &noSignals);
    posix_spawnattr_setsigdefault (&attributes, &defaultSignals);
    posix_spawnattr_setpgroup (&attributes, 0);
    // The three settings above take effect only through these flags.
    posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

    pid_t child = 0;
    // Searches PATH and returns the error number itself instead of setting errno.
    const int error = posix_spawnp (&child, argv[0], &actions, &attributes, argv.data(), environment());
    posix_spawnattr_destroy (&attributes);
    posix_spawn_file_actions_destroy (&actions);
    if (error != 0)
        return false;
    // Without this the ended child would remain a zombie until the host exits.
    reaper().watch (child);
    return true;
}

bool waitForStartedPrograms (int timeoutMs)
{
    return reaper().waitUntilAllEnded (timeoutMs);
}
#endif
} // namespace DesktopOpener
