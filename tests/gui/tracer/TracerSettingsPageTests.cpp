#include "StandInTracerHost.h"
#include "common/TraceVocabulary.h"
#include "framework/juce_ext/JuceText.h"
#include "gui/tracer/CallOutBoxLabelComponent.h"
#include "gui/tracer/NeuralTracerComponent.h"
#include "gui/tracer/NeuralTracerPageSettingsComponent.h"
#include "support/gui/PeerMouse.h"
#include "zezida_voradi/player/TraceMetadataNames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

// This file's names stay its own when the program's files compile in batches.
namespace tracer_settings_page_tests
{

namespace
{
using Page = NeuralTracerPageSettingsComponent;
using Mode = NeuralTracerComponentCommons::DisplayMode;
using corvane::test::PeerMouseWindow;
using corvane::test::StandInTracerHost;

// Parameter writes the tracing manager was told of, in order.
using Writes = std::vector<std::pair<int, float>>;

constexpr int leftButton = juce::ModifierKeys::leftButtonModifier;
constexpr int rightButton = juce::ModifierKeys::rightButtonModifier;

// JUCE's getBounds leaves a component's own transform out, so the centre is put through it here.
// The knobs are shrunk by such a transform (0.33 for the tone knobs), and their plain centre would
// be neither where they appear nor where the mouse has to press.
juce::Point<float> drawnCentre (const juce::Component& child)
{
    return child.getBounds().toFloat().getCentre().transformedBy (child.getTransform());
}

// A centre within a pixel of the design point at the page's scale.
::testing::AssertionResult showsAt (const juce::Component& child, int x, int y, double r = 1.0)
{
    // The design point is multiplied by the ratio before comparing, and each axis may be off by
    // one pixel, which absorbs the rounding of integer bounds.
    const auto centre = drawnCentre (child);
    if (std::abs (centre.x - x * r) <= 1.0 && std::abs (centre.y - y * r) <= 1.0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "centre " << centre.x << ", " << centre.y;
}

// Counts the moves of a component.
struct MoveCounter : juce::ComponentListener
{
    // Registers for the counter's lifetime, so the watched component must outlive it. The tests
    // keep counters as locals, which go before TearDown destroys the host and its page.
    explicit MoveCounter (juce::Component& watched) : component (watched) { component.addComponentListener (this); }
    ~MoveCounter() override { component.removeComponentListener (this); }
    // The two flags are ignored, so a resize or a changed transform counts just like a move.
    void componentMovedOrResized (juce::Component&, bool, bool) override { ++moves; }

    juce::Component& component;
    int moves = 0;
};

// The stand-in plug-in and the wizard host in a window whose mouse goes through its peer; the settings page is
// shown with a match job and tracing callbacks that only record their calls.
class TracerSettingsPage : public ::testing::Test
{
protected:
    // Brings up window, host and bounds in that order. The window has the design size and the host
    // fills it, so page points equal design points until a test resizes the page.
    void SetUp() override
    {
        window = std::make_unique<PeerMouseWindow> (
            juce::Rectangle<int> (40, 40, NeuralTracerComponent::designWidth, NeuralTracerComponent::designHeight));
        host = std::make_unique<NeuralTracerComponent> (plugin);
        window->addAndMakeVisible (*host);
        host->setBounds (window->getLocalBounds());
        PeerMouseWindow::pump();
    }

    void TearDown() override
    {
        // A host that a test left modal has to leave that state before it is destroyed. After that
        // the host goes before the window that holds it as a child.
        if (host->isCurrentlyModal (false))
            host->exitModalState (0);
        host.reset();
        window.reset();
    }

    void setTraceType (const char* traceType) { setEntry ("TraceType", traceType); }
    // Writes into the program's metadata without telling the page, so a test must show, reshow or
    // refresh the page afterwards to see the effect.
    void setEntry (const char* key, const char* value)
    {
        tracing.tracingProgram.setMetadata (key, Norvex::Variant (Norvex::String (value)));
    }
    juce::String entry (const char* key)
    {
        return Norvex::juce_ext::toJuce (tracing.tracingProgram.getMetadataEntry (key).value.getString());
    }
    // Hands out a reference to the stored value. Assigning through it bypasses the tracing
    // manager, so nothing is added to the recorded writes and the knobs keep their old positions
    // until the next refresh.
    float& parameter (int index) { return tracing.tracingProgram.getParameter (index).value; }

    Page& showPage (Mode mode = NeuralTracerComponentCommons::newTracingSession)
    {
        host->setDisplayMode (mode);
        // The page stands at a different number in each mode: 4 in a new tracing session, 1 in the
        // trace editor. The mode has to be set first, as it decides which number is right.
        host->showPage (mode == NeuralTracerComponentCommons::newTracingSession ? 4 : 1);
        auto* page = dynamic_cast<Page*> (host->getCurrentPage());
        EXPECT_NE (page, nullptr);
        // Takes the place of whatever job the page had, so a test sees that a job was requested
        // and under which title, while no matching runs.
        page->runMatchJob = [this] (const juce::String& title) { matchTitles.add (title); };
        PeerMouseWindow::pump();
        // Drops anything recorded while the page was coming up. A test that expects an empty list
        // or an exact sequence therefore counts from here.
        written.clear();
        return *page;
    }
    // Hidden and shown again, as leaving and re-entering the page does.
    static void reshow (Page& page)
    {
        page.setVisible (false);
        page.setVisible (true);
    }

    // Page points to window points: the page stands 60 below the host's top.
    static juce::Point<float> onWindow (juce::Point<float> pagePoint) { return pagePoint.translated (0.0f, 60.0f); }
    // Plays a whole gesture: press, evenly spaced moves, release at the end point. With the
    // default three steps a drag by 48 moves to 16, 32 and 48, and the page reacts to each, which
    // matters where a limit is reached on the way.
    void drag (juce::Point<float> from, juce::Point<float> by, int button = leftButton, int steps = 3)
    {
        // The clock jumps ahead so that this press is not taken as the second click of an earlier
        // one.
        window->time += 1000;
        window->press (onWindow (from), button);
        for (int i = 1; i <= steps; ++i)
            window->move (onWindow (from + by * ((float) i / (float) steps)), juce::ModifierKeys (button));
        window->release (onWindow (from + by));
    }
    void doubleClick (juce::Point<float> at)
    {
        // Time moves on once, ahead of the pair and not between the clicks, so the two belong
        // together but not to an earlier gesture.
        window->time += 1000;
        window->click (onWindow (at));
        window->click (onWindow (at));
    }
    std::vector<int> writtenIndices() const
    {
        std::vector<int> indices;
        for (const auto& w : written)
            indices.push_back (w.first);
        return indices;
    }

    // Must be declared before the references below, which bind to its members, and before the
    // host, which is built on it and so is destroyed first.
    StandInTracerHost plugin;
    NeuralTraceTracingManager& tracing = plugin.tracing;
    std::unique_ptr<PeerMouseWindow> window;
    std::unique_ptr<NeuralTracerComponent> host;
    juce::StringArray matchTitles;
    // The stand-in's record of the session's parameter changes.
    Writes& written = plugin.sessionParameters;
};

// The root of the tone-stack box: its plain items and its sub-menus with their items, as text.
struct ListedMenu
{
    // Items read as "text=id", sub-menus as "[text]" and separators as "-", so one string
    // comparison covers order, names and ids.
    juce::StringArray root;
    juce::StringArray brandItems;
    // Runs parallel to brandItems: the id at an index belongs to the text at the same index.
    std::vector<int> brandItemIds;
};

ListedMenu listOf (juce::ComboBox& box)
{
    ListedMenu listed;
    // The iterator stays on its own level by default, so sub-menus need the second loop below.
    // Nesting deeper than one sub-menu would not be listed.
    for (juce::PopupMenu::MenuItemIterator it (*box.getRootMenu()); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
        {
            listed.root.add ("-");
            continue;
        }
        listed.root.add (item.subMenu != nullptr ? "[" + item.text + "]"
                                                 : item.text + "=" + juce::String (item.itemID));
        if (item.subMenu == nullptr)
            continue;
        for (juce::PopupMenu::MenuItemIterator sub (*item.subMenu); sub.next();)
        {
            listed.brandItems.add (item.text + "/" + sub.getItem().text);
            listed.brandItemIds.push_back (sub.getItem().itemID);
        }
    }
    return listed;
}
} // namespace

TEST_F (TracerSettingsPage, TheLayoutFollowsTheTraceType)
{
    // Pairs a trace type with the expected layout. A case with neither flag has the amplifier
    // controls alone: "Merged Amp + Cab" shows no cabinet despite its name, and an empty type
    // falls back to the amplifier layout.
    struct Case
    {
        const char* traceType;
        bool stomp;
        bool cabinet;
    };
    const Case cases[] = { { "Amp", false, false },
                           { "Amp + Cab", false, true },
                           { "Stomp", true, false },
                           { "Stomp + Amp", false, false },
                           { "Stomp + Amp + Cab", false, true },
                           { "Merged Amp + Cab", false, false },
                           { "", false, false } };
    // Knob positions (construction order) by column, with the columns' x.
    const std::pair<int, int> amplifierColumns[] = { { 3, 299 }, { 0, 369 }, { 1, 439 }, { 2, 509 },
                                                     { 5, 579 }, { 6, 649 }, { 4, 719 }, { 7, 789 } };
    // Without positions 5, 6 and 7 the remaining knobs close up. Both rows keep a spacing of 70
    // and the same middle: (299 + 789) / 2 and (404 + 684) / 2 are both 544.
    const std::pair<int, int> stompColumns[] = { { 3, 404 }, { 0, 474 }, { 1, 544 }, { 2, 614 }, { 4, 684 } };
    const juce::Point<int> cabinetKnobs[] = { { 648, 269 }, { 603, 269 }, { 626, 357 }, { 603, 313 }, { 648, 313 } };

    // The design size comes first, while the page has not been resized yet; the 0.75 cases then
    // set the size themselves.
    for (const double scale : { 1.0, 0.75 })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.traceType) + " at " + juce::String (scale));
            setTraceType (c.traceType);
            auto& page = showPage();
            if (scale != 1.0)
                page.setSize (juce::roundToInt (1089 * scale), juce::roundToInt (517 * scale));
            // Taken from the real width, because setSize rounds: 1089 * 0.75 = 816.75 becomes 817,
            // a ratio of about 0.7502. Expected positions would otherwise drift from the ones the
            // page works out.
            const double r = page.getWidth() / 1089.0;

