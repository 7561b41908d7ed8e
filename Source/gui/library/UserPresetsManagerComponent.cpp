/*
 * Loads, marks and describes the presets in the user's folders, and passes changes on to the two
 * preset browsers. Loading may first ask the user a question, during which folders can change, so
 * the wanted preset is remembered as a target and its indices are found again afterwards. Menu
 * results lead either to the undo history or to a MIDI learn request. The processor and editor
 * pointers are set after construction, and methods that need one do nothing, or leave out that
 * part, while it is null.
 */
#include "gui/library/UserPresetsManagerComponent.h"

#include "common/HeaderConstants.h"
#include "framework/program/MidiBinding.h"
#include "gui/host/LibraryEditorInterface.h"
#include "gui/host/LibraryProcessorInterface.h"
#include "gui/library/FavouritesBrowserComponent.h"
#include "gui/library/LibraryViews.h"
#include "gui/library/PresetBrowserBase.h"
#include "gui/library/UserPresetBrowserComponent.h"

#include <tuple>

namespace
{

// The attribute of a column: its title, or the title without spaces and slashes when the title is
// not a valid XML name (as the folder tables read it).
juce::String presetAttributeFor (int columnId)
{
    // Column ids count from 1, the array from 0. Id 4 reads titles[3], "Artist / User", which is
    // no XML name and becomes "ArtistUser"; id 2 gives "Name" unchanged.
    const auto& title = UserPresetsManagerComponent::getColumnTitles()[columnId - 1];
    return juce::XmlElement::isValidXmlName (title) ? title : title.removeCharacters (" /");
}
} // namespace

const juce::StringArray& UserPresetsManagerComponent::getColumnTitles()
{
    // The order is fixed by use: a title's position plus one is its column id. fillRows() writes
    // ids 1 to 5 and getNameColumnId() returns 2, so moving or inserting a title means changing
    // those numbers too.
    static const juce::StringArray titles {
        "Favourite",  "Name",      "Preset Type", "Artist / User", "Artist / User Preset",
        "Instrument", "Amplifier", "Cabinet",     "Microphone",    "Stomp",
        "Gain Type",  "Guitar",    "Pickup",      "Notes"
    };
    return titles;
}

// True only for the current program, and only while the loaded preset is of another kind than
// user. With program 3 of bank 1 current and a pack preset loaded, (1, 3) gives true and (1, 4)
// false. Without a loaded preset the answer is false.
bool UserPresetsManagerComponent::mustSaveAsNew (int bankIndex, int programIndex)
{
    if (processor == nullptr || bankAggregator == nullptr)
        return false;
    auto* loaded = processor->getLoadedPreset();
    const int currentBank = bankAggregator->getDefaultBankIndex();
    // The range tests stand before getBank(), so a missing default bank or an index past the end
    // stops the expression first.
    const bool current = bankIndex == currentBank && currentBank >= 0 && currentBank < bankAggregator->getNumBanks()
                         && programIndex == bankAggregator->getBank (currentBank).getCurrentProgramIndex();
    return current && loaded != nullptr && loaded->getKind() != LoadedPreset::Kind::user;
}

//==============================================================================
void UserPresetsManagerComponent::loadProgram (int bankIndex, int programIndex)
{
    if (processor == nullptr || treeView == nullptr)
        return;
    const auto* current = getCurrentProgram();
    // There are two ways to load. If the current preset is already stored, only its edits are at
    // stake and the folders stay as they are. If it was never saved, loading removes it, which
    // takes a different question and a rebuild of the tree.
    if (current == nullptr || ! current->isUnsaved())
    {
        // A preset with unsaved edits is left only when the user agrees.
        const auto target = makeTarget (bankIndex, programIndex);
        // The pointer turns null if this component is deleted while the question is open, so it is
        // tested before any member is used again.
        juce::Component::SafePointer<UserPresetsManagerComponent> self (this);
        const bool proceed = ProgramManagerComponent::confirmLeavingCurrentPreset (*processor, getEditorComponent());
        if (self == nullptr || ! proceed)
            return;
        // Overwrites the parameters, which may be out of date after the question. A negative
        // program means the preset has gone, and nothing is loaded.
        std::tie (bankIndex, programIndex) = findTarget (target);
        if (programIndex < 0)
            return;
        // Loading comes first because the highlight and the editor's refresh both show the program
        // that is current afterwards.
        processor->loadUserPreset (bankIndex, programIndex);
        treeView->updateCurrentBankHighlight();
        currentProgramChanged();
        return;
    }

    const auto target = makeTarget (bankIndex, programIndex);
    juce::Component::SafePointer<UserPresetsManagerComponent> self (this);
    const bool proceed = askOkCancel ("Warning", "Current " + itemKindName
                                                     + " is not saved and will be discarded, do you wish to continue?");
    // Tested in this order: a deleted component ends the method whatever the answer was.
    if (self == nullptr || ! proceed)
        return;
    // The question ran a modal loop: the folders may have changed meanwhile.
    const auto [bank, program] = findTarget (target);
    if (program < 0)
        return;
    processor->loadUserPreset (bank, program);
    // Loading dropped the unsaved preset from its folder.
    treeView->rebuildItems (-1, -1, -1, -1, -1);
    // The discarded preset may still have a row in the browsers, so their rows are rebuilt as
    // well. The other path removes no preset and skips this.
    onBanksStructureChanged();
    currentProgramChanged();
}

