/*
 * Edits the name, folder and metadata of the traced program. When the page becomes visible it
 * fills its controls from the program and the tracing manager; afterwards a text field is written
 * back when it loses focus and a box when its choice changes. The trace type selects which gear
 * fields are shown and where. The folder comes from two controls, a box of existing folders and a
 * field for a new one, and both write the manager's folder name. Text fields, labels and keys are
 * matched by index, so their orders must change together.
 */
#include "gui/tracer/NeuralTracerPageSaveComponent.h"

#include "common/TraceVocabulary.h"
#include "framework/juce_ext/JuceText.h"
#include "gui/fonts/CorvaneFonts.h"
#include "gui/managers/ItemNames.h"
#include "gui/tracer/TraceProgramEntries.h"
#include "gui/tracer/TracerPageStyle.h"

#include "gui/host/EditorHost.h"
#include "gui/host/TraceLibrary.h"
#include "gui/host/TracingSession.h"
#include <vector>

namespace
{
using Norvex::juce_ext::fromJuce;
using Norvex::juce_ext::toJuce;
using Page = NeuralTracerPageSaveComponent;
using TraceProgramEntries::setText;
using TraceProgramEntries::textOf;

const juce::Colour fieldBackground (0xff161616);
const juce::Colour highlight (0xff6a6a6a);
const juce::Colour caret (0x8043fe65);
// White at a fifth of full opacity (0x33 is 51 of 255), for the name and new folder when they
// cannot be edited.
const juce::Colour dimmedText (0x33ffffff);

// Listed in the order of the label indices. The folder box and the new-folder field share one
// label, so from there on labels and text fields have different indices.
const char* const fieldLabelTexts[Page::fieldLabelCount] = {
    "Trace Name:", "Folder:", "Instrument:", "Gain Type:", "Notes:", "Amplifer:", "Cabinet:", "Microphone:", "Stomp:"
};

// The metadata each text field from the notes on shows and writes.
const juce::String* const fieldKeys[Page::textFieldCount] = {
    nullptr,
    nullptr,
    &TraceMetadata::Notes,
    &TraceMetadata::Amplifier,
    &TraceMetadata::Cabinet,
    &TraceMetadata::Microphone,
    &TraceMetadata::Stomp,
};

// Where a gear field goes: its label at (x, y), the field 30 below.
struct GearPlace
{
    // A text field index; the label that belongs to it is found with labelOfField.
    int field;
    int x;
    int y;
};
struct GearLayout
{
    // Points at the shared constant. findGearLayout compares the texts, not the addresses.
    const juce::String* traceType;
    std::vector<GearPlace> places;
};
// The columns are the middle, 544, and 163 to either side, 381 and 707. Fields 250 wide there
// cover 256 to 506 and 582 to 832, so two fit side by side. Rows are 70 apart, which leaves room
// for a label and the field 30 below it. A new trace type needs an entry here to get gear fields.
const std::vector<GearLayout>& gearLayouts()
{
    static const std::vector<GearLayout> layouts {
        { &TraceTypes::StompAmpCab,
          { { Page::amplifierField, 381, 390 },
            { Page::cabinetField, 707, 390 },
            { Page::microphoneField, 381, 460 },
            { Page::stompField, 707, 460 } } },
        { &TraceTypes::Amp, { { Page::amplifierField, 544, 390 } } },
        { &TraceTypes::AmpCab,
          { { Page::amplifierField, 544, 390 },
            { Page::cabinetField, 381, 460 },
            { Page::microphoneField, 707, 460 } } },
        { &TraceTypes::Stomp, { { Page::stompField, 544, 390 } } },
        { &TraceTypes::StompAmp, { { Page::amplifierField, 544, 390 }, { Page::stompField, 544, 460 } } },
    };
    return layouts;
}

// Null for a type that is empty or not in the table; callers then show and place no gear fields.
const GearLayout* findGearLayout (const juce::String& traceType)
{
    for (const auto& layout : gearLayouts())
        if (*layout.traceType == traceType)
            return &layout;
    return nullptr;
}

// The gear label that names a gear field.
int labelOfField (int field)
{
    // Works because both index lists run amplifier, cabinet, microphone, stomp without gaps. The
    // stomp field is 6 and the amplifier field 3, the amplifier label is 5, so the stomp label is
    // 6 - 3 + 5 = 8.
    return field - Page::amplifierField + Page::amplifierLabel;
}

void styleField (IconTextEditor& field)
{
    field.setFont (juce::Font (CorvaneFonts::getInterRegularTypeface()));
    field.setFontHeightProportion (0.6f);
    field.showClearButtonWithoutFocus = false;
    if (auto reset = TracerPageStyle::tintedDrawable ("IconReset.svg", juce::Colours::white))
        field.setClearButton (reset.get(), juce::Colours::white);
    field.setExtraTextIndents (2, 0);
    field.setColour (juce::TextEditor::backgroundColourId, fieldBackground);
    field.setColour (juce::TextEditor::textColourId, juce::Colours::white);
    // Setting the text colour affects text entered from now on; text already in the editor has to
    // be recoloured separately.
    field.applyColourToAllText (juce::Colours::white, true);
    field.setColour (juce::TextEditor::highlightedTextColourId, juce::Colours::white);
    field.setColour (juce::TextEditor::highlightColourId, highlight);
    field.setColour (juce::TextEditor::focusedOutlineColourId, highlight);
    field.setColour (juce::CaretComponent::caretColourId, caret);
    field.setColour (IconTextEditor::clearButtonColourId, juce::Colours::white);
}

void styleBox (juce::ComboBox& box)
{
    box.setSize (250, 25);
    box.setColour (juce::ComboBox::backgroundColourId, fieldBackground);
    box.setColour (juce::ComboBox::textColourId, juce::Colours::white);
    box.setColour (juce::ComboBox::arrowColourId, juce::Colours::white);
    box.setColour (juce::ComboBox::outlineColourId, juce::Colour (0x00000000));
    box.setColour (juce::ComboBox::focusedOutlineColourId, juce::Colours::white);
}
} // namespace

