/*
 * Runs pack updates end to end against a test server and compares the packs folder, the registered
 * packs and the temporary folder before and after. A test writes packs to disk, starts the
 * profiles, sets the server's answers, then either announces a version or calls the download
 * itself. An announcement is followed by pumping messages until the installation ends, while a
 * direct download hands back its result at once. Failing downloads are expected to leave the
 * installed files and the registered version untouched. Packs must be on disk before the profiles
 * start, because a test relies on the start to register them. The last test drives the sink by
 * hand, to stop an installation in the middle of its swap.
 */
#include "online/session/SessionFixture.h"
#include "presets/PackFiles.h"

#include "presets/CorvaneProfilesManager.h"
#include "presets/PackFolderSink.h"

#include <juce_graphics/juce_graphics.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <sys/mount.h>

using namespace corvane::test;
namespace fs = std::filesystem;

namespace
{
const std::string announcementsPath = "/v1/user_announcements";
// The trailing slash matters: tests append the pack's id directly to this path.
const std::string downloadPath = "/v1/downloadable_packs/download/";

std::string coverBytes()
{
    // Encoded in memory from fixed pixels, so packs of different versions carry the same cover.
    // Tests that list the files changed by an update rely on that.
    juce::Image image (juce::Image::ARGB, 4, 3, true);
    image.clear (image.getBounds(), juce::Colours::teal);
    juce::MemoryOutputStream stream;
    juce::PNGImageFormat().writeImageToStream (image, stream);
    return std::string (static_cast<const char*> (stream.getData()), stream.getDataSize());
}

std::string metadataOfVersion (int version)
{
    // The fields are separated by a double semicolon and the version is the fourth: version 105
    // gives "Search;;artist;;2021-06-01;;105;;2.3.6" and so on.
    return std::string ("Search;;artist;;2021-06-01;;")
        .append (std::to_string (version))
        .append (";;2.3.6;;Jane;;Cap;;Desc");
}

// The files of a complete pack of that content version.
PackFilesOnDisk packOfVersion (const std::string& name, int version, const std::string& preset = "Lead")
{
    // The version goes into the metadata only. A test that must tell two versions apart by the
    // pack file itself has to pass another preset as well, such as "Solo" against the default
    // "Lead".
    PackFilesOnDisk pack;
    pack.name = name;
    pack.pack = packBankText (name, { { preset } });
    pack.cover = coverBytes();
    pack.metadata = metadataOfVersion (version);
    pack.index = std::string ("Name;Style\n").append (preset).append (";Rock\n");
    return pack;
}

// A zip archive of a pack's files at its top level, plus any extra entries.
std::string archiveOf (const PackFilesOnDisk& pack, const std::vector<std::pair<std::string, std::string>>& extra = {})
{
    ZipWriter writer;
    writer.add (pack.name + ".cvt", pack.pack);
    // The cover, metadata and index are dereferenced unchecked, so a pack given here must have all
    // three, as packOfVersion provides. The metadata comes third, after the pack and the cover;
    // the test that kills the swap at its second move in expects the old metadata still in place.
    writer.add (pack.name + ".cvpn", *pack.cover);
    writer.add (pack.name + ".cvi", *pack.metadata);
    writer.add (pack.name + ".cvidx", *pack.index);
    for (const auto& [name, content] : extra)
        writer.add (name, content);
    return writer.finish();
}

std::string announcement (const std::string& id, const std::string& title, int version,
                          const std::string& type = "downloadable_pack")
{
    // The texts go into the JSON unescaped, so an id, title or type holding a quote or a backslash
    // would break the record. The version is written as a bare number.
    std::string text = R"({"id": ")";
    text.append (id).append (R"(", "title": ")").append (title).append (R"(", "notification_type": ")");
    text.append (type).append (R"(", "version": )").append (std::to_string (version));
    if (type == "trace_pack")
        text.append (R"(, "preset": {"id": "p"})");
    return text.append ("}");
}

// Counts what the profiles and the session broadcast. The counts move only while a test pumps
// messages, so a test has to pump before it can expect a new value.
class CountingListener : public juce::ChangeListener, public juce::ActionListener
{
public:
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++changes; }
    void actionListenerCallback (const juce::String& message) override
    {
        // Other action messages are ignored, because announce() takes a rise of this count as the
        // sign that its check has been handled.
        if (message.toStdString() == NUM_NOTIFICATIONS_UPDATED)
            ++notifications;
    }
    int changes = 0;
    int notifications = 0;
};

class PackInstallationTest : public SessionTest
{
protected:
    PackInstallationTest()
    {
        fs::create_directories (userFolder);
        fs::create_directories (systemFolder);
    }

