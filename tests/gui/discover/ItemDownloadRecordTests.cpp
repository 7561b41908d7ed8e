/*
 * Checks how an answer with download addresses turns into records, and how a record's bytes reach
 * memory or a file. The record-building tests feed made-up entities and answers straight to
 * forDownload and forAudition, with no network. The others register replies on a StandInServer,
 * point a record's url at its base address, then call fetch, fetchAll or downloadTo. Both ways of
 * reading are held to the same rule: a whole body within the limit, or a false return with nothing
 * new left behind.
 */
#include "StandInDownloads.h"
#include "gui/discover/browser/ItemDownloadRecord.h"
#include "support/DiscoverRig.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
using corvane::test::makeEntity;
using corvane::test::StandInReply;
using corvane::test::StandInServer;

// A download folder of this test alone, removed with it.
struct DownloadFolder
{
    DownloadFolder() : path (corvane::test::makeUniqueTempFolder ("corvane-item-download")) {}
    ~DownloadFolder() { std::filesystem::remove_all (path); }

    juce::File file (const char* name) const { return juce::File (juce::String ((path / name).string())); }
    // Counts the entries directly in the folder, whatever their names, so a partial or temporary
    // file left beside the target shows up as one too many.
    size_t count() const
    {
        // The braces become a default-constructed directory_iterator, which is the end of any
        // listing.
        return static_cast<size_t> (std::distance (std::filesystem::directory_iterator (path), {}));
    }

    std::filesystem::path path;
};

// Only the address is set; downloadTo gets its target, time limit and size limit from the caller.
ItemDownloadRecord recordFor (const std::string& address)
{
    ItemDownloadRecord record;
    record.url = juce::URL (juce::String (address));
    return record;
}

// folderOf (2) holds the children c0 "Child 0" and c1 "Child 1", in that order; folderOf (0) is a
// folder without children.
TavrelClient::TavrelEntity folderOf (int children)
{
    auto folder = makeEntity ("f1", "folder_type");
    for (int i = 0; i < children; ++i)
        folder.childrenPresets.push_back (
            { ("c" + juce::String (i)).toStdString(), ("Child " + juce::String (i)).toStdString(), "entity_type_1" });
    return folder;
}

// A single item is answered through url and a folder through urls, one per child, so tests of
// single items leave the second argument out.
TavrelClient::DownloadUrlsResult answer (juce::String url, std::vector<juce::String> urls = {})
{
    TavrelClient::DownloadUrlsResult result;
    result.url = std::move (url);
    result.urls = std::move (urls);
    return result;
}

TEST (ItemDownloadRecord, DownloadRecordsFollowTheItem)
{
    // For a single item the id and type come from the entity, but the name is the one the caller
    // passes in.
    const auto single = ItemDownloadRecord::forDownload (makeEntity ("t1"), answer ("http://h/t1"), "CLEAN");
    ASSERT_TRUE (single.has_value());
    ASSERT_EQ (single->size(), 1u);
    EXPECT_EQ ((*single)[0].id, "t1");
    EXPECT_EQ ((*single)[0].name, "CLEAN");
    EXPECT_EQ ((*single)[0].entityType, "entity_type_1");
    EXPECT_EQ ((*single)[0].url.toString (true), "http://h/t1");
    EXPECT_FALSE ((*single)[0].succeeded);
    EXPECT_EQ ((*single)[0].program, nullptr);

    // A folder gives one record per child and pairs urls with children by position: the second
    // address goes to c1. The passed name "x" is not used, as each child brings its own.
    const auto pack =
        ItemDownloadRecord::forDownload (folderOf (2), answer ("", { "https://h/0", "https://h/1" }), "x");
    ASSERT_TRUE (pack.has_value());
    ASSERT_EQ (pack->size(), 2u);
    EXPECT_EQ ((*pack)[1].id, "c1");
    EXPECT_EQ ((*pack)[1].name, "Child 1");
    EXPECT_EQ ((*pack)[1].url.toString (true), "https://h/1");

    // A folder without children and an answer without addresses do fit each other: the result
    // holds an empty list, which is different from the missing value of a refusal.
    const auto empty = ItemDownloadRecord::forDownload (folderOf (0), answer (""), "x");
    ASSERT_TRUE (empty.has_value());
    EXPECT_TRUE (empty->empty());
}

