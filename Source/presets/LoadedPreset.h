#pragma once

#include "framework/juce_ext/AudioApplication.h"
#include "framework/program/Program.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// Which preset plays, as the window names it and as "Save" may overwrite it: a pack preset (by pack
// and preset name) or a user preset (by folder and name), whatever loaded it (a view, a MIDI or host
// program change, a restored session). A pack preset is loaded into whichever user program is current,
// so that program's name says nothing of what plays; the processor records each load here instead.
//
// It also tells whether what plays was edited since it loaded or was saved, by the values it had then
// (a restored session's edited preset stays edited until it is saved or another preset loads). The processor keeps one for the life of
// the instance. Message thread (the state thread only while a state is saved or restored).
class LoadedPreset
{
public:
    enum class Kind
    {
        none, // nothing named: the default program, or nothing recorded yet
        pack,
        user
    };

    // The metadata keys given name what plays rather than how it sounds: changing them is no edit.
    LoadedPreset (Norvex::juce_ext::AudioApplication& application, std::vector<Norvex::String> namingKeys);

    // A pack preset has just been applied: the current program's values are its unedited values.
    void recordPack (const juce::String& pack, const juce::String& preset);
    // The current bank's current program has just been applied, or saved as a new preset and made
    // current: it is what plays ("Default" names nothing).
    void recordCurrentUserPreset();
    void clear();
    // A user preset or its folder took a new name: the record follows it with its edits. A rename
    // of anything else changes nothing.
    void followRename (const juce::String& oldFolder, const juce::String& oldName, const juce::String& newFolder,
                       const juce::String& newName);
    // The current user preset is moving to another folder: `reselect` makes it current there (and
    // applies it as it plays). The record follows it with its edits; for another preset `reselect`
    // records what it loads.
    void followMove (const juce::String& oldFolder, const juce::String& movedName,
                     const std::function<void()>& reselect);
    // The loaded user preset was saved where it is: what plays now is its unedited state.
    void presetSaved();

    // The kind of what plays. A user preset counts only while it is still the current program (a
    // rename, a move or another program made current without being applied leaves nothing named).
    Kind getKind();
    const juce::String& getFolder() const { return folder; }
    const juce::String& getName() const { return name; }
    // Whether what plays differs from what was loaded or last saved (or, with nothing named, from
    // what played at start or after the last restore). Cheap: worked out again only after the
    // application's state changed.
    bool isEdited();
    // The name the strip shows: the preset's name, with a trailing "*" while it is edited.
    juce::String getDisplayName();

    // The question to ask before another preset replaces what plays: for an unsaved My Preset, which
    // would be dropped, or for an edited sound (named by a preset or not), whose edits would be lost.
    // Empty when nothing is lost.
    juce::String getLeavingQuestion();

    // The question to ask before the application closes over an edited sound or an unsaved My Preset:
    // the sound comes back at the next start, but no preset holds it. Empty when nothing is edited.
    juce::String getQuitQuestion();

    // The record as the session keeps it (JSON text), and the record a restored session carried, put
    // back once the restored program has been applied.
    juce::String toSessionText();
    void restoreFromSessionText (const juce::String& text);

    // What the edits are measured against, exactly, for an undo step that brings back what played: once the
    // step's record is restored, the mark is worked out as it was before (a null value: no baseline).
    Norvex::Variant editBaselineToVariant() const;
    void restoreEditBaseline (const Norvex::Variant& value);

    static const juce::String editedMark;
    static const juce::String unsavedPresetQuestion;
    // Asked before edits of what no preset names (the sound at start, or a restored one) are dropped.
    static const juce::String unsavedSoundQuestion;

private:
    bool computeEdited();
    void takeBaseline();
    void forgetRecord();
    bool currentIsRecordedUserPreset();

    Norvex::juce_ext::AudioApplication& application;
    std::vector<Norvex::String> namingKeys;
    Kind kind = Kind::none;
    juce::String folder;
    juce::String name;
    // What played when the preset loaded or was last saved.
    std::optional<Norvex::Program> baseline;
    bool editedWhenRestored = false;
    // The application's change count and program the cached answer belongs to.
    uint64_t checkedChangeCount = 0;
    const Norvex::Program* checkedProgram = nullptr;
    bool checked = false;
    bool edited = false;
};