            EXPECT_EQ (page.amplifierLabel.getText(), c.stomp ? "Stomp:" : "Amplifier:");
            EXPECT_TRUE (showsAt (page.amplifierLabel, 544, 60, r));
            EXPECT_TRUE (showsAt (page.titleLabel, 544, 17, r));
            for (const int position : { 5, 6, 7 })
            {
                EXPECT_EQ (page.knobAt (position).isVisible(), ! c.stomp);
                EXPECT_EQ (page.captionLabels[(size_t) position].isVisible(), ! c.stomp);
            }
            EXPECT_EQ (page.toneStackComboBox.isVisible(), ! c.stomp);
            EXPECT_EQ (page.toneStackLabel.isVisible(), ! c.stomp);
            const auto checkColumn = [&] (int position, int x)
            {
                EXPECT_TRUE (showsAt (page.knobAt (position), x, 105, r)) << position;
                // The knob's drawing scale is 0.33 at both page sizes; the resize moves its centre
                // but leaves this factor alone.
                EXPECT_FLOAT_EQ (page.knobAt (position).getTransform().mat00, 0.33f);
                EXPECT_TRUE (showsAt (page.captionLabels[(size_t) position], x, 140, r)) << position;
                // Readouts carry no allowance of a pixel: their centre has to match the rounded
                // design point exactly, and their width stays 60 whatever the ratio.
                EXPECT_EQ (page.valueLabels[(size_t) position].getBounds().getCentre(),
                           juce::Point<int> (juce::roundToInt (x * r), juce::roundToInt (60 * r)));
                EXPECT_EQ (page.valueLabels[(size_t) position].getWidth(), 60);
            };
            if (c.stomp)
                for (const auto& [position, x] : stompColumns)
                    checkColumn (position, x);
            else
                for (const auto& [position, x] : amplifierColumns)
                    checkColumn (position, x);
            // Top-left placements follow each axis's ratio.
            EXPECT_EQ (page.toneStackComboBox.getPosition(),
                       juce::Point<int> (459 * page.getWidth() / 1089, 155 * page.getHeight() / 517));
            EXPECT_EQ (page.toneStackLabel.getPosition(),
                       juce::Point<int> (379 * page.getWidth() / 1089, 150 * page.getHeight() / 517));
            EXPECT_NEAR (page.toneStackComboBox.getWidth(), 250 * r, 1.0);