TEST (ItemDownloadRecord, AnswersThatDoNotFitAreRefused)
{
    // The single items fail on an empty address, a scheme other than HTTP or HTTPS, and a relative
    // path. The folders fail on one address for two children, three for two, and a right count
    // with one bad scheme, which refuses the whole folder and not just that child.
    const struct
    {
        TavrelClient::TavrelEntity item;
        TavrelClient::DownloadUrlsResult answer;
    } cases[] = {
        { makeEntity ("t1"), answer ("") },
        { makeEntity ("t1"), answer ("file:///etc/passwd") },
        { makeEntity ("t1"), answer ("ftp://h/t1") },
        { makeEntity ("t1"), answer ("/relative/t1") },
        { folderOf (2), answer ("http://h/f1", { "http://h/0" }) },
        { folderOf (2), answer ("", { "http://h/0", "http://h/1", "http://h/2" }) },
        { folderOf (2), answer ("", { "http://h/0", "file:///tmp/1" }) },
    };
    for (const auto& c : cases)
        EXPECT_FALSE (ItemDownloadRecord::forDownload (c.item, c.answer, "x").has_value())
            << c.answer.url << " " << c.answer.urls.size();

    // Auditioning takes one item only, so a folder is refused even with a usable url.
    EXPECT_FALSE (ItemDownloadRecord::forAudition (folderOf (1), answer ("http://h/f1")).has_value());
    EXPECT_FALSE (ItemDownloadRecord::forAudition (makeEntity ("t1"), answer ("")).has_value());
    EXPECT_FALSE (ItemDownloadRecord::forAudition (makeEntity ("t1"), answer ("javascript:x")).has_value());
    // The scheme is compared without regard to case. No name is passed here, so the record takes
    // the entity's own.
    const auto audition = ItemDownloadRecord::forAudition (makeEntity ("t1"), answer ("HTTP://h/t1"));
    ASSERT_TRUE (audition.has_value());
    EXPECT_EQ (audition->name, "Item t1");
}

TEST (ItemDownloadRecord, ReadsOnlyWholeSuccessfulAnswersWithinTheLimit)
{
    StandInServer server;
    server.reply ("/ok", StandInReply (200, "0123456789", "application/octet-stream"));
    server.reply ("/broken", StandInReply (500, "{\"detail\":\"no\"}"));
    server.reply ("/missing", StandInReply (404, "gone"));

    const auto read = [&server] (const std::string& path, juce::int64 limit)
    {
        ItemDownloadRecord record;
        record.url = juce::URL (juce::String (server.baseUrl() + path));
        // Bytes from an earlier use are put in first: a good read must replace them and not append
        // to them, and a failed one must clear them.
        record.data.append ("stale", 5);
        const bool ok = record.fetch (5000, limit);
        EXPECT_EQ (ok, record.succeeded) << path;
        return std::make_pair (ok, record.data.toString());
    };
    EXPECT_EQ (read ("/ok", ItemDownloadRecord::maxBytes), std::make_pair (true, juce::String ("0123456789")));
    // The limit is inclusive: the body is ten bytes long, so a limit of 10 passes, while 9 fails
    // and keeps none of it.
    EXPECT_EQ (read ("/ok", 10), std::make_pair (true, juce::String ("0123456789")));
    EXPECT_EQ (read ("/ok", 9), std::make_pair (false, juce::String()));
    EXPECT_EQ (read ("/broken", ItemDownloadRecord::maxBytes), std::make_pair (false, juce::String()));
    EXPECT_EQ (read ("/missing", ItemDownloadRecord::maxBytes), std::make_pair (false, juce::String()));

    std::vector<ItemDownloadRecord> records (3);
    for (auto [i, path] : { std::pair { 0, "/ok" }, { 1, "/broken" }, { 2, "/ok" } })
        records[static_cast<size_t> (i)].url = juce::URL (juce::String (server.baseUrl() + path));
    EXPECT_FALSE (ItemDownloadRecord::fetchAll (records, 5000));
    EXPECT_TRUE (records[0].succeeded);
    EXPECT_FALSE (records[1].succeeded);
    // Reading stops at the first failure.
    EXPECT_FALSE (records[2].succeeded);
    // Three of these requests come from the single reads above and one from records[0]. A fifth
    // would mean that records[2] was asked for after the failure.
    EXPECT_EQ (server.requestsTo ("/ok").size(), 4u);

    // With nothing to read there is nothing to fail, so an empty list counts as success.
    std::vector<ItemDownloadRecord> none;
    EXPECT_TRUE (ItemDownloadRecord::fetchAll (none, 5000));
}

