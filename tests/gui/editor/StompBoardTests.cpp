#include "EditorFixture.h"
#include "gui/controls/FilmStripKnob.h"
#include "gui/editor/StompsComponent.h"
#include "gui/lookandfeel/CorvaneLookAndFeel.h"

#include "../panels/PanelFixture.h"

#include <functional>
#include <memory>
#include <vector>

namespace corvane::test
{
namespace
{
// A pedal's centre on a board of the given width: (x, y) of the design scaled and rounded.
struct CentreCase
{
    const char* pedal;
    int width;
    int x;
    int y;
};

// Looks at direct children only and returns the first match, or null when there is none, so
// callers must test the result before using it.
juce::Component* pedalNamed (StompsComponent& board, const juce::String& name)
{
    for (auto* child : board.getChildren())
        if (child->getName() == name)
            return child;
    return nullptr;
}

// Copies the rectangles, so a result taken before a resize stays valid for comparison after it.
std::vector<juce::Rectangle<int>> pedalBounds (StompsComponent& board)
{
    std::vector<juce::Rectangle<int>> bounds;
    for (const auto& placement : board.placements())
        bounds.push_back (placement.pedal->getBounds());
    return bounds;
}

void sizeBoard (StompsComponent& board, int width)
{
    // The height follows the design ratio: width 817 gives 927.3, so 927, and width 1361 gives
    // 1544.7, so 1545.
    board.setSize (width, juce::roundToInt (width * 1236.0 / 1089.0));
}
} // namespace

TEST (StompBoard, HoldsTheFifteenPedalsNamedAndStackedInTheirOrders)
{
    StandInEditorHost host;
    StompsComponent board (host);
    EXPECT_EQ (board.getName(), "StompsView");
    EXPECT_EQ (board.getWidth(), 1089);
    EXPECT_EQ (board.getHeight(), 1236);
    EXPECT_TRUE (board.isOpaque());

    // Back to front: the treadles lie underneath the pedals added after them.
    const juce::StringArray stacked { "PedalWahComponent",      "PedalVolumeComponent",    "PedalCompressorView",
                                      "pedalNeuralTracer1View", "pedalNeuralTracer2View",  "pedalNeuralTracer3View",
                                      "PedalOd1Component",      "PedalOd2Component",       "PedalOd3Component",
                                      "PedalOd4Component",      "PedalOd5Component",       "PedalOd6Component",
                                      "PedalFuzzComponent",     "PedalGraphicEqComponent", "PedalOctaverComponent" };
    // A fatal check, because the loop below indexes the children by the positions of this list.
    ASSERT_EQ (board.getNumChildComponents(), stacked.size());
    for (int i = 0; i < stacked.size(); ++i)
    {
        EXPECT_EQ (board.getChildComponent (i)->getName(), stacked[i]) << i;
        EXPECT_TRUE (board.getChildComponent (i)->isVisible()) << i;
    }
    // Slots count from zero while the member names count from one.
    EXPECT_EQ (board.pedalNeuralTracer1.getSlot(), 0);
    EXPECT_EQ (board.pedalNeuralTracer2.getSlot(), 1);
    EXPECT_EQ (board.pedalNeuralTracer3.getSlot(), 2);
}

TEST (StompBoard, PlacesEachPedalByItsCentreScaledByTheWidth)
{
    StandInEditorHost host;
    StompsComponent board (host);
    // Every pedal keeps its own design size on the design-width board.
    for (const auto& placement : board.placements())
    {
        SCOPED_TRACE (placement.pedal->getName().toStdString());
        EXPECT_GT (placement.pedal->getWidth(), 0);
        // The board has its design size from construction, so the centres match the placements
        // without any scaling.
        EXPECT_EQ (placement.pedal->getBounds().getCentre(), juce::Point<int> (placement.x, placement.y));
    }

    // The y values show why rounding matters: 154 at width 817 becomes 115.5 and a little, hence
    // 116, while 1078 becomes 808.75, hence 809, and its neighbour at 1077 becomes 808.
    const std::vector<CentreCase> cases = {
        { "PedalCompressorView", 1089, 136, 154 },    { "PedalCompressorView", 817, 102, 116 },
        { "PedalCompressorView", 1361, 170, 192 },    { "pedalNeuralTracer3View", 1089, 952, 154 },
        { "pedalNeuralTracer3View", 817, 714, 116 },  { "pedalNeuralTracer3View", 1361, 1190, 192 },
        { "PedalOctaverComponent", 1089, 136, 1078 }, { "PedalOctaverComponent", 817, 102, 809 },
        { "PedalOctaverComponent", 1361, 170, 1347 }, { "PedalVolumeComponent", 1089, 387, 1077 },
        { "PedalVolumeComponent", 817, 290, 808 },    { "PedalVolumeComponent", 1361, 484, 1346 },
        { "PedalWahComponent", 1089, 659, 1077 },     { "PedalWahComponent", 817, 494, 808 },
        { "PedalWahComponent", 1361, 824, 1346 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.pedal) + " at " + juce::String (c.width));
        sizeBoard (board, c.width);
        auto* pedal = pedalNamed (board, c.pedal);
        // Stops the test on a misspelt or renamed pedal, before the pointer is used.
        ASSERT_NE (pedal, nullptr);
        EXPECT_EQ (pedal->getBounds().getCentre(), juce::Point<int> (c.x, c.y));
    }
}