            // The casts give the list one element type, since the parts are of different classes.
            for (juce::Component* part :
                 { (juce::Component*) &page.backgroundImage, (juce::Component*) &page.cabinetLabel,
                   (juce::Component*) &page.microphoneKnob, (juce::Component*) &page.microphonePointerKnob })
                EXPECT_EQ (part->isVisible(), c.cabinet);
            // Cabinet knobs follow the tone knobs in construction order, so their positions start
            // at toneKnobCount. The same offset finds their readouts.
            for (int k = 0; k < 5; ++k)
                EXPECT_EQ (page.knobAt (Page::toneKnobCount + k).isVisible(), c.cabinet);
            if (c.cabinet)
            {
                EXPECT_TRUE (showsAt (page.backgroundImage, 544, 310, r));
                EXPECT_NEAR (page.backgroundImage.getWidth(), 555 * r, 1.0);
                EXPECT_TRUE (showsAt (page.cabinetLabel, 544, 210, r));
                for (int k = 0; k < 5; ++k)
                {
                    const auto& place = cabinetKnobs[k];
                    EXPECT_TRUE (showsAt (page.knobAt (Page::toneKnobCount + k), place.x, place.y, r)) << k;
                    // A cabinet readout stands 30 design points above its knob, and the offset is
                    // scaled together with the place before rounding.
                    EXPECT_EQ (
                        page.valueLabels[(size_t) (Page::toneKnobCount + k)].getBounds().getCentre(),
                        juce::Point<int> (juce::roundToInt (place.x * r), juce::roundToInt ((place.y - 30) * r)));
                }
            }
            for (juce::Component* part :
                 { (juce::Component*) &page.matchButton, (juce::Component*) &page.matchInfoButton,
                   (juce::Component*) &page.trademarkLabel })
                EXPECT_EQ (part->isVisible(), ! c.stomp);
            EXPECT_TRUE (showsAt (page.matchButton, 544, 432, r));
            EXPECT_TRUE (showsAt (page.matchInfoButton, 699, 432, r));
            EXPECT_TRUE (showsAt (page.trademarkLabel, 544, 490, r));
            // The page holds nobody back: the settings are optional, so going on is possible for
            // all the trace types and sizes tried here.
            EXPECT_TRUE (page.canProceed());
        }
}

