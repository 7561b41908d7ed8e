/*
 * Remembers which preset the playing sound came from and keeps a copy of the program, the
 * baseline, to tell whether it has been edited since. The recording methods set kind, folder and
 * name and then take the baseline from the current program, so the preset must already be playing
 * when they are called. isEdited compares the playing program with the baseline and caches the
 * answer; the display name, the questions and the session text build on it. When a session is
 * restored, restoreEditBaseline has to come after restoreFromSessionText, which takes a new
 * baseline.
 */
#include "presets/LoadedPreset.h"

#include "framework/core/JSON.h"
#include "framework/juce_ext/JuceText.h"

#include <algorithm>
#include <utility>

namespace
{
using Norvex::juce_ext::toJuce;

const juce::String defaultName { "Default" };
const juce::String packKindText { "pack" };
const juce::String userKindText { "user" };
const juce::String noneKindText { "none" };

// The framework's equality holds a null (or a null text) unequal to everything, itself included; here
// two empty values are the same, and containers compare by their JSON text.
bool sameValue (const Norvex::Variant& a, const Norvex::Variant& b)
{
    if (a == b)
        return true;
    // With one null the two differ; only a pair of nulls is the same.
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    if (a.isString() && b.isString())
        return a.getString().isEmpty() && b.getString().isEmpty();
    if ((a.isObject() && b.isObject()) || (a.isArray() && b.isArray()))
        return Norvex::JSON::write (a) == Norvex::JSON::write (b);
    return false;
}

// Whether any parameter or metadata value of `playing` but those of the keys left out differs from
// `reference`'s.
bool differs (const Norvex::Program& playing, const Norvex::Program& reference,
              const std::vector<Norvex::String>& leftOut)
{
    const int count = playing.getNumParameters();
    // Guards the loop below, which uses the same index on both programs.
    if (reference.getNumParameters() != count)
        return true;
    for (int i = 0; i < count; ++i)
        if (playing.getParameter (i).value != reference.getParameter (i).value)
            return true;
    // A key the reference lacks counts as a difference, and hasMetadata is asked first so that
    // only an existing entry is fetched.
    for (const auto& entry : playing.getMetadataMap())
        if (std::find (leftOut.begin(), leftOut.end(), entry.key) == leftOut.end()
            && (! reference.hasMetadata (entry.key)
                || ! sameValue (reference.getMetadataEntry (entry.key).value, entry.value.value)))
            return true;
    return false;
}
} // namespace

const juce::String LoadedPreset::editedMark { "*" };
const juce::String LoadedPreset::unsavedPresetQuestion {
    "The current My Preset is not saved and will be discarded, do you wish to continue?"
};
const juce::String LoadedPreset::unsavedSoundQuestion {
    "The current sound has unsaved changes, which will be discarded. Do you wish to continue?"
};

// The metadata under `keys` is left out of the comparison, so a change to it alone doesn't mark
// the sound as edited.
LoadedPreset::LoadedPreset (Norvex::juce_ext::AudioApplication& owner, std::vector<Norvex::String> keys)
    : application (owner), namingKeys (std::move (keys))
{
}

void LoadedPreset::recordPack (const juce::String& pack, const juce::String& preset)
{
    kind = Kind::pack;
    folder = pack;
    name = preset;
    takeBaseline();
}

void LoadedPreset::takeBaseline()
{
    // Callers that restore an edited state must set this flag after the baseline is taken, or it
    // is lost here.
    editedWhenRestored = false;
    checked = false;
    // The audio thread writes the program's values (host automation, MIDI) outside program changes.
    const Norvex::juce_ext::AudioApplication::ScopedProgramRead read (application);
    // A copy, so later edits of the playing program don't reach it.
    if (const auto* current = application.getCurrentProgramObject())
        baseline.emplace (*current);
    else
        baseline.reset();
}

void LoadedPreset::presetSaved()
{
    // A pack preset keeps its old baseline, so its edits stay marked after a save.
    if (getKind() == Kind::user)
        takeBaseline();
}

