/*
 * Runs a picture cache against a local HTTP server and a temporary folder, and checks what it
 * returns, announces, stores and requests. A request answers at once with an image pointer when
 * the picture is in memory or on disk; otherwise it returns null and the listener later gets a
 * message, the bare key on success or a prefixed notice on failure. Those messages arrive through
 * the message loop, so tests run it until the expected count is reached, then a little longer to
 * expose extra ones. The server's request counts tell a cached answer from a new download.
 */
#include "StandInServer.h"
#include "gui/discover/ProfileImageCache.h"
#include "support/MessageLoopWait.h"
#include "support/RawServer.h"
#include "support/TeardownWatch.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>

namespace
{
using corvane::test::StandInReply;
using corvane::test::StandInServer;

std::string encode (const juce::Image& image, juce::ImageFileFormat& format)
{
    juce::MemoryOutputStream stream;
    format.writeImageToStream (image, stream);
    // The length is passed explicitly because encoded pictures contain zero bytes, at which a
    // plain C string would end.
    return std::string (static_cast<const char*> (stream.getData()), stream.getDataSize());
}

std::string pngOf (int width, int height, juce::Colour colour = juce::Colour (0xff20a040))
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    image.clear (image.getBounds(), colour);
    juce::PNGImageFormat png;
    return encode (image, png);
}

std::string jpegOf (int width, int height)
{
    // RGB without alpha, since JPEG cannot store transparency.
    juce::Image image (juce::Image::RGB, width, height, true);
    juce::JPEGImageFormat jpeg;
    return encode (image, jpeg);
}

// Runs the message loop until the condition holds, for at most `milliseconds`.
bool waitFor (const std::function<bool()>& condition, int milliseconds = 30000)
{
    return corvane::test::runMessageLoopUntil (condition, std::chrono::milliseconds (milliseconds), 10);
}

// Runs the loop for a fixed time with no condition to meet. Checks that nothing more arrived need
// this, because a surplus message could still be queued when the expected one is seen.
void settle (int milliseconds = 150)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

struct RecordingCacheListener : juce::ActionListener
{
    void actionListenerCallback (const juce::String& message) override
    {
        // Recorded before the hook runs, so a wait on the message count finishes only after the
        // whole callback, hook included, has returned to the loop.
        messages.add (message);
        if (onMessage)
            onMessage (message);
    }
    juce::StringArray messages;
    std::function<void (const juce::String&)> onMessage;
};

// A cache, a stand-in picture host counting its GETs and an empty folder of its own.
class PictureCache : public ::testing::Test
{
protected:
    PictureCache()
    {
        // A folder the cache makes itself, inside one that no other test program shares.
        folder = parent.getChildFile ("pictures");
        // Only the server's answer is set up here. The folder itself stays uncreated, which lets
        // tests see whether a request makes it.
        server.reply ("/alice.png", StandInReply (200, pngOf (8, 6), "image/png"));
    }

    ~PictureCache() override
    {
        // The listeners are declared after the cache and so would be destroyed before it; they are
        // unregistered while both still exist. This goes through the cache pointer, so a test that
        // resets the cache must put a new one in its place.
        for (auto* listener : { &first, &second })
            cache->removeActionListener (listener);
        // The cache goes before its folder is deleted, so that it is no longer using the files.
        cache.reset();
        parent.deleteRecursively();
    }

    std::string address (const std::string& path) const { return server.baseUrl() + path; }
    size_t gets (const std::string& path) const { return server.requestsTo (path).size(); }
    // Every file in the folder, temporary ones included.
    int filesInFolder() const { return folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"); }

    StandInServer server;
    juce::File parent { juce::String (corvane::test::makeUniqueTempFolder ("corvane-pictures").string()) };
    juce::File folder;
    std::unique_ptr<ProfileImageCache> cache = std::make_unique<ProfileImageCache>();
    RecordingCacheListener first, second;
};
} // namespace

