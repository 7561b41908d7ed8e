/*
 * Compares the caption spots kept for each panel picture with the tables the panels place their
 * controls by, without building a panel. A pedal's table leads by its background name to its art;
 * a control is then looked up by its parameter's distance from the status parameter and by its
 * design position, and the caption there is held against the parameter's declared name. The
 * amplifier and equaliser views go by absolute parameter numbers instead. The last tests start
 * from the art list itself, asking for a row in the resource table and for enough contrast between
 * a caption and its ground.
 */
#include "gui/editor/AmplifierComponent.h"
#include "gui/editor/PostEqComponent.h"
#include "gui/panels/PanelCaptions.h"
#include "gui/panels/PedalChorusComponent.h"
#include "gui/panels/PedalCompressorComponent.h"
#include "gui/panels/PedalDelayComponent.h"
#include "gui/panels/PedalDoublerComponent.h"
#include "gui/panels/PedalFlangerPhaserComponents.h"
#include "gui/panels/PedalFuzzComponent.h"
#include "gui/panels/PedalGraphicEqComponent.h"
#include "gui/panels/PedalNeuralTracerComponent.h"
#include "gui/panels/PedalOctaverComponent.h"
#include "gui/panels/PedalOverdriveComponents.h"
#include "gui/panels/PedalReverbComponent.h"
#include "gui/panels/PedalSpaceverbComponent.h"
#include "gui/panels/PedalTreadleComponents.h"
#include "gui/panels/PedalTremoloComponent.h"
#include "gui/resources/CaptionColours.h"
#include "gui/resources/PanelArt.h"
#include "gui/resources/ResourceTable.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>

// The printed names of the panels' pictures, checked against the panels' own tables: every control a
// panel binds to a parameter has its caption printed under it (or a caption of the panel's own), and
// the caption is the name the processor declares for that parameter.
namespace
{
using CorvaneResources::CaptionSpot;
using CorvaneResources::PanelArt;
using PedalPanelFrame::PedalTable;

// The spot of the art for the control on (x, y) that plays the same part of its model as the parameter.
const CaptionSpot* spotFor (const PanelArt& art, int parameter, int status, PedalPanelFrame::DesignX x, int y)
{
    // Parameters are compared as distances from their status parameter, so one picture's art can
    // serve several models: with art status 11, a spot for parameter 13 also matches parameter 27
    // of a table with status 25, since both lie 2 above. The position must match exactly,
    // including whether x counts from the centre, and the first match wins.
    for (const auto& spot : art.spots)
        if (spot.parameter - art.statusParameter == parameter - status && spot.fromCentre == x.fromCentre
            && spot.x == x.value && spot.y == y)
            return &spot;
    return nullptr;
}

// The design height a treadle's y counts from: half the design's height in integers.
int designY (const PedalTable& table, const PedalPanelFrame::KnobRow& knob, const juce::Image& picture)
{
    if (! knob.yFromMiddle)
        return knob.y;
    // The product is cut to a whole number before the halving, which cuts again: a frame 301 high
    // at scale 0.5 gives 150, then 75. Spots are matched on an exact y, so rounding at another
    // step could land one off and miss the spot.
    const auto height = static_cast<int> (static_cast<float> (picture.getHeight()) * table.designScale);
    return height / 2 + knob.y;
}

// Gives 0 when no row has that name; the generator test further down relies on this to catch a
// picture without a row.
int frameHeightOf (const char* picture)
{
    for (const auto& row : CorvaneResources::resourceTable)
        if (juce::String (row.name) == picture)
            return row.frameHeight;
    return 0;
}

// Runs the whole check for one pedal table. An ASSERT here leaves only this function, so the
// calling loop still goes on to the remaining tables, and the trace names the background a failure
// belongs to.
void expectCaptioned (const PedalTable& table)
{
    SCOPED_TRACE (table.background);
    const auto* art = CorvaneResources::panelArtFor (table.background);
    ASSERT_NE (art, nullptr);
    EXPECT_EQ (art->designScale, table.designScale);
    const auto ownCaption = [&table] (const std::string& text)
    {
        for (const auto& caption : table.captions)
            if (text == caption.text)
                return true;
        return false;
    };
    if (art->panelPrintsCaptions)
    {
        // A title and a caption for each knob of its own.
        std::set<int> parameters;
        // A set, because knobs may share a parameter: three knobs on two parameters need more than
        // two captions, the extra one being the title.
        for (const auto& knob : table.knobs)
            parameters.insert (knob.parameter);
        EXPECT_GT (table.captions.size(), parameters.size());
        EXPECT_TRUE (art->spots.empty());
        return;
    }
    EXPECT_FALSE (CorvaneResources::titleOf (*art).empty());
    // Only the height of this image is read, so one pixel of width is enough and the pixels are
    // left uncleared.
    const juce::Image tall (juce::Image::ARGB, 1, frameHeightOf (table.background), false);
    for (const auto& knob : table.knobs)
    {
        SCOPED_TRACE (knob.parameter);
        const auto expected = CorvaneResources::captionFor (knob.parameter, table.statusIndex);
        EXPECT_FALSE (expected.empty());
        const auto* spot = spotFor (*art, knob.parameter, table.statusIndex, knob.x, designY (table, knob, tall));
        // Without a spot at this place the name must be among the panel's own captions; the
        // continue keeps the null spot from being read below.
        if (spot == nullptr)
        {
            EXPECT_TRUE (ownCaption (expected)) << expected;
            continue;
        }
        // A spot with text of its own is accepted as it stands; only one with empty text is
        // compared with the declared name.
        if (spot->text[0] == '\0')
        {
            EXPECT_EQ (CorvaneResources::captionOf (*art, *spot), expected);
        }
    }
    for (const auto& flip : table.switches)
    {
        SCOPED_TRACE (flip.parameter);
        const auto* spot = spotFor (*art, flip.parameter, table.statusIndex, flip.x, flip.y);
        // Switches have no fallback to the panel's own captions: each needs a spot, and a missing
        // one ends the check of this table.
        ASSERT_NE (spot, nullptr);
        EXPECT_EQ (CorvaneResources::captionOf (*art, *spot),
                   CorvaneResources::captionFor (flip.parameter, table.statusIndex));
    }
}
} // namespace