TEST (StompBoard, LargeThenMediumRestoresEveryPedalExactly)
{
    StandInEditorHost host;
    StompsComponent board (host);
    // Taken before any resize, so these are the bounds that construction itself produced.
    const auto design = pedalBounds (board);
    // The treadles are scaled from a smaller factor of their pictures than the other pedals.
    EXPECT_NE (board.pedalWah.getWidth(), board.pedalCompressor.getWidth());
    sizeBoard (board, 1361);
    // Proves that the resize really moves or scales pedals; without it, a board that ignored its
    // size would pass the final comparison.
    EXPECT_NE (pedalBounds (board), design);
    // Several sizes in a row would expose bounds derived from the previous bounds instead of the
    // design. For example, y 154 becomes 116 at width 817, and scaling 116 back would give 154.6,
    // so 155 instead of 154.
    sizeBoard (board, 817);
    sizeBoard (board, 1361);
    sizeBoard (board, 1089);
    EXPECT_EQ (pedalBounds (board), design);
}

TEST (StompBoard, TheEmptyCellIsBlackInBothSchemes)
{
    StandInEditorHost host;
    StompsComponent board (host);
    auto& lookAndFeel = CorvaneLookAndFeel::getInstance();
    // The look and feel is a shared instance, so the scheme is remembered here and put back at the
    // end; otherwise later tests would run with whichever scheme came last.
    const int scheme = lookAndFeel.getColourScheme();
    for (const int each : { 0, 1 })
    {
        lookAndFeel.setColourScheme (each);
        const auto image = snapshotOf (board);
        // This point combines the column of the third tracer (x 952) with the row of the octaver
        // (y 1078), where no pedal is placed.
        EXPECT_EQ (image.getPixelAt (952, 1078), juce::Colour (0xff000000)) << each;
        // Between two pedals of the first row too.
        EXPECT_EQ (image.getPixelAt (272, 10), juce::Colour (0xff000000)) << each;
    }
    lookAndFeel.setColourScheme (scheme);
}

using StompBoardWindow = PanelFixture;

// The alias gives these tests a suite name of their own while they use PanelFixture unchanged.
TEST_F (StompBoardWindow, AClickOnTheGroundChangesNothing)
{
    auto& board = show<StompsComponent>();
    // Half the design size, so that the whole board lies inside the test window.
    board.setSize (545, 619);
    PeerMouseWindow::pump (5);
    // Half of the empty cell's design centre (952, 1078), to match the halved board.
    const juce::Point<float> emptyCell (476.0f, 539.0f);
    // getComponentAt returns the deepest component at the point, so getting the board itself
    // proves that no pedal would take the click.
    ASSERT_EQ (board.getComponentAt (emptyCell.toInt()), &board);
    // Drops whatever showing and sizing the board recorded, so that only the click can leave
    // traffic.
    traffic.clear();
    const int undo = undoActions();
    const auto before = pedalBounds (board);
    window->separateClick (emptyCell);
    PeerMouseWindow::pump (5);
    EXPECT_TRUE (traffic.changes.empty());
    EXPECT_EQ (traffic.gestureBegins, 0);
    EXPECT_EQ (undoActions(), undo);
    EXPECT_EQ (pedalBounds (board), before);
}