TEST_F (PictureCache, OneDownloadPerKeyAndEveryListenerToldOnce)
{
    EXPECT_EQ (cache->requestImage ("alice.png", address ("/alice.png"), &first, folder), nullptr);
    // Asked before the loop has run, so the first download has not been announced yet. The second
    // listener joins it: both get the key, and the server sees one GET.
    EXPECT_EQ (cache->requestImage ("alice.png", address ("/alice.png"), &second, folder), nullptr);
    EXPECT_TRUE (folder.isDirectory());
    ASSERT_TRUE (waitFor ([this] { return first.messages.size() == 1 && second.messages.size() == 1; }));
    settle();
    EXPECT_EQ (first.messages, juce::StringArray ("alice.png"));
    EXPECT_EQ (second.messages, juce::StringArray ("alice.png"));
    EXPECT_EQ (gets ("/alice.png"), 1u);
    EXPECT_TRUE (ProfileImageCache::cacheFileFor (folder, "alice.png").existsAsFile());
    // Temporary files are counted too, so a total of one means that the download left nothing
    // beside the finished picture.
    EXPECT_EQ (filesInFolder(), 1);

    // From now on from memory, by the same pointer, without the network.
    auto* image = cache->requestImage ("alice.png", address ("/alice.png"), nullptr, folder);
    ASSERT_NE (image, nullptr);
    EXPECT_EQ (image->getBounds(), juce::Rectangle<int> (0, 0, 8, 6));
    EXPECT_EQ (image->getPixelAt (3, 3), juce::Colour (0xff20a040));
    EXPECT_EQ (cache->requestImage ("alice.png", address ("/alice.png"), nullptr, folder), image);
    // With the file gone, the same pointer can come only from memory, not from a second read of
    // the disk.
    ProfileImageCache::cacheFileFor (folder, "alice.png").deleteFile();
    EXPECT_EQ (cache->requestImage ("alice.png", address ("/alice.png"), nullptr, folder), image);
    EXPECT_EQ (gets ("/alice.png"), 1u);
}

TEST_F (PictureCache, FilesAreNamedFromTheKeyNeverFromTheAddress)
{
    const auto file = ProfileImageCache::cacheFileFor (folder, "alice.png");
    EXPECT_EQ (file.getParentDirectory(), folder);
    // A fixed-length name of lowercase hex digits carries no character of the key into the path,
    // whatever the key holds.
    EXPECT_EQ (file.getFileName().length(), 64);
    EXPECT_TRUE (file.getFileName().containsOnly ("0123456789abcdef"));
    // Keys are case sensitive. The two names differ in their digits and not just in letter case,
    // so they stay apart on file systems that ignore case.
    EXPECT_NE (ProfileImageCache::cacheFileFor (folder, "Alice.png"), file);
}

TEST_F (PictureCache, AFileOnDiskIsServedAtOnce)
{
    const auto nested = folder.getChildFile ("img_cache");
    ASSERT_TRUE (nested.createDirectory());
    const auto bytes = pngOf (5, 5);
    // The file is placed under the name the cache derives from the key, so the request finds it
    // without having downloaded it.
    ASSERT_TRUE (ProfileImageCache::cacheFileFor (nested, "bob.png").replaceWithData (bytes.data(), bytes.size()));
    auto* image = cache->requestImage ("bob.png", address ("/bob.png"), &first, nested);
    ASSERT_NE (image, nullptr);
    EXPECT_EQ (image->getWidth(), 5);
    settle();
    // The picture was the return value, so the listener passed along gets no message for it.
    EXPECT_TRUE (first.messages.isEmpty());
    EXPECT_TRUE (server.requests().empty());

    // A folder that does not exist is created.
    const auto missing = folder.getChildFile ("a").getChildFile ("b");
    // The key and the address name different pictures on purpose: the message must carry the key,
    // carol.png, and not the last part of the address.
    EXPECT_EQ (cache->requestImage ("carol.png", address ("/alice.png"), &first, missing), nullptr);
    EXPECT_TRUE (missing.isDirectory());
    ASSERT_TRUE (waitFor ([this] { return first.messages.size() == 1; }));
    EXPECT_EQ (first.messages[0], "carol.png");
}

