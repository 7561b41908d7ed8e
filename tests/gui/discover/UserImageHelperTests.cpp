/*
 * Checks how a picture helper settles: it asks the shared cache for a key and an address, ends up
 * with a picture or without one, and draws either the picture or a default icon in a circle.
 * Subclasses of the picture button count notices, repaint requests and paints. The rig's server
 * gives the replies and records the requests, which shows whether a download took place. Notices
 * come through the message loop, so the tests pump or wait for them, or call the callback by hand
 * to choose the moment.
 */
#include "gui/discover/ProfileImageCache.h"
#include "support/DiscoverRig.h"

#include <gtest/gtest.h>

namespace
{
using corvane::test::DiscoverRig;
using corvane::test::StandInReply;

// Returns the PNG bytes as a reply body. The size is passed along because the data holds zero
// bytes, at which a plain C string would end.
std::string userPicturePng (int width, int height, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    image.clear (image.getBounds(), colour);
    juce::MemoryOutputStream stream;
    juce::PNGImageFormat().writeImageToStream (image, stream);
    return std::string (static_cast<const char*> (stream.getData()), stream.getDataSize());
}

// A picture button that counts its notices and repaint requests.
class ProbeImageButton : public UserImageHelperButton
{
public:
    explicit ProbeImageButton (TavrelManager& manager) : UserImageHelperButton (manager, "probe") {}

    void actionListenerCallback (const juce::String& message) override
    {
        ++notices;
        UserImageHelperButton::actionListenerCallback (message);
    }
    void asyncRepaintInternalRedirect() override
    {
        ++repaintRequests;
        UserImageHelperButton::asyncRepaintInternalRedirect();
    }

    int notices = 0;
    int repaintRequests = 0;
};

// A picture button on screen that records its paints and the area each one covered.
class PaintProbe : public UserImageHelperButton
{
public:
    explicit PaintProbe (TavrelManager& manager) : UserImageHelperButton (manager, "paint probe") {}

    // Draws nothing. The clip is in the button's own coordinates and is overwritten at each paint,
    // so the last one is what remains.
    void paint (juce::Graphics& g) override
    {
        ++paints;
        painted = g.getClipBounds();
    }

    int paints = 0;
    juce::Rectangle<int> painted;
};

// The helper's circle drawn on a transparent square canvas.
juce::Image drawn (UserImageHelperBase& helper, int side, juce::Colour outline, juce::Rectangle<float> area)
{
    // The canvas starts fully transparent, so a pixel with alpha 0 was not drawn on.
    juce::Image canvas (juce::Image::ARGB, side, side, true);
    juce::Graphics g (canvas);
    helper.drawUserImage (g, outline, area);
    return canvas;
}

class UserImageHelperTest : public ::testing::Test
{
protected:
    std::string url (const std::string& path) const { return rig.server.baseUrl() + path; }
    size_t downloads (const std::string& path) const { return rig.server.requestsTo (path).size(); }

    DiscoverRig rig;
};

TEST_F (UserImageHelperTest, EmptyKeyOrAddressSettlesWithoutTheCache)
{
    // Either part missing is enough: the helper has settled without a picture as soon as the call
    // returns. The pump after the loop gives a stray request time to reach the server.
    const std::pair<std::string, std::string> requests[] = { { "", url ("/a.png") }, { "a.png", "" }, { "", "" } };
    for (const auto& [key, address] : requests)
    {
        ProbeImageButton probe (*rig.manager);
        probe.requestUserImage (key, address);
        EXPECT_TRUE (probe.isImageLoaded());
        EXPECT_FALSE (probe.hasPicture());
    }
    DiscoverRig::pump (100);
    EXPECT_EQ (downloads ("/a.png"), 0u);
}

TEST_F (UserImageHelperTest, DownloadedPictureIsHeldAndRepaintedOnce)
{
    rig.server.reply ("/alice.png", StandInReply (200, userPicturePng (8, 8, juce::Colours::red), "image/png"));
    ProbeImageButton probe (*rig.manager);
    probe.requestUserImage ("alice.png", url ("/alice.png"));
    EXPECT_FALSE (probe.isImageLoaded());
    ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return probe.isImageLoaded(); }));
    EXPECT_TRUE (probe.hasPicture());
    EXPECT_EQ (probe.repaintRequests, 1);

    // Settled helpers no longer listen; a second helper takes the picture from memory at once.
    const int notices = probe.notices;
    rig.manager->profileImageCache->sendActionMessage ("alice.png");
    DiscoverRig::pump (100);
    EXPECT_EQ (probe.notices, notices);
    ProbeImageButton second (*rig.manager);
    second.requestUserImage ("alice.png", url ("/alice.png"));
    EXPECT_TRUE (second.isImageLoaded());
    EXPECT_TRUE (second.hasPicture());
    EXPECT_EQ (downloads ("/alice.png"), 1u);
}

