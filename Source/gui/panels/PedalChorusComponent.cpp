/*
 * Builds the chorus pedal's panel and rearranges its knobs for the chosen chorus model. A fixed
 * table describes the controls, and a second one says per model which knobs appear, where they
 * stand and how the rate reads. Choosing a model stores it, looks up its row, sets visibility and
 * readouts, then lays the panel out; a resize or a program change goes straight to the layout.
 * These paths meet in layoutForCurrentModel, which asks for the program's model each time.
 */
#include "gui/panels/PedalChorusComponent.h"

#include "common/core/ControlMap.h"
#include "gui/host/EditorHost.h"
#include "gui/host/HostAdapter.h"

using namespace PedalPanelFrame;

// The text on the chorus pedal's face: captions, the selector's text, arrow and outlines.
const juce::Colour ChorusPanelTextColour (0xff000000);

namespace
{
// Used both as the rate knob's first mapper and in the Digital row below, so the two agree.
const NumericMapper digitalRate { 1, 1, "Hz", 0.1f, 5 };

// What a model shows and where.
struct ModelFace
{
    const char* model;
    bool rateShown;
    bool depthShown;
    bool typeSwitch; // the first assignable knob as a two-position type switch
    NumericMapper rateMapper;
    DesignX rateX;
    int rateY;
    DesignX depthX;
    int depthY;
    DesignX levelX;
    int levelY;
    DesignX assignableX;
    int assignableY;
};

// The position given to knobs that a model does not show.
constexpr DesignX origin = fixedAt (0.0f);

// Rows are filled by position, so their values must keep the order of the fields above. The first
// string is the key for the lookup and must match the name passed to models.fill in the
// constructor.
const ModelFace modelFaces[] = {
    { "ChorusModelDigital", true, true, false, digitalRate, fromCentre (-38), 117, fromCentre (0), 59, fromCentre (38),
      117, origin, 0 },
    { "ChorusModelEnsemble",
      true,
      true,
      false,
      { 1, 2, "Hz", 0.01f, 100 },
      fromCentre (-38),
      117,
      fromCentre (0),
      59,
      fromCentre (38),
      117,
      origin,
      0 },
    { "ChorusModelJuno", false, false, true, {}, origin, 0, origin, 0, fromCentre (38), 93, fromCentre (-38), 93 },
    { "ChorusModelPhaserChorus",
      true,
      false,
      false,
      { 0, 2, "Hz", 0.2f, 10 },
      fromCentre (-38),
      93,
      origin,
      0,
      fromCentre (38),
      93,
      origin,
      0 },
};

// Gives the layout valid positions when the program's model has no row; the knobs then all go to
// the origin.
const ModelFace unknownModel { "", false, false, false, {}, origin, 0, origin, 0, origin, 0, origin, 0 };

} // namespace

const PedalTable& PedalChorusComponent::getTable()
{
    const NumericMapper percent { 0, 0, "%", 0, 100 };
    // Built on the first call and shared by all panels, so the parameter names are looked up once.
    // The order matters: knobs and captions are reached by index elsewhere, with the title first
    // among the captions and the others in the order of the knobs.
    static const PedalTable table {
        .background = "PedalChorusBlank.png",
        .statusIndex = ControlMap::hostIndex ("Chorus Status"),
        .knobs = { { .parameter = ControlMap::hostIndex ("Chorus Rate"), .mapper = digitalRate },
                   { .parameter = ControlMap::hostIndex ("Chorus Depth"), .mapper = percent },
                   { .parameter = ControlMap::hostIndex ("Chorus Level"), .mapper = percent },
                   { .parameter = ControlMap::hostIndex ("ChorusAssignable1"), .mapper = percent },
                   { .parameter = ControlMap::hostIndex ("ChorusAssignable2"), .mapper = percent },
                   { .parameter = ControlMap::hostIndex ("ChorusAssignable3"), .mapper = percent } },
        .captions = { centredCaption ("CHORUS", ChorusPanelTextColour, 24, 130),
                      centredCaption ("RATE", ChorusPanelTextColour), centredCaption ("DEPTH", ChorusPanelTextColour),
                      centredCaption ("LEVEL", ChorusPanelTextColour), centredCaption ("PRM1", ChorusPanelTextColour),
                      centredCaption ("PRM2", ChorusPanelTextColour), centredCaption ("PRM3", ChorusPanelTextColour) },
    };
    return table;
}

