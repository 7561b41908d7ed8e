// A second process for the saved-data tests: it drives the local database, the open-time lock and
// the product's saved files the way another plug-in host would, and reports on standard output,
// one line per step, so the test can follow it through a pipe. It never starts JUCE's message
// thread, and the test starts it with posix_spawn (never a fork of the test program).
//
//   lock <shared file> <marker path> <rounds> <threads> prints "overlaps <n>"
//   hold <database>                                      prints "held", commits when stdin has a line
//   insert <database> <name> <busy ms> <lock ms>         prints "inserted" or "failed: <reason>"
//   write <folder> <first round>                         prints "<round>" after every whole round
//   sequence <database>                                  writes "first" in a transaction, opens a
//                                                        second thread's connection, prints "open",
//                                                        commits when stdin has a line
//   storm <database> <tag> <threads> <writes>            prints "ok <row>" for every committed row,
//                                                        then "done"
//   settings <file> <section> <saves>                    saves the integer section with 1 to
//                                                        <saves>, prints "saved <n>" or "failed: <why>"
#include "common/BlockFiles.h"
#include "framework/core/File.h"
#include "framework/core/JSON.h"
#include "online/client/ServiceCredentials.h"
#include "online/session/CredentialFile.h"
#include "online/session/DbStorage.h"
#include "presets/core/PluginGlobalSettings.h"
#include "presets/core/ProgramFileCodec.h"
#include "presets/core/SettingsSections.h"
#include "tools/SavedDataRounds.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
void say (const std::string& line)
{
    std::cout << line << std::endl; // flushed: the test reads it as it comes
}