TEST_F (TracerSettingsPage, TheToneListOffersTheModelsOfTheTraceKind)
{
    setTraceType ("Amp");
    auto& page = showPage();
    auto listed = listOf (page.toneStackComboBox);
    EXPECT_EQ (listed.root, juce::StringArray ({ "Generic Amp=1", "-", "[Ampeg]", "[Bogner]", "[Diezel]", "[Driftwood]",
                                                 "[EVH]", "[Fender]", "[Hiwatt]", "[Marshall]", "[Mesa Boogie]",
                                                 "[Orange]", "[Peavey]", "[Soldano]", "[Vox]" }));
    // Spread over the 13 brands above. The generic model is not among them, as it stands directly
    // in the root.
    EXPECT_EQ (listed.brandItems.size(), 22);
    // Sub-menus in the brand table's order, which is not the models' index order.
    for (const auto& [first, second] :
         { std::pair { "Diezel/Herbert - Channel 2", "Diezel/VH4" },
           { "Fender/Bassman", "Fender/Hot Rod DeVille" },
           { "Fender/Hot Rod DeVille", "Fender/Twin" },
           { "Marshall/JCM800", "Marshall/JTM45" },
           { "Mesa Boogie/Dual Rectifier 2Ch - Red Channel", "Mesa Boogie/Triple Crown" } })
    {
        // Has to stop the test. A missing first name gives -1, and the check below would then pass
        // if the second name stood at index 0.
        ASSERT_GE (listed.brandItems.indexOf (first), 0) << first;
        EXPECT_EQ (listed.brandItems.indexOf (second), listed.brandItems.indexOf (first) + 1) << second;
    }
    // Every item's id is its model's index + 1.
    for (int i = 0; i < listed.brandItems.size(); ++i)
    {
        const auto name = listed.brandItems[i].fromFirstOccurrenceOf ("/", false, false);
        // Looks the model up by the id the menu carries, then compares names, so an item that
        // shows one model but selects another is caught.
        const auto* model = findTonestackModelByItemId (listed.brandItemIds[(size_t) i]);
        ASSERT_NE (model, nullptr) << name;
        EXPECT_EQ (model->second.displayName, name);
        EXPECT_EQ (model->second.isStompModel, 0) << name;
    }

    // Shown again for the same kind, the list is kept as it was.
    page.toneStackComboBox.addItem ("kept", 99);
    // The added item with id 99 serves as a marker. Refilling the list would drop it, so finding
    // it after the reshow proves that the page kept the list.
    reshow (page);
    EXPECT_GE (page.toneStackComboBox.indexOfItemId (99), 0);

    // Another kind rebuilds it, and so does the way back.
    setTraceType ("Stomp");
    reshow (page);
    listed = listOf (page.toneStackComboBox);
    EXPECT_EQ (listed.root,
               juce::StringArray ({ "Generic Stomp=2", "-", "[Boss]", "[EarthQuaker Devices]", "[Horizon Devices]",
                                    "[Ibanez]", "[Klon]", "[Maxon]", "[TC Electronic]", "[Tech 21]", "[Xotic]" }));
    EXPECT_EQ (listed.brandItems.size(), 9);
    // The page remembers which kind its list was built for, 1 after the stomp list. Reshowing with
    // the same kind can then skip the rebuild.
    EXPECT_EQ (page.toneStackListKind, 1);
    setTraceType ("Amp");
    reshow (page);
    EXPECT_EQ (listOf (page.toneStackComboBox).root[0], "Generic Amp=1");
    // The marker went with the first amplifier list. Its absence shows that the way back builds a
    // new list and does not bring the earlier one out again.
    EXPECT_EQ (page.toneStackComboBox.indexOfItemId (99), -1);

    // The stored model is selected without running the match job.
    setEntry ("TonestackModel", "TonestackModelJCM800");
    reshow (page);
    // Ids are the model's index + 1, so id 4 is the model at index 3.
    EXPECT_EQ (page.toneStackComboBox.getSelectedId(), 4);
    EXPECT_EQ (page.toneStackComboBox.getText(), "JCM800");
    setEntry ("TonestackModel", "NoSuchModel");
    reshow (page);
    // A stored name that matches no model selects the generic entry of the current kind, so the
    // box is not left blank.
    EXPECT_EQ (page.toneStackComboBox.getText(), "Generic Amp");
    EXPECT_TRUE (matchTitles.isEmpty());
}

TEST_F (TracerSettingsPage, KnobsWriteTheirParametersAtOnce)
{
    setTraceType ("Amp + Cab");
    auto& page = showPage();
    auto& program = tracing.tracingProgram;

    // A knob moved to the value its parameter holds leaves the program unmodified but still tells.
    parameter (2) = 0.3f;
    program.setModified (false);
    page.bassKnob.setValue (0.3, juce::dontSendNotification);
    // The callback is called by hand because the value was set without notification. This isolates
    // the case of a write that changes nothing: the program must stay unmodified, yet the change
    // is still reported once.
    page.bassKnob.onValueChange();
    EXPECT_FALSE (program.isModified());
    ASSERT_EQ (written.size(), 1u);
    EXPECT_EQ (written[0], std::make_pair (2, 0.3f));

    // Each knob writes its own parameter: presence 6, resonance 5.
    const std::pair<FilmStripKnob*, int> knobs[] = {
        { &page.bassKnob, 2 },        { &page.middleKnob, 3 },        { &page.trebleKnob, 4 },
        { &page.gainKnob, 0 },        { &page.masterKnob, 1 },        { &page.presenceKnob, 6 },
        { &page.resonanceKnob, 5 },   { &page.levelKnob, 7 },         { &page.cabDistanceKnob, 10 },
        { &page.cabAngleKnob, 11 },   { &page.cabResonanceKnob, 12 }, { &page.cabHighPassKnob, 13 },
        { &page.cabLowPassKnob, 14 },
    };
    for (const auto& [knob, index] : knobs)
    {
        program.setModified (false);
        written.clear();
        // Gives each parameter a value of its own, from 0.05 for index 0 to 0.75 for index 14, so
        // a knob wired to the wrong parameter shows up.
        const float value = 0.05f * static_cast<float> (index + 1);
        // The synchronous notification runs the knob's callback before the call returns, so the
        // checks below need no message pump.
        knob->setValue (value, juce::sendNotificationSync);
        EXPECT_TRUE (program.isModified()) << index;
        EXPECT_EQ (parameter (index), value) << index;
        // Compares the whole list, so a second write or a write to a neighbouring parameter fails
        // too.
        EXPECT_EQ (written, (Writes { { index, value } }));
    }
    EXPECT_EQ (page.captionLabels[5].getText(), "PRES.");
    EXPECT_EQ (page.captionLabels[6].getText(), "RESO.");

    // Readouts: 0 to 10 with one decimal, the cabinet's in their units.
    const std::pair<int, const char*> readouts[] = {
        { 0, "5.0" }, { 8, "50 %" }, { 9, "22 \xc2\xb0" }, { 11, "205 Hz" }, { 12, "14.0 KHz" }
    };
    for (const auto& [position, text] : readouts)
    {
        // The knob is set silently, so the readout has to be told to read it again. Half-way gives
        // "5.0" on the tone knobs' scale of 0 to 10.
        page.knobAt (position).setValue (0.5, juce::dontSendNotification);
        page.valueLabels[(size_t) position].refreshText();
        EXPECT_EQ (page.valueLabels[(size_t) position].getText().trim(), juce::String::fromUTF8 (text));
        EXPECT_EQ (page.valueLabels[(size_t) position].getParentComponent(), &page);
        // Refreshing the text must not bring the readout up; it stays a hidden child of the page.
        EXPECT_FALSE (page.valueLabels[(size_t) position].isVisible());
    }
}

