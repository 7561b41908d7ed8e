/*
 * Keeps a combo box in step with a model name held in the program's metadata. followProgram
 * selects the item of the stored name, and the queued change message then brings the owner's
 * handler to takeSelection and store; a user's choice takes the same route. Three remembered
 * values, handledId, followedId and takenFromProgram, tell the two apart, so that following the
 * program does not write to it. fill has to run before followProgram, since an empty name table
 * matches no model. The remaining code colours the box, keeps its text readable and builds label
 * lists for switches.
 */
#include "gui/panels/PedalModelSelector.h"

#include "framework/core/Variant.h"
#include "framework/juce_ext/AudioApplication.h"
#include "framework/juce_ext/JuceText.h"
#include "gui/controls/TempoDivisionNames.h"
#include "gui/fonts/CorvaneFonts.h"
#include "gui/lookandfeel/CorvaneLookAndFeel.h"
#include "gui/panels/PanelCaptions.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace
{
// The bold style in a pedal's colours, which it keeps: each scheme change of the main look-and-feel
// (a new processor sets its scheme again, as the standalone's reset or a host's second instance does)
// copies the main colours into the style, and the pedal's go back over them.
class PedalSelectorStyle final : public CorvaneBoldComboBoxLookAndFeel
{
public:
    void keep (int colourId, juce::Colour colour)
    {
        kept[colourId] = colour;
        setColour (colourId, colour);
    }

    void applyColourScheme() override
    {
        CorvaneBoldComboBoxLookAndFeel::applyColourScheme();
        for (const auto& [colourId, colour] : kept)
            setColour (colourId, colour);
    }

    // The style's text, never smaller than a caption's at the scale the box is drawn at (as far as
    // the box's height allows).
    void positionComboBoxText (juce::ComboBox& box, juce::Label& label) override
    {
        const float scale = juce::Component::getApproximateScaleFactorForComponent (&box);
        const float height = static_cast<float> (box.getHeight());
        // A box 20 high starts with a font of 12. If the smallest readable height is 15, the font
        // grows to 15; if it is 25, the box caps it at 18. A scale of zero leaves it at 12.
        float font = std::min (0.6f * height, 16.0f);
        if (scale > 0.0f)
            font = std::max (font, std::min (PanelCaptions::smallestFontHeight (scale), height - 2.0f));
        placeComboBoxText (box, label, CorvaneFonts::interBold (font));
    }

private:
    std::map<int, juce::Colour> kept;
};

// The box's height, over the text's, that keeps the text clear of the box's edges.
constexpr float selectorMargin = 3.0f;
} // namespace

void PedalModelSelector::keepReadable()
{
    auto* pedal = selector.getParentComponent();
    const float scale = pedal != nullptr ? juce::Component::getApproximateScaleFactorForComponent (pedal) : 0.0f;
    // Without a parent there is no scale to work from, so the box keeps its size. The negated
    // comparison also catches a scale that is not a number.
    if (! (scale > 0.0f))
        return;
    // Rounded up so that the margin is not cut: a font height of 10.2 needs 13.2, so the box
    // becomes 14 high. The box is raised here but not lowered again, so the pedal must set its
    // normal bounds before each call.
    const int least = static_cast<int> (std::ceil (PanelCaptions::smallestFontHeight (scale) + selectorMargin));
    if (selector.getHeight() < least)
        selector.setBounds (selector.getBounds().withSizeKeepingCentre (selector.getWidth(), least));
}

PedalModelSelector::PedalModelSelector (Norvex::juce_ext::AudioApplication& applicationIn, const char* key)
    : selector (juce::String()), application (applicationIn), metadataKey (key)
{
}

PedalModelSelector::~PedalModelSelector()
{
    // Members are destroyed in reverse order of declaration, so the style would go before the
    // selector while the selector still pointed at it.
    selector.setLookAndFeel (nullptr);
    style.reset();
}

