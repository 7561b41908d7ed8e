#include "EditorFixture.h"
#include "common/ProcessorStateKeys.h"
#include "gui/controls/ScreenFit.h"
#include "gui/editor/AmplifierComponent.h"
#include "gui/editor/PostEqComponent.h"
#include "gui/editor/TunerComponent.h"
#include "gui/fonts/CorvaneFonts.h"
#include "gui/panels/PanelCaptions.h"
#include "gui/panels/PedalGraphicEqComponent.h"
#include "gui/panels/PedalNeuralTracerComponent.h"
#include "gui/panels/PedalPanelComponent.h"
#include "gui/views/PresetInfoComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace
{
// A control a user reads or handles: knobs, switches, selectors and text.
bool isControl (const juce::Component& c)
{
    return dynamic_cast<const juce::Slider*> (&c) != nullptr || dynamic_cast<const juce::Button*> (&c) != nullptr
           || dynamic_cast<const juce::ComboBox*> (&c) != nullptr || dynamic_cast<const juce::Label*> (&c) != nullptr
           || dynamic_cast<const juce::TextEditor*> (&c) != nullptr;
}

std::string describe (const juce::Component& c)
{
    auto name = c.getName().isNotEmpty() ? c.getName() : c.getComponentID();
    if (auto* button = dynamic_cast<const juce::Button*> (&c); button != nullptr && name.isEmpty())
        name = button->getButtonText();
    if (auto* label = dynamic_cast<const juce::Label*> (&c); label != nullptr && name.isEmpty())
        name = "label '" + label->getText() + "'";
    return (typeid (c).name() + std::string (" ") + name.toStdString() + " "
            + c.getBoundsInParent().toString().toStdString());
}

// Walks the visible tree under `root`: every visible control lies inside its parent, and no two
// visible controls that are siblings overlap. A component that has no size is left out.
void collectFaults (const juce::Component& root, const std::string& path, std::vector<std::string>& faults)
{
    std::vector<const juce::Component*> controls;
    for (auto* child : root.getChildren())
    {
        // Drawn bounds: the knobs and switches are scaled by transforms.
        if (! child->isVisible() || child->getBoundsInParent().isEmpty())
            continue;
        if (isControl (*child))
        {
            controls.push_back (child);
            if (! root.getLocalBounds().contains (child->getBoundsInParent()))
                faults.push_back (path + ": " + describe (*child) + " outside its parent "
                                  + root.getLocalBounds().toString().toStdString());
        }
        collectFaults (*child, path + "/" + describe (*child), faults);
    }
    for (size_t i = 0; i < controls.size(); ++i)
        for (size_t j = i + 1; j < controls.size(); ++j)
            if (controls[i]->getBoundsInParent().intersects (controls[j]->getBoundsInParent()))
                faults.push_back (path + ": " + describe (*controls[i]) + " overlaps " + describe (*controls[j]));
}

TEST_F (EditorWindow, NoControlOverlapsAnotherOrLeavesItsPanelInAnyViewAtAnySize)
{
    auto& editor = open();
    for (int size : { 1, 2, 3 })
    {
        editor.applySizeMenuChoice (size);
        for (int view = 0; view <= 5; ++view)
        {
            editor.showMainView (view);
            for (int tick = 0; tick < 3; ++tick)
                editor.timerCallback();
            auto* panel = editor.mainViewport.getViewedComponent();
            ASSERT_NE (panel, nullptr);
            std::vector<std::string> faults;
            collectFaults (*panel, panel->getName().toStdString(), faults);
            for (const auto& fault : faults)
                ADD_FAILURE() << "size " << size << ", view " << view << ": " << fault;
        }
    }
}

// Where each visible control under `c` is drawn in `view` (its transforms applied), by its path of
// child indexes and its kind and name.
void collectPlaces (const juce::Component& view, const juce::Component& c, const std::string& path,
                    std::map<std::string, juce::Rectangle<int>>& places)
{
    for (int i = 0; i < c.getNumChildComponents(); ++i)
    {
        const auto* child = c.getChildComponent (i);
        if (! child->isVisible())
            continue;
        const auto key = path + "/" + std::to_string (i);
        if (isControl (*child))
            places[key + " " + typeid (*child).name() + " " + child->getName().toStdString()] =
                view.getLocalArea (child, child->getLocalBounds());
        collectPlaces (view, *child, key, places);
    }
}

// A window opened at a stored size, as a restart opens it (the size restored before the first layout):
// every view is whole, no control overlapping another or leaving its panel, and each control is where
// the same size chosen from the size menu puts it. At Medium, the design size, no size change ever lays
// a panel out.
TEST_F (EditorWindow, AfterARestartAtAnySizeEveryViewIsLaidOutAsTheSizeMenuLaysItOut)
{
    struct Case
    {
        const char* name;
        double scale;
    };
    for (const auto& c : { Case { "Small", 0.75 }, Case { "Medium", 1.0 }, Case { "Large", 1.25 },
                           Case { "a free size 1150 px wide", 1150.0 / Editor::designWidth } })
    {
        SCOPED_TRACE (c.name);
        storeScale (c.scale);
        auto& editor = reopen();
        const int width = editor.getWidth();
        const int height = editor.getHeight();
        ASSERT_EQ (width, static_cast<int> (Editor::designWidth * c.scale));
        std::map<int, std::map<std::string, juce::Rectangle<int>>> restored;
        for (int view = 0; view <= 5; ++view)
        {
            editor.showMainView (view);
            for (int tick = 0; tick < 3; ++tick)
                editor.timerCallback();
            auto* panel = editor.mainViewport.getViewedComponent();
            ASSERT_NE (panel, nullptr);
            std::vector<std::string> faults;
            collectFaults (*panel, panel->getName().toStdString(), faults);
            for (const auto& fault : faults)
                ADD_FAILURE() << "view " << view << ": " << fault;
            collectPlaces (*panel, *panel, panel->getName().toStdString(), restored[view]);
            EXPECT_GT (restored[view].size(), 3u) << "view " << view;
        }
        // Another size from the menu, then back to this one.
        editor.applySizeMenuChoice (c.scale < 1.0 ? 3 : 1);
        editor.setSize (width, height);
        for (int view = 0; view <= 5; ++view)
        {
            editor.showMainView (view);
            for (int tick = 0; tick < 3; ++tick)
                editor.timerCallback();
            auto* panel = editor.mainViewport.getViewedComponent();
            ASSERT_NE (panel, nullptr);
            std::map<std::string, juce::Rectangle<int>> chosen;
            collectPlaces (*panel, *panel, panel->getName().toStdString(), chosen);
            for (const auto& [control, place] : chosen)
            {
                const auto found = restored[view].find (control);
                if (found == restored[view].end())
                    ADD_FAILURE() << "view " << view << ": " << control << " does not show after the restart";
                else
                    EXPECT_EQ (found->second, place)
                        << "view " << view << ": " << control << " after the restart at " << found->second.toString()
                        << ", by the menu at " << place.toString();
            }
        }
    }
}

// The AMP & CAB view of the built-in program (the circuit amplifier: the single cabinet, its
// microphone pad, side picture and knobs) and of a trace of an amplifier alone (the two cabinets with
// their status buttons, choosers of an internal cabinet and of an impulse-response file, arrows and
// pads): at every size each of these shows, drawn whole inside its cabinet view, with no control
// overlapping another or leaving its panel.
TEST_F (EditorWindow, EveryAmplifierKindsCabinetChoicesShowWholeAtEverySize)
{
    auto& editor = open();
    auto& amplifier = editor.amplifierView;
    struct Case
    {
        const char* ampType;
        const char* traceType;
        bool dual;
    };
    for (const auto& c : { Case { "CorvaneAmp", "Amp", false }, Case { "TracerAmp", "Amp", true },
                           Case { "TracerAmp", "Stomp + Amp", true } })
    {
        processor.setProgramMetadata (ampTypeKey, Norvex::Variant (c.ampType));
        auto& trace = processor.getServices().traceProgram (0);
        if (trace.hasMetadata ("TraceType"))
            trace.setMetadata ("TraceType", Norvex::Variant (c.traceType));
        else
            trace.addMetadata ("TraceType", Norvex::Variant (c.traceType));
        for (int size : { 1, 2, 3 })
        {
            SCOPED_TRACE (std::string (c.ampType) + " " + c.traceType + ", size " + std::to_string (size));
            editor.applySizeMenuChoice (size);
            editor.showMainView (1);
            for (int tick = 0; tick < 3; ++tick)
                editor.timerCallback();
            ASSERT_EQ (amplifier.getDualCabinetView().isVisible(), c.dual);
            ASSERT_EQ (amplifier.getSingleCabinetView().isVisible(), ! c.dual);
            juce::Component& view = c.dual ? static_cast<juce::Component&> (amplifier.getDualCabinetView())
                                           : static_cast<juce::Component&> (amplifier.getSingleCabinetView());
            std::vector<juce::Component*> parts;
            if (c.dual)
            {
                for (int cabinet : { 0, 1 })
                {
                    const auto one = amplifier.getDualCabinetView().cabinet (cabinet);
                    parts.insert (parts.end(), { one.speaker, one.marker, one.internalStatus, one.externalStatus,
                                                 one.internalSelector, one.externalSelector, one.internalArrows,
                                                 one.externalArrows });
                    parts.insert (parts.end(), std::begin (one.knobs), std::end (one.knobs));
                    EXPECT_TRUE (one.internalStatus->isEnabled() && one.externalStatus->isEnabled()) << cabinet;
                    // Each caption's word is whole within its label.
                    for (auto* caption : one.captions)
                        EXPECT_LE (caption->getFont().getStringWidthFloat (caption->getText()),
                                   static_cast<float> (
                                       caption->getBorderSize().subtractedFrom (caption->getLocalBounds()).getWidth()))
                            << caption->getText();
                }
                parts.push_back (&amplifier.getDualCabinetView().getBalanceSlider());
            }
            else
            {
                auto& single = amplifier.getSingleCabinetView();
                parts = { &single.getSpeaker(), &single.getMarker(), &single.getSidePicture() };
            }
            ASSERT_FALSE (view.getLocalBounds().isEmpty());
            for (auto* part : parts)
            {
                EXPECT_TRUE (part->isShowing()) << describe (*part);
                const auto drawn = view.getLocalArea (part, part->getLocalBounds());
                EXPECT_TRUE (view.getLocalBounds().contains (drawn))
                    << describe (*part) << " drawn at " << drawn.toString() << " in "
                    << view.getLocalBounds().toString();
            }
            std::vector<std::string> faults;
            collectFaults (amplifier, "AmpView", faults);
            for (const auto& fault : faults)
                ADD_FAILURE() << fault;
        }
    }
}
} // namespace