TEST (PanelArt, EveryPedalControlIsCaptionedWithItsParameterName)
{
    // Pointers, because a list of the tables themselves would copy each one.
    for (const auto* table : { &compressorPedalTable(),
                               &overdrive1PedalTable(),
                               &overdrive2PedalTable(),
                               &overdrive3PedalTable(),
                               &overdrive4PedalTable(),
                               &overdrive5PedalTable(),
                               &overdrive6PedalTable(),
                               &fuzzPedalTable(),
                               &flangerPedalTable(),
                               &phaserPedalTable(),
                               &doublerPedalTable(),
                               &spaceverbPedalTable(),
                               &volumePedalTable(),
                               &wahPedalTable(),
                               &PedalReverbComponent::getTable(),
                               &PedalOctaverComponent::getTable(),
                               &PedalGraphicEqComponent::getTable(),
                               &PedalNeuralTracerComponent::tableFor (0),
                               &PedalNeuralTracerComponent::tableFor (1),
                               &PedalNeuralTracerComponent::tableFor (2),
                               &PedalDelayComponent::getTable(),
                               &PedalChorusComponent::getTable(),
                               &PedalTremoloComponent::getTable() })
        expectCaptioned (*table);
}

TEST (PanelArt, CaptionsAreTheDeclaredNamesLessTheModel)
{
    // A table of the rule's cases: a host name, an identifier where the host name is empty, and a
    // panel whose status names the model differently from the knob's own words.
    struct Case
    {
        int parameter;
        int status;
        const char* caption;
    };
    // The status need not be the lower number: 30 and 32 lie below their status 40, while 62 lies
    // far above 9. GAIN comes from both 169 with 168 and 30 with 40, so different models can end
    // in the same caption.
    for (const auto& c : { Case { 28, 25, "TREBLE" }, Case { 13, 11, "RATIO" }, Case { 87, 86, "WET LEVEL" },
                           Case { 169, 168, "GAIN" }, Case { 30, 40, "GAIN" }, Case { 32, 40, "MIDDLE" },
                           Case { 62, 9, "HP FREQ" }, Case { 149, 147, "AUTO/BYPASS" } })
        EXPECT_EQ (CorvaneResources::captionFor (c.parameter, c.status), c.caption) << c.parameter;
    EXPECT_EQ (CorvaneResources::titleOf (*CorvaneResources::panelArtFor ("PedalOD2.png")), "OVERDRIVE 2");
}