TEST_F (TracerSettingsPage, KnobMovesReachThePreviewPlayer)
{
    setTraceType ("Amp");
    auto& page = showPage();
    page.masterKnob.setValue (0.8, juce::sendNotificationSync);
    ASSERT_FALSE (plugin.sessionParameters.empty());
    EXPECT_EQ (plugin.sessionParameters.back().first, 1);
    EXPECT_FLOAT_EQ (plugin.sessionParameters.back().second, 0.8f);

    plugin.previewPlayer.setMetadata (Norvex::TracePlayerKeys::PreviewRawTrace, Norvex::Variant (true));
    // Forgets entries recorded so far, including any from the line above, so that what is counted
    // next comes from resetPage alone.
    plugin.previewEntries.clear();
    page.resetPage();
    // Resetting the page switches the raw preview off with a single metadata change on the preview
    // player.
    ASSERT_EQ (plugin.previewEntries.size(), 1u);
    EXPECT_EQ (plugin.previewEntries[0].first, Norvex::TracePlayerKeys::PreviewRawTrace);
    EXPECT_FALSE (plugin.previewPlayer.getMetadata (Norvex::TracePlayerKeys::PreviewRawTrace).getBool());
}

TEST_F (TracerSettingsPage, TheToneStackAndMatchButtonsRunTheMatchJob)
{
    setTraceType ("Amp");
    auto& page = showPage();
    juce::StringArray reported;
    const auto standInMetadataCallback = tracing.onMetadataChanged;
    // The replacement captures a local list by reference, so it may not stay installed beyond this
    // test. The saved callback is put back at the end for that reason.
    tracing.onMetadataChanged = [&reported] (const Norvex::String& key, const Norvex::Variant& value)
    { reported.add (Norvex::juce_ext::toJuce (key) + "=" + Norvex::juce_ext::toJuce (value.getString())); };

    // Choosing a model does two things: it stores the name and reports it as metadata, and it
    // starts the match job under its own title.
    page.toneStackComboBox.setSelectedId (4, juce::sendNotificationSync);
    EXPECT_EQ (entry ("TonestackModel"), "TonestackModelJCM800");
    EXPECT_EQ (reported, juce::StringArray ("TonestackModel=TonestackModelJCM800"));
    EXPECT_EQ (matchTitles, juce::StringArray ("Configuring tone stack - please wait..."));

    // A cleared selection names no model, but the match job still runs.
    reported.clear();
    // Id 0 means no selection in a JUCE combo box. The stored model is left alone and no metadata
    // is reported, which is why the old name is still found below.
    page.toneStackComboBox.setSelectedId (0, juce::sendNotificationSync);
    EXPECT_EQ (entry ("TonestackModel"), "TonestackModelJCM800");
    EXPECT_TRUE (reported.isEmpty());
    EXPECT_EQ (matchTitles.size(), 2);
    EXPECT_EQ (matchTitles[1], "Configuring tone stack - please wait...");

    // triggerClick only posts a message; the click is handled while the pump runs.
    page.matchButton.triggerClick();
    PeerMouseWindow::pump();
    EXPECT_EQ (matchTitles.size(), 3);
    EXPECT_EQ (matchTitles[2], "Matching - please wait...");

    // Without a match job the button does nothing and a choice only stores the model.
    page.runMatchJob = nullptr;
    page.matchButton.triggerClick();
    page.toneStackComboBox.setSelectedId (15, juce::sendNotificationSync);
    // Pumps while the job is still empty, so the posted click really reaches the button and is
    // seen to do nothing.
    PeerMouseWindow::pump();
    EXPECT_EQ (matchTitles.size(), 3);
    EXPECT_EQ (entry ("TonestackModel"), "TonestackModelOrangeRockerverbClean");
    // Must come before the local list goes out of scope, because the fixture lives on into
    // TearDown with the same tracing manager.
    tracing.onMetadataChanged = standInMetadataCallback;
}