TEST_F (PictureCache, AFinishedDownloadNotYetRemovedIsReadFromDisk)
{
    // The key message arrives before the download's entry goes: asking then reads the new file.
    juce::Image* seen = nullptr;
    first.onMessage = [this, &seen] (const juce::String&)
    { seen = cache->requestImage ("alice.png", address ("/alice.png"), nullptr, folder); };
    EXPECT_EQ (cache->requestImage ("alice.png", address ("/alice.png"), &first, folder), nullptr);
    ASSERT_TRUE (waitFor ([this] { return first.messages.size() == 1; }));
    // Null here would mean that the download's remaining entry still counted as pending and hid
    // the finished file from the request made inside the callback.
    ASSERT_NE (seen, nullptr);
    EXPECT_TRUE (seen->isValid());
    EXPECT_EQ (gets ("/alice.png"), 1u);
}

TEST_F (PictureCache, FailedDownloadsNotifyOnceLeaveNoFileAndAreTriedAgain)
{
    // The body is a valid PNG, so the status alone has to make this one fail.
    server.reply ("/missing.png", StandInReply (404, pngOf (4, 4), "image/png"));
    server.reply ("/huge.png", StandInReply (200, std::string (5 * 1024 * 1024, 'x'), "image/png"));
    // The redirect points to a picture that exists. The zero GETs for /alice.png checked at the
    // end of each case show that it is not followed.
    server.reply ("/moved.png", StandInReply (302, {}, "text/plain", { { "Location", "/alice.png" } }));
    // A port on which nothing listens, so the connection itself fails.
    const auto refused = "http://127.0.0.1:" + std::to_string (corvane::test::unusedLocalPort()) + "/x.png";
    struct Case
    {
        std::string key, url, path; // path: where the stand-in counts GETs, empty when none reach it
    };
    const Case cases[] = {
        { "missing.png", address ("/missing.png"), "/missing.png" },
        { "huge.png", address ("/huge.png"), "/huge.png" },
        { "moved.png", address ("/moved.png"), "/moved.png" },
        { "refused.png", refused, "" },
        { "ftp.png", "ftp://127.0.0.1/x.png", "" },
        { "nothing.png", "", "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.key);
        RecordingCacheListener listener;
        const auto notice = juce::String (ProfileImageCache::failureNoticePrefix) + juce::String (c.key);
        for (size_t attempt = 1; attempt <= 2; ++attempt)
        {
            EXPECT_EQ (cache->requestImage (c.key, c.url, &listener, folder), nullptr);
            ASSERT_TRUE (waitFor ([&] { return static_cast<size_t> (listener.messages.size()) == attempt; }));
            settle();
            // The listener is passed in twice but must be told once per attempt. A double
            // registration would bring the total to 3 after the second round.
            EXPECT_EQ (static_cast<size_t> (listener.messages.size()), attempt);
            EXPECT_EQ (listener.messages[static_cast<int> (attempt) - 1], notice);
            EXPECT_FALSE (ProfileImageCache::cacheFileFor (folder, c.key).exists());
            EXPECT_EQ (filesInFolder(), 0);
            if (! c.path.empty())
            {
                EXPECT_EQ (gets (c.path), attempt);
            }
        }
        EXPECT_EQ (gets ("/alice.png"), 0u);
        // The listener ends with this iteration while the cache lives on, so it has to be
        // unregistered first.
        cache->removeActionListener (&listener);
    }
}

TEST_F (PictureCache, RefusedKeysTouchNothing)
{
    // Lies inside the folder that is not created yet, so the checks below cover both levels.
    const auto untouched = folder.getChildFile ("never");
    // Covers empty and dot names, both kinds of slash, a leading tilde and control characters. The
    // key with a zero byte is built with its length, 7, because the text would otherwise end at
    // "nul" and be an ordinary key.
    for (const std::string& key :
         std::vector<std::string> { "", ".", "..", "../x", "a/b", "/etc/passwd", "a\\b", "~home", "tab\tkey",
                                    std::string ("nul\0key", 7), "del\x7f" })
    {
        SCOPED_TRACE (key);
        EXPECT_FALSE (ProfileImageCache::isAcceptableKey (key));
        EXPECT_EQ (cache->requestImage (key, address ("/alice.png"), &first, untouched), nullptr);
    }
    settle();
    EXPECT_FALSE (untouched.exists());
    EXPECT_FALSE (folder.exists());
    EXPECT_TRUE (server.requests().empty());
    // A refused key does not even bring a failure notice, so a caller waiting for a message would
    // wait in vain.
    EXPECT_TRUE (first.messages.isEmpty());
    // Two dots within a longer name are accepted; it is ".." as the whole key, or a slash, that is
    // refused.
    EXPECT_TRUE (ProfileImageCache::isAcceptableKey ("a1b2..c3.png"));
}

TEST_F (PictureCache, AnUndecodableDownloadIsKeptAndNotFetchedAgain)
{
    server.reply ("/broken.png", StandInReply (200, "not a picture", "image/png"));
    EXPECT_EQ (cache->requestImage ("broken.png", address ("/broken.png"), &first, folder), nullptr);
    ASSERT_TRUE (waitFor ([this] { return first.messages.size() == 1; }));
    // The transfer itself succeeded, so the message is the bare key without the failure prefix.
    // That the bytes are no picture shows up at the next request.
    EXPECT_EQ (first.messages[0], "broken.png");
    auto* image = cache->requestImage ("broken.png", address ("/broken.png"), &first, folder);
    ASSERT_NE (image, nullptr);
    // Not null and yet not drawable: callers have to check isValid as well as the pointer. The
    // invalid image is held like any other, which is why the same pointer comes back below and the
    // GET count stays at 1.
    EXPECT_FALSE (image->isValid());
    settle();
    EXPECT_EQ (cache->requestImage ("broken.png", address ("/broken.png"), &first, folder), image);
    EXPECT_EQ (gets ("/broken.png"), 1u);
}

TEST_F (PictureCache, OnlyBoundedPngAndJpegFilesAreDecoded)
{
    ASSERT_TRUE (folder.createDirectory());
    // A PNG header claiming 100000 x 100000 pixels, followed by nothing a decoder could use.
    std::string hugeHeader = pngOf (1, 1);
    const unsigned char side[] = { 0x00, 0x01, 0x86, 0xa0 };
    // A PNG keeps its width in bytes 16 to 19 and its height in bytes 20 to 23, most significant
    // byte first. 0x000186a0 is 100000, so both sides are overwritten with the same four bytes.
    std::copy (side, side + 4, hugeHeader.begin() + 16);
    std::copy (side, side + 4, hugeHeader.begin() + 20);
    std::string padded = pngOf (4, 4);
    // A good 4 x 4 picture followed by as many zeros as the limit allows, so the file exceeds the
    // limit by the length of the PNG. The picture part is valid, so the file size has to be what
    // rejects it.
    padded.append (static_cast<size_t> (ProfileImageCache::maximumDownloadBytes), '\0');
    struct Case
    {
        const char* name;
        std::string bytes;
        int expectedWidth; // 0: an invalid image
    };
    // The side limit is inclusive: 4096 decodes and 4097 does not. The other side is kept at 1 or
    // 2 pixels, so it is the long side and not the total area that decides.
    const Case cases[] = {
        { "png", pngOf (4096, 1), 4096 },
        { "png too wide", pngOf (4097, 1), 0 },
        { "png too tall", pngOf (1, 4097), 0 },
        { "jpeg", jpegOf (4096, 2), 4096 },
        { "jpeg too wide", jpegOf (4097, 2), 0 },
        { "huge header", hugeHeader, 0 },
        { "over the size limit", padded, 0 },
        { "empty", std::string(), 0 },
        { "text", "GIF89a", 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // All cases share one file name, and each replaces the bytes of the one before.
        const auto file = folder.getChildFile ("probe");
        ASSERT_TRUE (file.replaceWithData (c.bytes.data(), c.bytes.size()));
        const auto image = ProfileImageCache::decodeCacheFile (file);
        EXPECT_EQ (image.isValid() ? image.getWidth() : 0, c.expectedWidth);
    }

    // Through the cache: the huge header is kept as an invalid picture, read once.
    ASSERT_TRUE (
        ProfileImageCache::cacheFileFor (folder, "huge").replaceWithData (hugeHeader.data(), hugeHeader.size()));
    auto* image = cache->requestImage ("huge", address ("/huge"), &first, folder);
    ASSERT_NE (image, nullptr);
    EXPECT_FALSE (image->isValid());
    EXPECT_TRUE (server.requests().empty());
}

TEST_F (PictureCache, TheCacheCanDieMidDownload)
{
    // The answer waits at the gate until the cache has gone (or the test ends).
    corvane::test::AnswerGate gate;
    gate.close();
    // Shared ownership lets the handler, which runs for the server, set the flag even if the test
    // body has already returned.
    const auto answered = std::make_shared<std::atomic<bool>> (false);
    server.reply ("/slow.png",
                  [passage = gate.passage(), answered] (const corvane::test::RecordedRequest&)
                  {
                      passage.pass();
                      *answered = true;
                      return StandInReply (200, pngOf (3, 3), "image/png");
                  });
    EXPECT_EQ (cache->requestImage ("slow.png", address ("/slow.png"), &first, folder), nullptr);
    // The request must have reached the server before the cache goes, or the test would cover a
    // download that had not started.
    ASSERT_TRUE (waitFor ([this] { return gets ("/slow.png") == 1; }));
    cache.reset();
    // The gate is still closed, so the reset above returned without waiting for the server's
    // reply.
    EXPECT_FALSE (answered->load());
    gate.open();
    // Let the stand-in finish its answer before it goes.
    ASSERT_TRUE (waitFor ([&answered] { return answered->load(); }));
    // Gives a late answer time to do harm: a message to the listener or a file in the folder would
    // show up in the checks below.
    settle (300);
    EXPECT_TRUE (first.messages.isEmpty());
    EXPECT_FALSE (ProfileImageCache::cacheFileFor (folder, "slow.png").exists());
    // The fixture's destructor calls through this pointer, so it must not stay null.
    cache = std::make_unique<ProfileImageCache>();
}

TEST_F (PictureCache, ClosingWhileADownloadGetsNoAnswerCancelsItAndKillsNothing)
{
    // Created before the download starts, so that it covers the whole life of the transfer as well
    // as the teardown.
    corvane::test::ThreadKillLog log;
    corvane::test::RawServer silent ("");
    EXPECT_EQ (cache->requestImage ("silent.png", silent.url ("/silent.png"), &first, folder), nullptr);
    ASSERT_TRUE (waitFor ([&] { return silent.requestsReceived() == 1; }));
    // No reply will come to end the transfer, so the cache has to cancel it to be destroyed within
    // the bound. The log then tells whether that took a forced end of a thread.
    EXPECT_TRUE (corvane::test::returnsWithin ([this] { cache.reset(); }, corvane::test::teardownBound));
    EXPECT_FALSE (log.sawKill());
    settle (50);
    EXPECT_TRUE (first.messages.isEmpty());
    EXPECT_FALSE (ProfileImageCache::cacheFileFor (folder, "silent.png").exists());
    cache = std::make_unique<ProfileImageCache>();
}

TEST (ProfileImageCacheInstance, OneWhileHeldAFreshOneAfterwards)
{
    auto held = ProfileImageCache::getSharedInstance();
    ASSERT_NE (held, nullptr);
    EXPECT_EQ (ProfileImageCache::getSharedInstance(), held);
    // A weak pointer watches without keeping the instance alive. It expires as soon as the last
    // holder lets go, so users must hold their shared pointer for as long as they want the
    // pictures in memory to last.
    const std::weak_ptr<ProfileImageCache> watch = held;
    held.reset();
    EXPECT_TRUE (watch.expired());
    // After the old instance has gone, the next call makes a new one instead of returning null.
    EXPECT_NE (ProfileImageCache::getSharedInstance(), nullptr);
}