TEST (PanelArt, TheGraphicEqPrintsEachBandsFrequency)
{
    const auto* art = CorvaneResources::panelArtFor ("PedalGraphicEQ.png");
    ASSERT_NE (art, nullptr);
    std::set<int> bands;
    for (const auto& spot : art->spots)
    {
        // Each spot here must bring its own text, so no band's caption is left to the parameter's
        // name.
        EXPECT_TRUE (spot.slot);
        EXPECT_NE (spot.text[0], '\0');
        bands.insert (spot.parameter);
    }
    // The count in a set is 0 or 1, so this asks that each band from firstBandIndex upwards has a
    // spot.
    for (int band = 0; band < PedalGraphicEqComponent::bandCount; ++band)
        EXPECT_EQ (bands.count (PedalGraphicEqComponent::firstBandIndex + band), 1u) << band;
}

TEST (PanelArt, TheAmplifierAndEqViewsCaptionEveryKnob)
{
    for (const char* picture : { "Amp&CabViewDarkMode.png", "Amp&CabViewLightMode.png",
                                 "Amp&CabViewDarkModeNeuralTracer.png", "Amp&CabViewLightModeNeuralTracer.png",
                                 "Amp&CabViewDarkModeNeuralTracer2.png", "Amp&CabViewLightModeNeuralTracer2.png" })
    {
        SCOPED_TRACE (picture);
        const auto* art = CorvaneResources::panelArtFor (picture);
        // In a test body an ASSERT ends the whole test, so a picture without art also leaves the
        // ones after it unchecked.
        ASSERT_NE (art, nullptr);
        // A traced amplifier hides Bias and Sag, so its pictures leave them out.
        const bool traced = juce::String (picture).contains ("NeuralTracer");
        size_t expected = 0;
        for (const auto& place : AmplifierComponent::getKnobPlaces())
        {
            const bool hidden = traced && (place.parameter == 37 || place.parameter == 38);
            bool found = false;
            // The loop does not stop at the first match, so a second spot on the same parameter
            // would have to stand on the knob too.
            for (const auto& spot : art->spots)
                if (spot.parameter == place.parameter)
                {
                    found = true;
                    EXPECT_FALSE (spot.fromCentre);
                    EXPECT_EQ (spot.x, static_cast<float> (place.x));
                    EXPECT_EQ (spot.y, place.y);
                    EXPECT_EQ (CorvaneResources::captionOf (*art, spot),
                               CorvaneResources::captionFor (place.parameter, AmplifierComponent::statusIndex));
                }
            // Fails both ways: for a showing knob without a spot and for a hidden one that still
            // has its caption.
            EXPECT_EQ (found, ! hidden) << place.parameter;
            expected += hidden ? 0 : 1;
        }
        size_t amplifierSpots = 0;
        // Counting the range 30 to 39 catches extras that the loop over the knobs cannot see, such
        // as a spot for a parameter without a knob, or two spots for one knob.
        for (const auto& spot : art->spots)
            amplifierSpots += spot.parameter >= 30 && spot.parameter <= 39 ? 1 : 0;
        EXPECT_EQ (amplifierSpots, expected);
        // The single cabinet's knobs are named wherever its view stands on the picture.
        const bool singleCabinet = ! juce::String (picture).contains ("NeuralTracer2");
        // Names with NeuralTracer2 also contain NeuralTracer, so those pictures are traced and
        // have no single cabinet, while the plain NeuralTracer ones are traced but keep these five
        // captions. Exactly one spot is asked for, so a duplicate fails as well.
        for (int parameter = 43; parameter <= 47; ++parameter)
        {
            int found = 0;
            for (const auto& spot : art->spots)
                found += spot.parameter == parameter ? 1 : 0;
            EXPECT_EQ (found, singleCabinet ? 1 : 0) << parameter;
        }
    }
    for (const char* picture : { "PostEqViewOn.png", "PostEqViewOff.png" })
    {
        SCOPED_TRACE (picture);
        const auto* art = CorvaneResources::panelArtFor (picture);
        ASSERT_NE (art, nullptr);
        for (const auto& place : PostEqComponent::getKnobPlaces())
        {
            int found = 0;
            // Here x is part of the match, so a spot for the right parameter in the wrong column
            // counts as missing; y is checked afterwards and reports its own failure.
            for (const auto& spot : art->spots)
                if (spot.parameter == place.parameter && spot.x == static_cast<float> (place.x))
                {
                    ++found;
                    // Rows in order from the top.
                    EXPECT_EQ (spot.y, place.row == 0 ? 260 : 368);
                    EXPECT_FALSE (CorvaneResources::captionOf (*art, spot).empty());
                }
            EXPECT_EQ (found, 1) << place.parameter;
        }
    }
}