int lockRounds (const std::string& sharedFilePath, const std::string& markerPath, int rounds, int threads)
{
    // Inside the lock each holder creates the marker exclusively and removes it before leaving: a
    // marker that already exists means two holders at once.
    std::atomic<int> overlaps { 0 };
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back (
            [&]
            {
                for (int round = 0; round < rounds; ++round)
                {
                    // Between two holds the holder steps aside, as instances do between openings: one
                    // that took the lock again at once would keep out, on a loaded machine, the waiters
                    // that look every millisecond, until their time limit.
                    if (round > 0)
                        std::this_thread::sleep_for (std::chrono::milliseconds (2));
                    DbFileLock lock (sharedFilePath, std::chrono::seconds (60), std::chrono::milliseconds (1));
                    lock.acquire();
                    const int marker = ::open (markerPath.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
                    if (marker < 0)
                    {
                        ++overlaps;
                        continue;
                    }
                    // A wider window for another holder to show itself. A sleep, not yields: on a
                    // loaded core each yield can cost a whole time slice, and the rounds then outlast
                    // the waiters' time limit.
                    std::this_thread::sleep_for (std::chrono::microseconds (200));
                    ::close (marker);
                    ::unlink (markerPath.c_str());
                }
            });
    for (auto& worker : workers)
        worker.join();
    say ("overlaps " + std::to_string (overlaps.load()));
    return 0;
}

void insertRow (DbStorage& storage, const std::string& name)
{
    DbStorage::ExclusiveTransaction transaction (storage);
    DbStorage::Connection connection (storage);
    DbStorage::Statement insert (connection, "INSERT INTO config_namespaces VALUES (?, '{}', 'u', 0)");
    insert.bind (1, name);
    insert.step();
    transaction.commit();
}

int hold (const std::string& database)
{
    const auto storage = DbStorage::getInstance (database, SavedDataRounds::databaseOptions());
    {
        DbStorage::ExclusiveTransaction transaction (*storage);
        DbStorage::Connection connection (*storage);
        DbStorage::Statement insert (connection, "INSERT INTO config_namespaces VALUES ('held', '{}', 'u', 0)");
        insert.step();
        say ("held");
        std::string line;
        std::getline (std::cin, line); // the test's word, or the end of its pipe
        transaction.commit();
    }
    say ("committed");
    return 0;
}

int sequence (const std::string& database)
{
    const auto storage = DbStorage::getInstance (database, SavedDataRounds::databaseOptions());
    {
        DbStorage::ExclusiveTransaction transaction (*storage);
        DbStorage::Connection connection (*storage);
        DbStorage::Statement insert (connection, "INSERT INTO config_namespaces VALUES ('first', '{}', 'u', 0)");
        insert.step();
        // Another thread of this process opens its own connection while the transaction runs.
        std::thread other ([&] { DbStorage::Connection own (*storage); });
        other.join();
        say ("open");
        std::string line;
        std::getline (std::cin, line);
        transaction.commit();
    }
    say ("committed");
    return 0;
}

int saveSettings (const std::string& file, int sectionNumber, int saves)
{
    PluginGlobalSettings settings (Norvex::File (file.c_str()));
    auto* section = dynamic_cast<GlobalIntegerSettings*> (settings.getSubSettings (sectionNumber));
    if (section == nullptr)
        return 1;
    for (int value = 1; value <= saves; ++value)
    {
        section->value = value;
        if (const auto saved = settings.saveSubSettings (*section); saved.failed())
        {
            say ("failed: " + saved.getMessage().toStdString());
            return 4;
        }
    }
    say ("saved " + std::to_string (saves));
    return 0;
}

int storm (const std::string& database, const std::string& tag, int threads, int writes)
{
    auto options = SavedDataRounds::databaseOptions();
    options.busyTimeout = std::chrono::milliseconds (20000);
    const auto storage = DbStorage::getInstance (database, options);
    std::mutex sayMutex;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back (
            [&, t]
            {
                for (int i = 0; i < writes; ++i)
                {
                    const auto name = tag + "-" + std::to_string (t) + "-" + std::to_string (i);
                    try
                    {
                        insertRow (*storage, name);
                        const std::lock_guard<std::mutex> lock (sayMutex);
                        say ("ok " + name);
                    }
                    catch (const std::exception& failure)
                    {
                        const std::lock_guard<std::mutex> lock (sayMutex);
                        say ("refused " + name + ": " + failure.what());
                    }
                }
            });
    for (auto& worker : workers)
        worker.join();
    say ("done");
    return 0;
}

int insert (const std::string& database, const std::string& name, int busyMs, int lockMs)
{
    try
    {
        auto options = SavedDataRounds::databaseOptions();
        options.busyTimeout = std::chrono::milliseconds (busyMs);
        options.lockTimeout = std::chrono::milliseconds (lockMs);
        const auto storage = DbStorage::getInstance (database, options);
        insertRow (*storage, name);
        say ("inserted");
        return 0;
    }
    catch (const std::exception& failure)
    {
        say (std::string ("failed: ") + failure.what());
        return 3;
    }
}

int writeForever (const std::string& folderText, int firstRound)
{
    const SavedDataRounds::Files files (folderText);
    std::filesystem::create_directories (std::filesystem::path (files.preset).parent_path());
    const auto storage = DbStorage::getInstance (files.database, SavedDataRounds::databaseOptions());
    PluginGlobalSettings settings (Norvex::File (files.settings.c_str()));
    auto* theme = dynamic_cast<GlobalIntegerSettings*> (settings.getSubSettings (PluginGlobalSettings::guiTheme));
    for (int round = firstRound;; ++round)
    {
        insertRow (*storage, SavedDataRounds::rowName (round));

        theme->value = round;
        if (settings.saveSubSettings (*theme).failed())
            return 4;

        if (Norvex::File (files.bindings.c_str())
                .replaceWithText (Norvex::JSON::write (SavedDataRounds::bindingsDocument (round)))
                .failed())
            return 5;

        Norvex::HeapBlock<unsigned char> cipher;
        const juce::String credentialPath (files.credential);
        CredentialFile::encipher (juce::String (SavedDataRounds::credentialText (round)), credentialPath, cipher);
        if (writeBlockToFile (juce::File (credentialPath), cipher).failed())
            return 6;

        if (writeProgramDataToFile (Norvex::File (files.preset.c_str()), SavedDataRounds::presetText (round)).failed())
            return 7;

        say (std::to_string (round));
    }
}
} // namespace

int main (int argc, char** argv)
{
    const std::vector<std::string> arguments (argv + 1, argv + argc);
    const auto mode = arguments.empty() ? std::string() : arguments[0];
    try
    {
        if (mode == "lock" && arguments.size() == 5)
            return lockRounds (arguments[1], arguments[2], std::stoi (arguments[3]), std::stoi (arguments[4]));
        if (mode == "hold" && arguments.size() == 2)
            return hold (arguments[1]);
        if (mode == "insert" && arguments.size() == 5)
            return insert (arguments[1], arguments[2], std::stoi (arguments[3]), std::stoi (arguments[4]));
        if (mode == "write" && arguments.size() == 3)
            return writeForever (arguments[1], std::stoi (arguments[2]));
        if (mode == "sequence" && arguments.size() == 2)
            return sequence (arguments[1]);
        if (mode == "settings" && arguments.size() == 4)
            return saveSettings (arguments[1], std::stoi (arguments[2]), std::stoi (arguments[3]));
        if (mode == "storm" && arguments.size() == 5)
            return storm (arguments[1], arguments[2], std::stoi (arguments[3]), std::stoi (arguments[4]));
    }
    catch (const std::exception& failure)
    {
        say (std::string ("failed: ") + failure.what());
        return 2;
    }
    std::cerr << "usage: lock|hold|insert|write|sequence|storm|settings ..." << std::endl;
    return 1;
}