void UserPresetsManagerComponent::openFullBrowser()
{
    if (editor == nullptr)
        return;
    editor->showUserPresetBrowser (true, true);
    editor->hideLibraryTabs();
}

void UserPresetsManagerComponent::onBanksStructureChanged()
{
    rebuildBrowserRows();
}

// Browser rows are copies of names, metadata and favourite flags, so a change inside a preset
// makes them stale just as a moved folder does.
void UserPresetsManagerComponent::onProgramDataChanged()
{
    rebuildBrowserRows();
}

// Does nothing before the view is initialised or while the editor has no library views. Either
// browser may be missing without keeping the other from its rebuild.
void UserPresetsManagerComponent::rebuildBrowserRows()
{
    auto* views = LibraryViews::of (editor);
    if (! initialised || views == nullptr)
        return;
    // Called directly because the browser's refresh() builds rows only when it has none and would
    // keep the old ones.
    if (auto* browser = views->getUserPresetBrowser())
        browser->buildRows();
    if (auto* browser = views->getFavouritesBrowser())
        browser->buildRows();
}

void UserPresetsManagerComponent::currentProgramChanged()
{
    if (editor != nullptr)
        editor->refreshAfterProgramChange();
}

//==============================================================================
void UserPresetsManagerComponent::addCurrentProgramMenuItems (juce::PopupMenu& menu, bool)
{
    if (processor == nullptr)
        return;
    auto& history = processor->undoHistory();
    // The last argument enables the item, so an action with nothing to undo or redo is shown
    // greyed out.
    menu.addItem (undoItemId, "Undo", history.canUndo());
    menu.addItem (redoItemId, "Redo", history.canRedo());
}

// Next and previous mean the same on any preset; only the third item depends on the one clicked,
// whose indices come back through handleMenuResult().
void UserPresetsManagerComponent::addProgramMenuItems (juce::PopupMenu& menu, bool, int, int)
{
    menu.addItem (learnNextItemId, "MIDI Learn - Next " + itemKindName);
    menu.addItem (learnPreviousItemId, "MIDI Learn - Previous " + itemKindName);
    menu.addItem (learnThisItemId, "MIDI Learn - This " + itemKindName);
}

void UserPresetsManagerComponent::handleMenuResult (int result, int bankIndex, int programIndex)
{
    if (processor == nullptr)
        return;
    // A menu closed without a choice returns 0, which falls to the default case like other ids not
    // handled here.
    switch (result)
    {
        case undoItemId: processor->undoHistory().undo(); break;
        case redoItemId: processor->undoHistory().redo(); break;
        case learnPreviousItemId:
        case learnNextItemId:
        case learnThisItemId: armMidiLearn (result, bankIndex, programIndex); break;
        default: break;
    }
}

void UserPresetsManagerComponent::armMidiLearn (int result, int bankIndex, int programIndex)
{
    MidiLearnRequest request;
    request.scope = Norvex::MidiBinding::globalScope;
    request.min = 0.0f;
    request.max = 1.0f;
    request.tap = false;
    if (result == learnThisItemId)
    {
        // The indices were found again by name when the menu closed: -1 when the preset is gone.
        if (bankAggregator == nullptr || bankIndex < 0 || programIndex < 0)
            return;
        const auto& bank = bankAggregator->getBank (bankIndex);
        request.target = Norvex::MidiBinding::presetUserSelected;
        request.data = Norvex::Variant::makeObject();
        // The request names the folder and preset instead of giving their positions, which shift
        // when presets are added or removed.
        request.data.setProperty ("Bank", Norvex::Variant (bank.getName()));
        request.data.setProperty ("Preset", Norvex::Variant (bank.getProgram (programIndex).getName()));
    }
    else
    {
        // Only the next and previous ids get here, as handleMenuResult() passes on no others
        // besides the one handled above.
        request.target =
            result == learnNextItemId ? Norvex::MidiBinding::presetNext : Norvex::MidiBinding::presetPrevious;
    }
    // Without a learn handler the application ignores the request.
    processor->midiBindings().midiLearnRequested (request);
}

