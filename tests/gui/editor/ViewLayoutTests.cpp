#include "EditorFixture.h"
#include "common/ProcessorStateKeys.h"
#include "gui/controls/ScreenFit.h"
#include "gui/editor/AmplifierComponent.h"
#include "gui/editor/PostEqComponent.h"
#include "gui/editor/TunerComponent.h"
#include "gui/panels/PanelCaptions.h"
#include "gui/panels/PedalGraphicEqComponent.h"
#include "gui/panels/PedalNeuralTracerComponent.h"
#include "gui/panels/PedalPanelComponent.h"

#include <gtest/gtest.h>

#include <string>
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
            found.push_back ({ amplifier->backgroundName(), child });
        if (dynamic_cast<TunerComponent*> (child) != nullptr)
            found.push_back ({ "TunerView.png", child });
        if (dynamic_cast<PostEqComponent*> (child) != nullptr)
            found.push_back ({ "PostEqViewOn.png", child });
        collectCaptionedPictures (*child, found);
    }
}
} // namespace

// At Small, the smallest size, every name and caption of every view's pictures is drawn with capitals
// at least 7 pixels high, and no two of a picture's captions overlap.
TEST_F (EditorWindow, AtSmallEveryCaptionIsAtLeastSevenPixelsHigh)
{
    auto& editor = open();
    editor.applySizeMenuChoice (1);
    int captions = 0;
    for (int view = 0; view <= 5; ++view)
    {
        editor.showMainView (view);
        editor.timerCallback();
        std::vector<CaptionedPicture> pictures;
        collectCaptionedPictures (editor, pictures);
        for (const auto& [picture, component] : pictures)
        {
            const auto drawn =
                PanelCaptions::layout (picture, component->getLocalBounds().toFloat(), 0.0f, 1.0e6f, 1.0f);
            EXPECT_EQ (drawn.empty(), ! PanelCaptions::drawnByPanels (picture)) << picture;
            for (size_t i = 0; i < drawn.size(); ++i)
            {
                ++captions;
                const auto& caption = drawn[i];
                EXPECT_GE (caption.fontHeight * PanelCaptions::capHeightShare(),
                           PanelCaptions::minimumCapHeight - 0.01f)
                    << "view " << view << ", " << picture << ": " << caption.text;
                for (size_t j = i + 1; j < drawn.size(); ++j)
                    EXPECT_FALSE (caption.box.intersects (drawn[j].box))
                        << "view " << view << ", " << picture << ": " << caption.text << " overlaps " << drawn[j].text;
            }
        }
    }
    EXPECT_GT (captions, 100);
}
