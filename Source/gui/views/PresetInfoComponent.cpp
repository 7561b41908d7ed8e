/*
 * Fills a strip of six columns with the names and five details of the loaded pack preset or trace,
 * and turns clicks into browser steps or toggles. updateInfo, run from the constructor and from
 * refresh, picks showPackPreset or showTrace; both compare what is loaded with the shown... fields
 * and return early when nothing changed. New names go through followNames, which lays the columns
 * out again when they need another width. Placing needs the resize helper, so without one the
 * layout methods do nothing.
 */
#include "gui/views/PresetInfoComponent.h"

#include "common/ProcessorStateKeys.h"
#include "framework/juce_ext/JuceText.h"
#include "gui/fonts/CorvaneFonts.h"
#include "gui/host/EditorHost.h"
#include "gui/host/HostAdapter.h"
#include "gui/lookandfeel/CorvaneButtonStyles.h"
#include "gui/lookandfeel/CorvaneLookAndFeel.h"
#include "gui/managers/ProgramManagerComponent.h"
#include "gui/views/SideViewsHost.h"

#include <algorithm>
#include <cmath>

const juce::String nextProfileMessage { "NextProfile" };
const juce::String previousProfileMessage { "PreviousProfile" };
const juce::String nextNeuralAmpTraceMessage { "NextNeuralAmpTrace" };
const juce::String previousNeuralAmpTraceMessage { "PreviousNeuralAmpTrace" };
const juce::String notAvailableText { "NA" };
const juce::String noneText { "None" };

namespace
{
using Norvex::juce_ext::toJuce;

// The two values shownMarker takes once something is shown. They are part of the early-return
// tests, so going from a trace back to the preset shown before it still rewrites the labels.
const juce::String packMarker { "CorvaneAmp" };
const juce::String traceMarker { "TracerAmp" };
const juce::String defaultPresetName { "Default" };
constexpr const char* fixedTitles[] = { "Amplifier", "Cabinet", "Microphone", "Stomp", "Notes" };

// Layout in design pixels: six columns of 144 from a margin of 72, labels 129 x 31.
constexpr int columnPitch = PresetInfoComponent::designWidth / PresetInfoComponent::numColumns;
constexpr int leftMargin = PresetInfoComponent::designWidth / 12;
constexpr int labelWidth = static_cast<int> (columnPitch * 0.9);
constexpr int labelHeight = PresetInfoComponent::designHeight / 2;
constexpr int titleCentreY = PresetInfoComponent::designHeight / 4;
constexpr int valueCentreY = titleCentreY * 3;
constexpr int arrowCentreY = 37;
// The most the names' column may widen, taken in equal parts from the five detail columns; widths
// grow in steps that keep the centres on whole design pixels.
constexpr int widthStep = 10;
// Integer division rounds down to a whole step: 144 / 2 = 72, then 72 / 10 * 10 = 70, which costs
// each of the five detail columns 14.
constexpr int maximumNameExtra = columnPitch / 2 / widthStep * widthStep;

// Metadata that does not hold a string reads as empty, which detailText then shows as "None".
juce::String textOf (const Norvex::Variant& value)
{
    return value.isString() ? toJuce (value.getString()) : juce::String();
}

juce::String presetMetadataOf (const Norvex::Program& program, const Norvex::String& key)
{
    return program.hasMetadata (key) ? textOf (program.getMetadataEntry (key).value) : juce::String();
}

} // namespace