TEST (ItemDownloadRecord, ATraceDownloadLandsWholeUnderItsNameWithProgress)
{
    StandInServer server;
    // The one different byte in the middle makes the comparison notice data shifted around it,
    // which a body of equal bytes would hide whenever the length came out right.
    std::string trace (300000, 't');
    trace[150000] = 'u';
    server.reply ("/trace", StandInReply (200, trace, "application/octet-stream"));
    const DownloadFolder folder;

    std::int64_t lastReceived = 0;
    std::int64_t lastTotal = 0;
    const auto target = folder.file ("Clean Tone.trace");
    ASSERT_TRUE (recordFor (server.baseUrl() + "/trace")
                     .downloadTo (target, 5000, ItemDownloadRecord::maxBytes,
                                  [&] (std::int64_t received, std::int64_t total)
                                  {
                                      lastReceived = received;
                                      lastTotal = total;
                                      return true;
                                  }));
    EXPECT_EQ (corvane::test::readFileBytes (folder.path / "Clean Tone.trace"), trace);
    // One entry means that only the finished file is there, with no temporary file next to it.
    EXPECT_EQ (folder.count(), 1u);
    // The last progress call reports the full size both as received and as total, here 300000 for
    // each.
    EXPECT_EQ (lastReceived, static_cast<std::int64_t> (trace.size()));
    EXPECT_EQ (lastTotal, static_cast<std::int64_t> (trace.size()));

    // Read through a temporary file, the same bytes arrive in memory.
    auto record = recordFor (server.baseUrl() + "/trace");
    ASSERT_TRUE (record.fetch (5000));
    EXPECT_EQ (record.data.getSize(), trace.size());
    EXPECT_EQ (std::string (static_cast<const char*> (record.data.getData()), record.data.getSize()), trace);
}

TEST (ItemDownloadRecord, AFailedOrCancelledTraceDownloadLeavesNothingBehind)
{
    StandInServer server;
    corvane::test::HoldGate held;
    // Closed before any request is made, so that the "/held" body cannot finish early.
    held.close();
    replyWithDownloads (server, std::string (100000, 't'), held);

    const auto always = [] (std::int64_t, std::int64_t) { return true; };
    // The limit of 99999 is one byte short of the 100000-byte body. The last two cases cancel
    // through the callback: one refuses at its first call, the other goes on while nothing has
    // arrived and stops once the first bytes are in.
    const struct
    {
        const char* path;
        ItemDownloadRecord::KeepGoing keepGoing;
        juce::int64 limit;
    } cases[] = {
        { "/closed", always, ItemDownloadRecord::maxBytes },
        { "/missing", always, ItemDownloadRecord::maxBytes },
        { "/whole", always, 99999 },
        { "/whole", [] (std::int64_t, std::int64_t) { return false; }, ItemDownloadRecord::maxBytes },
        // The rest of the body is held back until the download has returned.
        { "/held", [] (std::int64_t received, std::int64_t) { return received == 0; }, ItemDownloadRecord::maxBytes },
    };
    // The second round puts a file at the target first. It must keep its old content, so a
    // download may not touch the target until the whole body has been received.
    for (const bool targetExisted : { false, true })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (std::string (c.path) + (targetExisted ? " over an existing file" : ""));
            const DownloadFolder folder;
            const auto target = folder.file ("Clean Tone.trace");
            if (targetExisted)
                corvane::test::writeFileBytes (folder.path / "Clean Tone.trace", "old");
            EXPECT_FALSE (recordFor (server.baseUrl() + c.path).downloadTo (target, 5000, c.limit, c.keepGoing));
            EXPECT_EQ (folder.count(), targetExisted ? 1u : 0u);
            if (targetExisted)
            {
                EXPECT_EQ (corvane::test::readFileBytes (folder.path / "Clean Tone.trace"), "old");
            }
        }
    // Lets the held replies finish before the gate and the server go out of scope.
    held.open();

    // Cancelling a read into memory follows the same rule: the record is not marked as succeeded
    // and holds no partial bytes.
    auto cancelled = recordFor (server.baseUrl() + "/whole");
    EXPECT_FALSE (
        cancelled.fetch (5000, ItemDownloadRecord::maxBytes, [] (std::int64_t, std::int64_t) { return false; }));
    EXPECT_FALSE (cancelled.succeeded);
    EXPECT_EQ (cancelled.data.getSize(), 0u);
}
} // namespace
