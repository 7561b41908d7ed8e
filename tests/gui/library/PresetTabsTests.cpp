/*
 * Checks the tabbed preset panel against an editor that logs its calls and a fake account session.
 * The fixture adds the panel, still hidden, to a plain parent, lays it out at scale 1 and empties
 * the log, so a test sees the calls it causes itself. The tests drive the panel through
 * visibility, tab index, close button and painting, then compare the log, the bounds or single
 * pixels. Clicks and view messages arrive through the message queue, so those tests pump it until
 * the effect shows.
 */
#include "../browsers/BrowserWindow.h"
#include "../managers/ManagerTestDoubles.h"
#include "OnlineTestContext.h"
#include "gui/discover/browser/PresetListBrowserInterface.h"
#include "gui/flows/TavrelManager.h"
#include "gui/fonts/CorvaneFonts.h"
#include "gui/library/PresetTabsComponent.h"
#include "session/SessionFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

// This file's names stay its own when the program's files compile in batches.
namespace preset_tabs_tests
{

namespace
{
using corvane::test::BrowserWindow;

// The editor as the tab bar reaches it: the calls in order.
struct RecordingBrowserInterface : PresetListBrowserInterface
{
    void hidePackBrowser() override { calls.add ("hide packs"); }
    void showPackInBrowser (const std::string&) override {}
    void showAllPacksInBrowser (std::optional<std::string>) override {}
    // The number is logged as it comes; the tests expect it to equal the index of the tab shown.
    void prepareForItemKind (int kind) override { calls.add ("kind " + juce::String (kind)); }
    juce::StringArray calls;
};

class PresetTabs : public ::testing::Test
{
protected:
    // Order matters here: the manager's initialiser reads the home folder and the account, and the
    // panel, destroyed before the editor and the manager it was given, must stay declared after
    // them.
    corvane::test::TempHome home;
    corvane::test::FakeAccountSession account;
    std::unique_ptr<TavrelManager> tavrel { std::make_unique<TavrelManager> (
        std::make_unique<corvane::test::FakeAdapter> (
            corvane::test::makeTestConfig ("http://127.0.0.1:9", juce::String (home.path().string())), account)) };
    RecordingBrowserInterface editor;
    juce::StringArray closes;
    std::unique_ptr<PresetTabsComponent> tabs;
    juce::Component window;