PresetInfoComponent::PresetInfoComponent (EditorHost& owner, const std::string& name)
    : AudioApplicationEditor (applicationOf (owner), name), processor (owner)
{
    refreshDivisor = 4;
    for (auto* arrow : { &previousButton, &nextButton })
    {
        arrow->setLookAndFeel (&CorvaneBoldAltTextButtonLookAndFeel::getInstance());
        arrow->setColour (juce::TextButton::buttonOnColourId, juce::Colours::transparentBlack);
        arrow->setColour (juce::ComboBox::outlineColourId, juce::Colours::transparentBlack);
        arrow->setSize (20, 28);
    }
    nameAreaButton.setLookAndFeel (&CorvaneAltTextButtonLookAndFeel::getInstance());
    // With its outline, pressed fill and text transparent, the button just takes clicks over the
    // names; its normal fill comes from updateColourScheme.
    for (const int id :
         std::initializer_list<int> { juce::TextButton::buttonOnColourId, juce::TextButton::textColourOnId,
                                      juce::TextButton::textColourOffId, juce::ComboBox::outlineColourId })
        nameAreaButton.setColour (id, juce::Colours::transparentBlack);
    nameAreaButton.setSize (labelWidth, designHeight);
    previousButton.onClick = [this] { step (false); };
    nextButton.onClick = [this] { step (true); };
    nameAreaButton.onClick = [this] { toggleBrowser(); };

    for (int column = 0; column < numColumns; ++column)
    {
        auto& title = titleLabels[static_cast<size_t> (column)];
        auto& value = valueLabels[static_cast<size_t> (column)];
        // Column 0 has no fixed title: its title label carries the pack, folder or author name,
        // written when something is shown.
        if (column > 0)
            title.setText (fixedTitles[column - 1], juce::dontSendNotification);
        for (auto* label : { &title, &value })
        {
            label->setSize (labelWidth, labelHeight);
            // A minimum scale of 1 keeps JUCE's label drawing from squeezing long text
            // horizontally.
            label->setMinimumHorizontalScale (1.0f);
            addAndMakeVisible (*label);
        }
        if (column == 0)
            for (auto* label : { &title, &value })
                label->setLookAndFeel (&nameLookAndFeel);
        title.setFontHeightProportion (CorvaneFonts::interBold (1.0f), 0.48f);
        title.setJustificationType (juce::Justification::bottomLeft);
        value.setFontHeightProportion (CorvaneFonts::interRegular (1.0f), 0.45f);
        value.setJustificationType (juce::Justification::topLeft);
    }
    // Over the first column's labels, so a click on the names reaches it; the arrows lie over it.
    addAndMakeVisible (nameAreaButton);
    addAndMakeVisible (previousButton);
    addAndMakeVisible (nextButton);

    // This first fill also sets the shown... fields, so the next refresh rewrites nothing unless
    // something else is loaded by then. followNames leaves the layout alone while there is no
    // resize helper.
    updateInfo();
    enableResizing (designWidth, designHeight);
    updateColourScheme();
}

// nameLookAndFeel is declared after the labels and so is destroyed before them; the labels of
// column 0 must let go of it here, or they would outlive the look-and-feel they refer to.
PresetInfoComponent::~PresetInfoComponent()
{
    for (auto* button : { &previousButton, &nextButton, &nameAreaButton })
        button->setLookAndFeel (nullptr);
    for (auto* label : { &titleLabels[0], &valueLabels[0] })
        label->setLookAndFeel (nullptr);
}

// The outer minimum means a name is never enlarged. A font 20 high with a readable height of 9 may
// shrink to max (7, 9, 14) = 14, while a font 6 high stays at 6 although the floor is 7.
float PresetInfoComponent::smallestNameHeight (const juce::Font& font, float readableHeight)
{
    return std::min (font.getHeight(),
                     std::max ({ minimumNameHeight, readableHeight, font.getHeight() * minimumNameScale }));
}

float PresetInfoComponent::readableNameHeight (const juce::Component& label)
{
    // A scale of zero or less gives no usable readable height; returning 0 leaves the two fixed
    // minimums in smallestNameHeight to decide.
    const float scale = juce::Component::getApproximateScaleFactorForComponent (&label);
    return scale > 0.0f ? CorvaneFonts::smallestReadableHeight (scale) : 0.0f;
}