const char* const NeuralTracerPageSaveComponent::infoText =
    "For the metadata below:\n\n1. Please include the brand name followed by the product name,\ncorrectly "
    "capitalized and formatted as per the product's website.\n2. If entering multiple products, please separate "
    "each product with a comma.\n\nThis ensures that your Trace will be optimally integrated into the Corvane "
    "Trace Browser.";

// Both the trace library and the tracing session are dereferenced here, so they must exist before
// the page is built.
NeuralTracerPageSaveComponent::NeuralTracerPageSaveComponent (EditorHost& owner, DisplayMode mode)
    : NeuralTracerPageBase (owner, mode), traceManager (*owner.library().getTraceLibrary()),
      tracedProgram (owner.library().getTracingSession()->tracingProgram())
{
    using TracerPageStyle::styleLabel;
    styleLabel (titleLabel, {}, 400, 30, true, 24.0f, juce::Justification::centred);
    styleLabel (infoLabel, infoText, 600, 100, false, 14.0f, juce::Justification::centredTop);
    // The labels are created in array order, so their position in fieldLabels is the label index
    // used everywhere else.
    for (const char* text : fieldLabelTexts)
        styleLabel (*fieldLabels.add (new AutoResizableLabel()), text, 200, 30, true, 18.0f,
                    juce::Justification::centred);

    for (int i = 0; i < textFieldCount; ++i)
    {
        auto* field = textFields.add (new IconTextEditor());
        // The new-folder field is narrow because it shares its column with the folder box. The
        // notes field spans nearly both columns.
        field->setSize (i == newFolderField ? 120 : (i == notesField ? 574 : 250), 25);
        styleField (*field);
        // Return does not commit by itself: it gives up the focus, and onFocusLost does the
        // writing. That leaves a single place where text is stored.
        field->onReturnKey = [field] { field->giveAwayKeyboardFocus(); };
        // Escape does not restore the earlier text. It empties the field and then gives up the
        // focus, so the empty text is committed.
        field->onEscapeKey = [field]
        {
            field->setText ({}, true);
            field->giveAwayKeyboardFocus();
        };
        field->onFocusLost = [this, i] { commitField (i); };
    }

    for (int i = 0; i < comboBoxCount; ++i)
        styleBox (*comboBoxes.add (new juce::ComboBox()));
    // Ids start at 1, as 0 stands for no selection. The texts are what gets stored, so the ids
    // have no meaning outside the box.
    comboBoxes[instrumentBox]->addItemList ({ InstrumentTypes::Guitar, InstrumentTypes::Bass }, 1);
    comboBoxes[gainTypeBox]->addItemList (
        { GainTypes::Clean, GainTypes::LowGain, GainTypes::MidGain, GainTypes::HighGain }, 1);
    comboBoxes[folderBox]->onChange = [this] { folderChanged(); };
    comboBoxes[instrumentBox]->onChange = [this] { choiceChanged (instrumentBox); };
    comboBoxes[gainTypeBox]->onChange = [this] { choiceChanged (gainTypeBox); };

    for (juce::Component* child :
         { static_cast<juce::Component*> (&titleLabel), static_cast<juce::Component*> (&infoLabel) })
        addAndMakeVisible (child);
    for (auto* label : fieldLabels)
        addAndMakeVisible (label);
    for (auto* field : textFields)
        addAndMakeVisible (field);
    for (auto* box : comboBoxes)
        addAndMakeVisible (box);

    setOpaque (true);
    enableResizing (NeuralTracerComponentCommons::pageDesignWidth, NeuralTracerComponentCommons::pageDesignHeight);
}

