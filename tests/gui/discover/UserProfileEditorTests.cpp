/*
 * Checks the profile panel, where a user picks a picture and types a bio, and the loading and
 * squaring of the chosen file. The fixture replaces the file chooser with one that answers at once
 * with a prepared file and records what it was asked. A choice or typed text sets a change flag
 * through the message loop, and saving sends the changed parts, so tests wait for the flag before
 * they save. What was sent is read back from the requests the rig's server recorded. The last two
 * tests call the picture functions directly and need no rig.
 */
#include "gui/discover/ProfilePictureChoice.h"
#include "gui/discover/browser/UserProfileEditor.h"
#include "gui/lookandfeel/TavrelLookAndFeel.h"
#include "gui/lookandfeel/UserProfileLookAndFeels.h"
#include "support/DiscoverRig.h"
#include "support/gui/AlertAnswerer.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
using corvane::test::AlertAnswerer;
using corvane::test::DiscoverRig;
using corvane::test::partOf;
using corvane::test::StandInReply;

constexpr const char* userInfoPath = "/v1/user_info";

// A picture in three bands from top to bottom (red, green, blue) of the given heights.
juce::Image bands (int width, int top, int middle, int bottom)
{
    juce::Image image (juce::Image::ARGB, width, top + middle + bottom, true);
    image.clear ({ 0, 0, width, top }, juce::Colours::red);
    // Pure green by value, because juce::Colours::green is the darker 0xff008000 and would not
    // match the pixel checks.
    image.clear ({ 0, top, width, middle }, juce::Colour (0xff00ff00));
    image.clear ({ 0, top + middle, width, bottom }, juce::Colours::blue);
    return image;
}

// The rvalue reference lets a temporary format be passed in, although writing an image needs a
// format that is not const.
juce::MemoryBlock encoded (const juce::Image& image, juce::ImageFileFormat&& format)
{
    juce::MemoryOutputStream stream;
    format.writeImageToStream (image, stream);
    return stream.getMemoryBlock();
}

class UserProfileEditorTest : public ::testing::Test
{
protected:
    UserProfileEditorTest()
    {
        folder.createDirectory();
        // The chooser answers inside the call and reads chosenFile at that moment, so a test has
        // to set the file before it presses Upload.
        ProfilePictureChoice::setChooserForTesting (
            [this] (const juce::String& title, const juce::File& start, const juce::String& patterns,
                    std::function<void (const juce::File&)> onChosen)
            {
                chooserCalls.push_back ((title + "|" + patterns).toStdString());
                chooserStart = start;
                onChosen (chosenFile);
            });
    }

    ~UserProfileEditorTest() override
    {
        // The chooser holds a pointer to this fixture, so it has to be taken out before the
        // fixture is gone.
        ProfilePictureChoice::setChooserForTesting ({});
        folder.deleteRecursively();
    }

    // The panel is shown inside the rig's editor but owned by the caller, so a test can delete it
    // while an upload is under way.
    std::unique_ptr<UserProfileEditor> panel (const std::string& bio = {})
    {
        TavrelClient::TavrelUserInfo user;
        user.name = "alice";
        user.bio = bio;
        auto editor = std::make_unique<UserProfileEditor> (user, *rig.manager);
        rig.editor->addAndMakeVisible (*editor);
        return editor;
    }

    juce::File writePicture (const juce::String& name, const juce::MemoryBlock& bytes) const
    {
        const auto file = folder.getChildFile (name);
        file.replaceWithData (bytes.getData(), bytes.getSize());
        return file;
    }

    std::vector<corvane::test::RecordedRequest> uploads() const { return rig.server.requestsTo (userInfoPath); }

    DiscoverRig rig;
    // Built from rig.cacheFolder, so it has to be declared after the rig. The random part of the
    // name keeps runs apart.
    juce::File folder = rig.cacheFolder.getSiblingFile ("corvane-profile-pictures-" + juce::Uuid().toString());
    juce::File chosenFile;
    juce::File chooserStart;
    std::vector<std::string> chooserCalls;
};

