#include "UpdateCheckFixture.h"
#include "common/desktop/DesktopOpener.h"
#include "gui/lookandfeel/CorvaneLookAndFeel.h"
#include "gui/lookandfeel/DialogLookAndFeel.h"
#include "gui/views/SoftwareUpdateSidebarComponent.h"
#include "gui/views/SoftwareUpdateViewComponent.h"
#include "support/gui/SilentProcessor.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

// This file's names stay its own when the program's files compile in batches.
namespace software_update_view_tests
{

namespace
{
using namespace corvane::test;

// The editor window the view lives in, at the editor's design size.
struct HostEditor : juce::AudioProcessorEditor
{
    explicit HostEditor (juce::AudioProcessor& processor) : juce::AudioProcessorEditor (processor)
    {
        setSize (1308, 843);
    }
};

class UpdateView : public UpdateCheckTest
{
protected:
    SilentProcessor processor;
    std::unique_ptr<HostEditor> host;
    std::unique_ptr<SoftwareUpdateViewComponent> view;

    void SetUp() override { host = std::make_unique<HostEditor> (processor); }

    void TearDown() override
    {
        if (view != nullptr)
            view->setLookAndFeel (nullptr);
        view.reset();
        host.reset();
        DesktopOpener::setProgramStarter ({});
    }

    // Builds the view as the editor does (hidden, always on top, in the dialog style).
    SoftwareUpdateViewComponent& build()
    {
        view = std::make_unique<SoftwareUpdateViewComponent>();
        host->addChildComponent (*view);
        view->setAlwaysOnTop (true);
        view->setLookAndFeel (&DialogLookAndFeel::getInstance());
        return *view;
    }

    // Shows the view, which starts a check, and waits for that check's result to show. The check the
    // checker began when it was made ends first, so the opening's own check is the one shown; its
    // answers are held until the busy indicator shows: a quick local answer could otherwise come and
    // go between two looks at the view.
    void openAndWait()
    {
        ASSERT_TRUE (waitUntilIdle (*view->checker));
        gate.close();
        view->setVisible (true);
        const auto busyShown = pumpUntil ([this] { return view->progressIndicator.isVisible(); });
        gate.open();
        ASSERT_TRUE (busyShown);
        ASSERT_TRUE (pumpUntil ([this] { return ! view->progressIndicator.isVisible(); }));
    }

