/*
 * Checks the favourite cell of the preset browser from both ends: what its heart button shows and
 * what it sends back. Binding a row makes the cell ask the browser for the item's state, and a
 * click reports the toggled state through setFavourite, which the recording browser keeps as text.
 * Click tests go through a real window. The last test renders the two heart drawings without a
 * cell.
 */
#include "BrowserWindow.h"
#include "common/images/CorvaneResourceLoader.h"
#include "gui/browsers/PresetBrowserUtils.h"

#include <gtest/gtest.h>

namespace
{
using corvane::test::BrowserWindow;

// Favourites by "first/second"; every setFavourite call recorded as text.
struct RecordingBrowser : BrowserInterface
{
    void setFavourite (int row, const juce::String& first, const juce::String& second, bool favourite,
                       bool notify) override
    {
        calls.add (juce::String (row) + " " + first + " " + second + " " + (favourite ? "on" : "off") + " "
                   + (notify ? "notify" : "quiet"));
    }
    bool isFavourite (int, const juce::String& first, const juce::String& second) override
    {
        return favourites.contains (first + "/" + second);
    }

    // A recorded call leaves this list unchanged, so Rock/Lead still counts as a favourite after a
    // click has turned it off.
    juce::StringArray favourites { "Rock/Lead" };
    juce::StringArray calls;
};

class FavouriteCell : public ::testing::Test
{
protected:
    // Declared before the cell, which is constructed with it and so is destroyed first.
    RecordingBrowser browser;
    PresetBrowserUtils::FavouriteColumnComponent cell { browser };

    void SetUp() override
    {
        cell.setBounds (0, 0, 30, 22);
        // The outline heart is the normal image, the filled one the normal image of the toggled-on
        // state.
        cell.heartButton.setImages (CorvaneResourceLoader::getDrawable ("IconHeart.svg").get(), nullptr, nullptr,
                                    nullptr, CorvaneResourceLoader::getDrawable ("IconHeartFilled.svg").get());
    }
};

TEST_F (FavouriteCell, BindingShowsTheStateWithoutStoringIt)
{
    EXPECT_FALSE (cell.heartButton.isVisible());
    // The recording browser ignores the row, so the names alone decide the state here.
    cell.setRowAndItem (-1, "Rock", "Lead");
    EXPECT_TRUE (cell.heartButton.isVisible());
    EXPECT_TRUE (cell.heartButton.getToggleState());
    cell.setRowAndItem (-1, "Rock", "Rhythm");
    EXPECT_FALSE (cell.heartButton.isVisible());
    EXPECT_TRUE (browser.calls.isEmpty());
}

// Clicks through the window: the filled heart unmarks, the revealed outline heart marks.
TEST_F (FavouriteCell, ClicksSendTheToggledStateAndNotify)
{
    BrowserWindow window (cell, 30, 22);
    cell.setRowAndItem (2, "Rock", "Lead");
    window.click ({ 15.0f, 11.0f });
    cell.heartButton.setVisible (true); // the owner reveals the outline heart under the mouse
    window.click ({ 15.0f, 11.0f });
    EXPECT_EQ (browser.calls, juce::StringArray ({ "2 Rock Lead off notify", "2 Rock Lead on notify" }));
    EXPECT_TRUE (cell.heartButton.isVisible());
}

TEST_F (FavouriteCell, UnboundCellTakesNoClicks)
{
    BrowserWindow window (cell, 30, 22);
    window.click ({ 15.0f, 11.0f });
    EXPECT_TRUE (browser.calls.isEmpty());
}

TEST_F (FavouriteCell, HeartBoundsKeepAFourPixelMargin)
{
    cell.setSize (6, 40);
    // A width of 6 less two margins of 4 would be -2 and is limited to 0; the height is 40 - 8 =
    // 32.
    EXPECT_EQ (cell.heartButton.getBounds(), juce::Rectangle<int> (4, 4, 0, 32));
    cell.setSize (30, 22);
    EXPECT_EQ (cell.heartButton.getBounds(), juce::Rectangle<int> (4, 4, 22, 14));
}

// The outline heart leaves its centre clear, the filled one covers it.
TEST (HeartIcons, CentreTellsOutlineFromFilled)
{
    for (const auto& [name, covered] :
         { std::pair { "IconHeart.svg", false }, std::pair { "IconHeartFilled.svg", true } })
    {
        auto drawable = CorvaneResourceLoader::getDrawable (name);
        ASSERT_NE (drawable, nullptr) << name;
        juce::Image image (juce::Image::ARGB, 48, 48, true);
        {
            juce::Graphics g (image);
            drawable->drawWithin (g, { 0.0f, 0.0f, 48.0f, 48.0f }, juce::RectanglePlacement::centred, 1.0f);
        }
        EXPECT_EQ (image.getPixelAt (24, 24).getAlpha() == 255, covered) << name;
        int opaque = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x)
                opaque += image.getPixelAt (x, y).getAlpha() == 255 ? 1 : 0;
        // Without this count the outline case would also pass on an empty image, whose centre is
        // clear too.
        EXPECT_GT (opaque, 200) << name;
    }
}
} // namespace