void PedalModelSelector::applyStyle (juce::Colour face, juce::Colour text, juce::Colour highlight)
{
    auto own = std::make_unique<PedalSelectorStyle>();
    own->keep (juce::ComboBox::backgroundColourId, face);
    for (const int id : { (int) juce::ComboBox::textColourId, (int) juce::ComboBox::arrowColourId,
                          (int) juce::ComboBox::outlineColourId, (int) juce::ComboBox::focusedOutlineColourId })
        own->keep (id, text);
    own->keep (juce::PopupMenu::backgroundColourId, face);
    own->keep (juce::PopupMenu::textColourId, text);
    own->keep (juce::PopupMenu::highlightedTextColourId, text);
    own->keep (juce::PopupMenu::highlightedBackgroundColourId, highlight);
    // The box gets the new style before the assignment below deletes the old one, so a second call
    // leaves no moment at which it points at a deleted style.
    selector.setLookAndFeel (own.get());
    style = std::move (own);
}

void PedalModelSelector::fill (std::initializer_list<PedalModelMapper> rows, std::function<void()> onModelChanged)
{
    for (const auto& row : rows)
        modelTable.set (row.itemId, row);
    // Bucket order: for small item ids in 16 buckets, item order.
    for (const auto& entry : modelTable)
    {
        // JUCE reserves item id 0 for no selection, so each row needs another id. The user sees
        // the display name, while the lookup from the program goes by the model name.
        selector.addItem (entry.value.displayName, entry.value.itemId);
        modelIdsByName.set (entry.value.modelName, entry.value.itemId);
    }
    selector.onChange = std::move (onModelChanged);
}

Norvex::String PedalModelSelector::getProgramModel() const
{
    return application.getProgramMetadata (metadataKey).getString();
}

bool PedalModelSelector::isChangePending() const
{
    // Both ids are 0 at the start, so a new selector has no change pending.
    return selector.getSelectedId() != handledId;
}

bool PedalModelSelector::followProgram()
{
    // A choice whose message is still queued has not been stored yet; following the program now
    // would put the older model back over it.
    if (isChangePending())
        return false;
    const Norvex::String model = getProgramModel();
    if (! modelIdsByName.contains (model))
    {
        const bool wasShowingOne = selector.getSelectedId() != 0;
        selector.setSelectedId (0, juce::dontSendNotification);
        // The silent selection brings no handler call, so the id is marked as handled here.
        // Otherwise the change would count as pending and block the refreshes that follow.
        handledId = 0;
        return wasShowingOne;
    }
    const int shown = modelIdsByName.get (model);
    // Marked when the selection really moves. Selecting the item already shown sends no message,
    // so the mark would linger and make a later choice by the user look like the program's.
    if (shown != selector.getSelectedId())
        followedId = shown;
    selector.setSelectedId (shown, juce::sendNotificationAsync);
    return false;
}

const PedalModelMapper* PedalModelSelector::takeSelection()
{
    handledId = selector.getSelectedId();
    // If a refresh selected 2 and the user picks 3 before the message arrives, 3 differs from 2
    // and counts as the user's choice, which store may write. If 2 is still shown, store leaves
    // the program alone.
    takenFromProgram = handledId == followedId;
    followedId = -1;
    return modelTable.contains (handledId) ? &modelTable.get (handledId) : nullptr;
}

void PedalModelSelector::store (const PedalModelMapper& model)
{
    if (! takenFromProgram && getProgramModel() != model.modelName)
        application.setProgramMetadata (metadataKey, Norvex::Variant (model.modelName));
}

namespace PedalSwitchTexts
{
namespace
{
Norvex::ParameterTextToValueMapper labelsOf (const juce::StringArray& texts)
{
    Norvex::Array<Norvex::String> labels;
    for (const auto& text : texts)
        labels.add (Norvex::juce_ext::fromJuce (text));
    return Norvex::ParameterTextToValueMapper (labels);
}
} // namespace

const Norvex::ParameterTextToValueMapper& phases()
{
    // Built at the first call rather than at program start; the returned reference stays valid
    // after that. The lists below work the same way.
    static const auto mapper = labelsOf ({ "A", "B", "C" });
    return mapper;
}

const Norvex::ParameterTextToValueMapper& types()
{
    static const auto mapper = labelsOf ({ "Type 1", "Type 2" });
    return mapper;
}

const Norvex::ParameterTextToValueMapper& directions()
{
    static const auto mapper = labelsOf ({ "R-L", "L-R" });
    return mapper;
}

const Norvex::ParameterTextToValueMapper& tempoDivisions()
{
    static const auto mapper = labelsOf (getTempoDivisionNames());
    return mapper;
}
} // namespace PedalSwitchTexts