NeuralTracerPageSaveComponent::~NeuralTracerPageSaveComponent()
{
    // A field losing its focus on the way out commits nothing into a half-destroyed page.
    for (auto* field : textFields)
        field->onFocusLost = nullptr;
    // The boxes are silenced for the same reason: a change reported during destruction would reach
    // page methods that use the other controls.
    for (auto* box : comboBoxes)
        box->onChange = nullptr;
    for (int i = comboBoxes.size(); --i >= 0;)
        comboBoxes.remove (i);
    for (int i = textFields.size(); --i >= 0;)
        textFields.remove (i);
    for (int i = fieldLabels.size(); --i >= 0;)
        fieldLabels.remove (i);
}

void NeuralTracerPageSaveComponent::paint (juce::Graphics& g)
{
    TracerPageStyle::paintPanels (g, *this, { { 0.0f, 1.0f } });
}

// With selected traces the type is not read from the program: the page takes the one layout that
// has all four gear fields.
juce::String NeuralTracerPageSaveComponent::shownTraceType() const
{
    if (displayMode == NeuralTracerComponentCommons::saveSelectedTraces)
        return TraceTypes::StompAmpCab;
    return textOf (tracedProgram, TraceMetadata::TraceType);
}

void NeuralTracerPageSaveComponent::layoutComponents()
{
    auto* helper = getResizeHelper();
    if (helper == nullptr)
        return;
    helper->setScaledCentre (&titleLabel, 544, 17);
    helper->setScaledCentre (fieldLabels[nameLabel], 381, 60);
    helper->setScaledCentre (textFields[nameField], 381, 90);
    helper->setScaledCentre (fieldLabels[folderLabel], 707, 60);

    auto* folders = comboBoxes[folderBox];
    auto* newFolder = textFields[newFolderField];
    // The two controls together take the place of the single box. At 120 wide around 644 and 770
    // they cover 584 to 704 and 710 to 830, against 582 to 832 for the box alone. Visibility is
    // set here too, so a changed selection needs a new layout to take effect.
    if (folders->getSelectedId() == createNewFolderId)
    {
        helper->setDesignSize (folders, 120, 25);
        helper->setScaledCentre (folders, 644, 90);
        newFolder->setVisible (true);
        helper->setScaledCentre (newFolder, 770, 90);
    }
    else
    {
        helper->setDesignSize (folders, 250, 25);
        helper->setScaledCentre (folders, 707, 90);
        newFolder->setVisible (false);
    }

    helper->setScaledCentre (fieldLabels[instrumentLabel], 381, 130);
    helper->setScaledCentre (comboBoxes[instrumentBox], 381, 160);
    helper->setScaledCentre (fieldLabels[gainTypeLabel], 707, 130);
    helper->setScaledCentre (comboBoxes[gainTypeBox], 707, 160);
    helper->setScaledCentre (fieldLabels[notesLabel], 544, 200);
    helper->setScaledCentre (textFields[notesField], 544, 230);
    helper->setScaledCentre (&infoLabel, 544, 310);

    // Only the fields of the current type are placed; the others keep old positions and rely on
    // showGearFields having hidden them.
    if (const auto* layout = findGearLayout (shownTraceType()))
        for (const auto& place : layout->places)
        {
            helper->setScaledCentre (fieldLabels[labelOfField (place.field)], place.x, place.y);
            helper->setScaledCentre (textFields[place.field], place.x, place.y + 30);
        }
}