TEST_F (EditorWindow, BoardPedalsRefreshOnlyWhileTheBoardIsTheMainView)
{
    auto& editor = open();
    editor.showMainView (0);
    auto& board = editor.stompsView;
    // Reads the counters afresh at each call, in placement order, so a mismatch points at a
    // particular pedal.
    const auto counts = [&board]
    {
        std::vector<uint64_t> ticks;
        for (const auto& placement : board.placements())
            ticks.push_back (placement.pedal->getTickCount());
        return ticks;
    };
    // Takes its vector by value, so the caller's earlier counts stay as they were.
    const auto plusOne = [] (std::vector<uint64_t> ticks)
    {
        for (auto& t : ticks)
            ++t;
        return ticks;
    };

    auto before = counts();
    // The callback is called directly and no message loop runs between the two counts, so exactly
    // one refresh is measured.
    editor.timerCallback();
    EXPECT_EQ (counts(), plusOne (before));

    // Another view: the board's pedals stand still, the rack's move.
    editor.showMainView (3);
    // Counted again after the switch of view, so that any refresh done by the switch itself is not
    // held against the callbacks.
    before = counts();
    const auto rackTicks = editor.effectsView.pedalDelay.getTickCount();
    editor.timerCallback();
    editor.timerCallback();
    EXPECT_EQ (counts(), before);
    // Two callbacks must give two ticks. This shows that the timer work did run, and that the
    // board's unchanged counts come from its being out of view.
    EXPECT_EQ (editor.effectsView.pedalDelay.getTickCount(), rackTicks + 2);

    // Back on the board: the next tick reaches every pedal once more.
    editor.showMainView (0);
    // Taken after the return to the board, so the expected step is one tick, with no catching up
    // for the callbacks missed meanwhile.
    before = counts();
    editor.timerCallback();
    EXPECT_EQ (counts(), plusOne (before));
}
TEST (StompBoard, NoPedalCoversAnotherOrLeavesTheBoardAtAnySize)
{
    StandInEditorHost host;
    StompsComponent board (host);
    for (int width : { 817, 1089, 1361 })
    {
        sizeBoard (board, width);
        const auto all = board.placements();
        for (size_t i = 0; i < all.size(); ++i)
        {
            const auto bounds = all[i].pedal->getBounds();
            EXPECT_TRUE (board.getLocalBounds().contains (bounds)) << all[i].pedal->getName() << " at " << width;
            // Starting at i + 1 tests each pair once and never a pedal against itself. Pedals that
            // merely share an edge pass, since intersects needs a common area.
            for (size_t j = i + 1; j < all.size(); ++j)
                EXPECT_FALSE (bounds.intersects (all[j].pedal->getBounds()))
                    << all[i].pedal->getName() << " " << bounds.toString() << " and " << all[j].pedal->getName() << " "
                    << all[j].pedal->getBounds().toString() << " at " << width;
        }
    }
}

} // namespace corvane::test