    std::vector<juce::Component*> visibleChildren() const
    {
        std::vector<juce::Component*> shown;
        for (auto* child : view->getChildren())
            if (child->isVisible())
                shown.push_back (child);
        return shown;
    }
};

TEST_F (UpdateView, EachStateHasItsSizeTextsAndButtons)
{
    const juce::String longSummary = juce::String::repeatedString ("A line of the summary.\n", 20);
    struct Case
    {
        StandInReply version;
        juce::String summary;
        int height;
        const char* title;
        juce::String message;   // empty: hidden
        const char* updateText; // null: hidden
        juce::Point<int> updateCentre;
        juce::Point<int> checkCentre; // (0, 0): hidden
        bool link;
        const char* latest;
    };
    const Case cases[] = {
        { { 200, R"({"version":"2.7.4 2025.12"})" },
          "",
          252,
          "No new updates available",
          "You already have the latest version of Corvane installed.",
          nullptr,
          {},
          { 265, 116 },
          true,
          "2.7.4 2025.12" },
        { { 200, R"({"version":"2.7.5 2026.01"})" },
          "",
          256,
          "A new Corvane is available",
          {},
          "Update for free",
          { 265, 120 },
          {},
          true,
          "2.7.5 2026.01" },
        { { 200, R"({"version":"2.7.5 2026.01"})" },
          longSummary,
          376,
          "A new Corvane is available",
          {},
          "Update for free",
          { 265, 240 },
          {},
          true,
          "2.7.5 2026.01" },
        { { 200, R"({"version":"2.7.4"})" },
          "",
          270,
          "Beta Version",
          "You have a beta version of Corvane installed.\nClick on \"Downgrade\" to get the latest release version.",
          "Downgrade",
          { 159, 134 },
          { 371, 134 },
          true,
          "2.7.4" },
        { { 404, R"({"detail":"none"})" },
          "",
          234,
          "Connection Error",
          "There is an error connecting to the update server.\nPlease check your internet connection and try again.",
          nullptr,
          {},
          { 265, 134 },
          false,
          "-" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title + juce::String (" ") + juce::String (c.height));
        answerVersion (c.version);
        auto changelog = std::make_unique<juce::DynamicObject>();
        changelog->setProperty ("lastUpdateSummary", c.summary);
        changelog->setProperty ("content", "Everything");
        answerChangelog (StandInReply (200, juce::JSON::toString (juce::var (changelog.release())).toStdString()));

        auto& v = build();
        openAndWait();
        EXPECT_EQ (v.getWidth(), 530);
        EXPECT_EQ (v.getHeight(), c.height);
        EXPECT_EQ (v.getBounds().getCentre(), juce::Point<int> (654, 421));
        EXPECT_EQ (v.titleLabel.getText(), c.title);
        EXPECT_EQ (v.messageLabel.isVisible(), c.message.isNotEmpty());
        if (c.message.isNotEmpty())
        {
            EXPECT_EQ (v.messageLabel.getText(), c.message);
        }
        EXPECT_EQ (v.updateButton.isVisible(), c.updateText != nullptr);
        if (c.updateText != nullptr)
        {
            EXPECT_EQ (v.updateButton.getButtonText(), c.updateText);
            EXPECT_EQ (v.updateButton.getBounds().getCentre(), c.updateCentre);
        }
        EXPECT_EQ (v.checkButton.isVisible(), c.checkCentre != juce::Point<int>());
        if (c.checkCentre != juce::Point<int>())
        {
            EXPECT_EQ (v.checkButton.getBounds().getCentre(), c.checkCentre);
        }
        EXPECT_EQ (v.whatsNewLabel.isVisible(),
                   c.updateText != nullptr && juce::String (c.updateText) == "Update for free");
        EXPECT_EQ (v.summaryEditor.isVisible(), v.whatsNewLabel.isVisible());
        EXPECT_EQ (v.changelogLink.isVisible(), c.link);
        EXPECT_FALSE (v.backButton.isVisible() || v.changelogEditor.isVisible());
        EXPECT_TRUE (v.closeButton.isVisible());
        EXPECT_EQ (v.latestValue.getText(), c.latest);
        EXPECT_EQ (v.installedValue.getText(), "2.7.4 2025.12");
        EXPECT_EQ (v.page, 0);
        view.reset();
    }
}

TEST_F (UpdateView, TheChangelogPageAndBackKeepTheStatesHeight)
{
    answerVersion (StandInReply (200, R"({"version":"2.7.4"})"));
    auto& v = build();
    openAndWait();
    ASSERT_EQ (v.getHeight(), 270);

    v.changelogLink.onClick();
    EXPECT_EQ (v.page, 1);
    EXPECT_EQ (v.titleLabel.getText(), "Changelog");
    EXPECT_EQ (v.changelogEditor.getText(), "2.7.5: faster loading.");
    EXPECT_EQ (v.changelogEditor.getBounds(), juce::Rectangle<int> (32, 60, 466, 178));
    const std::vector<juce::Component*> changelogPage { &v.closeButton, &v.backButton, &v.titleLabel,
                                                        &v.changelogEditor };
    for (auto* child : v.getChildren())
        EXPECT_EQ (child->isVisible(),
                   std::find (changelogPage.begin(), changelogPage.end(), child) != changelogPage.end())
            << child->getName() << " " << v.getIndexOfChildComponent (child);
    EXPECT_EQ (v.getHeight(), 270);

    v.backButton.onClick();
    EXPECT_EQ (v.page, 0);
    EXPECT_EQ (v.titleLabel.getText(), "Beta Version");
    EXPECT_EQ (v.getHeight(), 270);
    EXPECT_TRUE (v.updateButton.isVisible() && v.checkButton.isVisible());
}

TEST_F (UpdateView, OpeningDuringACheckWaitsForItBehindTheBusyIndicatorAlone)
{
    gate.close();
    CountingListener listener;
    auto& v = build();
    v.checker->addListener (&listener);
    ASSERT_TRUE (pumpUntil ([this] { return versionRequests() == 1; }));

    v.setVisible (true);
    ASSERT_TRUE (pumpUntil ([&v] { return v.progressIndicator.isVisible(); }));
    EXPECT_EQ (visibleChildren(), std::vector<juce::Component*> { &v.progressIndicator });
    EXPECT_EQ (v.progressIndicator.getBounds(), juce::Rectangle<int> (233, 148, 64, 64));

    gate.open();
    ASSERT_TRUE (pumpUntil ([&v] { return ! v.progressIndicator.isVisible(); }));
    pumpFor (100);
    EXPECT_EQ (versionRequests(), 1u);
    EXPECT_EQ (listener.updates, 1);
    EXPECT_EQ (v.titleLabel.getText(), "A new Corvane is available");
    v.checker->removeListener (&listener);
}

TEST_F (UpdateView, AnEarlierChecksLateReportLeavesTheBusyIndicatorOfTheRunningCheck)
{
    auto& v = build();
    ASSERT_TRUE (waitUntilIdle (*v.checker));
    // The opening's check hears of a beta; the earlier one found a newer release.
    answerVersion (StandInReply (200, R"({"version":"2.7.4"})"));
    gate.close();
    v.setVisible (true);
    ASSERT_TRUE (pumpUntil ([this] { return versionRequests() == 2; }));
    ASSERT_TRUE (v.progressIndicator.isVisible());

    // The earlier check's report, heard only now.
    v.triggerAsyncUpdate();
    ASSERT_TRUE (pumpUntil ([&v] { return ! v.isUpdatePending(); }));
    EXPECT_EQ (visibleChildren(), std::vector<juce::Component*> { &v.progressIndicator });

    gate.open();
    ASSERT_TRUE (pumpUntil ([&v] { return ! v.progressIndicator.isVisible(); }));
    EXPECT_EQ (v.titleLabel.getText(), "Beta Version");
}

TEST_F (UpdateView, TheDimmerLiesUnderTheViewOnlyWhileItShows)
{
    auto& v = build();
    auto other = std::make_unique<juce::Component>();
    host->addAndMakeVisible (*other);
    EXPECT_EQ (v.dimmer.getParentComponent(), nullptr);

    openAndWait();
    ASSERT_EQ (v.dimmer.getParentComponent(), host.get());
    EXPECT_EQ (v.dimmer.getBounds(), host->getLocalBounds());
    EXPECT_LT (host->getIndexOfChildComponent (&v.dimmer), host->getIndexOfChildComponent (&v));
    EXPECT_GT (host->getIndexOfChildComponent (&v.dimmer), host->getIndexOfChildComponent (other.get()));
    juce::Image image (juce::Image::ARGB, 4, 4, true);
    {
        juce::Graphics g (image);
        v.dimmer.setSize (4, 4);
        v.dimmer.paintEntireComponent (g, true);
        v.dimmer.setSize (host->getWidth(), host->getHeight());
    }
    EXPECT_EQ (image.getPixelAt (1, 1).getARGB(), 0x80000000u);

    v.closeButton.onClick();
    EXPECT_FALSE (v.isVisible());
    EXPECT_EQ (v.dimmer.getParentComponent(), nullptr);
}

TEST_F (UpdateView, TheUpdateButtonHandsTheProductPageToTheBrowserHere)
{
    juce::StringArray opened;
    DesktopOpener::setProgramStarter (
        [&opened] (const juce::StringArray& command)
        {
            opened = command;
            return true;
        });
    auto& v = build();
    openAndWait();
    ASSERT_TRUE (v.updateButton.isVisible());
    v.updateButton.onClick();
    // Neither macOS nor Windows: the product page on the web shop.
    EXPECT_EQ (opened[opened.size() - 1], v.getInstallerLink());
    EXPECT_TRUE (v.getInstallerLink().endsWith ("/products/tolvaris-corvane-plugin"));
    EXPECT_TRUE (v.getInstallerLink().startsWith ("https://"));
}

TEST_F (UpdateView, TwoViewsShareOneCheckerAndAViewMadeWhileIdleShowsTheLastResultAtOnce)
{
    auto& first = build();
    ASSERT_TRUE (waitUntilIdle (*first.checker));
    SoftwareUpdateViewComponent second;
    host->addChildComponent (second);
    EXPECT_EQ (second.checker, first.checker);
    second.setVisible (true);
    second.setVisible (false);
    // Hidden again at once: the posted check still runs, and the hidden view's children show again.
    ASSERT_TRUE (pumpUntil ([this] { return versionRequests() == 2; }));
    ASSERT_TRUE (pumpUntil ([&second] { return ! second.checker->isRefreshing() && second.closeButton.isVisible(); }));
    EXPECT_EQ (second.updateState, UpdateState::updateAvailable);
    EXPECT_EQ (versionRequests(), 2u);
}

class UpdateEntry : public UpdateCheckTest
{
protected:
    void TearDown() override { CorvaneLookAndFeel::getInstance().setColourScheme (0); }