TEST_F (UserProfileEditorTest, PanelLayoutTextsAndPlaceholder)
{
    const auto editor = panel();
    EXPECT_EQ (editor->getWidth(), 350);
    EXPECT_EQ (editor->getHeight(), 285);
    EXPECT_EQ (editor->titleLabel.getText(), "Join the community");
    EXPECT_EQ (editor->subtitleLabel.getText(), "Complete your profile");
    EXPECT_EQ (editor->uploadButton.getButtonText(), "Upload");
    EXPECT_EQ (editor->uploadButton.getTooltip(), "Upload Profile Image");
    EXPECT_EQ (editor->bioEditor.getName(), "User Bio");
    EXPECT_EQ (editor->titleLabel.getBounds(), juce::Rectangle<int> (20, 5, 309, 13));
    EXPECT_EQ (editor->subtitleLabel.getBounds(), juce::Rectangle<int> (75, 28, 200, 40));
    EXPECT_EQ (editor->uploadButton.getBounds(), juce::Rectangle<int> (135, 174, 80, 32));
    EXPECT_EQ (editor->bioEditor.getBounds(), juce::Rectangle<int> (5, 221, 340, 55));
    EXPECT_FLOAT_EQ (editor->titleLabel.getFont().getHeight(), 13.0f);
    EXPECT_FLOAT_EQ (editor->subtitleLabel.getFont().getHeight(), 22.0f);
    EXPECT_EQ (&editor->subtitleLabel.getLookAndFeel(), &TavrelLookAndFeel::getInstance());
    EXPECT_EQ (&editor->getLookAndFeel(), static_cast<juce::LookAndFeel*> (editor->profileLookAndFeel.get()));
    EXPECT_TRUE (editor->bioEditor.isMultiLine());
    EXPECT_TRUE (editor->bioEditor.getReturnKeyStartsNewLine());
    // A record without a picture settles at once, so the sign-up flow never waits for it.
    EXPECT_TRUE (editor->isImageLoaded());

    // The empty biography shows the grey placeholder.
    EXPECT_EQ (editor->bioEditor.getTextToShowWhenEmpty(), "Add a bio...");
    // The placeholder is looked for in a drawing of the editor: one pixel of exactly its colour is
    // enough, and both loops stop at the first.
    const auto snapshot = editor->bioEditor.createComponentSnapshot (editor->bioEditor.getLocalBounds());
    bool greyText = false;
    for (int y = 0; y < snapshot.getHeight() && ! greyText; ++y)
        for (int x = 0; x < snapshot.getWidth() && ! greyText; ++x)
            greyText = snapshot.getPixelAt (x, y).getARGB() == UserProfileEditor::placeholderColour;
    EXPECT_TRUE (greyText);

    EXPECT_EQ (panel ("Plays loud")->bioEditor.getText(), "Plays loud");
}

TEST_F (UserProfileEditorTest, UnchangedSaveSendsNothing)
{
    rig.server.reply (userInfoPath, StandInReply (200, "{}"));
    const auto editor = panel ("Plays loud");
    // Lets any change notice caused by filling in the old bio arrive first; it must not count as
    // an edit, or the save would send it.
    DiscoverRig::pump (50);
    editor->saveChanges();
    // Long enough for a wrong upload to show up before its absence is checked.
    DiscoverRig::pump (300);
    EXPECT_TRUE (uploads().empty());
    EXPECT_FALSE (editor->bioChanged);
}

