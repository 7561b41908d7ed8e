#pragma once

#include "framework/core/HashMap.h"
#include "framework/core/String.h"
#include "framework/program/ParameterTextToValueMapper.h"
#include "gui/lookandfeel/CorvaneButtonStyles.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>

namespace Norvex::juce_ext
{
class AudioApplication;
}

// One model that a pedal's model selector offers: its item id in the selector, the name stored in
// the program's metadata and the text of its item.
struct PedalModelMapper
{
    int32_t itemId = 0;
    Norvex::String modelName;
    juce::String displayName;
};

// The model selector of a pedal whose model is a text in the current program's metadata (delay,
// tremolo, chorus). The selector follows the program on each refresh; a choice in it (the user's,
// or one a refresh made) reaches the panel's handler, which stores the model and reshapes the pedal.
//
// JUCE delivers a selector's change notification asynchronously. The selector remembers the item
// id its handler last handled: while it shows another id a change is pending, and refreshes leave
// it alone. A program model the selector does not offer shows no item. The handler stores only
// the user's choice, and only when it differs from the stored text: a refresh that follows the
// program (after a preset load, an undo or a host state) records no undo step and keeps the redo
// history, and its queued notification never writes its model over one a later load stored.
// Message thread only.
class PedalModelSelector
{
public:
    using ModelTable = Norvex::HashMap<int, PedalModelMapper, Norvex::DefaultHashGenerator>;
    using ModelIds = Norvex::HashMap<Norvex::String, int, Norvex::DefaultHashGenerator>;

    PedalModelSelector (Norvex::juce_ext::AudioApplication& application, const char* metadataKey);
    // Takes the selector's style away before deleting it.
    ~PedalModelSelector();

    // Gives the selector a bold style of its own in the pedal's colours: the face behind the box and
    // the menu, the text colour for text, arrow, outlines (the focused one too) and menu texts, and
    // the highlight behind the highlighted item. They stay over the main look-and-feel's colours,
    // which its scheme changes copy into the style.
    void applyStyle (juce::Colour face, juce::Colour text, juce::Colour highlight);

    // Puts the rows in the model table, adds the items to the selector in the table's order and
    // sends the selector's changes to the handler.
    void fill (std::initializer_list<PedalModelMapper> rows, std::function<void()> onModelChanged);

    // The refresh step: selects the program's model unless a change is pending. Returns true when the
    // selection went to no item (the program's model is not offered), which the pedal lays out at once.
    bool followProgram();
    bool isChangePending() const;

    // The handler's first step: the selected model's row, or null for an id without one (then the
    // handler does nothing). Remembers the id as handled either way.
    const PedalModelMapper* takeSelection();
    // Stores the model's name in the program when it differs from the stored text, unless the
    // selection taken last is one a refresh made.
    void store (const PedalModelMapper& model);

    // The program's model text (empty when it holds no text).
    Norvex::String getProgramModel() const;

    // After the pedal placed the selector: a box too low for its text to read at the scale the pedal
    // is drawn at grows about its centre, so that the text's capitals are as high as the captions'.
    void keepReadable();

    juce::ComboBox selector;
    ModelTable modelTable;
    ModelIds modelIdsByName;
    std::unique_ptr<CorvaneBoldComboBoxLookAndFeel> style;

private:
    Norvex::juce_ext::AudioApplication& application;
    const Norvex::String metadataKey;
    int handledId = 0;
    // The id the last refresh selected, until the handler takes it (-1: none), and whether the
    // selection taken last was that one.
    int followedId = -1;
    bool takenFromProgram = false;
};

// The face (what a model shows and where) of the stored model among a pedal's faces, each naming its
// model in `model`; null when the pedal has none for it.
template <typename Face, size_t count>
const Face* findModelFace (const Face (&faces)[count], const Norvex::String& model)
{
    for (const auto& face : faces)
        if (model == face.model)
            return &face;
    return nullptr;
}

// The texts of knobs that a model turns into a switch, each list built once.
namespace PedalSwitchTexts
{
const Norvex::ParameterTextToValueMapper& phases();     // "A", "B", "C"
const Norvex::ParameterTextToValueMapper& types();      // "Type 1", "Type 2"
const Norvex::ParameterTextToValueMapper& directions(); // "R-L", "L-R"
const Norvex::ParameterTextToValueMapper& tempoDivisions();
} // namespace PedalSwitchTexts