// Tries three forms in turn: the full font, the largest smaller font that holds the whole text,
// then the smallest font with the middle cut out. Both the text and the font returned must be used
// together, since the width was measured with that pair.
std::pair<juce::String, juce::Font> PresetInfoComponent::fitOnOneLine (const juce::String& text, juce::Font font,
                                                                       float width, float readableHeight)
{
    if (font.getStringWidthFloat (text) <= width)
        return { text, font };
    const float smallest = smallestNameHeight (font, readableHeight);
    auto smaller = font.withHeight (smallest);
    const float needed = smaller.getStringWidthFloat (text);
    if (needed <= width)
    {
        // The largest height at which the whole name fits (the width grows with the height).
        const float fitting = std::max (smallest, font.getHeight() * width / font.getStringWidthFloat (text));
        // The estimate assumes width proportional to height: at height 20, a text 125 wide in a
        // space of 100 gives 16. Real fonts can deviate a little, so the loop steps down by 0.25
        // until the text fits, stopping at the smallest height, which was already found to fit.
        auto fitted = font.withHeight (fitting);
        while (fitted.getHeight() > smallest && fitted.getStringWidthFloat (text) > width)
            fitted = fitted.withHeight (std::max (smallest, fitted.getHeight() - 0.25f));
        return { text, fitted };
    }
    // Leave out the middle, one character at a time, keeping the two ends.
    const juce::String dots ("...");
    // The odd character goes to the front: "ABCDEFGHIJ" with 5 kept gives head 3 and tail 2,
    // "ABC...IJ". Spaces next to the dots are trimmed. The first result that fits is the longest,
    // because the count runs downwards.
    for (int kept = text.length() - 1; kept > 0; --kept)
    {
        const int head = (kept + 1) / 2;
        const auto shortened =
            text.substring (0, head).trimEnd() + dots + text.substring (text.length() - (kept - head)).trimStart();
        if (smaller.getStringWidthFloat (shortened) <= width)
            return { shortened, smaller };
    }
    // Not even one character fits beside the dots, so they stand alone, whatever the width.
    return { dots, smaller };
}

// Fits the text afresh at each paint and leaves the label's own text and font as they are, so
// tooltips keep the whole name and nameColumnWidth goes on measuring from the unshrunk font.
void PresetInfoComponent::NameLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.fillAll (label.findColour (juce::Label::backgroundColourId));
    if (label.isBeingEdited())
        return;
    const auto area = label.getBorderSize().subtractedFrom (label.getLocalBounds()).toFloat();
    const auto [text, font] =
        fitOnOneLine (label.getText(), label.getFont(), area.getWidth(), readableNameHeight (label));
    g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (label.isEnabled() ? 1.0f : 0.5f));
    g.setFont (font);
    // The text is already shortened to fit, so JUCE's own ellipsis at the end is switched off.
    g.drawText (text, area, label.getJustificationType(), false);
}

// Compares the whole trimmed text: " na " becomes "None", while "Nashville" stays as it is.
juce::String PresetInfoComponent::detailText (const juce::String& value)
{
    const auto trimmed = value.trim();
    return trimmed.isEmpty() || trimmed.equalsIgnoreCase (notAvailableText) ? noneText : trimmed;
}

// Refreshing, stepping and opening the browser all decide through this one test, so the arrows and
// the name area act on the kind of sound the strip would show.
bool PresetInfoComponent::showsTrace() const
{
    return processor.getProfileAmpKind() > 1;
}

// The empty marker equals neither packMarker nor traceMarker, which by itself defeats the early
// return in showPackPreset and showTrace.
void PresetInfoComponent::clearInfo()
{
    shownMarker.clear();
    shownPack.clear();
    shownNames.clear();
    shownTrace.clear();
}

void PresetInfoComponent::updateInfo()
{
    if (showsTrace())
        showTrace();
    else
        showPackPreset();
}

void PresetInfoComponent::setButtonsEnabled (bool enabled)
{
    for (auto* button : { &previousButton, &nextButton, &nameAreaButton })
        button->setEnabled (enabled);
}

void PresetInfoComponent::showDetails (const std::array<juce::String, 5>& details)
{
    for (size_t i = 0; i < details.size(); ++i)
    {
        // Detail i belongs to column i + 1, as column 0 holds the names. The tooltip takes the
        // label's text after detailText, so both read alike.
        auto& value = valueLabels[i + 1];
        value.setText (detailText (details[i]), juce::dontSendNotification);
        value.setTooltip (value.getText());
    }
    // A long name may be drawn shortened; its tooltip still gives it in full. Both name labels
    // must therefore be written before showDetails is called.
    titleLabels[0].setTooltip (titleLabels[0].getText());
    valueLabels[0].setTooltip (valueLabels[0].getText());
    setButtonsEnabled (true);
}