    ~PackInstallationTest() override
    {
        // Opened first, since an assertion that fails between closing and opening the gate would
        // leave an answer waiting while the profiles are torn down.
        downloads.open();
        // Both pointers are checked because a test may end before startProfiles(), as the full
        // disk test does when it is skipped.
        if (profiles != nullptr)
            profiles->removeChangeListener (&listener);
        profiles.reset();
        if (manager != nullptr)
            manager->removeActionListener (&listener);
    }

    void startProfiles()
    {
        // Not part of the constructor, so that a test can first put packs, links or a mounted file
        // system in place. start() has to come before the session is handed to the profiles.
        start();
        profiles = std::make_unique<CorvaneProfilesManager> (Norvex::File (Norvex::String (userFolder.string())),
                                                             Norvex::File (Norvex::String (systemFolder.string())),
                                                             Norvex::String ("2.7.4"));
        profiles->setOnlineSession (manager);
        // The listeners join after the profiles have been built, so a test counts what happens
        // from its own first step.
        profiles->addChangeListener (&listener);
        manager->addActionListener (&listener);
    }

    // The download request of `id` answers with the archive's address.
    void serveArchive (const std::string& id, const std::string& archive, int status = 200)
    {
        const auto archivePath = std::string ("/files/").append (id).append (".zip");
        server.reply (downloadPath + id, StandInReply { 200, addressAnswer (archivePath) });
        server.reply (archivePath,
                      [this, archive, status] (const RecordedRequest&)
                      {
                          // Only the archive waits at the gate; the request for its address is
                          // answered at once. A closed gate therefore holds an installation after
                          // it has asked for the download and before it has any content.
                          downloads.pass();
                          return StandInReply { status, archive, "application/zip" };
                      });
    }

    // Announces these records and waits until every installation they started has ended.
    void announce (const std::vector<std::string>& records)
    {
        std::string body = "[";
        // The body is longer than its opening bracket once a record is in, which decides the
        // comma: two records give [r1,r2], and no records give [].
        for (const auto& record : records)
            body.append (body.size() > 1 ? "," : "").append (record);
        server.reply (announcementsPath, StandInReply { 200, body.append ("]") });
        // Read before the check is triggered: the wait needs one notification more than there
        // were, so those of earlier announcements in the same test do not end it.
        const auto before = listener.notifications;
        static_cast<AnnouncementManager&> (*manager).triggerCheck();
        // A fatal assertion returns from this helper only. The calling test goes on after a
        // timeout and is reported as failed at its end.
        ASSERT_TRUE (pumpMessagesUntil ([&] { return listener.notifications > before; }, 10000));
        settle();
    }

    void settle()
    {
        ASSERT_TRUE (pumpMessagesUntil ([this] { return ! profiles->isInstallingPacks(); }, 15000));
        // The condition never holds, so this pumps for the full 30 ms and its result is ignored.
        // It delivers messages still queued when the installation ended, which the change counts
        // depend on.
        pumpMessagesUntil ([] { return false; }, 30);
    }

    const ProgramBankReference* registered (const std::string& name) const
    {
        // Gives null for a name that is not registered. The profiles own the result, and tests
        // compare the pointer itself to see that a failed download did not replace the entry.
        return profiles->getPack (profiles->findPack (Norvex::String (name)));
    }

    std::string addressAnswer (const std::string& path) const
    {
        return std::string (R"({"url": ")").append (server.baseUrl()).append (path).append (R"("})");
    }

    // Counts requests for the archive's address, not for the archive, which has a path of its own
    // under /files/.
    size_t downloadsOf (const std::string& id) const { return server.requestsTo (downloadPath + id).size(); }

    // Archives left in the temporary folder, which is this test's own: other tests running beside
    // it put their files in the shared one.
    int temporaryFiles() const
    {
        // Shows that JUCE took up the TMPDIR set by this fixture. Without that, the count below
        // would include archives of other tests.
        EXPECT_EQ (juce::File::getSpecialLocation (juce::File::tempDirectory).getFullPathName().toStdString(),
                   temporaryFolder.folder.string());
        // createTempFile only picks an unused name and creates nothing, so asking for its folder
        // does not change the count.
        return juce::File::createTempFile (".zip").getParentDirectory().getNumberOfChildFiles (juce::File::findFiles,
                                                                                               "*.zip");
    }