//==============================================================================
std::pair<int, int> UserPresetsManagerComponent::findPresetIgnoringCase (const juce::String& folderName,
                                                                         const juce::String& presetName) const
{
    if (bankAggregator == nullptr)
        return { -1, -1 };
    const int bank = bankAggregator->indexOfBank (fromJuce (folderName));
    // A found folder without the preset gives its index and -1. A program of 0 or more therefore
    // implies a valid bank, and callers test the program alone.
    const int program = bank >= 0 ? bankAggregator->getBank (bank).indexOfProgram (fromJuce (presetName)) : -1;
    return { bank, program };
}

void UserPresetsManagerComponent::setFavourite (int, const juce::String& folderName, const juce::String& presetName,
                                                bool favourite, bool notify)
{
    const auto [bank, program] = findPresetIgnoringCase (folderName, presetName);
    if (program < 0 || programManager == nullptr)
        return;
    // The saved values with the new flag: a heart never stores edits the user has not saved. A
    // failed save keeps the flag in memory and tells no one.
    (void) programManager->saveFavourite (bank, program, favourite, ProgramManager::programDataNotification);
    // The flag decides only about this message; the notification asked of saveFavourite() does not
    // depend on it.
    if (notify)
        sendActionMessage (FavouritePresetsChangedActionMessage);
}

bool UserPresetsManagerComponent::isFavourite (int, const juce::String& folderName, const juce::String& presetName)
{
    const auto [bank, program] = findPresetIgnoringCase (folderName, presetName);
    // Without an aggregator the lookup returns -1, so the pointer is used only when it is set.
    return program >= 0 && bankAggregator->getBank (bank).getProgram (program).isFavourited();
}

// Appends one item per shown preset and leaves the data untouched for an index out of range or the
// default folder. Skipped presets leave no gap: if program 1 has the default name, programs 0 and
// 2 become rows 0 and 1. A row number is therefore no program index.
void UserPresetsManagerComponent::fillRows (int bankIndex, juce::XmlElement& data)
{
    if (bankAggregator == nullptr || bankIndex < 0 || bankIndex >= bankAggregator->getNumBanks())
        return;
    const auto& bank = bankAggregator->getBank (bankIndex);
    if (toJuce (bank.getName()) == PresetBrowserBase::defaultName)
        return;
    for (int p = 0; p < bank.getNumPrograms(); ++p)
    {
        const auto& preset = bank.getProgram (p);
        if (toJuce (preset.getName()) == PresetBrowserBase::defaultName)
            continue;
        auto* row = data.createNewChildElement ("item");
        row->setAttribute (presetAttributeFor (2), toJuce (preset.getName()));
        // The same split as in UserPresetBrowserComponent::buildRows(), but with attribute names
        // taken from this view's column titles.
        if (PresetBrowserBase::metadataText (preset, "ProfileReference").isNotEmpty())
        {
            // Saved from a pack preset: described by that preset while its pack is installed.
            const auto packName = PresetBrowserBase::metadataText (preset, "ProfilePack");
            const auto profileName = PresetBrowserBase::metadataText (preset, "ProfileName");
            // Type, pack and profile name come from the preset's own metadata, so they are filled
            // in even if the pack preset is not found.
            row->setAttribute (presetAttributeFor (3), "Artist Preset");
            row->setAttribute (presetAttributeFor (4), packName);
            row->setAttribute (presetAttributeFor (5), profileName);
            if (processor != nullptr)
                if (const auto* packPreset =
                        PresetBrowserBase::findPackPreset (processor->getProfilesManager(), packName, profileName))
                    PresetBrowserBase::setPackPresetColumns (*row, *packPreset);
        }
        else
        {
            row->setAttribute (presetAttributeFor (3),
                               "Trace: " + PresetBrowserBase::metadataText (preset, "TraceType"));
            row->setAttribute (presetAttributeFor (5), PresetBrowserBase::metadataText (preset, "TraceName"));
            PresetBrowserBase::setTraceColumns (*row, preset);
        }
        row->setAttribute (presetAttributeFor (1), preset.isFavourited() ? 1 : 0);
    }
}