TEST_F (TracerSettingsPage, TheMatchHelpTakesHalfThePage)
{
    setTraceType ("Amp");
    auto& page = showPage();
    EXPECT_EQ (page.matchInfoButton.getName(), "buttonMatchInfo");
    EXPECT_NE (page.matchInfoButton.getNormalImage(), nullptr);
    page.matchInfoButton.triggerClick();
    PeerMouseWindow::pump (100);
    CallOutBoxLabelComponent* content = nullptr;
    // The call-out box is a child of the page and wraps the label, so the search goes two levels
    // down. Finding nothing stops the test below, before the label is used.
    for (auto* child : page.getChildren())
        if (auto* box = dynamic_cast<juce::CallOutBox*> (child))
            for (auto* inner : box->getChildren())
                if (auto* label = dynamic_cast<CallOutBoxLabelComponent*> (inner))
                    content = label;
    ASSERT_NE (content, nullptr);
    // Half of 1089 by 517 in whole pixels: 544 by 258.
    EXPECT_EQ (content->getWidth(), 544);
    EXPECT_EQ (content->getHeight(), 258);
    EXPECT_TRUE (content->getLabel().getText().startsWith ("The 'Match Settings To Trace' option"));
    EXPECT_TRUE (content->getLabel().getText().endsWith ("\n\n*The Gain control cannot be matched by this process."));
    EXPECT_FLOAT_EQ (content->getLabel().getFontHeightProportion(), 0.06f);
    EXPECT_TRUE (page.trademarkLabel.getText().contains ("owned by their respe"
                                                         "ctive manufacturers and are in no way affiliated"));
    // Ends the call-out's modal state while the page still exists. The closing is completed by
    // messages, hence the pump.
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    PeerMouseWindow::pump();
}

// What counts is the pairing of model and trace type. The TS9 under "Amp + Cab" has neither bass
// nor middle, and its third knob reads TONE; the same model under "Stomp" has all three with
// TREBLE. An unknown name behaves like a full tone stack.
TEST_F (TracerSettingsPage, RefreshEnablesTheToneControlsOfTheToneStack)
{
    struct Case
    {
        const char* traceType;
        const char* model;
        bool bass;
        bool middle;
        const char* third;
    };
    const Case cases[] = {
        { "Amp", "TonestackModelOrangeRockerverbClean", true, false, "TREBLE" },
        { "Amp + Cab", "TonestackModelIbanezTS9", false, false, "TONE" },
        { "Stomp", "TonestackModelIbanezTS9", true, true, "TREBLE" },
        { "Amp", "TonestackModelJCM800", true, true, "TREBLE" },
        { "Amp", "NoSuchModel", true, true, "TREBLE" },
    };
    setTraceType ("Amp");
    auto& page = showPage();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.traceType) + " " + c.model);
        setTraceType (c.traceType);
        setEntry ("TonestackModel", c.model);
        // One refresh is enough to take up both entries; the page is neither hidden nor shown
        // again between cases.
        page.refresh();
        EXPECT_EQ (page.bassKnob.isEnabled(), c.bass);
        EXPECT_EQ (page.middleKnob.isEnabled(), c.middle);
        EXPECT_EQ (page.captionLabels[0].isEnabled(), c.bass);
        EXPECT_EQ (page.captionLabels[1].isEnabled(), c.middle);
        // Disabled knobs stay visible but fade to 0.2, and a later case has to bring them back to
        // full opacity.
        EXPECT_FLOAT_EQ (page.bassKnob.getAlpha(), c.bass ? 1.0f : 0.2f);
        EXPECT_FLOAT_EQ (page.middleKnob.getAlpha(), c.middle ? 1.0f : 0.2f);
        EXPECT_EQ (page.captionLabels[2].getText(), c.third);
        EXPECT_TRUE (page.trebleKnob.isEnabled());
    }
    EXPECT_EQ (page.titleLabel.getText(), "Settings (Optional)");
    // The heading depends on the mode: the settings are marked as optional only in a new session.
    auto& editorPage = showPage (NeuralTracerComponentCommons::traceEditor);
    EXPECT_EQ (editorPage.titleLabel.getText(), "Settings");
}

TEST_F (TracerSettingsPage, RefreshShowsTheProgramWithoutStartingActions)
{
    setTraceType ("Amp + Cab");
    // Fills the parameters with distinct values from 0.02 to 0.30 before the page opens, so a knob
    // that reads another's parameter is noticed.
    for (int i = 0; i < 15; ++i)
        parameter (i) = 0.02f * static_cast<float> (i + 1);
    auto& page = showPage();
    tracing.tracingProgram.setModified (false);
    page.refresh();
    // knobParameters maps a knob's position to its parameter, since the two orders differ.
    // Position 0 is the bass knob, whose parameter is 2.
    for (int k = 0; k < Page::knobCount; ++k)
        EXPECT_FLOAT_EQ ((float) page.knobAt (k).getValue(), 0.02f * static_cast<float> (Page::knobParameters[k] + 1));
    // A refresh moves the knobs without their callbacks writing back. Otherwise merely showing the
    // page would mark the program as modified.
    EXPECT_TRUE (written.empty());
    EXPECT_FALSE (tracing.tracingProgram.isModified());

    // Nothing changed: the microphone controls stay put, tick after tick.
    MoveCounter pointerMoves (page.microphonePointerKnob), microphoneMoves (page.microphoneKnob);
    for (int i = 0; i < 5; ++i)
    {
        page.refresh();
        host->relayTick (false);
    }
    EXPECT_EQ (pointerMoves.moves, 0);
    EXPECT_EQ (microphoneMoves.moves, 0);
    // X is shared by both controls: it places the pointer on its disc and the microphone along its
    // own track, so one changed value has to move both.
    parameter (8) = 0.6f;
    page.refresh();
    EXPECT_GT (pointerMoves.moves, 0);
    EXPECT_GT (microphoneMoves.moves, 0);
}