// Keeps two sets of names apart: packName and presetName from the program's metadata find the
// details in the pack library, while title and name are what the user reads. For a user preset the
// details thus still come from the pack preset its metadata names.
void PresetInfoComponent::showPackPreset()
{
    const auto packName = textOf (processor.programState().getProgramMetadata (profilePackKey));
    const auto presetName = textOf (processor.programState().getProgramMetadata (profileNameKey));
    // A loaded user preset is named by its folder and name; whatever plays is marked when edited, and
    // a user preset also while no file holds it (one just deleted as it played).
    auto title = packName;
    auto name = presetName;
    if (auto* loaded = processor.library().getLoadedPreset())
    {
        const auto kind = loaded->getKind();
        bool withoutFile = false;
        if (kind == LoadedPreset::Kind::user)
        {
            title = loaded->getFolder();
            name = loaded->getName();
            const auto* current = processor.programState().getCurrentProgramObject();
            withoutFile = current != nullptr && current->isUnsaved();
        }
        if (withoutFile || loaded->isEdited())
            name += LoadedPreset::editedMark;
    }
    // The edited mark is part of this text, so the first edit of a preset changes it and gets past
    // the early return below. The line break keeps folder and name from running together in the
    // comparison.
    const auto names = title + "\n" + name;
    if (packName == shownPack && presetName == shownPreset && names == shownNames && shownMarker == packMarker)
        return;
    // Recorded before the lookup, so a preset that is not found is remembered too and not searched
    // for again at each refresh. If its pack turns up later under the same names, clearInfo is
    // needed to show it.
    shownPack = packName;
    shownPreset = presetName;
    shownNames = names;
    shownMarker = packMarker;
    titleLabels[0].setText (title, juce::dontSendNotification);
    valueLabels[0].setText (name, juce::dontSendNotification);
    followNames();

    const auto showPlaceholders = [this] (const juce::String& text)
    {
        // Written straight to the labels, since detailText would turn "NA" into "None". The arrows
        // and the name area are disabled along with it, until showDetails enables them again.
        for (size_t i = 1; i < valueLabels.size(); ++i)
            valueLabels[i].setText (text, juce::dontSendNotification);
        setButtonsEnabled (false);
    };
    if (packName == defaultPresetName && presetName == defaultPresetName)
    {
        showPlaceholders (defaultPresetName);
        return;
    }
    auto& packs = processor.library().getProfilesManager();
    const int pack = packs.findPack (Norvex::juce_ext::fromJuce (packName));
    const Norvex::Program* preset = nullptr;
    if (pack >= 0)
    {
        const auto& presets = packs.getPackProgramBank (pack);
        const int index = presets.indexOfProgram (Norvex::juce_ext::fromJuce (presetName));
        if (index >= 0)
            preset = &presets.getProgram (index);
    }
    if (preset == nullptr)
    {
        showPlaceholders (notAvailableText);
        return;
    }
    showDetails ({ presetMetadataOf (*preset, traceAmplifierKey), presetMetadataOf (*preset, traceCabinetKey),
                   presetMetadataOf (*preset, traceMicrophoneKey), presetMetadataOf (*preset, "TracePedals"),
                   presetMetadataOf (*preset, traceNotesKey) });
}

// Prefers the trace library's current program. If the library is not registered, has no current
// program or stands on "Default", the fields come from what the session recorded about the loaded
// trace.
void PresetInfoComponent::showTrace()
{
    const auto* program = processor.library().getTraceLibrary()->isRegistered()
                              ? processor.library().getTraceManager().getCurrentProgramOfCurrentBank()
                              : nullptr;
    if (program != nullptr && program->getName().equals ("Default"))
        program = nullptr;
    // A field of the trace manager's current trace, or else of the session's record of the loaded trace.
    const auto field = [this, program] (const auto& programKey, const auto& sessionKey)
    {
        return program != nullptr ? presetMetadataOf (*program, programKey)
                                  : textOf (processor.programState().getSessionMetadata (sessionKey));
    };

    // The rest is read only when another trace shows.
    const auto identifier = field (traceUuidKey, currentlyLoadedNeuralTraceUuidKey);
    // The identifier alone tells one trace from another: changed details under the same identifier
    // appear after clearInfo, not before.
    if (identifier == shownTrace && shownMarker == traceMarker)
        return;
    shownTrace = identifier;
    shownMarker = traceMarker;
    const auto author = field (traceUserNameKey, currentlyLoadedNeuralTraceUserNameKey);
    const auto name = program != nullptr
                          ? toJuce (program->getName())
                          : textOf (processor.programState().getSessionMetadata (currentlyLoadedTraceProgramNameKey));
    titleLabels[0].setText (author.isEmpty() ? juce::String ("Unknown Username") : author, juce::dontSendNotification);
    valueLabels[0].setText (name, juce::dontSendNotification);
    followNames();
    showDetails ({ field (traceAmplifierKey, currentlyLoadedNeuralTraceAmpKey),
                   field (traceCabinetKey, currentlyLoadedNeuralTraceCabKey),
                   field (traceMicrophoneKey, currentlyLoadedNeuralTraceMicKey),
                   field (traceStompKey, currentlyLoadedNeuralTraceStompKey),
                   field (traceNotesKey, currentlyLoadedNeuralTraceNotesKey) });
}