    // Points TMPDIR at a folder of its own for as long as the object lives. The environment
    // belongs to the whole process, so the former state has to come back before the next test.
    struct PrivateTemporaryFolder
    {
        explicit PrivateTemporaryFolder (fs::path path) : folder (std::move (path))
        {
            fs::create_directories (folder);
            // Copied into a string before the variable is changed, since the pointer from getenv
            // may no longer be valid after setenv.
            if (const char* value = std::getenv ("TMPDIR"))
                saved = value;
            setenv ("TMPDIR", folder.c_str(), 1);
        }
        ~PrivateTemporaryFolder()
        {
            // A variable that was not set before is removed again rather than left empty, which is
            // a different state for a program that reads it.
            if (saved.has_value())
                setenv ("TMPDIR", saved->c_str(), 1);
            else
                unsetenv ("TMPDIR");
        }
        fs::path folder;
        std::optional<std::string> saved;
    };

    const fs::path userFolder = home.path() / "Documents" / "Tolvaris" / "Corvane" / "Content";
    const fs::path systemFolder = home.path() / "Library" / "Tolvaris" / "Corvane" / "Traces";
    // As a member it is in force before the constructor's body and before any profiles exist, and
    // it outlives the profiles, which the destructor resets.
    const PrivateTemporaryFolder temporaryFolder { home.path() / "tmp" };
    CountingListener listener;
    std::unique_ptr<CorvaneProfilesManager> profiles;
    AnswerGate downloads;
};
} // namespace

// An announcement leads to a download only when its version is above the registered one: 105
// against 105 asks for nothing, 106 does. The trace pack's 900 shows that the type is looked at
// too.
TEST_F (PackInstallationTest, NewerAnnouncedVersionsAreDownloadedInstalledAndLoaded)
{
    packOfVersion ("Alpha", 105).writeTo (userFolder);
    startProfiles();
    ASSERT_EQ (registered ("Alpha")->getContentVersion(), 105);
    serveArchive ("a1", archiveOf (packOfVersion ("Alpha", 106, "Solo")));

    // The same version, and a trace pack of any version: nothing to fetch.
    announce ({ announcement ("a1", "Alpha", 105), announcement ("t1", "Alpha", 900, "trace_pack") });
    EXPECT_EQ (downloadsOf ("a1"), 0u);
    EXPECT_EQ (downloadsOf ("t1"), 0u);
    EXPECT_EQ (listener.changes, 0);

    const auto temporaryBefore = temporaryFiles();
    announce ({ announcement ("a1", "Alpha", 106) });
    EXPECT_EQ (downloadsOf ("a1"), 1u);
    EXPECT_EQ (server.requestsTo (downloadPath + "a1")[0].method, "POST");
    // Looked up again after the update, as the entry may have been replaced.
    const auto* pack = registered ("Alpha");
    ASSERT_NE (pack, nullptr);
    EXPECT_EQ (pack->getContentVersion(), 106);
    EXPECT_EQ (pack->getLoadState(), ArtistPackInterface::loaded);
    EXPECT_EQ (profiles->getNumPacks(), 1);
    EXPECT_EQ (listener.changes, 2) << "registered, then loaded";
    const auto& bank = profiles->getPackProgramBank (profiles->findPack (Norvex::String ("Alpha")));
    ASSERT_EQ (bank.getNumPrograms(), 1);
    EXPECT_EQ (bank.getProgram (0).getName().toStdString(), "Solo");
    EXPECT_EQ (temporaryFiles(), temporaryBefore) << "the archive is not kept";
}

// A second announcement of a pack whose installation is still running must not start another. The
// gate keeps the first one running for as long as the test needs.
TEST_F (PackInstallationTest, RepeatedAnnouncementsWhileWaitingInstallOnce)
{
    startProfiles();
    serveArchive ("b1", archiveOf (packOfVersion ("Beta", 106)));
    downloads.close();
    server.reply (announcementsPath,
                  StandInReply { 200, std::string ("[").append (announcement ("b1", "Beta", 106)).append ("]") });
    static_cast<AnnouncementManager&> (*manager).triggerCheck();
    ASSERT_TRUE (pumpMessagesUntil ([this] { return listener.notifications == 1; }, 10000));
    // The cached announcements again, while the first installation waits for its archive.
    static_cast<AnnouncementManager&> (*manager).requestNotificationCheck (false);
    ASSERT_TRUE (pumpMessagesUntil ([this] { return listener.notifications == 2; }, 10000));
    // Has to come before settle(), which would otherwise wait for an installation that cannot end
    // and time out.
    downloads.open();
    settle();
    EXPECT_EQ (downloadsOf ("b1"), 1u);
    EXPECT_EQ (server.requestsTo ("/files/b1.zip").size(), 1u);
    ASSERT_NE (registered ("Beta"), nullptr);
    EXPECT_EQ (registered ("Beta")->getContentVersion(), 106);
}