TEST_F (UserProfileEditorTest, ChosenPictureShowsItsCentredSquareAndUploadsAloneAsSmallJpeg)
{
    rig.server.reply (userInfoPath, StandInReply (200, "{}"));
    // The picture is 300 x 500, so 200 rows are too many and 100 go from each end. What is left is
    // exactly the green band; a cut one row too high would show red at row 0, and one row too low
    // would show blue at row 299.
    chosenFile = writePicture ("tall.png", encoded (bands (300, 100, 300, 100), juce::PNGImageFormat()));
    const auto editor = panel();
    editor->uploadButton.triggerClick();
    ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return editor->imageChanged; }));
    EXPECT_EQ (chooserCalls, std::vector<std::string> { "Choose Profile Image|*.png;*.jpg;*.jpeg" });
    EXPECT_EQ (chooserStart, ProfilePictureChoice::picturesFolder());

    const auto* shown = editor->getUserImage();
    ASSERT_NE (shown, nullptr);
    const auto& square = shown->getSourceImage();
    EXPECT_EQ (square.getBounds(), juce::Rectangle<int> (0, 0, 300, 300));
    for (const auto& at : { juce::Point<int> (0, 0), juce::Point<int> (299, 0), juce::Point<int> (150, 299) })
        EXPECT_EQ (square.getPixelAt (at.x, at.y).getARGB(), 0xff00ff00u);
    EXPECT_FALSE (editor->bioChanged);

    editor->saveChanges();
    ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return uploads().size() == 1; }));
    const auto body = uploads()[0].body;
    // The untouched bio has no part at all, which differs from sending an empty one.
    EXPECT_FALSE (partOf (body, "bio").has_value());
    const auto jpeg = partOf (body, "profile_pic");
    ASSERT_TRUE (jpeg.has_value());
    juce::JPEGImageFormat format;
    // The false makes the stream read the bytes in place without a copy, so jpeg has to live as
    // long as the stream.
    juce::MemoryInputStream stream (jpeg->data(), jpeg->size(), false);
    ASSERT_TRUE (format.canUnderstand (stream));
    const auto decoded = juce::ImageFileFormat::loadFrom (jpeg->data(), jpeg->size());
    EXPECT_EQ (decoded.getBounds(), juce::Rectangle<int> (0, 0, 180, 180));
    // JPEG loses some precision, so green is checked against a bound and not for exactly 255.
    EXPECT_GT (decoded.getPixelAt (90, 90).getGreen(), 240);
}

TEST_F (UserProfileEditorTest, TypedBioAloneSendsOnlyTheBio)
{
    rig.server.reply (userInfoPath, StandInReply (200, "{}"));
    const auto editor = panel ("old");
    // The true asks for a change notice, which arrives through the message loop; a save before it
    // would find the bio unchanged.
    editor->bioEditor.setText ("Tone chaser", true);
    ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return editor->bioChanged; }));
    editor->saveChanges();
    ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return uploads().size() == 1; }));
    const auto body = uploads()[0].body;
    EXPECT_EQ (partOf (body, "bio"), std::optional<std::string> ("Tone chaser"));
    EXPECT_FALSE (partOf (body, "profile_pic").has_value());
}

TEST_F (UserProfileEditorTest, UnusableChoicesLeaveThePictureAlone)
{
    const auto editor = panel();
    // No file, a folder, a missing file and a file that is no picture despite its name. The 13
    // bytes are the text without its closing zero.
    for (const auto& file : { juce::File(), folder, folder.getChildFile ("missing.png"),
                              writePicture ("junk.png", juce::MemoryBlock ("not a picture", 13)) })
    {
        chosenFile = file;
        editor->uploadButton.triggerClick();
        DiscoverRig::pump (30);
    }
    // Four calls show that each choice did reach the panel and was turned down, rather than the
    // chooser never being asked.
    EXPECT_EQ (chooserCalls.size(), 4u);
    EXPECT_FALSE (editor->imageChanged);
    EXPECT_EQ (editor->getUserImage(), nullptr);
}

TEST_F (UserProfileEditorTest, RefusedUploadIsShownOverTheEditorEvenAfterThePanelClosed)
{
    rig.server.reply (userInfoPath, StandInReply (400, R"({"detail":"Bio is too long"})"));
    auto editor = panel();
    editor->bioEditor.setText ("x", true);
    ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return editor->bioChanged; }));
    AlertAnswerer answerer ("Close");
    editor->saveChanges();
    // The panel goes before the message loop runs again, so the refusal arrives with no panel left
    // and the alert must not depend on it.
    editor.reset();
    ASSERT_TRUE (answerer.wait());
    EXPECT_EQ (answerer.title, "Error");
    EXPECT_EQ (answerer.message, "Bio is too long");
    EXPECT_EQ (uploads().size(), 1u);
}