    static juce::Image snapshot (SoftwareUpdateSidebarComponent& entry)
    {
        entry.setSize (182, 35);
        return entry.createComponentSnapshot (entry.getLocalBounds(), true, 1.0f);
    }

    // Whether the badge area (right of 0.6 of the width) holds a mostly covered pixel of that colour
    // (small glyphs cover few pixels fully, and their edges round on the way through alpha).
    static bool badgeShows (const juce::Image& image, juce::Colour colour)
    {
        const auto near = [] (juce::uint8 a, juce::uint8 b) { return std::abs (int (a) - int (b)) <= 3; };
        for (int x = 109; x < image.getWidth(); ++x)
            for (int y = 0; y < image.getHeight(); ++y)
            {
                const auto pixel = image.getPixelAt (x, y);
                if (pixel.getAlpha() >= 0xc0 && near (pixel.getRed(), colour.getRed())
                    && near (pixel.getGreen(), colour.getGreen()) && near (pixel.getBlue(), colour.getBlue()))
                    return true;
            }
        return false;
    }
};

TEST_F (UpdateEntry, TheBadgeNamesAnUpdateOrABetaInTheSchemesColours)
{
    struct Case
    {
        const char* version;
        UpdateState state;
        const char* badge;
        juce::uint32 dark;
        juce::uint32 light;
    };
    const Case cases[] = {
        { R"({"version":"2.7.5 2026.01"})", UpdateState::updateAvailable, "Update\navailable!", 0xff43fe65,
          0xff8216b1 },
        { R"({"version":"2.7.4"})", UpdateState::betaInstalled, "Beta\nversion", 0xffffffff, 0xff000000 },
        { R"({"version":"2.7.4 2025.12"})", UpdateState::upToDate, "", 0, 0 },
        { R"({"version":""})", UpdateState::connectionError, "", 0, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.version);
        answerVersion (StandInReply (200, c.version));
        SoftwareUpdateSidebarComponent entry;
        EXPECT_EQ (entry.getText(), "Update");
        ASSERT_TRUE (waitUntilIdle (*PluginVersionChecker::getInstance()));
        pumpFor (50);
        EXPECT_EQ (entry.getUpdateState(), c.state);
        EXPECT_EQ (entry.getBadgeText(), c.badge);
        if (c.dark == 0)
        {
            EXPECT_FALSE (badgeShows (snapshot (entry), juce::Colours::white));
            continue;
        }
        CorvaneLookAndFeel::getInstance().setColourScheme (0);
        EXPECT_TRUE (badgeShows (snapshot (entry), juce::Colour (c.dark)));
        CorvaneLookAndFeel::getInstance().setColourScheme (1);
        EXPECT_TRUE (badgeShows (snapshot (entry), juce::Colour (c.light)));
        EXPECT_FALSE (badgeShows (snapshot (entry), juce::Colour (c.dark)));
        CorvaneLookAndFeel::getInstance().setColourScheme (0);
    }
}

TEST_F (UpdateEntry, TheIconsFollowTheScheme)
{
    SoftwareUpdateSidebarComponent entry;
    const auto centre = [] (const CustomConcertinaPanel::PanelHeader::ImageSlot& slot)
    {
        EXPECT_NE (slot, nullptr);
        return slot == nullptr ? juce::Colour() : slot->getSourceImage().getPixelAt (40, 40);
    };
    EXPECT_EQ (centre (entry.getOffIcon()), juce::Colour (0xff303030));
    EXPECT_EQ (centre (entry.getOnIcon()), juce::Colour (0xff1f3f27));
    CorvaneLookAndFeel::getInstance().setColourScheme (1);
    entry.updateIcons();
    EXPECT_EQ (centre (entry.getOffIcon()), juce::Colour (0xffd4d4d4));
    EXPECT_EQ (centre (entry.getOnIcon()), juce::Colour (0xffe2cdea));
}
} // namespace

} // namespace software_update_view_tests