    void SetUp() override
    {
        // The callback notes whether the panel is visible at the moment of closing, which tells a
        // test if hiding comes before or after it. It reads tabs, so it must not run before this
        // assignment is done.
        tabs = std::make_unique<PresetTabsComponent> (
            editor, *tavrel, [this] { closes.add (tabs->isVisible() ? "visible" : "hidden"); },
            juce::Colour (0xff43fe65));
        window.setSize (2000, 1000);
        // addChildComponent leaves the panel invisible, so a test's first setVisible (true) is a
        // real change.
        window.addChildComponent (*tabs);
        layOut (1.0);
        // Adding the first tab made it current.
        EXPECT_EQ (editor.calls, juce::StringArray ("kind 0"));
        editor.calls.clear();
    }
    // As the editor places the panel at a scale.
    void layOut (double scale)
    {
        // Base size and scale go in before setBounds, because JUCE calls resized() from inside
        // setBounds when the size changes. At 1.25 the panel becomes 1365 by 800.
        tabs->baseWidth = 1092;
        tabs->baseHeight = 640;
        tabs->scale = scale;
        tabs->setBounds (0, 0, static_cast<int> (1092 * scale), static_cast<int> (640 * scale));
    }
    juce::TabBarButton& button (int index) { return *tabs->getTabbedButtonBar().getTabButton (index); }
    // The brightness of a button's field just inside its left edge, painted over black.
    int fieldLevel (int index, bool mouseOver)
    {
        auto& tab = button (index);
        juce::Image image (juce::Image::RGB, tab.getWidth(), tab.getHeight(), true);
        {
            juce::Graphics g (image);
            g.fillAll (juce::Colours::black);
            tab.paintButton (g, mouseOver, false);
        }
        // One channel is enough, as the tests compare grey levels; 0 means no field was painted
        // over the black.
        return image.getPixelAt (4, tab.getHeight() / 2).getRed();
    }
};

TEST_F (PresetTabs, LaysOutCloseButtonTabsAndViewsAtEveryScale)
{
    EXPECT_EQ (tabs->getName(), "PresetTabsComponent");
    EXPECT_EQ (tabs->getTabNames(), (juce::StringArray { "My Presets", "My Traces" }));
    EXPECT_EQ (tabs->getCurrentTabIndex(), 0);
    EXPECT_EQ (tabs->getTabContentComponent (0), &tabs->userPresetsManager);
    EXPECT_EQ (tabs->getTabContentComponent (1), &tabs->tracesManager);
    EXPECT_EQ (tabs->closeButton.getName(), "Exit Presets");
    auto& bar = tabs->getTabbedButtonBar();
    EXPECT_EQ (bar.findColour (juce::TabbedButtonBar::frontTextColourId), juce::Colour (0xff43fe65));
    EXPECT_EQ (bar.findColour (juce::TabbedButtonBar::tabTextColourId), juce::Colour (0xffafafaf));
    EXPECT_NE (dynamic_cast<MyTabBarButton*> (&button (1)), nullptr);

    for (const double scale : { 1.0, 1.25 })
    {
        layOut (scale);
        // Truncates as the layout does: at 1.25 the close button's 18 gives 22.5, hence 22, and
        // the bar's 38 gives 47.
        const auto scaled = [scale] (double value) { return static_cast<int> (value * scale); };
        EXPECT_EQ (tabs->closeButton.getBounds(),
                   juce::Rectangle<int> (scaled (1069), scaled (18), scaled (17), scaled (17)))
            << scale;
        const int buttons = button (0).getWidth() + button (1).getWidth();
        // The button widths are pixels, so they are divided by the scale before centring in the
        // 1092 base units. Buttons of 300 at scale 1 give a left edge of 396. Truncating here and
        // again in scaled() explains the tolerance of the last check.
        const int left = static_cast<int> ((1092 - buttons / scale) * 0.5);
        EXPECT_EQ (bar.getBounds(), juce::Rectangle<int> (scaled (left), scaled (38), scaled (764), scaled (32)))
            << scale;
        for (auto* view :
             std::initializer_list<ProgramManagerComponent*> { &tabs->userPresetsManager, &tabs->tracesManager })
        {
            // The views keep unscaled base sizes and get the scale separately; 550 is the 640 of
            // the panel less the 90 above them.
            EXPECT_EQ (view->baseWidth, 1092);
            EXPECT_EQ (view->baseHeight, 550);
            EXPECT_DOUBLE_EQ (view->scale, scale);
        }
        EXPECT_EQ (tabs->userPresetsManager.getBounds(),
                   juce::Rectangle<int> (0, scaled (90), scaled (1092), scaled (550)))
            << scale;
        // The buttons end up centred in the panel.
        EXPECT_NEAR (bar.getX() + buttons / 2.0, tabs->getWidth() / 2.0, 2.0 * scale) << scale;
    }
}

TEST_F (PresetTabs, ShowingSwitchingHidingAndClosingTellTheEditorAndTheView)
{
    corvane::test::ActionRecorder viewMessages;
    tabs->userPresetsManager.addActionListener (&viewMessages);
    tabs->setVisible (true);
    EXPECT_EQ (editor.calls, juce::StringArray ({ "hide packs", "kind 0" }));
    tabs->setCurrentTabIndex (1);
    EXPECT_EQ (editor.calls, juce::StringArray ({ "hide packs", "kind 0", "kind 1" }));
    tabs->setCurrentTabIndex (0);
    editor.calls.clear();
    // Messages queued by showing and switching must be delivered before the list is cleared, or
    // they would pass for the one sent on hiding.
    BrowserWindow::pump();
    viewMessages.messages.clear();

    // Hidden, the panel still tells its current view, which has stayed visible itself.
    tabs->setVisible (false);
    EXPECT_TRUE (editor.calls.isEmpty());
    BrowserWindow::pumpUntil ([&] { return ! viewMessages.messages.isEmpty(); });
    EXPECT_EQ (viewMessages.messages, juce::StringArray (ProgramManagerTreeViewTableComponent::parentVisibleMessage));

    tabs->setVisible (true);
    tabs->closeButton.triggerClick();
    BrowserWindow::pumpUntil ([&] { return ! closes.isEmpty(); });
    // The callback saw the panel still visible, and the next line finds it hidden: onClose runs
    // first.
    EXPECT_EQ (closes, juce::StringArray ("visible"));
    EXPECT_FALSE (tabs->isVisible());
    // Closing has to hide the panel with no callback set, too.
    tabs->onClose = nullptr;
    tabs->setVisible (true);
    tabs->closeButton.triggerClick();
    BrowserWindow::pumpUntil ([&] { return ! tabs->isVisible(); });
    EXPECT_FALSE (tabs->isVisible());
    // The recorder is a local and dies before the panel, so it has to be unregistered here.
    tabs->userPresetsManager.removeActionListener (&viewMessages);
}

TEST_F (PresetTabs, TabButtonsFitTheirNamesBetweenTwoAndEightDepths)
{
    auto& bar = tabs->getTabbedButtonBar();
    const struct
    {
        juce::String name;
        int length;
    } cases[] = { { "W", 64 }, { juce::String::repeatedString ("M", 100), 256 }, { "   W   ", 64 } };
    // At a depth of 32 the limits are 2 x 32 = 64 and 8 x 32 = 256.
    for (const auto& c : cases)
    {
        MyTabBarButton tab (c.name, bar, tabs.get(), 5);
        EXPECT_EQ (tab.getBestTabLength (32), c.length) << c.name;
        EXPECT_EQ (tab.owner, tabs.get());
        EXPECT_EQ (tab.tabIndex, 5);
    }
    MyTabBarButton tab ("My Presets", bar, tabs.get(), 0);
    const int length = tab.getBestTabLength (32);
    EXPECT_GT (length, 64);
    EXPECT_LT (length, 256);
    // Between the limits the length is the text width rounded up plus one depth: a text of 90.3
    // would give 32 + 91 = 123.
    EXPECT_EQ (length,
               32 + static_cast<int> (std::ceil (CorvaneFonts::interBold (19.2f).getStringWidthFloat ("My Presets"))));
}

TEST_F (PresetTabs, PaintsADarkPanelAndLighterFieldsUnderTheMouse)
{
    juce::Image image (juce::Image::RGB, 20, 20, true);
    {
        juce::Graphics g (image);
        tabs->paint (g);
    }
    EXPECT_EQ (image.getPixelAt (10, 10), juce::Colour (0xff040404));

    tabs->setVisible (true);
    // Tab 1 is not current: no field until the mouse is over it, then a faint one.
    EXPECT_EQ (fieldLevel (1, false), 0);
    const int hovered = fieldLevel (1, true);
    // 0x26 is 38, so 20 % is 7.6, rounded to 8, and the 80 % below is 30; the tolerance of 1
    // absorbs rounding in blending.
    EXPECT_NEAR (hovered, juce::roundToInt (0x26 * 0.2), 1);
    // The current tab's field: 80 % until the mouse is over it.
    EXPECT_NEAR (fieldLevel (0, false), juce::roundToInt (0x26 * 0.8), 1);
    EXPECT_NEAR (fieldLevel (0, true), 0x26, 1);
    EXPECT_GT (fieldLevel (0, false), hovered);
}
} // namespace

} // namespace preset_tabs_tests
