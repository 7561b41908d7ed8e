/*
 * Checks the editor window as a whole: its size and stored scale, the layout and stacking of its
 * children, which view or browser shows, what survives a close, and what a timer tick does. The
 * design is 1308 by 843 units, and the window's pixel size is this times the scale, cut to whole
 * numbers. Tests call timerCallback themselves, so a tick's effects can be checked without the
 * message loop. Windows come and go through open(), reopen() and close(), while the processor
 * keeps what the next window restores; a reference to an editor is void once its window closes.
 */
#include "EditorFixture.h"
#include "common/ProcessorStateKeys.h"
#include "gui/discover/profiles/UserProfileItem.h"
#include "gui/editor/EditorNames.h"
#include "gui/lookandfeel/CorvaneLookAndFeel.h"
#include "plugin/CorvaneProfilerAudioProcessor.h"
#include "support/MessageLoopWait.h"
#include "support/gui/Canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>

namespace
{
// What every visible control of a view looks like, by its path of child indexes.
void collectLooks (const juce::Component& c, const std::string& path, std::map<std::string, juce::Image>& looks)
{
    for (int i = 0; i < c.getNumChildComponents(); ++i)
    {
        auto* child = c.getChildComponent (i);
        if (! child->isVisible() || child->getBounds().isEmpty())
            continue;
        // Indexes count hidden siblings too, so a control keeps its path, such as view/0/2, when a
        // sibling is hidden or shown.
        const auto key = path + "/" + std::to_string (i);
        // The type and name join the key, so a different control that takes over the same path is
        // not compared with the old one.
        if (dynamic_cast<juce::Slider*> (child) != nullptr || dynamic_cast<juce::Button*> (child) != nullptr
            || dynamic_cast<juce::ComboBox*> (child) != nullptr || dynamic_cast<juce::Label*> (child) != nullptr)
            looks[key + " " + typeid (*child).name() + " " + child->getName().toStdString()] =
                child->createComponentSnapshot (child->getLocalBounds(), true, 1.0f);
        collectLooks (*child, key, looks);
    }
}

// Another processor made while the window shows (the standalone's reset makes one, a host a second
// instance) sets the look-and-feel's scheme again: every control of every view, of the footer and of
// the strip looks as it did (the delay's, chorus's and tremolo's selectors keep their pedals' faces).
TEST_F (EditorWindow, ANewProcessorLeavesEveryControlsLookAsItWas)
{
    auto& editor = open();
    std::map<int, std::map<std::string, juce::Image>> before;
    const auto collectShown = [&editor] (std::map<std::string, juce::Image>& looks)
    {
        collectLooks (*editor.mainViewport.getViewedComponent(), "view", looks);
        collectLooks (editor.footer, "footer", looks);
        collectLooks (editor.presetInfo, "strip", looks);
    };
    for (int view = 0; view <= 5; ++view)
    {
        editor.showMainView (view);
        // Three ticks let the timer-driven display settle; the second pass runs the same number,
        // so both pictures are taken at a like point.
        for (int tick = 0; tick < 3; ++tick)
            editor.timerCallback();
        collectShown (before[view]);
    }
    {
        // Both the making and the end of the second processor can post messages, so they are
        // delivered inside the block and again after it.
        CorvaneProfilerAudioProcessor another;
        ASSERT_TRUE (corvane::test::deliverPostedMessages());
    }
    ASSERT_TRUE (corvane::test::deliverPostedMessages());
    size_t compared = 0;
    for (int view = 0; view <= 5; ++view)
    {
        editor.showMainView (view);
        for (int tick = 0; tick < 3; ++tick)
            editor.timerCallback();
        std::map<std::string, juce::Image> after;
        collectShown (after);
        for (const auto& [control, look] : before[view])
        {
            const auto found = after.find (control);
            // A control found only in the first pass is passed over; the count checked at the end
            // keeps the test from passing with little compared.
            if (found == after.end())
                continue;
            ++compared;
            EXPECT_EQ (corvane::test::differingPixels (look, found->second), 0) << "view " << view << ": " << control;
        }
    }
    EXPECT_GT (compared, 50u);
}

TEST_F (EditorWindow, OpensAtTheStoredScaleWithinItsBounds)
{
    struct Case
    {
        double stored;
        int width;
        int height;
    };
    // 1308 * 0.93 = 1216.44 and 843 * 0.93 = 783.99 give 1216 by 783. A scale of 0.5 is raised to
    // 0.75 (981 by 632.25) and 1e9 is lowered to 4 (5232 by 3372), while 2.0 is kept. A value that
    // is not finite falls back to the default 0.93.
    const Case cases[] = {
        { static_cast<double> (0.93f), 1216, 783 },
        { 0.5, 981, 632 },
        { 2.0, 2616, 1686 },
        { std::numeric_limits<double>::quiet_NaN(), 1216, 783 },
        { std::numeric_limits<double>::infinity(), 1216, 783 },
        { 1e9, 5232, 3372 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored);
        storeScale (c.stored);
        auto& editor = reopen();
        EXPECT_EQ (editor.getWidth(), c.width);
        EXPECT_EQ (editor.getHeight(), c.height);
    }
}

TEST_F (EditorWindow, ANewInstanceOpensAtTheDefaultSizeWithItsTimerRunning)
{
    EXPECT_TRUE (processor.hasEditor());
    // A new session starts at the scale 0.93 kept in single precision: 1216 by 783 pixels.
    EXPECT_EQ (processor.getSessionMetadata (guiScalingFactorKey).getDouble(), 0.9300000071525574);
    auto& editor = open();
    EXPECT_EQ (editor.getWidth(), 1216);
    EXPECT_EQ (editor.getHeight(), 783);
    EXPECT_TRUE (editor.isTimerRunning());
    EXPECT_EQ (editor.getTimerInterval(), 33);
    EXPECT_TRUE (processor.editorOpened);
    EXPECT_EQ (processor.getActiveEditor(), &editor);
}

TEST_F (EditorWindow, TheSizeMenuChoiceIsStoredWithinATickAndReopensSo)
{
    auto& editor = open();
    editor.applySizeMenuChoice (3);
    EXPECT_EQ (editor.getWidth(), 1635);
    EXPECT_EQ (editor.getHeight(), 1053);
    // The tick stores the scale, taken from the width: 1635 / 1308 is exactly 1.25, whereas the
    // truncated height would give 1053 / 843 = 1.249.
    editor.timerCallback();
    EXPECT_EQ (storedScale(), 1.25);
    auto& reopened = reopen();
    EXPECT_EQ (reopened.getWidth(), 1635);
    EXPECT_EQ (reopened.getHeight(), 1053);

    // Choices 1, 2 and 3 stand for the scales 0.75, 1 and 1.25. Choice 0, which a JUCE popup menu
    // returns when dismissed, changes nothing.
    reopened.applySizeMenuChoice (1);
    EXPECT_EQ (reopened.getBounds(), juce::Rectangle<int> (20, 20, 981, 632));
    reopened.applySizeMenuChoice (0);
    EXPECT_EQ (reopened.getBounds(), juce::Rectangle<int> (20, 20, 981, 632));
    reopened.applySizeMenuChoice (2);
    EXPECT_EQ (reopened.getBounds(), juce::Rectangle<int> (20, 20, 1308, 843));
}

TEST_F (EditorWindow, AnOddWidthReopensTruncated)
{
    auto& editor = open();
    editor.setSize (983, 633);
    editor.timerCallback();
    // 983 / 1308 has no exact binary form, and multiplied back it falls just short of 983, so the
    // cut gives 982. The height is 843 * 0.75153 = 633.54, cut to 633.
    EXPECT_DOUBLE_EQ (storedScale(), 983.0 / 1308.0);
    auto& reopened = reopen();
    EXPECT_EQ (reopened.getWidth(), 982);
    EXPECT_EQ (reopened.getHeight(), 633);
}

TEST_F (EditorWindow, TheResizeCornerKeepsTheLimitsAndTheRatio)
{
    auto& editor = open();
    juce::Rectangle<int> bounds (0, 0, 5000, 3000);
    const juce::Rectangle<int> previous (0, 0, 1216, 783);
    // The last four flags name the edges being dragged: not top or left, but bottom and right, as
    // for the corner. Dragging is held to the scales 0.75 to 1.25, a narrower range than a stored
    // scale may open at.
    editor.resizeConstrainer.checkBounds (
        bounds, previous, juce::Desktop::getInstance().getDisplays().getTotalBounds (true), false, false, true, true);
    EXPECT_LE (bounds.getWidth(), 1635);
    EXPECT_LE (bounds.getHeight(), 1053);
    bounds = { 0, 0, 100, 100 };
    editor.resizeConstrainer.checkBounds (bounds, previous, juce::Rectangle<int> (0, 0, 10000, 10000), false, false,
                                          true, true);
    EXPECT_GE (bounds.getWidth(), 981);
    EXPECT_GE (bounds.getHeight(), 632);
    EXPECT_NEAR (bounds.getWidth() / static_cast<double> (bounds.getHeight()), 1308.0 / 843.0, 0.01);
}

TEST_F (EditorWindow, LaysItsChildrenOutOnTheScaledDesign)
{
    // An own trace as the amplifier: no browser opens by itself.
    processor.profileAmpKind = 3;
    auto& editor = open();
    EXPECT_EQ (editor.mainViewport.getBounds(), juce::Rectangle<int> (187, 89, 1012, 592));
    EXPECT_EQ (editor.footer.getBounds(), juce::Rectangle<int> (185, 686, 1016, 97));
    // Collapsed: 640 x 34 design units.
    EXPECT_EQ (editor.quickSearch->getBounds(), juce::Rectangle<int> (606, 35, 594, 31));
    EXPECT_EQ (editor.modalOverlay.getBounds(), juce::Rectangle<int> (0, 0, 1216, 783));
    // The corner does not scale: 1216 - 16 = 1200 here, and 1635 - 16 = 1619 at the scale 1.25.
    EXPECT_EQ (editor.resizableCorner.getBounds(), juce::Rectangle<int> (1200, 767, 16, 16));
    EXPECT_FALSE (editor.tunerView.compactLayout);

    editor.showFavouritesBrowser (true);
    // The open browser takes the upper part and leaves the viewport half its height, 296 of 592,
    // so the views switch to their compact layout.
    EXPECT_EQ (editor.mainViewport.getBounds(), juce::Rectangle<int> (187, 384, 1012, 296));
    EXPECT_EQ (editor.favouritesBrowser.getBounds().getTopLeft(), juce::Point<int> (187, 89));
    EXPECT_TRUE (editor.tunerView.compactLayout);
    EXPECT_TRUE (editor.postEqView.compactLayout);
    editor.showFavouritesBrowser (false);
    EXPECT_EQ (editor.mainViewport.getBounds(), juce::Rectangle<int> (187, 89, 1012, 592));

    editor.applySizeMenuChoice (3);
    // 900 by 720 units times 1.25, centred: (1635 - 1125) / 2 = 255 and (1053 - 900) / 2 = 76.5,
    // cut to 76.
    EXPECT_EQ (editor.assistantPopup.getBounds(), juce::Rectangle<int> (255, 76, 1125, 900));
    EXPECT_EQ (editor.modalOverlay.getBounds(), juce::Rectangle<int> (0, 0, 1635, 1053));
    EXPECT_EQ (editor.resizableCorner.getBounds(), juce::Rectangle<int> (1619, 1037, 16, 16));
    editor.applySizeMenuChoice (1);
    EXPECT_EQ (editor.modalOverlay.getBounds(), juce::Rectangle<int> (0, 0, 981, 632));
}

TEST_F (EditorWindow, StacksItsChildrenWithTheOverlayBelowTheQuickSearch)
{
    auto& editor = open();
    // Back to front, the order in which JUCE paints children. The quick search lies above the
    // overlay and so is not dimmed by it; the software update view and the assistant popup come
    // last, as they are always on top.
    const juce::Component* expected[] = { &editor.footer,
                                          &editor.packBrowser,
                                          &editor.traceBrowser,
                                          &editor.userPresetBrowser,
                                          &editor.favouritesBrowser,
                                          &editor.sidebar,
                                          &editor.presetInfo,
                                          &editor.mainViewport,
                                          &editor.neuralTracer,
                                          &editor.libraryTabs,
                                          &editor.discoverWindow,
                                          &editor.modalOverlay,
                                          editor.quickSearch.get(),
                                          &editor.resizableCorner,
                                          &editor.tooltipWindow,
                                          &editor.softwareUpdateView,
                                          &editor.assistantPopup };
    // Has to stop on a mismatch, since the loop below indexes expected by the editor's child
    // count.
    ASSERT_EQ (editor.getNumChildComponents(), static_cast<int> (std::size (expected)));
    for (int i = 0; i < editor.getNumChildComponents(); ++i)
        EXPECT_EQ (editor.getChildComponent (i), expected[i]) << i;
    EXPECT_FALSE (editor.modalOverlay.isVisible());
}

TEST_F (EditorWindow, InstallsTheDiscoverWindowsTileMaker)
{
    // The landing page's Top Artists tiles come from the profile views, which the window reaches.
    CollectionFeaturesContainer::creatorTileMaker = nullptr;
    // The maker is a static pointer that an earlier test's window may have set; cleared above, it
    // can only come from this open().
    open();
    EXPECT_EQ (CollectionFeaturesContainer::creatorTileMaker, &UserProfileItem::makeLandingTile);
}

TEST_F (EditorWindow, TheAssistantPopupBringsTheOverlayWithItAndItsCrossTakesBothAway)
{
    auto& editor = open();
    EXPECT_EQ (editor.assistantPopup.getName(), "MixAssistantPopup");
    EXPECT_TRUE (editor.assistantPopup.isAlwaysOnTop());
    EXPECT_FALSE (editor.assistantPopup.isVisible());

    editor.assistantPopup.setVisible (true);
    EXPECT_TRUE (editor.modalOverlay.isVisible());
    ASSERT_NE (editor.assistantPopup.closeButton, nullptr);
    editor.assistantPopup.closeButton->onClick();
    EXPECT_FALSE (editor.assistantPopup.isVisible());
    EXPECT_FALSE (editor.modalOverlay.isVisible());
}

TEST_F (EditorWindow, TheOverlayDimsWithTranslucentBlack)
{
    ModalOverlayComponent overlay;
    EXPECT_FALSE (overlay.isVisible());
    overlay.setSize (10, 10);
    juce::Image image (juce::Image::ARGB, 10, 10, true);
    juce::Graphics g (image);
    overlay.paintEntireComponent (g, true);
    // 0x66 is 102 of 255, so 40 percent black. The image starts fully clear, which leaves the
    // overlay's own colour to be read.
    EXPECT_EQ (image.getPixelAt (5, 5).getARGB(), 0x66000000u);
}

TEST_F (EditorWindow, RestoresTheRememberedViewAndBrowserAndForgetsTheTuner)
{
    {
        auto& editor = open();
        EXPECT_EQ (editor.mainView, 1);
        EXPECT_EQ (editor.mainViewport.getViewedComponent(), &editor.amplifierView);
        // No pack is installed, so the current program's pack is missing: the pack browser opens.
        EXPECT_TRUE (editor.packBrowser.isVisible());
        EXPECT_FALSE (editor.traceBrowser.isVisible() || editor.userPresetBrowser.isVisible()
                      || editor.favouritesBrowser.isVisible());
        editor.showMainView (3);
        editor.showFavouritesBrowser (true);
        // The tuner is switched on so that the zero read after close() shows that closing switched
        // it off.
        ASSERT_TRUE (processor.getRig().configureBlocksHere (
            [] (Norvex::RigBlocks& b) { b.tuner.setParameter (Norvex::GuitarTuner::StatusParameter, 1.0f); }));
    }
    // Closing writes the view and the open browser into the processor's editorState, from which
    // the next open() reads them.
    close();
    EXPECT_FALSE (processor.editorOpened);
    EXPECT_EQ (processor.getRig().blocks().tuner.getParameterValue (0), 0.0f);
    EXPECT_EQ (static_cast<int> (processor.editorState.values[EditorState::mainViewValue]), 3);
    EXPECT_TRUE (static_cast<bool> (processor.editorState.values[EditorState::favouritesBrowserOpenValue]));

    auto& editor = open();
    EXPECT_EQ (editor.mainView, 3);
    EXPECT_EQ (editor.mainViewport.getViewedComponent(), &editor.effectsView);
    EXPECT_TRUE (editor.favouritesBrowser.isVisible());

    // Of two remembered browsers the favourites win.
    close();
    // Set after close(), which would overwrite it with the window's state, and before open(),
    // which reads it.
    processor.editorState.values[EditorState::userPresetBrowserOpenValue] = true;
    auto& both = open();
    EXPECT_TRUE (both.favouritesBrowser.isVisible());
    EXPECT_FALSE (both.userPresetBrowser.isVisible());
}

// The view to return to when the tuner closes: any main view the open window shows but the tuner's.
TEST_F (EditorWindow, TheProcessorRemembersTheViewBeforeTheTuner)
{
    processor.rememberEditorView();
    EXPECT_EQ (processor.getViewBeforeTuner(), 1);

    auto& editor = open();
    editor.showMainView (3);
    processor.rememberEditorView();
    EXPECT_EQ (processor.getViewBeforeTuner(), 3);
    // View 5 is the tuner's, so the view remembered stays 3.
    editor.showMainView (5);
    processor.rememberEditorView();
    EXPECT_EQ (processor.getViewBeforeTuner(), 3);
    // 0 is a valid view and is remembered, not taken for no view.
    editor.mainView = 0;
    processor.rememberEditorView();
    EXPECT_EQ (processor.getViewBeforeTuner(), 0);

    close();
    processor.rememberEditorView();
    EXPECT_EQ (processor.getViewBeforeTuner(), 0);
}

TEST_F (EditorWindow, ShowingOneBrowserHidesTheOthers)
{
    auto& editor = open();
    editor.showPackBrowser (true);
    editor.showNeuralTraceBrowser (true, 4, true);
    EXPECT_TRUE (editor.traceBrowser.isVisible());
    EXPECT_FALSE (editor.packBrowser.isVisible());
    EXPECT_EQ (editor.getTraceBrowserMode(), 4);
    editor.showUserPresetBrowser (true, true);
    EXPECT_FALSE (editor.traceBrowser.isVisible());
    // Hiding a browser that is not the one showing must leave the shown one open.
    editor.hidePackBrowser();
    EXPECT_TRUE (editor.userPresetBrowser.isVisible());
    editor.showUserPresetBrowser (false, true);
    EXPECT_FALSE (editor.isAnyBrowserVisible());
}

TEST_F (EditorWindow, TicksReachShowingPanelsAndEveryBrowser)
{
    auto& editor = open();
    // The tracer is marked open although its panel is hidden; a tick corrects that, as checked
    // below.
    processor.getRig().setTracerOpen (true);
    // No message loop runs between here and the checks, so the window's own timer adds no ticks
    // and the difference is exactly the two calls.
    const auto shown = editor.amplifierView.getTickCount();
    const auto browser = editor.packBrowser.getTickCount();
    const auto footer = editor.footer.getTickCount();
    editor.timerCallback();
    editor.timerCallback();
    EXPECT_EQ (editor.amplifierView.getTickCount(), shown + 2);
    EXPECT_EQ (editor.stompsView.getTickCount(), 0u);
    EXPECT_EQ (editor.packBrowser.getTickCount(), browser + 2);
    EXPECT_EQ (editor.footer.getTickCount(), footer + 2);
    EXPECT_EQ (editor.neuralTracer.getTickCount(), 0u);
    EXPECT_FALSE (processor.getRig().blocks().tracerOpen);

    // The footer is checked after the next tick, which tells it that the tabs cover the main area.
    editor.libraryTabs.setVisible (true);
    editor.timerCallback();
    EXPECT_TRUE (editor.footer.mainAreaCovered);
}

TEST_F (EditorWindow, PaintsTheBackgroundOfTheSchemeAndRecoloursTheThumbs)
{
    auto& editor = open();
    const auto probe = [&editor]
    {
        const auto snapshot = editor.createComponentSnapshot ({ 0, 0, 40, 40 }, false, 1.0f);
        return snapshot.getPixelAt (5, 5);
    };
    // Allows 3 steps per channel, so for 0x20 (32) values from 29 to 35 pass. Alpha is not
    // compared.
    const auto near = [] (juce::Colour actual, juce::uint32 expected)
    {
        const juce::Colour wanted (expected);
        return std::abs (actual.getRed() - wanted.getRed()) <= 3
               && std::abs (actual.getGreen() - wanted.getGreen()) <= 3
               && std::abs (actual.getBlue() - wanted.getBlue()) <= 3;
    };
    EXPECT_TRUE (near (probe(), 0xff202020)) << probe().toDisplayString (true);
    auto& lookAndFeel = CorvaneLookAndFeel::getInstance();
    lookAndFeel.setColourScheme (1);
    EXPECT_TRUE (near (probe(), 0xffc8c8c8)) << probe().toDisplayString (true);
    lookAndFeel.setColourScheme (0);
    EXPECT_EQ (editor.mainViewport.getVerticalScrollBar().findColour (juce::ScrollBar::thumbColourId),
               juce::Colour (0xff959595));
}

TEST (EditorNames, CleansLeadingDotsAndIllegalCharacters)
{
    // Leading dots and spaces go together, but at the end only the space goes, so the last dot of
    // the first case stays. The colon and question mark are dropped where they stand, and a name
    // of nothing but dots and spaces becomes empty.
    const std::pair<const char*, const char*> cases[] = {
        { " .. name. ", "name." }, { "a:b?", "ab" }, { ". .", "" },
        { "plain", "plain" },      { "..", "" },     { " . . lead", "lead" },
    };
    for (const auto& [typed, cleaned] : cases)
        EXPECT_EQ (removeLeadingDotsAndSpaces (typed), juce::String (cleaned)) << typed;
}
} // namespace