TEST_F (UserImageHelperTest, OtherKeysAreIgnoredAndTheOwnKeySettles)
{
    ProbeImageButton probe (*rig.manager);
    probe.requestUserImage ("slow.png", url ("/slow.png"));
    // Another key, a failure of another key, the key without its ending and an empty message: the
    // helper must wait for exactly its own key. The callback is called by hand and the loop is not
    // pumped in this test, so no notice from the cache gets in between.
    for (const char* other : { "bob.png", "imageDownloadFailed:bob.png", "slow", "" })
        probe.actionListenerCallback (other);
    EXPECT_FALSE (probe.isImageLoaded());
    EXPECT_EQ (probe.repaintRequests, 0);

    probe.actionListenerCallback ("slow.png");
    EXPECT_TRUE (probe.isImageLoaded());
    EXPECT_EQ (probe.repaintRequests, 1);
}

TEST_F (UserImageHelperTest, FailedDownloadSettlesWithTheDefaultDrawing)
{
    rig.server.reply ("/gone.png", StandInReply (404, "missing", "text/plain"));
    ProbeImageButton probe (*rig.manager);
    probe.requestUserImage ("gone.png", url ("/gone.png"));
    ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return probe.isImageLoaded(); }));
    EXPECT_FALSE (probe.hasPicture());
    // Settling without a picture still asks for one repaint.
    EXPECT_EQ (probe.repaintRequests, 1);
    DiscoverRig::pump (100);
    // The failure is not asked for again.
    EXPECT_EQ (downloads ("/gone.png"), 1u);
}

TEST_F (UserImageHelperTest, SetImageOnceIsTakenOnlyBeforeSettling)
{
    ProbeImageButton probe (*rig.manager);
    juce::Image red (juce::Image::ARGB, 4, 4, true);
    red.clear (red.getBounds(), juce::Colours::red);
    juce::Image blue (juce::Image::ARGB, 4, 4, true);
    blue.clear (blue.getBounds(), juce::Colours::blue);
    // The first image settles the helper, so the second is dropped; the red centre checked below
    // shows which one was kept.
    probe.setImageOnce (red);
    probe.setImageOnce (blue);
    ASSERT_TRUE (probe.hasPicture());

    const auto canvas = drawn (probe, 40, juce::Colours::transparentBlack, { 0.0f, 0.0f, 40.0f, 40.0f });
    EXPECT_EQ (canvas.getPixelAt (20, 20).getARGB(), 0xffff0000u);
    EXPECT_EQ (canvas.getPixelAt (0, 0).getAlpha(), 0);
}