TEST_F (TracerSettingsPage, TheMicrophoneShowsInsideItsDisc)
{
    struct Case
    {
        float x, y, distance, angle;
        juce::Point<int> pointer;
        juce::Point<int> microphone;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The pad is 264 wide around (401, 364), and Y is held at 0.62: a Y of 0.8 shows at 364 + 0.12
    // * 264, about 395. The microphone moves 96 per unit of X from 734 and 48 per unit of distance
    // from 330, so a distance of 0.25 gives 342. A point outside the disc is pulled towards the
    // centre onto the rim, as in the second case.
    const Case cases[] = {
        { 0.5f, 0.8f, 0.0f, 0.0f, { 401, 395 }, { 734, 330 } },
        { 1.0f, 0.62f, 0.0f, 0.0f, { 529, 394 }, { 780, 330 } },
        { 0.5f, 0.5f, 0.25f, 0.0f, { 401, 364 }, { 734, 342 } },
        // Stored values out of range are shown clamped, ones that are not numbers at the reset values.
        { nan, nan, nan, nan, { 401, 364 }, { 734, 330 } },
        { 1e30f, -1e30f, 1e30f, -1e30f, { 494, 270 }, { 767, 378 } },
        { -inf, inf, -inf, inf, { 401, 364 }, { 734, 330 } },
    };
    setTraceType ("Amp + Cab");
    auto& page = showPage();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.x) + ", " + juce::String (c.y));
        parameter (8) = c.x;
        parameter (9) = c.y;
        parameter (10) = c.distance;
        parameter (11) = c.angle;
        page.refresh();
        EXPECT_TRUE (showsAt (page.microphonePointerKnob, c.pointer.x, c.pointer.y));
        EXPECT_TRUE (showsAt (page.microphoneKnob, c.microphone.x, c.microphone.y));
        // A value that is not a number must not reach the knob, even when the stored angle is one.
        EXPECT_TRUE (std::isfinite (page.microphoneKnob.getValue()));
        // What is stored stays until the user moves a control.
        EXPECT_TRUE (parameter (8) == c.x || (std::isnan (c.x) && std::isnan (parameter (8))));
        EXPECT_TRUE (parameter (11) == c.angle || (std::isnan (c.angle) && std::isnan (parameter (11))));
        EXPECT_TRUE (written.empty());
        // The layout places them the same way.
        page.layoutForTraceType();
        EXPECT_TRUE (showsAt (page.microphonePointerKnob, c.pointer.x, c.pointer.y));
    }
    EXPECT_FLOAT_EQ (page.microphonePointerKnob.getTransform().mat00, 0.3f);
    EXPECT_FLOAT_EQ (page.microphoneKnob.getTransform().mat00, 0.35f);
}

TEST_F (TracerSettingsPage, DraggingTheMicrophoneMovesXAndDistance)
{
    setTraceType ("Amp + Cab");
    auto& page = showPage();
    parameter (8) = 0.3f;
    parameter (9) = 0.5f;
    parameter (10) = 0.2f;
    page.refresh();
    // The track is 96 wide for X and 48 high for the distance, so the drag adds 24 / 96 = 0.25 to
    // X and 12 / 48 = 0.25 to the distance.
    drag (drawnCentre (page.microphoneKnob), { 24.0f, 12.0f });
    EXPECT_FLOAT_EQ (parameter (8), 0.55f);
    EXPECT_FLOAT_EQ (parameter (10), 0.45f);
    EXPECT_FALSE (page.isDraggingMicrophone);

    // Near the disc's bottom, X stops at the rim while the distance follows.
    parameter (8) = 0.5f;
    parameter (9) = 0.95f;
    parameter (10) = 0.0f;
    page.refresh();
    written.clear();
    drag (drawnCentre (page.microphoneKnob), { 48.0f, 24.0f });
    // The moves ask for X offsets of 1/6, 1/3 and 1/2. With Y 0.45 off the centre, the first lies
    // 0.48 from it, inside the radius of 0.5; the second would lie 0.56 away and is refused. X
    // therefore keeps the first step's value.
    EXPECT_FLOAT_EQ (parameter (8), 0.5f + 16.0f / 96.0f);
    EXPECT_FLOAT_EQ (parameter (10), 0.5f);
    // Shows the same step by step: distance and X on the first move, then the distance alone on
    // the other two. The release adds no write.
    EXPECT_EQ (writtenIndices(), (std::vector<int> { 10, 8, 10, 10 }));

    // Beyond the track the distance stops at its ends.
    page.refresh();
    drag (drawnCentre (page.microphoneKnob), { 0.0f, 200.0f });
    EXPECT_EQ (parameter (10), 1.0f);
}