PedalChorusComponent::PedalChorusComponent (EditorHost& processor, const juce::String& componentName)
    : PedalPanel (processor, componentName, getTable()), models (applicationOf (processor), "ChorusModel")
{
    buildCaptions (*this, parts);
    addLed (*this, parts);
    bindFootswitch (*this, parts);
    bindKnobs (*this, parts);
    addAndMakeVisible (models.selector, -1);
    // The knobs and captions are built before this callback is handed over, because onModelChanged
    // uses them without checking that they exist.
    models.fill ({ { 1, "ChorusModelDigital", "Digital" },
                   { 2, "ChorusModelEnsemble", "Ensemble" },
                   { 3, "ChorusModelJuno", "Juno" },
                   { 4, "ChorusModelPhaserChorus", "Phaser Chorus" } },
                 [this] { onModelChanged(); });
    models.applyStyle (juce::Colour (0xffc6aa57), ChorusPanelTextColour, juce::Colour (0xff806523));
    attachValueLabels (parts);
    addValueLabels (*this, parts);
    learnFootswitch (parts, processor.getLearnListener());
    learnKnobs (parts, processor.getLearnListener());
    PedalPanelFrame::enableResizing (*this, parts);
}

PedalChorusComponent::~PedalChorusComponent() = default;

void PedalChorusComponent::refresh()
{
    PedalPanel::refresh();
    if (models.followProgram())
        layoutForCurrentModel();
}

void PedalChorusComponent::onModelChanged()
{
    const ModelMapper* chosen = models.takeSelection();
    if (chosen == nullptr)
        return;
    // Storing comes before the lookup, which goes by getProgramModel and not by the chosen entry;
    // the other way round, the row could be that of the previous model.
    models.store (*chosen);

    if (const ModelFace* face = findModelFace (modelFaces, models.getProgramModel()))
    {
        parts.knobs[level]->setVisible (true);
        parts.knobs[depth]->setVisible (face->depthShown);
        parts.knobs[rate]->setVisible (face->rateShown);
        parts.knobs[assignable1]->setVisible (face->typeSwitch);
        parts.knobs[assignable2]->setVisible (false);
        parts.knobs[assignable3]->setVisible (false);
        // The Juno row is the one with a type switch: its knob gets two steps, type names as its
        // readout and the caption TYPE. Other models hide this knob, so nothing has to be set back
        // for them.
        if (face->typeSwitch)
        {
            parts.knobs[assignable1]->setNumberOfSteps (2);
            remapReadout (parts, assignable1, PedalSwitchTexts::types());
            parts.captions[assignable1Caption]->setText ("TYPE", juce::dontSendNotification);
        }
        // The rate's mapper differs between models, so the readout is set again on each change;
        // for a hidden rate knob it can stay as it is.
        if (face->rateShown)
            remapReadout (parts, rate, numericMapper (face->rateMapper));
    }

    // Captions follow their knobs by a shared offset: i = 3 pairs the first assignable knob with
    // its caption. For Juno this leaves LEVEL and TYPE beside the title. Both enumerations must
    // keep the same order.
    for (int i = 0; i < 6; ++i)
        parts.captions[(size_t) (rateCaption + i)]->setVisible (parts.knobs[(size_t) (rate + i)]->isVisible());

    layoutForCurrentModel();
}

void PedalChorusComponent::layoutComponents()
{
    if (! hasDesign (*this))
        return;
    scaleControls (parts);
    // Only the size matters here; the old position is passed through because the layout below
    // moves the selector.
    models.selector.setBounds (models.selector.getX(), models.selector.getY(), 130, 18);
    layoutForCurrentModel();
}

void PedalChorusComponent::layoutForCurrentModel()
{
    // Checked here as well, since refresh and onModelChanged come here without passing through
    // layoutComponents.
    if (! hasDesign (*this))
        return;
    const auto place = [this] (juce::Component& child, DesignX x, int y) { placeAt (*this, child, x, y); };
    place (parts.footswitch, fromCentre (0), 235);
    place (parts.led, fromCentre (30), 235);
    place (models.selector, fromCentre (0), 172);
    models.keepReadable();
    place (*parts.captions[titleCaption], fromCentre (0), 195);

    const ModelFace* found = findModelFace (modelFaces, models.getProgramModel());
    const ModelFace& face = found != nullptr ? *found : unknownModel;
    const auto captioned = [this] (Knob k, DesignX x, int y)
    { placeCaptionedKnob (*this, parts, k, parts.captions[(size_t) rateCaption + (size_t) k].get(), x, y); };
    captioned (depth, face.depthX, face.depthY);
    captioned (rate, face.rateX, face.rateY);
    captioned (level, face.levelX, face.levelY);
    captioned (assignable1, face.assignableX, face.assignableY);
    // No model shows the last two assignable knobs, so they have no fields in ModelFace and stay
    // at the origin.
    captioned (assignable2, origin, 0);
    captioned (assignable3, origin, 0);
    narrowCaptionsToText (parts);
    keepCaptionsReadable (*this, parts);
}