TEST_F (UserImageHelperTest, DefaultDrawingIsAGreyIconInADarkCircle)
{
    ProbeImageButton probe (*rig.manager);
    probe.requestUserImage ("", "");
    // An odd side gives the canvas a middle pixel, 50, with the centre at 50.5. The icon's box
    // then runs from 24.5 to 76.5, which the whole pixels 24 to 76 cover; the samples at 8 and 92
    // lie between that box and the edge of the circle.
    const auto canvas = drawn (probe, 101, juce::Colours::transparentBlack, { 0.0f, 0.0f, 101.0f, 101.0f });
    // Dark ground inside the circle, outside the icon's centred box of 52 x 52.
    for (const auto& at : { juce::Point<int> (50, 8), juce::Point<int> (8, 50), juce::Point<int> (92, 50) })
        EXPECT_EQ (canvas.getPixelAt (at.x, at.y).getARGB(), 0xff222222u);
    // Nothing outside the circle.
    for (const auto& at : { juce::Point<int> (1, 1), juce::Point<int> (99, 99), juce::Point<int> (99, 1) })
        EXPECT_EQ (canvas.getPixelAt (at.x, at.y).getAlpha(), 0);
    // The grey icon lies within the centred box and is seen there.
    int grey = 0;
    for (int y = 0; y < 101; ++y)
        for (int x = 0; x < 101; ++x)
        {
            const auto pixel = canvas.getPixelAt (x, y);
            // Equal channels above 0x50 pick out the icon, as the ground is 0x22 and untouched
            // pixels are 0. Fainter pixels at the icon's edge are not counted.
            const bool isIcon =
                pixel.getRed() > 0x50 && pixel.getRed() == pixel.getGreen() && pixel.getGreen() == pixel.getBlue();
            if (! isIcon)
                continue;
            ++grey;
            EXPECT_TRUE (juce::Rectangle<int> (24, 24, 53, 53).contains (x, y)) << x << "," << y;
        }
    // Without this the loop would also pass on a canvas with no icon at all.
    EXPECT_GT (grey, 100);
}

TEST_F (UserImageHelperTest, OutlineIsDrawnInTheGivenColour)
{
    ProbeImageButton probe (*rig.manager);
    probe.requestUserImage ("", "");
    // The area leaves two pixels free on each side, so the canvas edge does not cut the outline.
    // Pixel (20, 2) lies at the top of the circle.
    const auto canvas = drawn (probe, 40, juce::Colours::white, { 2.0f, 2.0f, 36.0f, 36.0f });
    // The line may cover the pixel partly, so it is asked to be clearly brighter than the ground's
    // 0x22 and not pure white.
    EXPECT_GT (canvas.getPixelAt (20, 2).getRed(), 0x60);
    EXPECT_EQ (canvas.getPixelAt (20, 2).getRed(), canvas.getPixelAt (20, 2).getBlue());
}

TEST_F (UserImageHelperTest, RepaintIsPostedForTheWholeButtonWhileItLives)
{
    std::unique_ptr<PaintProbe> probes[2];
    rig.server.reply ("/late.png", StandInReply (404, "missing", "text/plain"));
    for (auto& probe : probes)
    {
        probe = std::make_unique<PaintProbe> (*rig.manager);
        rig.window->addAndMakeVisible (*probe);
        // Another child of the window lying over the button could keep it from being painted.
        probe->toFront (false);
    }
    probes[0]->setBounds (10, 10, 60, 40);
    probes[1]->setBounds (100, 10, 60, 40);
    ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return probes[0]->paints > 0 && probes[1]->paints > 0; }));
    // Lets paints left over from the set-up finish, so they are not counted after the reset.
    DiscoverRig::pump (100);
    probes[0]->paints = 0;

    // The arrival's repaint is posted, not made during the notice, and covers the whole button.
    probes[0]->requestUserImage ("late.png", url ("/late.png"));
    // Delivers the key by hand, so the helper has settled before the server's 404 can be handled.
    probes[0]->actionListenerCallback ("late.png");
    EXPECT_EQ (probes[0]->paints, 0);
    ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return probes[0]->paints > 0; }));
    DiscoverRig::pump (100);
    EXPECT_EQ (probes[0]->painted, probes[0]->getLocalBounds());

    // A button deleted before the posted call runs is left alone (the call holds a weak reference):
    // the posted call must not touch the freed button (a use after free crashes here or shows under
    // a memory checker such as valgrind).
    probes[1]->asyncRepaintInternalRedirect();
    probes[1].reset();
    DiscoverRig::pump (200);
}
} // namespace