void PresetInfoComponent::step (bool forward)
{
    // The arrows replace the current preset as the browsers do: an unsaved My Preset, or unsaved
    // edits, are asked about.
    juce::Component::SafePointer<PresetInfoComponent> self (this);
    // The question can keep this call waiting while the window closes, so self is tested before
    // any member is used again.
    const bool proceed = ProgramManagerComponent::confirmLeavingCurrentPreset (
        processor.library(), dynamic_cast<juce::Component*> (processor.hostWindow().getActiveEditor()));
    if (self == nullptr || ! proceed)
        return;
    // The kind is read after the question is answered, so the message goes to the browser of what
    // is loaded now.
    if (showsTrace())
        sendActionMessage (forward ? nextNeuralAmpTraceMessage : previousNeuralAmpTraceMessage);
    else
        sendActionMessage (forward ? nextProfileMessage : previousProfileMessage);
}

void PresetInfoComponent::toggleBrowser()
{
    // The cast gives null both when no editor is open and when the active one is not a
    // SideViewsHost; the click then does nothing.
    auto* editor = dynamic_cast<SideViewsHost*> (processor.hostWindow().getActiveEditor());
    if (editor == nullptr)
        return;
    if (showsTrace())
        editor->showNeuralTraceBrowser (! editor->getSideView (SideViewsHost::View::traceBrowser).isVisible(), 5, true);
    else
        editor->showPackBrowser (! editor->getSideView (SideViewsHost::View::packBrowser).isVisible());
}

void PresetInfoComponent::refresh()
{
    updateInfo();
}

// Colours the buttons only; the labels get theirs in paint. Both grounds have zero alpha, so the
// buttons stay see-through in either scheme.
void PresetInfoComponent::updateColourScheme()
{
    const bool light = CorvaneLookAndFeel::getInstance().isLightScheme();
    const auto ink = light ? juce::Colours::black : juce::Colours::white;
    const auto ground = light ? juce::Colour (0x00ffffffu) : juce::Colours::transparentBlack;
    for (auto* arrow : { &previousButton, &nextButton })
    {
        arrow->setColour (juce::TextButton::textColourOnId, ink);
        arrow->setColour (juce::TextButton::textColourOffId, ink);
    }
    for (auto* button : { &previousButton, &nextButton, &nameAreaButton })
        button->setColour (juce::TextButton::buttonColourId, ground);
}

// Draws nothing itself. JUCE paints a parent before its children, so the colour set here is in
// place when the labels draw.
void PresetInfoComponent::paint (juce::Graphics&)
{
    // The labels follow the scheme at their next paint; a colour that does not change repaints nothing.
    const auto ink = CorvaneLookAndFeel::getInstance().isLightScheme() ? juce::Colours::black : juce::Colours::white;
    for (auto* labels : { &titleLabels, &valueLabels })
        for (auto& label : *labels)
            label.setColour (juce::Label::textColourId, ink);
}

// Must run after both name labels have their new text, since the width is measured from them. An
// unchanged width skips the layout, which most changes of preset with short names need not pay
// for.
void PresetInfoComponent::followNames()
{
    if (getResizeHelper() != nullptr && nameColumnWidth() != laidOutNameWidth)
        layoutComponents();
}