// Hides all gear fields before showing those of the current type, so none remains from a type
// shown earlier. The layout follows because the same field has different places in different
// types. The loop needs the gear indices to be contiguous from amplifier to stomp.
void NeuralTracerPageSaveComponent::showGearFields()
{
    for (int field = amplifierField; field <= stompField; ++field)
    {
        fieldLabels[labelOfField (field)]->setVisible (false);
        textFields[field]->setVisible (false);
    }
    if (const auto* layout = findGearLayout (shownTraceType()))
        for (const auto& place : layout->places)
        {
            fieldLabels[labelOfField (place.field)]->setVisible (true);
            textFields[place.field]->setVisible (true);
        }
    layoutComponents();
}

void NeuralTracerPageSaveComponent::rebuildFolderBox()
{
    auto& box = *comboBoxes[folderBox];
    // Copied before the box is touched, because folderChanged overwrites the manager's folder name
    // from the box.
    const juce::String remembered = toJuce (tracingManager.folderName());
    // The asynchronous change of the clearing runs the folder change once more after this refresh,
    // on the box as the refresh leaves it.
    box.clear();
    box.addItem ("Create new...", createNewFolderId);
    box.addSeparator();
    // Folders take the ids after "Create new...", which is how folderChanged tells the two apart.
    box.addItemList (traceManager.getFolderNamesExceptDefault(), createNewFolderId + 1);
    box.setText (remembered, juce::dontSendNotification);
    // Setting a text that matches no item leaves the id at 0. A folder that does not exist yet, or
    // no folder at all, therefore falls back to "Create new...".
    if (box.getSelectedId() == 0)
        box.setSelectedId (createNewFolderId, juce::dontSendNotification);
    layoutComponents();
}

// When selected traces are saved, the name and the folder are shown but cannot be changed. The
// text already present is recoloured as well, since the colour setting alone would not reach it.
void NeuralTracerPageSaveComponent::enableNameAndFolder()
{
    const bool editable = displayMode != NeuralTracerComponentCommons::saveSelectedTraces;
    const auto textColour = editable ? juce::Colours::white : dimmedText;
    for (auto* field : { textFields[nameField], textFields[newFolderField] })
    {
        field->setEnabled (editable);
        field->setInterceptsMouseClicks (editable, editable);
        field->setColour (juce::TextEditor::textColourId, textColour);
        field->applyColourToAllText (textColour, true);
    }
    comboBoxes[folderBox]->setEnabled (editable);
    fieldLabels[nameLabel]->setEnabled (editable);
    fieldLabels[folderLabel]->setEnabled (editable);
}