TEST (PanelArt, EveryPanelPictureIsDrawnByTheGenerator)
{
    for (const auto& panel : CorvaneResources::panelArt)
        EXPECT_GT (frameHeightOf (panel.picture), 0) << panel.picture;
}

// In both colour schemes every name and caption the panels draw over their pictures reads at 4.5:1 or
// better on the ground under it; the pictures themselves carry no text.
TEST (PanelArt, EveryCaptionReadsAtFourAndAHalfToOneOnItsGround)
{
    using namespace CorvaneResources;
    for (const auto& panel : panelArt)
    {
        if (panel.panelPrintsCaptions)
            continue;
        const ResourceRow* row = nullptr;
        // The reference matters: row keeps pointing into the table itself after the loop, not at a
        // copy that is gone.
        for (const auto& candidate : resourceTable)
            if (std::string_view (candidate.name) == panel.picture)
                row = &candidate;
        ASSERT_NE (row, nullptr) << panel.picture;
        const juce::Rectangle<float> drawn (0.0f, 0.0f, static_cast<float> (row->frameWidth),
                                            static_cast<float> (row->frameHeight));
        // Laid out at the frame's own size and scale 1, so the boxes come back in picture pixels.
        const auto captions = PanelCaptions::layout (panel.picture, drawn, 0.0f, drawn.getHeight(), 1.0f);
        // One caption for each spot and one for the title: a picture with 6 spots must give 7.
        EXPECT_EQ (captions.size(), panel.spots.size() + 1) << panel.picture;
        for (const auto& caption : captions)
        {
            // Picture pixels here: the ground under the caption's centre.
            const auto ground = CaptionColours::groundAt (*row, caption.box.getCentreY() * panel.designScale);
            // Only the height of the caption's centre picks the ground, after designScale has
            // turned picture pixels into design units as in designY; where the caption stands
            // across the picture plays no part.
            EXPECT_GE (CaptionColours::contrast (caption.colour.getARGB(), ground), 4.5)
                << panel.picture << " " << caption.text;
        }
    }
    // The light amplifier view's plate, a mid grey, carries dark captions, not white ones.
    const auto light =
        PanelCaptions::layout ("Amp&CabViewLightMode.png", { 0.0f, 0.0f, 1089.0f, 637.0f }, 0.0f, 637.0f, 1.0f);
    ASSERT_FALSE (light.empty());
    EXPECT_EQ (light[5].text, "GAIN");
    // Perceived brightness runs from 0 to 1, so this asks for a nearly black caption. The text
    // check before it ties entry 5 to GAIN, so a change in layout order shows there and not merely
    // as a puzzling brightness.
    EXPECT_LT (light[5].colour.getPerceivedBrightness(), 0.2f);
}