void LoadedPreset::recordCurrentUserPreset()
{
    const auto* bank = application.getCurrentBank();
    const auto* current = application.getCurrentProgramObject();
    forgetRecord();
    // A program named "Default" is not taken for a user preset; the record then stays empty,
    // though a baseline is still taken below.
    if (bank != nullptr && current != nullptr && toJuce (current->getName()) != defaultName)
    {
        kind = Kind::user;
        folder = toJuce (bank->getName());
        name = toJuce (current->getName());
    }
    takeBaseline();
}

void LoadedPreset::clear()
{
    forgetRecord();
    // What no preset names still has a sound to compare with: the first edit after start is marked.
    takeBaseline();
}

// Leaves the baseline alone; both callers take a new one afterwards.
void LoadedPreset::forgetRecord()
{
    kind = Kind::none;
    folder.clear();
    name.clear();
}

void LoadedPreset::followRename (const juce::String& oldFolder, const juce::String& oldName,
                                 const juce::String& newFolder, const juce::String& newName)
{
    if (kind != Kind::user || folder != oldFolder || name != oldName)
        return;
    folder = newFolder;
    name = newName;
    // The baseline stays, so earlier edits remain marked, but the cached answer rests on the names
    // through getKind and must be worked out again.
    checked = false;
}

void LoadedPreset::followMove (const juce::String& oldFolder, const juce::String& movedName,
                               const std::function<void()>& reselect)
{
    // Decided before reselect runs, because that may overwrite the record and the baseline.
    const bool follows = kind == Kind::user && folder == oldFolder && name == movedName;
    // Only a record that follows keeps its baseline: reselect records anything else anew.
    std::optional<Norvex::Program> keptBaseline;
    if (follows)
        keptBaseline = baseline;
    const bool keptEditedWhenRestored = editedWhenRestored;
    reselect();
    // Read after reselect, so this is the bank the preset has moved to.
    const auto* bank = application.getCurrentBank();
    if (! follows || bank == nullptr)
        return;
    kind = Kind::user;
    folder = toJuce (bank->getName());
    name = movedName;
    baseline = std::move (keptBaseline);
    editedWhenRestored = keptEditedWhenRestored;
    checked = false;
}

bool LoadedPreset::currentIsRecordedUserPreset()
{
    const auto* bank = application.getCurrentBank();
    const auto* current = application.getCurrentProgramObject();
    return bank != nullptr && current != nullptr && toJuce (bank->getName()) == folder
           && toJuce (current->getName()) == name;
}

// A user record counts only while the current bank and program bear its names. The stored kind is
// not changed, so the record counts again once they match. A pack record is returned without such
// a check.
LoadedPreset::Kind LoadedPreset::getKind()
{
    if (kind == Kind::user && ! currentIsRecordedUserPreset())
        return Kind::none;
    return kind;
}

bool LoadedPreset::computeEdited()
{
    const Norvex::juce_ext::AudioApplication::ScopedProgramRead read (application);
    const auto* current = application.getCurrentProgramObject();
    if (current == nullptr)
        return false;
    // Without a baseline, a sound no preset names counts as unedited, while a recorded preset
    // counts as edited. A set editedWhenRestored decides at once and holds until the next baseline
    // is taken.
    if (getKind() == Kind::none)
        return editedWhenRestored || (baseline.has_value() && differs (*current, *baseline, namingKeys));
    return editedWhenRestored || ! baseline.has_value() || differs (*current, *baseline, namingKeys);
}

bool LoadedPreset::isEdited()
{
    // The count is read before comparing. If it is 7 here and moves to 8 during the comparison, 7
    // is stored, and the next call sees 8 and compares again.
    const auto count = application.getChangeCount();
    const auto* current = application.getCurrentProgramObject();
    if (! checked || count != checkedChangeCount || current != checkedProgram)
    {
        edited = computeEdited();
        checked = true;
        checkedChangeCount = count;
        checkedProgram = current;
    }
    return edited;
}

juce::String LoadedPreset::getDisplayName()
{
    // With no record the name is empty, so an edited sound shows as "*" alone.
    return isEdited() ? name + editedMark : name;
}

juce::String LoadedPreset::getLeavingQuestion()
{
    // Comes first: an unsaved program raises this question even when it equals its baseline.
    if (const auto* current = application.getCurrentProgramObject(); current != nullptr && current->isUnsaved())
        return unsavedPresetQuestion;
    if (! isEdited())
        return {};
    if (getKind() == Kind::none)
        return unsavedSoundQuestion;
    return "\"" + name + "\" has unsaved changes, which will be discarded. Do you wish to continue?";
}