namespace corvane::test
{
namespace
{
// Climbs from the component to its ancestors, so a child inside a slider, such as its text box,
// counts as the slider. A null component gives false.
bool isOnSlider (juce::Component* component)
{
    for (auto* c = component; c != nullptr; c = c->getParentComponent())
        if (dynamic_cast<juce::Slider*> (c) != nullptr)
            return true;
    return false;
}
} // namespace

// The pointer rests on the board's ground while the wheel scrolls the board to its end and on, then
// back to the top and on: the pedals' knobs and faders pass under the pointer, and none turns, even
// though each notch comes long after the one before.
TEST_F (EditorWindow, WheelingTheBoardToItsEndsUnderAStillPointerChangesNoParameter)
{
    auto& editor = open();
    HostTraffic traffic;
    auto& audioProcessor = static_cast<juce::AudioProcessor&> (processor);
    // The listener stays attached for both sizes and is cleared before each pointer position is
    // tried.
    audioProcessor.addListener (&traffic);
    // Shared with the knobs' clocks, which may outlive the test's body until the window closes.
    auto now = std::make_shared<juce::uint32> (100000);
    for (int size : { 1, 3 })
    {
        editor.applySizeMenuChoice (size);
        editor.showMainView (0);
        editor.timerCallback();
        auto& viewport = editor.mainViewport;
        auto* board = viewport.getViewedComponent();
        ASSERT_NE (board, nullptr);
        // Without something to scroll, the wheel would never carry a knob under the pointer and
        // the test would prove nothing.
        ASSERT_GT (board->getHeight(), viewport.getViewHeight());
        // The rest never holds a knob back here: only where the pointer moved matters.
        std::function<void (juce::Component&)> slowClocks = [&] (juce::Component& parent)
        {
            for (auto* child : parent.getChildren())
            {
                // Each reading moves the shared time on by ten rest periods, so any two readings
                // look longer apart than the rest a knob asks for. The pointer is captured by
                // value, which keeps the time alive as long as a knob holds the clock.
                if (auto* knob = dynamic_cast<SliderMidiAware*> (child))
                    knob->clock = [now] { return *now += 10 * SliderMidiAware::restMs; };
                slowClocks (*child);
            }
        };
        slowClocks (*board);

        auto& peer = *editor.getPeer();
        // Event time is kept apart from the knobs' clock and only ever grows, by 20 ms for a move
        // and 150 ms for a notch.
        juce::int64 time = juce::Time::currentTimeMillis();
        int tried = 0;
        for (float fx : { 0.2f, 0.4f, 0.6f, 0.8f })
        {
            // Each position starts from the top, so the slider test below sees the board at the
            // same scroll offset for every pointer position.
            viewport.setViewPosition (0, 0);
            const auto inView =
                juce::Point<float> (fx * (float) viewport.getViewWidth(), 0.5f * (float) viewport.getViewHeight());
            // Goes through screen coordinates, because mouse events are handed to the peer in its
            // own coordinates and not in the viewport's.
            const auto at = peer.globalToLocal (viewport.localPointToGlobal (inView));
            // A pointer that starts on a slider could turn it with the wheel quite properly, so
            // such a position says nothing about scrolling and is skipped.
            if (isOnSlider (editor.getComponentAt (at.toInt())))
                continue;
            ++tried;
            // The one real pointer movement for this position; every wheel event afterwards reuses
            // the same point. No button is held.
            peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, {}, 0.0f, 0.0f, time += 20);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
            // Clears after the move has been dispatched, so the final check covers only the wheel,
            // in both directions.
            traffic.clear();
            for (float delta : { -1.0f, 1.0f })
            {
                // To the end, then ten notches more.
                int beyond = 0;
                // The limit of 200 notches ends the loop even if the view never stops moving; the
                // position check after it would then report that the end was not reached.
                for (int notch = 0; notch < 200 && beyond < 10; ++notch)
                {
                    const int before = viewport.getViewPositionY();
                    juce::MouseWheelDetails details {};
                    details.deltaY = delta;
                    peer.handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, at, time += 150, details);
                    // The moves JUCE repeats at the resting pointer after the board moved.
                    juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
                    // An unchanged position means the notch had nothing left to scroll, which is
                    // when a wheel event might be passed on to something else.
                    if (viewport.getViewPositionY() == before)
                        ++beyond;
                }
                // A negative delta scrolls down. The lowest position is the board's height less
                // the view's: a board 1236 high in a view 700 high would stop at 536.
                EXPECT_EQ (viewport.getViewPositionY(), delta < 0 ? board->getHeight() - viewport.getViewHeight() : 0)
                    << "size " << size << ", pointer at " << fx;
            }
            EXPECT_TRUE (traffic.changes.empty())
                << "size " << size << ", pointer at " << fx << ": " << traffic.changes.size()
                << " changes, first of parameter " << (traffic.changes.empty() ? -1 : traffic.changes[0].index);
        }
        // At least one position must have been free of sliders, or the loop would have skipped
        // them all and passed without testing anything.
        EXPECT_GT (tried, 0);
    }
    // The listener is local to this test, so the processor must let go of it before it is
    // destroyed.
    audioProcessor.removeListener (&traffic);
}
} // namespace corvane::test