namespace
{
struct SizeFitCase
{
    juce::BorderSize<int> frame;
    juce::Rectangle<int> area;
    juce::Array<int> choices;
};

TEST (SizeMenu, OffersOnlyTheSizesWhoseWindowFitsTheScreen)
{
    // Large is 1635 x 1053, Medium 1308 x 843, Small 981 x 632.
    const SizeFitCase cases[] = {
        { {}, { 0, 0, 1920, 1080 }, { 1, 2, 3 } },
        { { 27, 0, 0, 0 }, { 0, 0, 1920, 1080 }, { 1, 2, 3 } },
        { { 28, 0, 0, 0 }, { 0, 0, 1920, 1080 }, { 1, 2 } },
        { { 58, 1, 1, 1 }, { 0, 0, 1920, 1080 }, { 1, 2 } },
        { { 30, 1, 1, 1 }, { 0, 0, 1920, 1200 }, { 1, 2, 3 } },
        { { 30, 1, 1, 1 }, { 0, 0, 1600, 1200 }, { 1, 2 } },
        { { 30, 0, 0, 0 }, { 0, 0, 1366, 768 }, { 1 } },
        // Nothing fits: Small stays, the smallest there is.
        { { 30, 0, 0, 0 }, { 0, 0, 800, 600 }, { 1 } },
        // No display known: every size.
        { { 30, 0, 0, 0 }, {}, { 1, 2, 3 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (Editor::sizeChoicesThatFit (c.frame, c.area), c.choices)
            << c.area.toString() << " frame top " << c.frame.getTop();
}

// Every visible control under `root` lies inside `area` (in root's coordinates); what a viewport
// shows scrolls inside it and is left out.
void collectControlsOutside (const juce::Component& root, const juce::Component& c, juce::Rectangle<int> area,
                             std::vector<std::string>& faults)
{
    for (auto* child : c.getChildren())
    {
        if (! child->isVisible() || child->getBoundsInParent().isEmpty())
            continue;
        if (isControl (*child) && ! area.contains (root.getLocalArea (child, child->getLocalBounds())))
            faults.push_back (describe (*child));
        if (dynamic_cast<const juce::Viewport*> (child) == nullptr)
            collectControlsOutside (root, *child, area, faults);
    }
}

// The editor in a window with a title bar of its own, as the standalone application shows it: on a
// 1920 x 1080 screen the size menu offers the sizes whose whole window fits, and at each of them
// every control of the editor (the footer's buttons too) lies inside the window.
TEST_F (EditorWindow, OnA1920By1080ScreenEveryOfferedSizeShowsTheWholeEditor)
{
    auto& editor = open();
    juce::DocumentWindow frame ("Corvane", juce::Colours::black, juce::DocumentWindow::closeButton, false);
    frame.setUsingNativeTitleBar (false);
    frame.setContentNonOwned (&editor, true);
    frame.setTopLeftPosition (0, 0);
    frame.addToDesktop (frame.getDesktopWindowStyleFlags());
    frame.setVisible (true);
    const juce::Rectangle<int> screen (0, 0, 1920, 1080);
    const auto choices = Editor::sizeChoicesThatFit (ScreenFit::frameAround (editor), screen);
    EXPECT_EQ (choices, (juce::Array<int> { 1, 2 }));
    for (int size : choices)
    {
        editor.applySizeMenuChoice (size);
        juce::BorderSize<int> nativeFrame;
        if (auto* peer = frame.getPeer())
            if (const auto known = peer->getFrameSizeIfPresent())
                nativeFrame = *known;
        const auto window = nativeFrame.addedTo (frame.getBounds());
        EXPECT_LE (window.getWidth(), screen.getWidth()) << "size " << size;
        EXPECT_LE (window.getHeight(), screen.getHeight()) << "size " << size;
        for (int view = 0; view <= 5; ++view)
        {
            editor.showMainView (view);
            editor.timerCallback();
            std::vector<std::string> faults;
            collectControlsOutside (editor, editor, editor.getLocalBounds(), faults);
            for (const auto& fault : faults)
                ADD_FAILURE() << "size " << size << ", view " << view << ": " << fault << " outside the window";
        }
    }
    frame.clearContentComponent();
}
} // namespace

namespace
{
// The pictures with captions that a view shows, and where (in the editor's pixels): the pedals by
// their tables, the amplifier, EQ and tuner views by their backgrounds.
struct CaptionedPicture
{
    juce::String picture;
    const juce::Component* component;
    // The main panels' background, which keeps the captions it drew; null for a pedal.
    const PanelBackground* background = nullptr;
};

void collectCaptionedPictures (const juce::Component& c, std::vector<CaptionedPicture>& found)
{
    for (auto* child : c.getChildren())
    {
        if (! child->isVisible() || child->getBounds().isEmpty())
            continue;
        const PedalPanelFrame::Parts* parts = nullptr;
        if (auto* pedal = dynamic_cast<PedalPanel*> (child))
            parts = &pedal->getParts();
        else if (auto* eq = dynamic_cast<PedalGraphicEqComponent*> (child))
            parts = &eq->getParts();
        else if (auto* tracer = dynamic_cast<PedalNeuralTracerComponent*> (child))
            parts = &tracer->getParts();
        if (parts != nullptr)
            found.push_back ({ parts->table.background, child });
        if (auto* amplifier = dynamic_cast<AmplifierComponent*> (child))
            found.push_back ({ amplifier->backgroundName(), child, &amplifier->getBackground() });
        if (auto* tuner = dynamic_cast<TunerComponent*> (child))
            found.push_back ({ "TunerView.png", child, &tuner->getBackground() });
        if (auto* eq = dynamic_cast<PostEqComponent*> (child))
            found.push_back ({ "PostEqViewOn.png", child, &eq->getBackground() });
        collectCaptionedPictures (*child, found);
    }
}
} // namespace

namespace
{
// The pixels of `snapshot` in `area` at least half-way from the ground (the commonest colour of
// `groundArea`) to `colour`: the bounds of their ink, empty when there is none.
juce::Rectangle<int> inkBounds (const juce::Image& snapshot, juce::Rectangle<int> area, juce::Rectangle<int> groundArea,
                                juce::Colour colour)
{
    area = area.getIntersection (snapshot.getBounds());
    groundArea = groundArea.getIntersection (snapshot.getBounds());
    if (area.isEmpty() || groundArea.isEmpty())
        return {};
    std::map<juce::uint32, int> counts;
    for (int y = groundArea.getY(); y < groundArea.getBottom(); ++y)
        for (int x = groundArea.getX(); x < groundArea.getRight(); ++x)
            ++counts[snapshot.getPixelAt (x, y).getARGB() & 0xfff0f0f0u];
    juce::uint32 commonest = 0;
    int most = -1;
    for (const auto& [argb, count] : counts)
        if (count > most)
            std::tie (commonest, most) = std::tie (argb, count);
    const juce::Colour ground (commonest | 0xff000000u);
    const auto distance = [] (juce::Colour a, juce::Colour b)
    {
        const auto d = [] (juce::uint8 p, juce::uint8 q) { return static_cast<float> (p) - static_cast<float> (q); };
        return std::sqrt (d (a.getRed(), b.getRed()) * d (a.getRed(), b.getRed())
                          + d (a.getGreen(), b.getGreen()) * d (a.getGreen(), b.getGreen())
                          + d (a.getBlue(), b.getBlue()) * d (a.getBlue(), b.getBlue()));
    };
    const float full = distance (ground, colour);
    if (full < 1.0f)
        return {};
    juce::Rectangle<int> ink;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (distance (snapshot.getPixelAt (x, y), colour) <= 0.5f * full)
                ink = ink.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                    : ink.getUnion (juce::Rectangle<int> (x, y, 1, 1));
    return ink;
}

// The height in rows of the ink of text drawn in `colour` inside `area` of a snapshot: from the first
// to the last row holding a pixel at least half-way from the area's ground (its commonest colour) to
// the text's colour. Zero when nothing is drawn there.
int inkRows (const juce::Image& snapshot, juce::Rectangle<int> area, juce::Colour colour)
{
    return inkBounds (snapshot, area, area, colour).getHeight();
}

// Capitals and figures only: a label's other letters reach above and below the capitals' height.
bool readsInCapitals (const juce::String& text)
{
    return text.isNotEmpty() && text.toUpperCase() == text
           && text.containsAnyOf ("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
}

void collectTextLabels (const juce::Component& c, std::vector<const juce::Label*>& found)
{
    for (auto* child : c.getChildren())
    {
        if (! child->isShowing() || child->getBounds().isEmpty())
            continue;
        if (auto* label = dynamic_cast<const juce::Label*> (child);
            label != nullptr && ! label->isBeingEdited() && readsInCapitals (label->getText().trim()))
            found.push_back (label);
        collectTextLabels (*child, found);
    }
}
} // namespace

namespace
{
// Shows each main view and scrolls it through the main area a visible height at a time; at each
// place hands over a snapshot of the window and the main area's bounds in it.
void forEachPlaceOfEachView (Editor& editor,
                             const std::function<void (int view, const juce::Image&, juce::Rectangle<int>)>& check)
{
    for (int view = 0; view <= 5; ++view)
        for (int top = 0;; top += std::max (1, editor.mainViewport.getViewHeight() - 40))
        {
            editor.showMainView (view);
            for (int tick = 0; tick < 3; ++tick)
                editor.timerCallback();
            auto* panel = editor.mainViewport.getViewedComponent();
            ASSERT_NE (panel, nullptr);
            if (top > 0 && top >= panel->getHeight() - editor.mainViewport.getViewHeight() + 40)
                break;
            editor.mainViewport.setViewPosition (0, top);
            check (view, editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f),
                   editor.getLocalArea (&editor.mainViewport, editor.mainViewport.getLocalBounds()));
        }
}
} // namespace

// At Small, the smallest size, every name and caption of every view's pictures and every label in
// capitals of the main views and the footer is drawn with capitals at least 7 pixels high, counted
// as a reader sees them: the rows of the letters' ink in a snapshot of the window. No two of a
// picture's captions overlap.
TEST_F (EditorWindow, AtSmallEveryCaptionIsAtLeastSevenPixelsHigh)
{
    auto& editor = open();
    editor.applySizeMenuChoice (1);
    const int minimum = static_cast<int> (PanelCaptions::minimumCapHeight);
    int captions = 0;
    int labels = 0;
    // Each view scrolled through the main area, a visible height at a time.
    forEachPlaceOfEachView (
        editor,
        [&] (int view, const juce::Image& snapshot, juce::Rectangle<int> shownMain)
        {
            const auto shown = [&] (juce::Rectangle<int> area) { return shownMain.contains (area); };
            std::vector<CaptionedPicture> pictures;
            collectCaptionedPictures (editor, pictures);
            for (const auto& [picture, component, background] : pictures)
            {
                // Drawn as the component draws them: at the scale its transforms give it in the window.
                const auto inWindow =
                    editor.getLocalArea (component, juce::Rectangle<float> (0.0f, 0.0f, 100.0f, 100.0f));
                const float scale = inWindow.getHeight() / 100.0f;
                const auto drawn =
                    background != nullptr
                        ? background->drawnCaptions()
                        : PanelCaptions::layout (picture, component->getLocalBounds().toFloat(), 0.0f, 1.0e6f, scale);
                EXPECT_EQ (drawn.empty(), ! PanelCaptions::drawnByPanels (picture)) << picture;
                for (size_t i = 0; i < drawn.size(); ++i)
                {
                    const auto& caption = drawn[i];
                    const auto box = editor.getLocalArea (component, caption.box).getSmallestIntegerContainer();
                    if (! component->isShowing() || ! shown (box))
                        continue;
                    ++captions;
                    const int rows = inkRows (snapshot, box, caption.colour) / caption.lines;
                    EXPECT_GE (rows, minimum)
                        << "view " << view << ", " << picture << ": " << caption.text << " at " << box.toString();
                    for (size_t j = i + 1; j < drawn.size(); ++j)
                        EXPECT_FALSE (caption.box.intersects (drawn[j].box))
                            << "view " << view << ", " << picture << ": " << caption.text << " at "
                            << caption.box.toString() << " overlaps " << drawn[j].text << " at "
                            << drawn[j].box.toString();
                }
            }
            std::vector<const juce::Label*> found;
            collectTextLabels (*editor.mainViewport.getViewedComponent(), found);
            const size_t inMainArea = found.size();
            collectTextLabels (editor.footer, found);
            for (size_t i = 0; i < found.size(); ++i)
            {
                const auto* label = found[i];
                const auto area =
                    editor.getLocalArea (label, label->getBorderSize().subtractedFrom (label->getLocalBounds()));
                if (i < inMainArea && ! shown (area))
                    continue;
                ++labels;
                const int rows = inkRows (snapshot, area, label->findColour (juce::Label::textColourId));
                EXPECT_GE (rows, minimum)
                    << "view " << view << ": label '" << label->getText() << "' at " << area.toString();
            }
        });
    EXPECT_GT (captions, 100);
    EXPECT_GT (labels, 10);
}
// At Small, the stomp board's captions are of one size: a caption a pedal sets as a label has the
// font height of the smallest caption of the pedal's picture (in its own colour, as the pedal's face
// gives it).
TEST_F (EditorWindow, AtSmallTheStompLabelsAreAsHighAsThePicturesCaptions)
{
    auto& editor = open();
    editor.applySizeMenuChoice (1);
    editor.showMainView (0);
    editor.timerCallback();
    std::vector<CaptionedPicture> pictures;
    collectCaptionedPictures (*editor.mainViewport.getViewedComponent(), pictures);
    int matched = 0;
    for (const auto& [picture, component, background] : pictures)
    {
        auto* pedal = dynamic_cast<PedalPanel*> (const_cast<juce::Component*> (component));
        if (pedal == nullptr || pedal->getParts().captions.empty())
            continue;
        const auto& parts = pedal->getParts();
        const auto drawn = PanelCaptions::layout (picture, component->getLocalBounds().toFloat(), 0.0f,
                                                  static_cast<float> (parts.background.getHeight()),
                                                  juce::Component::getApproximateScaleFactorForComponent (component));
        ASSERT_FALSE (drawn.empty()) << picture;
        float smallest = drawn.front().fontHeight;
        for (const auto& caption : drawn)
            smallest = std::min (smallest, caption.fontHeight);
        for (const auto& label : parts.captions)
        {
            ++matched;
            EXPECT_NEAR (label->getFont().getHeight(), smallest, 1.0f) << picture << ": " << label->getText();
        }
    }
    EXPECT_GE (matched, 3);
}

namespace
{
// A text the window draws (a label's or a picture's caption), where it is drawn in the window and
// what of it the fitting into its box keeps.
struct DrawnText
{
    juce::String text;
    std::string where;
    juce::Colour colour;
    // The box the text is drawn in and its glyphs' boxes, in the window's pixels.
    juce::Rectangle<int> area;
    juce::Rectangle<float> glyphs;
    // The first capital or figure's box, whose ink is the capitals' height.
    juce::Rectangle<float> capital;
    // What is left out for an ellipsis or clipped by the box around, empty when the text is whole.
    std::string cut;
    // Inside the main area, which scrolls.
    bool scrolls = false;
};

// Lays out `text` as drawFittedText draws it in `box` of `component` (with `lines` 0: as drawText
// draws it, on one line cut at the box's width) and records it in window pixels.
DrawnText fitText (const juce::Component& window, const juce::Component& component, const juce::String& text,
                   const juce::String& shownText, const juce::Font& font, juce::Rectangle<int> box,
                   juce::Justification justification, int lines, float minimumHorizontalScale,
                   juce::Rectangle<int> clip, juce::Colour colour)
{
    juce::GlyphArrangement arrangement;
    const auto area = box.toFloat();
    if (lines == 0)
    {
        arrangement.addCurtailedLineOfText (font, shownText, 0.0f, 0.0f, area.getWidth(), false);
        arrangement.justifyGlyphs (0, arrangement.getNumGlyphs(), area.getX(), area.getY(), area.getWidth(),
                                   area.getHeight(), justification);
    }
    else
        arrangement.addFittedText (font, shownText, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                   justification, lines, minimumHorizontalScale);
    DrawnText drawn;
    drawn.text = text;
    drawn.colour = colour;
    drawn.area = window.getLocalArea (&component, box);
    juce::String kept;
    for (int i = 0; i < arrangement.getNumGlyphs(); ++i)
    {
        const auto& glyph = arrangement.getGlyph (i);
        if (glyph.isWhitespace())
            continue;
        kept << juce::String::charToString (glyph.getCharacter());
        // From the capitals' and ascenders' top (not the font's ascent, which stands higher) to the
        // descenders' bottom: the rows its ink takes.
        const auto line = glyph.getBounds();
        const float top = glyph.getBaselineY() - 0.8f * font.getHeight();
        const auto bounds = window.getLocalArea (&component, line.withTop (std::max (line.getY(), top)));
        drawn.glyphs = drawn.glyphs.isEmpty() ? bounds : drawn.glyphs.getUnion (bounds);
        if (drawn.capital.isEmpty()
            && juce::String ("ABCDEFGHIKLMNOPRSTUVWXYZ0123456789").containsChar (glyph.getCharacter()))
            drawn.capital = bounds;
    }
    const auto ink = text.removeCharacters (" \t\r\n");
    // A clipped glyph reaches more than half a pixel past its box's clip.
    const auto clipInWindow = window.getLocalArea (&component, clip).toFloat().expanded (0.5f);
    if (kept != ink)
        drawn.cut = "drawn as '" + kept.toStdString() + "'";
    else if (! clipInWindow.contains (
                 drawn.glyphs.withSizeKeepingCentre (drawn.glyphs.getWidth(), font.getAscent() * 0.8f)))
        drawn.cut = "glyphs at " + drawn.glyphs.toString().toStdString() + " clipped to "
                    + clipInWindow.toString().toStdString();
    drawn.scrolls = component.findParentComponentOfClass<juce::Viewport>() != nullptr;
    return drawn;
}

// The area of `c` its ancestors up to `window` leave visible, in c's coordinates.
juce::Rectangle<int> visibleArea (const juce::Component& window, const juce::Component& c)
{
    auto area = window.getLocalArea (&c, c.getLocalBounds());
    for (auto* p = c.getParentComponent(); p != nullptr && p != &window; p = p->getParentComponent())
        area = area.getIntersection (window.getLocalArea (p, p->getLocalBounds()));
    return c.getLocalArea (&window, area);
}

void collectLabelTexts (const juce::Component& window, const juce::Component& c, std::vector<DrawnText>& found)
{
    for (auto* child : c.getChildren())
    {
        if (! child->isShowing() || child->getBounds().isEmpty())
            continue;
        if (auto* label = dynamic_cast<const juce::Label*> (child);
            label != nullptr && ! label->isBeingEdited() && label->getText().trim().isNotEmpty()
            && ! label->findColour (juce::Label::textColourId).isTransparent())
        {
            auto& lookAndFeel = label->getLookAndFeel();
            auto font = lookAndFeel.getLabelFont (const_cast<juce::Label&> (*label));
            const auto area = lookAndFeel.getLabelBorderSize (const_cast<juce::Label&> (*label))
                                  .subtractedFrom (label->getLocalBounds());
            auto shownText = label->getText();
            // The strip's names fit themselves on one line (a user's long name is shortened in the middle)
            // and are drawn there as drawText draws.
            const auto* strip = dynamic_cast<const PresetInfoComponent*> (label->getParentComponent());
            const bool shrinksToFit = strip != nullptr && &lookAndFeel != &strip->getLookAndFeel();
            if (shrinksToFit)
                std::tie (shownText, font) = PresetInfoComponent::fitOnOneLine (
                    label->getText(), label->getFont(),
                    label->getBorderSize().subtractedFrom (label->getLocalBounds()).toFloat().getWidth(),
                    PresetInfoComponent::readableNameHeight (*label));
            const int lines =
                shrinksToFit
                    ? 0
                    : juce::jmax (1, static_cast<int> (static_cast<float> (area.getHeight()) / font.getHeight()));
            auto drawn = fitText (window, *label, label->getText(), shownText, font, area,
                                  label->getJustificationType(), lines, label->getMinimumHorizontalScale(),
                                  visibleArea (window, *label), label->findColour (juce::Label::textColourId));
            drawn.where = "label '" + label->getText().toStdString() + "'";
            found.push_back (drawn);
        }
        collectLabelTexts (window, *child, found);
    }
}

// The captions the panels draw over their pictures.
void collectPictureTexts (const juce::Component& window, std::vector<DrawnText>& found)
{
    std::vector<CaptionedPicture> pictures;
    collectCaptionedPictures (window, pictures);
    for (const auto& [picture, component, background] : pictures)
    {
        if (! component->isShowing())
            continue;
        const auto inWindow = window.getLocalArea (component, juce::Rectangle<float> (0.0f, 0.0f, 100.0f, 100.0f));
        const auto captions = background != nullptr
                                  ? background->drawnCaptions()
                                  : PanelCaptions::layout (picture, component->getLocalBounds().toFloat(), 0.0f, 1.0e6f,
                                                           inWindow.getHeight() / 100.0f);
        for (const auto& caption : captions)
        {
            auto drawn =
                fitText (window, *component, caption.text, caption.text, CorvaneFonts::interBold (caption.fontHeight),
                         caption.box.toNearestInt(), juce::Justification::centred, caption.lines, 0.7f,
                         visibleArea (window, *component), caption.colour);
            drawn.where = picture.toStdString() + " caption '" + caption.text.toStdString() + "'";
            found.push_back (drawn);
        }
    }
}

} // namespace

// At every size the window takes, from the smallest the resize corner allows (Small) to the largest
// (Large), each opened as a restart opens it: every label and picture caption of every view and of
// the frame around them is whole (no letter left out for an ellipsis, none clipped by its box), no
// two texts' ink touches (two clear pixels between words on one line, one between lines), and at
// Small the ink of each text's capitals is at least 7 pixels high. Measured in a snapshot of the
// window, each view scrolled through a visible height at a time.
TEST_F (EditorWindow, EveryCaptionIsWholeAndClearOfItsNeighboursAtEverySize)
{
    const int minimum = static_cast<int> (PanelCaptions::minimumCapHeight);
    for (const int width : { 981, 1308, 1635, 1050, 1150, 1450 })
    {
        SCOPED_TRACE ("width " + std::to_string (width));
        storeScale (width / static_cast<double> (Editor::designWidth));
        auto& editor = reopen();
        ASSERT_EQ (editor.getWidth(), width);
        const bool small = width == 981;
        int texts = 0;
        forEachPlaceOfEachView (
            editor,
            [&] (int view, const juce::Image& snapshot, juce::Rectangle<int> shownMain)
            {
                std::vector<DrawnText> found;
                collectLabelTexts (editor, editor, found);
                collectPictureTexts (editor, found);
                // A text of the main area that this scroll position shows only in part is measured at another.
                std::vector<DrawnText> shown;
                for (const auto& text : found)
                    if (! text.scrolls || shownMain.contains (text.area))
                        shown.push_back (text);
                std::vector<juce::Rectangle<int>> inks;
                for (const auto& text : shown)
                {
                    ++texts;
                    EXPECT_EQ (text.cut, "") << "view " << view << ": " << text.where << " at " << text.area.toString();
                    inks.push_back (inkBounds (snapshot, text.glyphs.getSmallestIntegerContainer().expanded (1, 0),
                                               text.area, text.colour));
                    if (small && ! text.capital.isEmpty())
                    {
                        // The capital's columns on its line.
                        const auto capital =
                            inkBounds (snapshot, text.capital.getSmallestIntegerContainer().expanded (0, 1), text.area,
                                       text.colour);
                        EXPECT_GE (capital.getHeight(), minimum)
                            << "view " << view << ": " << text.where << " at " << text.area.toString();
                    }
                }
                for (size_t i = 0; i < shown.size(); ++i)
                    for (size_t j = i + 1; j < shown.size(); ++j)
                    {
                        const auto& a = inks[i];
                        const auto& b = inks[j];
                        if (a.isEmpty() || b.isEmpty())
                            continue;
                        const int across = std::max (b.getX() - a.getRight(), a.getX() - b.getRight());
                        const int down = std::max (b.getY() - a.getBottom(), a.getY() - b.getBottom());
                        EXPECT_TRUE (down >= 1 || across >= 2)
                            << "view " << view << ": " << shown[i].where << " at " << a.toString() << " touches "
                            << shown[j].where << " at " << b.toString();
                    }
            });
        EXPECT_GT (texts, 200);
    }
}
