#pragma once

#include "gui/controls/IconTextEditor.h"
#include "gui/controls/ValueLabels.h"
#include "gui/tracer/NeuralTracerPageBase.h"

class TraceLibrary;

namespace Norvex
{
class Program;
}

// The save page: the trace's name, the folder it is stored in and its descriptive data (instrument,
// gain type, notes and the traced gear that the trace type includes). It writes nothing to disk: every
// edit goes at once into the tracing manager (the traced program's name and metadata, the folder
// names), and the host's "Save" does the writing. In display mode 3 (several traces at once) the name
// and folder are shown dimmed and cannot be changed, and all four gear fields show. Designed at
// 1089 x 517. Message thread only.
class NeuralTracerPageSaveComponent : public NeuralTracerPageBase
{
public:
    // Field labels by position; label 1 belongs to the folder box and the new-folder field.
    enum FieldLabelIndex
    {
        nameLabel = 0,
        folderLabel,
        instrumentLabel,
        gainTypeLabel,
        notesLabel,
        amplifierLabel,
        cabinetLabel,
        microphoneLabel,
        stompLabel,
        fieldLabelCount
    };
    enum TextFieldIndex
    {
        nameField = 0,
        newFolderField,
        notesField,
        amplifierField,
        cabinetField,
        microphoneField,
        stompField,
        textFieldCount
    };
    enum ComboBoxIndex
    {
        folderBox = 0,
        instrumentBox,
        gainTypeBox,
        comboBoxCount
    };
    // The folder box's first item; the trace folders follow a separator from id 2 on.
    static constexpr int createNewFolderId = 1;

    static const char* const infoText;

    NeuralTracerPageSaveComponent (EditorHost& processor, DisplayMode mode);
    ~NeuralTracerPageSaveComponent() override;

    void paint (juce::Graphics& g) override;
    void layoutComponents() override;
    // Fills every control from the tracing manager while the page shows.
    void onVisibilityChanged() override;
    bool canProceed() override { return true; }
    // Blanks every field and box; the tracing manager keeps its values.
    void resetPage() override;

    AutoResizableLabel titleLabel;
    AutoResizableLabel infoLabel;
    juce::OwnedArray<AutoResizableLabel> fieldLabels;
    juce::OwnedArray<IconTextEditor> textFields;
    juce::OwnedArray<juce::ComboBox> comboBoxes;

private:
    TraceLibrary& traceManager;
    Norvex::Program& tracedProgram;

    // The trace type whose gear the page shows ("Stomp + Amp + Cab" in mode 3).
    juce::String shownTraceType() const;
    void showGearFields();
    void rebuildFolderBox();
    void enableNameAndFolder();
    void fillFields();
    // Cleans the field's text, puts it back and stores it.
    void commitField (int index);
    void folderChanged();
    void choiceChanged (int box);
};