// The bounded load of a chosen file.
TEST (ProfilePictureChoiceLoad, OnlyBoundedPngAndJpegFilesDecode)
{
    const auto folder = juce::File (juce::String (std::filesystem::temp_directory_path().string()))
                            .getChildFile ("corvane-picture-load-" + juce::Uuid().toString());
    folder.createDirectory();
    const auto write = [&folder] (const char* name, const juce::MemoryBlock& bytes)
    {
        const auto file = folder.getChildFile (name);
        file.replaceWithData (bytes.getData(), bytes.getSize());
        return file;
    };
    const auto png = encoded (bands (20, 2, 3, 4), juce::PNGImageFormat());
    // A PNG whose header claims a side of 9000 pixels (width field at bytes 16..19).
    auto wide = png;
    // 0x2328 is 0x23 * 256 + 0x28 = 8960 + 40 = 9000, with the high byte first as PNG stores it.
    const unsigned char side[] = { 0x00, 0x00, 0x23, 0x28 };
    wide.copyFrom (side, 16, 4);
    // A file just over the size limit: a valid PNG followed by padding.
    const auto huge = folder.getChildFile ("huge.png");
    huge.replaceWithData (png.getData(), png.getSize());
    // Growing the file fills the new part with zeros, and one byte past the limit is the smallest
    // size over it.
    std::filesystem::resize_file (huge.getFullPathName().toStdString(),
                                  static_cast<std::uintmax_t> (ProfilePictureChoice::maximumFileBytes) + 1);

    const std::pair<juce::File, bool> cases[] = {
        { write ("small.png", png), true },
        { write ("small.jpg", encoded (bands (20, 2, 3, 4), juce::JPEGImageFormat())), true },
        { write ("wide.png", wide), false },
        { write ("text.png", juce::MemoryBlock ("hello", 5)), false },
        { huge, false },
        { folder, false },
        { folder.getChildFile ("absent.png"), false },
        { juce::File(), false },
    };
    // EXPECT and not ASSERT, so a failed case does not skip the removal of the folder below.
    for (const auto& [file, decodes] : cases)
        EXPECT_EQ (ProfilePictureChoice::loadPicture (file).isValid(), decodes) << file.getFileName();
    folder.deleteRecursively();
}

TEST (ProfilePictureChoiceSquare, CentredSquareCutsIntegerHalves)
{
    // The side is the shorter of the two: 7 x 4 gives 4 x 4, and a picture that is square already
    // keeps its size.
    const std::tuple<int, int, juce::Rectangle<int>> cases[] = {
        { 300, 500, { 0, 0, 300, 300 } },
        { 7, 4, { 0, 0, 4, 4 } },
        { 5, 5, { 0, 0, 5, 5 } },
    };
    for (const auto& [width, height, expected] : cases)
        EXPECT_EQ (
            ProfilePictureChoice::centredSquare (juce::Image (juce::Image::ARGB, width, height, true)).getBounds(),
            expected);
    // Which part is kept: the middle band of a 2-3-2 picture, and column 1 of 3 (odd excess rounds down).
    EXPECT_EQ (ProfilePictureChoice::centredSquare (bands (3, 2, 3, 2)).getPixelAt (1, 0).getARGB(), 0xff00ff00u);
    // Six wide and three high leaves three columns too many; half of that rounds down to 1, so
    // columns 1 to 3 stay, and exactly those are white. A cut starting at 0 would show a
    // transparent pixel at its left, and one starting at 2 would show one at its right.
    juce::Image wide (juce::Image::ARGB, 6, 3, true);
    wide.clear ({ 1, 0, 3, 3 }, juce::Colours::white);
    const auto cut = ProfilePictureChoice::centredSquare (wide);
    EXPECT_EQ (cut.getPixelAt (0, 0).getARGB(), 0xffffffffu);
    EXPECT_EQ (cut.getPixelAt (2, 2).getARGB(), 0xffffffffu);
    // An image without pixels gives an invalid image back instead of a crash.
    EXPECT_FALSE (ProfilePictureChoice::centredSquare ({}).isValid());
}
} // namespace