TEST_F (TracerSettingsPage, RightDragsTurnTheMicrophone)
{
    setTraceType ("Amp + Cab");
    auto& page = showPage();
    for (const auto& [index, value] : { std::pair { 8, 0.5f }, { 9, 0.5f }, { 10, 0.0f }, { 11, 0.0f } })
        parameter (index) = value;
    page.refresh();
    // Upward movement turns the angle up, 48 pixels for the full range. Position and distance stay
    // as they are with the right button.
    drag (drawnCentre (page.microphonePointerKnob), { 0.0f, -48.0f }, rightButton);
    EXPECT_EQ (parameter (11), 1.0f);
    EXPECT_EQ (parameter (8), 0.5f);
    parameter (11) = 0.0f;
    page.refresh();
    // Half the travel gives 0.5, and the sideways 30 has no effect on the angle or X.
    drag (drawnCentre (page.microphoneKnob), { 30.0f, -24.0f }, rightButton);
    EXPECT_FLOAT_EQ (parameter (11), 0.5f);
    EXPECT_EQ (parameter (10), 0.0f);
    // The list has not been cleared since the page opened, so this covers both drags.
    for (const int index : writtenIndices())
        EXPECT_EQ (index, 11);
}

TEST_F (TracerSettingsPage, ThePointerFollowsTheMouseAboveTheLimit)
{
    setTraceType ("Stomp + Amp + Cab");
    auto& page = showPage();
    parameter (8) = 0.5f;
    parameter (9) = 0.5f;
    page.refresh();
    const auto centre = drawnCentre (page.microphonePointerKnob);
    // Aims at a fixed window of the pad, not a fixed offset: 66 right and 66 above its centre, and
    // 66 / 264 = 0.25, giving 0.75 and 0.25.
    drag (centre, juce::Point<float> (467.0f, 298.0f) - centre);
    EXPECT_NEAR (parameter (8), 0.75f, 1e-6f);
    EXPECT_NEAR (parameter (9), 0.25f, 1e-6f);

    // Below the limit the pointer stays at 0.62; outside the disc it stands on the rim.
    page.refresh();
    drag (drawnCentre (page.microphonePointerKnob), { 0.0f, 200.0f });
    EXPECT_FLOAT_EQ (parameter (9), 0.62f);
    page.refresh();
    drag (drawnCentre (page.microphonePointerKnob), { -300.0f, -300.0f });
    // Both coordinates are first held at 0, which gives the corner, and then drawn to the rim: 0.5
    // - 0.5 * 0.7071 = 0.1464.
    EXPECT_NEAR (parameter (8), 0.1464f, 1e-4f);
    EXPECT_NEAR (parameter (9), 0.1464f, 1e-4f);

    // At three quarters of the size the pad scales with the page.
    page.setSize (817, 388);
    page.refresh();
    parameter (8) = 0.5f;
    parameter (9) = 0.5f;
    page.refresh();
    EXPECT_TRUE (showsAt (page.microphonePointerKnob, 401, 364, 817.0 / 1089.0));
    // The movement is scaled like the page, so it still covers 99 / 264 = 0.375 of the pad. The
    // wider tolerance allows for rounded positions at the smaller size.
    drag (drawnCentre (page.microphonePointerKnob), { 0.0f, -99.0f * 817.0f / 1089.0f });
    EXPECT_NEAR (parameter (9), 0.5f - 99.0f / 264.0f, 0.01f);
}

TEST_F (TracerSettingsPage, ADoubleClickCentresTheMicrophone)
{
    setTraceType ("Amp + Cab");
    auto& page = showPage();
    for (const auto& [index, value] : { std::pair { 8, 0.2f }, { 9, 0.3f }, { 10, 0.6f }, { 11, 0.7f } })
        parameter (index) = value;
    page.refresh();
    doubleClick (drawnCentre (page.microphoneKnob));
    const Writes reset { { 8, 0.5f }, { 9, 0.5f }, { 10, 0.0f }, { 11, 0.0f } };
    // Needed before stepping back four entries from the end. Only the last four writes are
    // compared, so any that the clicks made earlier do not count.
    ASSERT_GE (written.size(), 4u);
    const Writes last (written.end() - 4, written.end());
    EXPECT_EQ (last, reset);
    for (const auto& [index, value] : reset)
        EXPECT_EQ (parameter (index), value);

    // Elsewhere on the page a double click changes nothing.
    written.clear();
    doubleClick ({ 900.0f, 300.0f });
    EXPECT_TRUE (written.empty());
}

TEST_F (TracerSettingsPage, HiddenCabinetControlsTakeNoClicks)
{
    setTraceType ("Amp + Cab");
    auto& page = showPage();
    // The places are taken while the cabinet controls are showing, because the clicks below have
    // to hit exactly where they used to be.
    const auto pointer = drawnCentre (page.microphonePointerKnob);
    const auto microphone = drawnCentre (page.microphoneKnob);
    setTraceType ("Amp");
    reshow (page);
    ASSERT_FALSE (page.microphoneKnob.isVisible());
    for (const auto& at : { pointer, microphone })
    {
        drag (at, { 20.0f, 20.0f });
        drag (at, { 0.0f, -20.0f }, rightButton);
        doubleClick (at);
    }
    EXPECT_TRUE (written.empty());
    // A press on a hidden control must not start a drag either; a flag left set would let later
    // mouse moves change parameters.
    EXPECT_FALSE (page.isDraggingAngle || page.isDraggingMicrophone || page.isDraggingPointer);
}

} // namespace tracer_settings_page_tests