// Measures in the component's pixels and converts to design pixels. At twice the design width a
// name needing 300 pixels gives 150, which is 21 over the label's 129; rounded up to 30, the
// column becomes 159.
int PresetInfoComponent::nameColumnWidth() const
{
    const float ratio = static_cast<float> (getWidth()) / static_cast<float> (designWidth);
    if (ratio <= 0.0f)
        return labelWidth;
    // The width each name takes at the smallest font it may shrink to, with its label's border.
    float needed = 0.0f;
    for (const auto* label : { &titleLabels[0], &valueLabels[0] })
    {
        const auto font = label->getFont();
        const auto smallest = font.withHeight (smallestNameHeight (font, readableNameHeight (*label)));
        // Measured at the smallest height, so the column widens just for names that shrinking
        // cannot fit. The extra pixel leaves room for rounding.
        needed = std::max (needed, smallest.getStringWidthFloat (label->getText())
                                       + static_cast<float> (label->getBorderSize().getLeftAndRight()) + 1.0f);
    }
    const int design = static_cast<int> (std::ceil (needed / ratio));
    if (design <= labelWidth)
        return labelWidth;
    // The cap wins over the need: a name asking for 210 gets 129 + 70 = 199, and fitOnOneLine cuts
    // its middle.
    return labelWidth + std::min ((design - labelWidth + widthStep - 1) / widthStep * widthStep, maximumNameExtra);
}

// Expects nameWidth to be 129 plus a multiple of 10, as nameColumnWidth returns it; otherwise the
// divisions by 2, 5 and 10 drop remainders and the columns drift.
void PresetInfoComponent::placeColumns (int nameWidth)
{
    auto* helper = getResizeHelper();
    // What the names' column takes beyond a column's width, each detail column gives a fifth of; the
    // strip's two ends and the gaps between the columns stay where the design has them.
    const int extra = nameWidth - labelWidth;
    const int detailWidth = labelWidth - extra / 5;
    for (int column = 0; column < numColumns; ++column)
    {
        const int width = column == 0 ? nameWidth : detailWidth;
        // With extra 50, the names are 179 wide around 97 and the details 119 wide. Column 1 lands
        // on 72 + 144 + 55 - 10 = 261, leaving the usual gap of 15, and column 5 on 797, whose
        // right edge stays at 856.5.
        const int x = column == 0 ? leftMargin + extra / 2
                                  : leftMargin + column * columnPitch + extra * 11 / 10 - column * (extra / 5);
        // Sizes are set before the font pass below: the fonts follow the label heights, so raising
        // them first would be undone.
        for (auto* label : { &titleLabels[static_cast<size_t> (column)], &valueLabels[static_cast<size_t> (column)] })
            helper->setDesignSize (label, width, labelHeight);
        helper->setScaledCentre (&titleLabels[static_cast<size_t> (column)], x, titleCentreY);
        helper->setScaledCentre (&valueLabels[static_cast<size_t> (column)], x, valueCentreY);
    }
    // At the smallest sizes the texts keep capitals as high as the editor's captions.
    const float scale = juce::Component::getApproximateScaleFactorForComponent (this);
    if (scale > 0.0f)
        for (auto* labels : { &titleLabels, &valueLabels })
            for (auto& label : *labels)
                if (const float least = CorvaneFonts::smallestReadableHeight (scale);
                    label.getFont().getHeight() < least)
                    label.setFont (label.getFont().withHeight (least));
    helper->setScaledCentre (&previousButton, 6, arrowCentreY);
    // Follows the right edge of the widened names, while the "<" button stays at the left end.
    helper->setScaledCentre (&nextButton, columnPitch - 7 + extra, arrowCentreY);
    helper->setDesignSize (&nameAreaButton, nameWidth, designHeight);
    helper->setScaledCentre (&nameAreaButton, leftMargin + extra / 2, designHeight / 2);
}

// Places the columns at the previous width first, so the labels have their new sizes and fonts
// when the names are measured, and places them again if the result differs. Storing the width lets
// followNames tell whether a later name needs a new layout.
void PresetInfoComponent::layoutComponents()
{
    if (getResizeHelper() == nullptr)
        return;
    // The fonts follow the labels' heights, which the names' width does not change: the widths the
    // names need are measured in the fonts of the layout before.
    const int before = laidOutNameWidth > 0 ? laidOutNameWidth : labelWidth;
    placeColumns (before);
    const int nameWidth = nameColumnWidth();
    if (nameWidth != before)
        placeColumns (nameWidth);
    laidOutNameWidth = nameWidth;
}