void NeuralTracerPageSaveComponent::fillFields()
{
    textFields[nameField]->setText (toJuce (tracedProgram.getName()), false);
    // Filled from the text typed earlier and not from the folder name, which may by now be that of
    // an existing folder picked in the box.
    textFields[newFolderField]->setText (toJuce (tracingManager.wizardText()), false);
    // Starts at the notes because the name and new-folder fields have no metadata key; their
    // entries in fieldKeys are null.
    for (int i = notesField; i < textFieldCount; ++i)
        textFields[i]->setText (textOf (tracedProgram, *fieldKeys[i]), false);
    comboBoxes[instrumentBox]->setText (textOf (tracedProgram, TraceMetadata::InstrumentType),
                                        juce::dontSendNotification);
    comboBoxes[gainTypeBox]->setText (textOf (tracedProgram, TraceMetadata::GainType), juce::dontSendNotification);
    for (auto* field : textFields)
    {
        // With the caret at the start, a text longer than its field shows its beginning.
        field->setCaretPosition (0);
        field->setHighlightedRegion ({});
        field->updateClearButtonVisibility();
    }
}

// Reads everything again at each showing, since the program, the trace type and the folders may
// have changed while the page was hidden.
void NeuralTracerPageSaveComponent::onVisibilityChanged()
{
    if (! isVisible())
        return;
    showGearFields();
    rebuildFolderBox();
    switch (displayMode)
    {
        case NeuralTracerComponentCommons::newTracingSession:
            titleLabel.setText ("Save", juce::dontSendNotification);
            break;
        case NeuralTracerComponentCommons::saveSelectedTraces:
            titleLabel.setText ("Batch Info", juce::dontSendNotification);
            break;
        default: titleLabel.setText ("Info", juce::dontSendNotification); break;
    }
    enableNameAndFolder();
    // Must happen in this same call. The folder box still has a change pending, and when that
    // arrives with "Create new..." selected, folderChanged copies the new-folder field into the
    // folder name; an unfilled field would replace the name with old text.
    fillFields();
}

// Blanks the controls without notifications, so nothing is written to the program or the manager.
// The next showing fills them again.
void NeuralTracerPageSaveComponent::resetPage()
{
    for (auto* field : textFields)
        field->setText ({}, false);
    for (auto* box : comboBoxes)
        box->setText ({}, juce::dontSendNotification);
}

// Cleans the text, shows the cleaned form in the field and stores it where the index says: the
// program's name, the folder, or the metadata under the field's key.
void NeuralTracerPageSaveComponent::commitField (int index)
{
    auto* field = textFields[index];
    if (field == nullptr)
        return;
    const bool isName = index == nameField || index == newFolderField;
    // Names lose leading dots too: a folder or file whose name starts with one is hidden and skipped
    // by the folder reader.
    const juce::String text = isName ? cleanItemName (field->getText()) : field->getText().trim();
    field->setText (text, false);

    if (index == nameField)
    {
        // A read-only program keeps its name, whatever the field shows.
        if (! tracedProgram.isReadOnly())
            tracedProgram.setName (fromJuce (text));
    }
    else if (index == newFolderField)
    {
        // The folder name is what saving uses now; the wizard text keeps what was typed, so the
        // field can show it again after an existing folder has been chosen in between.
        tracingManager.folderName() = fromJuce (text);
        tracingManager.wizardText() = fromJuce (text);
    }
    else
    {
        setText (tracedProgram, *fieldKeys[index], text);
    }
    field->setCaretPosition (0);
    field->setHighlightedRegion ({});
    field->updateClearButtonVisibility();
}

// Runs for the user's choice and for the delayed change after rebuildFolderBox. The layout comes
// first because the selection decides whether the new-folder field is visible.
void NeuralTracerPageSaveComponent::folderChanged()
{
    layoutComponents();
    auto& box = *comboBoxes[folderBox];
    // Id 0, no selection, counts as "Create new..." as well, so after a reset the name comes from
    // the field and not from the empty box.
    const bool createNew = box.getSelectedId() < createNewFolderId + 1;
    tracingManager.folderName() = fromJuce (createNew ? textFields[newFolderField]->getText() : box.getText());
}

void NeuralTracerPageSaveComponent::choiceChanged (int box)
{
    // Bound to the instrument and gain type boxes alone; an index other than the instrument box is
    // taken to mean the gain type.
    const auto& key = box == instrumentBox ? TraceMetadata::InstrumentType : TraceMetadata::GainType;
    setText (tracedProgram, key, comboBoxes[box]->getText());
}