juce::String LoadedPreset::getQuitQuestion()
{
    const auto* current = application.getCurrentProgramObject();
    const bool unsaved = current != nullptr && current->isUnsaved();
    if (! unsaved && ! isEdited())
        return {};
    // A preset is quoted by name only when its program is not itself unsaved; an edited "Pad"
    // gives "Pad" in quotes, everything else "The current sound".
    const auto what = getKind() != Kind::none && ! unsaved ? "\"" + name + "\"" : juce::String ("The current sound");
    return what + " has unsaved changes. They are here again at the next start, but no preset holds them. Quit anyway?";
}

juce::String LoadedPreset::toSessionText()
{
    // A user record that no longer matches the current program is written as "none", without its
    // folder and name.
    const auto shown = getKind();
    // Of what no preset names, only an edit is worth keeping.
    if (shown == Kind::none && ! isEdited())
        return {};
    // The var made from this pointer below takes over the reference-counted object and frees it.
    auto* object = new juce::DynamicObject();
    if (shown == Kind::none)
    {
        object->setProperty ("Kind", noneKindText);
        object->setProperty ("Edited", true);
        return juce::JSON::toString (juce::var (object), true);
    }
    object->setProperty ("Kind", shown == Kind::pack ? packKindText : userKindText);
    object->setProperty ("Folder", folder);
    object->setProperty ("Name", name);
    object->setProperty ("Edited", isEdited());
    return juce::JSON::toString (juce::var (object), true);
}

void LoadedPreset::restoreFromSessionText (const juce::String& text)
{
    // Empty or malformed text yields a var without properties, so the defaults apply and the last
    // branch clears the record, unedited.
    const auto parsed = juce::JSON::parse (text);
    const auto kindText = parsed.getProperty ("Kind", {}).toString();
    const auto restoredFolder = parsed.getProperty ("Folder", {}).toString();
    const auto restoredName = parsed.getProperty ("Name", {}).toString();
    const bool restoredEdited = static_cast<bool> (parsed.getProperty ("Edited", false));
    if (kindText == packKindText && restoredName.isNotEmpty())
    {
        recordPack (restoredFolder, restoredName);
        // Set after recordPack, whose takeBaseline resets it.
        editedWhenRestored = restoredEdited;
    }
    else if (kindText == userKindText)
    {
        // The text is only checked against the user preset that is current now. If folder or name
        // differs, the record is cleared and the stored edit flag is dropped with it.
        recordCurrentUserPreset();
        if (kind == Kind::user && (folder != restoredFolder || name != restoredName))
            clear();
        editedWhenRestored = kind == Kind::user && restoredEdited;
    }
    else
    {
        clear();
        editedWhenRestored = restoredEdited;
    }
}

Norvex::Variant LoadedPreset::editBaselineToVariant() const
{
    auto value = Norvex::Variant::makeObject();
    value.setProperty ("Edited When Restored", Norvex::Variant (editedWhenRestored));
    // Without a baseline "Program" is left out, which restoreEditBaseline reads as having none.
    if (baseline.has_value())
    {
        auto program = Norvex::Variant::makeObject();
        baseline->toVariant (program);
        value.setProperty ("Program", program);
    }
    return value;
}

void LoadedPreset::restoreEditBaseline (const Norvex::Variant& value)
{
    if (! value.isObject())
        return;
    const auto* current = application.getCurrentProgramObject();
    const auto& program = value.getProperty ("Program");
    if (program.isObject() && current != nullptr)
    {
        // Read onto the playing program, which declares every parameter and metadata entry.
        Norvex::Program restored (*current);
        // Reading into a copy means a failure leaves the present baseline and flag untouched.
        if (restored.fromVariant (program, nullptr).failed())
            return;
        baseline = std::move (restored);
    }
    else
    {
        baseline.reset();
    }
    // A missing value, or one that is not a bool, counts as false.
    editedWhenRestored =
        value.getProperty ("Edited When Restored").isBool() && value.getProperty ("Edited When Restored").getBool();
    checked = false;
}