// Each case spoils one stage of the download: the request, the address in its answer, the fetching
// of the archive or its unpacking. The message has to name that stage's cause, and version 105 has
// to stay registered.
TEST_F (PackInstallationTest, FailuresNameTheirCauseAndKeepThePreviousPack)
{
    packOfVersion ("Alpha", 105).writeTo (userFolder);
    const auto outsideFolder = home.path() / "outside";
    fs::create_directories (outsideFolder);
    // A link inside the packs folder that leads out of it. The entry "linked/evil.cvt" has no
    // climbing part in its name, so only a look at the folders on disk can refuse it.
    fs::create_directory_symlink (outsideFolder, userFolder / "linked");
    startProfiles();
    const auto* before = registered ("Alpha");
    const auto good = packOfVersion ("Alpha", 106);

    struct Case
    {
        std::string name;
        StandInReply request;
        std::string archive;
        int archiveStatus;
        std::string error;
    };
    const auto archiveAddress = addressAnswer ("/files/x.zip");
    ZipWriter::Options linkOptions;
    // A zip entry keeps its Unix mode in the upper 16 bits of this field. Octal 0120000 marks a
    // symbolic link and 0777 its permissions, which gives 0xA1FF0000 after the shift; the entry's
    // content is then the link's target.
    linkOptions.externalAttributes = 0120777u << 16;
    ZipWriter linkArchive;
    linkArchive.add ("Alpha.cvt", good.pack);
    linkArchive.add ("Alpha.cvi", "/etc/passwd", linkOptions);
    ZipWriter::Options deflated;
    deflated.deflate = true;
    ZipWriter bomb;
    // 200000 equal bytes deflate to a small fraction of that. The archive itself stays far below
    // the limit of 100000 set further down, so only counting the unpacked bytes can stop it.
    bomb.add ("Alpha.cvt", std::string (200000, '\0'), deflated);
    const Case cases[] = {
        { "server error",
          { 500, R"({"detail": "x"})" },
          "",
          200,
          "Failed to download pack: Unexpected server error. Please try again later." },
        { "refused", { 403, R"({"detail": "Not yours"})" }, "", 200, "Failed to download pack: Not yours" },
        { "array", { 200, "[]" }, "", 200, "Failed to download pack: Invalid response" },
        { "local file",
          { 200, R"({"url": "file:///etc/passwd"})" },
          "",
          200,
          "Failed to download pack: Invalid response" },
        { "no url", { 200, "{}" }, "", 200, "Failed to download pack: Invalid response" },
        { "missing archive", { 200, archiveAddress }, "", 404, "Failed to download pack: 404" },
        { "climbing entry",
          { 200, archiveAddress },
          archiveOf (good, { { "../evil.cvt", "evil" } }),
          200,
          "Failed to unzip pack: Entry ../evil.cvt is outside the target directory" },
        { "link entry",
          { 200, archiveAddress },
          linkArchive.finish(),
          200,
          "Failed to unzip pack: Failed to create symbolic link: /etc/passwd" },
        { "linked folder",
          { 200, archiveAddress },
          archiveOf (good, { { "linked/evil.cvt", "evil" } }),
          200,
          std::string ("Failed to unzip pack: Parent directory leads through symlink for target file: ")
              .append ((userFolder / "linked" / "evil.cvt").string()) },
        { "too much content",
          { 200, archiveAddress },
          bomb.finish(),
          200,
          "Failed to unzip pack: The archive's content is too large" },
    };
    PackArchiveLimits limits;
    limits.maximumTotalBytes = 100000;
    profiles->setArchiveLimitsForTesting (limits);
    const auto temporaryBefore = temporaryFiles();
    for (const auto& c : cases)
    {
        // Every case uses the same id and address, and its answers take the place of the previous
        // ones. Cases that fail at the request never reach the archive's answer.
        server.reply (downloadPath + "x", c.request);
        server.reply ("/files/x.zip", StandInReply { c.archiveStatus, c.archive, "application/zip" });
        EXPECT_EQ (profiles->downloadPack ("x").getErrorMessage().toStdString(), c.error) << c.name;
        EXPECT_EQ (registered ("Alpha"), before) << c.name;
        EXPECT_EQ (registered ("Alpha")->getContentVersion(), 105) << c.name;
    }
    // Where "../evil.cvt" leads when taken from the packs folder.
    EXPECT_FALSE (fs::exists (userFolder.parent_path() / "evil.cvt"));
    EXPECT_TRUE (fs::is_empty (outsideFolder));
    EXPECT_EQ (temporaryFiles(), temporaryBefore);
    EXPECT_EQ (listener.changes, 0);

    // The id travels as one escaped path segment.
    server.reply (downloadPath + "a%2Fb%20c", StandInReply { 200, "[]" });
    // The answer is not a usable one and the result is ignored: only the target of the request
    // counts here.
    profiles->downloadPack ("a/b c");
    EXPECT_EQ (server.requests().back().target, downloadPath + "a%2Fb%20c");
}

namespace
{
void appendLittleEndian (std::string& bytes, uint64_t value, int size)
{
    // Lowest byte first: 0x06064b50 in four bytes becomes 50 4b 06 06, the order in which zip
    // signatures stand in a file.
    for (int i = 0; i < size; ++i)
        bytes.push_back (static_cast<char> ((value >> (8 * i)) & 0xff));
}

// The archive in the 64-bit form: its end record points to a zip64 end record instead of holding
// the central directory's place and size.
std::string zip64Form (const std::string& archive)
{
    // Drops the end record, which is 22 bytes long when the archive has no comment.
    const auto body = archive.substr (0, archive.size() - 22);
    // Reads only the low byte of the entry count, and below only the two low bytes of the
    // directory's size. This holds for archives under 256 entries with a directory under 64 KiB,
    // such as the four entries used here.
    const auto entries = static_cast<uint64_t> (static_cast<unsigned char> (archive[archive.size() - 12]));
    const auto directorySize = static_cast<uint64_t> (static_cast<unsigned char> (archive[archive.size() - 10]))
                               | static_cast<uint64_t> (static_cast<unsigned char> (archive[archive.size() - 9])) << 8;
    // Worked out rather than read: the central directory ends where the end record began. With a
    // body of 900 bytes and a directory of 250, it starts at 650.
    const auto directoryOffset = body.size() - directorySize;
    auto bytes = body;
    const auto zip64End = bytes.size();
    appendLittleEndian (bytes, 0x06064b50, 4);
    // The record's size without its signature and this field itself: 56 bytes in all, less 12.
    appendLittleEndian (bytes, 44, 8);
    appendLittleEndian (bytes, 45, 2);
    appendLittleEndian (bytes, 45, 2);
    appendLittleEndian (bytes, 0, 4);
    appendLittleEndian (bytes, 0, 4);
    appendLittleEndian (bytes, entries, 8);
    appendLittleEndian (bytes, entries, 8);
    appendLittleEndian (bytes, directorySize, 8);
    appendLittleEndian (bytes, directoryOffset, 8);
    // The locator, a fixed step before the end record, through which a reader finds the zip64
    // record at the offset kept in zip64End.
    appendLittleEndian (bytes, 0x07064b50, 4);
    appendLittleEndian (bytes, 0, 4);
    appendLittleEndian (bytes, zip64End, 8);
    appendLittleEndian (bytes, 1, 4);
    appendLittleEndian (bytes, 0x06054b50, 4);
    appendLittleEndian (bytes, 0, 4);
    // Counts, size and offset filled with ones tell a reader to take the values from the zip64
    // record. A reader that knows only the plain form finds no usable directory.
    appendLittleEndian (bytes, 0xffff, 2);
    appendLittleEndian (bytes, 0xffff, 2);
    appendLittleEndian (bytes, 0xffffffff, 4);
    appendLittleEndian (bytes, 0xffffffff, 4);
    appendLittleEndian (bytes, 0, 2);
    return bytes;
}
} // namespace

// A download that is not an archive read whole installs nothing and says why; its bytes are gone
// and the failure is logged. An archive without entries still counts as read.
TEST_F (PackInstallationTest, OnlyAnArchiveReadWholeIsInstalled)
{
    packOfVersion ("Alpha", 105).writeTo (userFolder);
    startProfiles();
    const auto* before = registered ("Alpha");
    const auto archive = archiveOf (packOfVersion ("Alpha", 106));

    struct Case
    {
        std::string name;
        StandInReply answer;
        std::string error;
    };
    StandInReply cut (200, archive, "application/zip");
    // Multiplied before dividing, so that integer arithmetic keeps the fraction: 1000 bytes are
    // cut after 600.
    cut.cutAfter = archive.size() * 3 / 5;
    // The last case has an empty error because its download succeeds. It brings no files, so the
    // same checks on pointer, version and temporary files hold for it as well.
    const Case cases[] = {
        { "page",
          { 200, "<html><body>Sign in to continue</body></html>", "text/html" },
          "Failed to download pack: not a readable archive" },
        { "zip64", { 200, zip64Form (archive), "application/zip" }, "Failed to download pack: not a readable archive" },
        { "empty", { 200, "", "application/zip" }, "Failed to download pack: not a readable archive" },
        { "cut", cut, "Failed to download pack: incomplete transfer" },
        { "refused", { 403, "<html>Forbidden</html>", "text/html" }, "Failed to download pack: 403" },
        { "no entries", { 200, ZipWriter().finish(), "application/zip" }, "" },
    };
    const auto temporary = juce::File::createTempFile (".zip").getParentDirectory();
    // Counts files of any name, unlike temporaryFiles(), so that a partial download without the
    // .zip ending is noticed too.
    const auto filesBefore = temporary.getNumberOfChildFiles (juce::File::findFiles);
    server.reply (downloadPath + "x", StandInReply { 200, addressAnswer ("/files/x.zip") });
    for (const auto& c : cases)
    {
        server.reply ("/files/x.zip", c.answer);
        EXPECT_EQ (profiles->downloadPack ("x").getErrorMessage().toStdString(), c.error) << c.name;
        EXPECT_EQ (registered ("Alpha"), before) << c.name;
        EXPECT_EQ (registered ("Alpha")->getContentVersion(), 105) << c.name;
        EXPECT_EQ (temporary.getNumberOfChildFiles (juce::File::findFiles), filesBefore) << c.name;
    }

    // Through an announcement, the failure reaches the log.
    server.reply ("/files/x.zip", StandInReply { 200, "<html></html>", "text/html" });
    // The log is read from standard output. The capture spans the whole announcement, because the
    // failure is logged while messages are pumped and not by a call made here.
    testing::internal::CaptureStdout();
    announce ({ announcement ("x", "Alpha", 106) });
    const auto log = testing::internal::GetCapturedStdout();
    EXPECT_NE (log.find ("Failed to download pack: not a readable archive"), std::string::npos) << log;
    EXPECT_EQ (registered ("Alpha")->getContentVersion(), 105);
    EXPECT_EQ (listener.changes, 0);
}

// Archives and partial downloads that killed installations left in the temporary folder go with the
// next download once they are a minute old; younger ones may be another instance's and stay.
TEST_F (PackInstallationTest, LeftoverDownloadsOfKilledInstallationsAreSwept)
{
    startProfiles();
    const auto folder = temporaryFolder.folder;
    const auto oldArchive = folder / "corvane-pack_temp1a2b3c4d.zip";
    const auto oldPart = folder / "corvane-pack_temp5e6f7a8b.zip.part-1700000000-2";
    const auto youngArchive = folder / "corvane-pack_temp9c0d1e2f.zip";
    const auto otherArchive = folder / "another-program.zip";
    for (const auto& file : { oldArchive, oldPart, youngArchive, otherArchive })
        writeFileBytes (file, "PK");
    // Set back after writing, since writing gives a file the present time. The other program's
    // archive is as old as the swept ones, so only its name can save it.
    for (const auto& file : { oldArchive, oldPart, otherArchive })
        fs::last_write_time (file, fs::file_time_type::clock::now() - std::chrono::minutes (5));

    serveArchive ("a1", archiveOf (packOfVersion ("Alpha", 106)));
    ASSERT_TRUE (profiles->downloadPack ("a1").wasOk());
    EXPECT_FALSE (fs::exists (oldArchive));
    EXPECT_FALSE (fs::exists (oldPart));
    EXPECT_TRUE (fs::exists (youngArchive));
    EXPECT_TRUE (fs::exists (otherArchive));
}

namespace
{
// A small memory file system mounted on the folder while the test runs, where mounting is allowed.
class SmallFileSystem
{
public:
    SmallFileSystem (const fs::path& folderToUse, const std::string& size) : folder (folderToUse)
    {
        // The mount hides whatever the folder held before, so a test has to create this object
        // before it writes any pack.
        fs::create_directories (folder);
        const auto options = "size=" + size;
        // Mounting needs privileges that a test run often lacks. A refusal is an ordinary outcome
        // here: the object stays usable, with mounted false and the cause in reason.
        mounted = ::mount ("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
        if (! mounted)
            reason = std::strerror (errno);
    }
    ~SmallFileSystem()
    {
        // Detached rather than plainly unmounted: the object is local to the test and goes before
        // the fixture's profiles do, and a file still open would make a plain unmount fail as
        // busy.
        if (mounted)
            ::umount2 (folder.c_str(), MNT_DETACH);
    }
    // A copy would unmount the same folder a second time.
    SmallFileSystem (const SmallFileSystem&) = delete;
    SmallFileSystem& operator= (const SmallFileSystem&) = delete;

    fs::path folder;
    bool mounted = false;
    std::string reason;
};

std::vector<std::pair<std::string, std::string>> responses (int count, size_t size, char fill)
{
    std::vector<std::pair<std::string, std::string>> files;
    // Numbered from 1, so a count of 3 gives ir1 to ir3. The same names on disk and in an archive
    // make the update replace files instead of adding them.
    for (int i = 1; i <= count; ++i)
        files.emplace_back ("Alpha/ir" + std::to_string (i) + ".wav", std::string (size, fill));
    return files;
}

void writeResponses (const fs::path& folder, int count, size_t size, char fill)
{
    for (const auto& [name, content] : responses (count, size, fill))
        writeFileBytes (folder / name, content);
}
} // namespace

// An update larger than the free space: the installed pack stays as it was, and the message says
// the disk is full, not that the archive cannot be read.
TEST_F (PackInstallationTest, AnUpdateThatDoesNotFitLeavesTheInstalledPackAsItWas)
{
    // Of the 1024 KiB, the installed responses take 600, which leaves less than 424. The update
    // needs 900 beside them: its first response of 300 fits, the second does not.
    const SmallFileSystem disk (userFolder, "1m");
    if (! disk.mounted)
        GTEST_SKIP() << "A small file system cannot be mounted here (" << disk.reason
                     << "): the full disk is not tried";
    packOfVersion ("Alpha", 105).writeTo (userFolder);
    fs::create_directories (userFolder / "Alpha");
    writeResponses (userFolder, 3, 200 * 1024, 'o');
    startProfiles();
    const auto before = filesBelow (userFolder);

    serveArchive ("a2", archiveOf (packOfVersion ("Alpha", 106, "Solo"), responses (3, 300 * 1024, 'n')));
    const auto error = profiles->downloadPack ("a2").getErrorMessage().toStdString();
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    // Which response failed is left open, as the message continues after the folder's path.
    EXPECT_EQ (
        error.rfind ("Failed to unzip pack: Failed to write to target file: " + (userFolder / "Alpha").string(), 0), 0u)
        << error;
    EXPECT_NE (error.find (std::strerror (ENOSPC)), std::string::npos) << error;
    EXPECT_EQ (filesBelow (userFolder), before);
    EXPECT_EQ (registered ("Alpha")->getContentVersion(), 105);
    EXPECT_EQ (listener.changes, 0);
}

// An entry that cannot be read leaves the installed pack as it was; an update that succeeds
// replaces the files it names and keeps the others, with no work files left behind.
TEST_F (PackInstallationTest, AnUpdateIsSwappedInWholeOrNotAtAll)
{
    packOfVersion ("Alpha", 105).writeTo (userFolder);
    fs::create_directories (userFolder / "Alpha");
    writeResponses (userFolder, 3, 2000, 'o');
    startProfiles();
    const auto before = filesBelow (userFolder);

    // The last entry's stored bytes are damaged: its check sum fails after the others were read.
    auto damaged = archiveOf (packOfVersion ("Alpha", 106, "Solo"), responses (3, 2000, 'n'));
    // The writer stores entries uncompressed unless told otherwise, so the content can be found as
    // it is. The last run of 2000 belongs to ir3, the final entry; changing one byte in its middle
    // leaves the archive's structure intact.
    const auto stored = damaged.rfind (std::string (2000, 'n'));
    ASSERT_NE (stored, std::string::npos);
    damaged[stored + 1000] = 'x';
    serveArchive ("a3", damaged);
    EXPECT_EQ (profiles->downloadPack ("a3").getErrorMessage().toStdString(),
               "Failed to unzip pack: Failed to open the zip file for reading");
    EXPECT_EQ (filesBelow (userFolder), before);
    EXPECT_EQ (registered ("Alpha")->getContentVersion(), 105);

    // Names only ir1, so ir2 and ir3 must survive from the installed pack.
    serveArchive ("a4", archiveOf (packOfVersion ("Alpha", 106, "Solo"), responses (1, 3000, 's')));
    ASSERT_TRUE (profiles->downloadPack ("a4").wasOk());
    // Starts from the installed files and changes just those that differ. The cover is in the
    // archive too but has the same bytes in both versions, so it needs no line.
    auto expected = before;
    expected["Alpha/ir1.wav"] = std::string (3000, 's');
    expected["Alpha.cvi"] = metadataOfVersion (106);
    expected["Alpha.cvt"] = packOfVersion ("Alpha", 106, "Solo").pack;
    expected["Alpha.cvidx"] = *packOfVersion ("Alpha", 106, "Solo").index;
    EXPECT_EQ (filesBelow (userFolder), expected);
}

// After an installation, the pack file looked for is the one named by the announcement's title, in
// the user folder. The archive's own file names do not lead to a registration.
TEST_F (PackInstallationTest, OnlyAPackFileNamedByTheTitleIsRegistered)
{
    fs::create_directories (systemFolder);
    packOfVersion ("Gamma", 105).writeTo (systemFolder);
    startProfiles();
    ASSERT_NE (registered ("Gamma"), nullptr);

    // An archive holding another pack: extracted, not registered.
    serveArchive ("d1", archiveOf (packOfVersion ("Delta", 106)));
    announce ({ announcement ("d1", "Other", 106) });
    EXPECT_TRUE (fs::exists (userFolder / "Delta.cvt"));
    EXPECT_EQ (registered ("Other"), nullptr);
    EXPECT_EQ (registered ("Delta"), nullptr);

    // Titles that are no plain file name ask for nothing.
    for (const auto* title : { "../x", "a/b", ".." })
        announce ({ announcement ("e1", title, 106) });
    // Version 106 of an unknown pack would otherwise be fetched, as the test with "Beta" shows, so
    // here it is the title alone that prevents the request.
    EXPECT_EQ (downloadsOf ("e1"), 0u);

    // A pack of the system folder is replaced by the downloaded copy in the user folder.
    serveArchive ("g1", archiveOf (packOfVersion ("Gamma", 106)));
    announce ({ announcement ("g1", "Gamma", 106) });
    ASSERT_NE (registered ("Gamma"), nullptr);
    EXPECT_EQ (registered ("Gamma")->getContentVersion(), 106);
    // The entry has to point to the new copy. The older file in the system folder is not touched
    // by the download.
    EXPECT_EQ (fs::path (registered ("Gamma")->getPackFile().toStdString()), userFolder / "Gamma.cvt");
    EXPECT_EQ (registered ("Gamma")->getLoadState(), ArtistPackInterface::loaded);
}

namespace
{
// Lives outside the kill point so that it lasts from one step to the next, and has to be set to
// zero before each use.
int swapMoves = 0;

// Kills the installation at its second move into the packs folder.
PackInstallAction killAtSecondMoveIn (PackInstallStep step, int)
{
    // The left side is tested first, so other steps do not count. The comparison holds once, at
    // the second move in; later moves would go on.
    return step == PackInstallStep::moveIn && ++swapMoves == 2 ? PackInstallAction::kill : PackInstallAction::proceed;
}
} // namespace

// An update killed half way through its swap: the next start finishes it before it registers the
// packs, so the new version is what it reads, byte for byte.
TEST_F (PackInstallationTest, AnUpdateKilledInItsSwapIsFinishedAtTheNextStart)
{
    packOfVersion ("Alpha", 105).writeTo (userFolder);
    const auto bytes = archiveOf (packOfVersion ("Alpha", 106, "Solo"));
    {
        Norvex::ZipFile archive (bytes.data(), static_cast<int64_t> (bytes.size()));
        swapMoves = 0;
        PackInstallJournal::setKillPointForTesting (&killAtSecondMoveIn);
        // The block ends the sink's life before the profiles start, as a later process would find
        // it. A sweep leaves the work folder of an installation still under way alone.
        PackFolderSink sink (juce::File (userFolder.string()));
        ASSERT_EQ (extractPackArchive (archive, sink).toStdString(), "");
        EXPECT_EQ (sink.commit().toStdString(), PackInstallJournal::killed);
        // Cleared before the next start, whose own moves report to the same kill point.
        PackInstallJournal::setKillPointForTesting (nullptr);
    }
    const auto updated = packOfVersion ("Alpha", 106, "Solo");
    EXPECT_EQ (readFileBytes (userFolder / "Alpha.cvi"), metadataOfVersion (105)); // a mix of the two until then

    startProfiles();
    ASSERT_NE (registered ("Alpha"), nullptr);
    EXPECT_EQ (registered ("Alpha")->getContentVersion(), 106);
    const std::map<std::string, std::string> expected { { "Alpha.cvt", updated.pack },
                                                        { "Alpha.cvpn", *updated.cover },
                                                        { "Alpha.cvi", *updated.metadata },
                                                        { "Alpha.cvidx", *updated.index } };
    // Comparing the whole folder also shows that the work folder's files are gone, since any
    // leftover would be an extra entry.
    EXPECT_EQ (filesBelow (userFolder), expected);
}
