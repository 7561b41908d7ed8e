/*
 * Changes banks and their programs on disk and in the bank list together: creating, saving,
 * renaming, moving and deleting. A public operation goes through onMessageThread to its
 * counterpart ending in Now, which checks indices and names, changes the disk, then updates the
 * list, so a refused or failed disk step leaves the list as it was. Paths come from getFile, which
 * builds them from the names held in the list, so an old path has to be taken before a name
 * changes. Listeners are told afterwards through post, which queues the call on the message thread
 * and drops it if the manager has gone by then.
 */
#include "presets/ProgramManager.h"

#include "framework/core/File.h"
#include "framework/core/JSON.h"
#include "framework/core/NewFileNames.h"
#include "framework/juce_ext/JuceText.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <utility>

using Norvex::Program;
using Norvex::ProgramBank;
using Norvex::juce_ext::fromJuce;
using Norvex::juce_ext::toJuce;

namespace
{
// Names the seed program made by makeSeedProgram and the bank made when the last one is deleted.
// It is also the item selected on deletion when selectNeighbourOnDelete is off, and renameBankNow
// does not rewrite the file of a program with this name.
const char* const defaultProgramName = "Default";

// Names become folder and file names as they are: one that would leave its folder is refused
// before anything is created, written or moved.
juce::Result checkName (const Norvex::String& name)
{
    const Norvex::Result check = Norvex::File::checkChildName (name);
    return check.wasOk() ? juce::Result::ok() : juce::Result::fail (toJuce (check.getMessage()));
}

// A name about to become a new folder or file is held to the stricter rule; names already stored
// keep the plain one, so every existing folder and file stays usable.
juce::Result checkNewName (const Norvex::String& name)
{
    const Norvex::Result check = Norvex::checkNewFileName (name);
    return check.wasOk() ? juce::Result::ok() : juce::Result::fail (toJuce (check.getMessage()));
}

juce::String quoted (const Norvex::String& name)
{
    return "'" + toJuce (name) + "'";
}

// One pointer shared by the managers in this binary, not one per manager; null means no failure is
// simulated.
ProgramManager::FileChangeFailure fileChangeFailure = nullptr;

// Tested before the real file operation, so a simulated failure leaves the disk untouched.
bool failsForTesting (ProgramManager::FileChange change, const juce::File& item)
{
    return fileChangeFailure != nullptr && fileChangeFailure (change, item);
}

juce::String permissionsText (const juce::String& what, const juce::File& folder)
{
    return what + ".\nPlease check your user permissions for the folder:\n" + folder.getFullPathName();
}
} // namespace

// Pass nullptr to end the simulation; until then the function is asked before program files and
// bank folders are deleted and before bank folders are renamed.
void ProgramManager::setFileChangeFailureForTesting (FileChangeFailure function)
{
    fileChangeFailure = function;
}

// The descriptor may be null, in which case getVersionNumber gives 0. self holds a pointer to this
// manager, and queued calls keep a weak reference to it, which is how they find out whether the
// manager still exists.
ProgramManager::ProgramManager (Norvex::ProgramBankAggregator& bankList, const juce::File& root,
                                const juce::String& extension, bool encryptFiles, std::string encryptionKey,
                                const juce::String& kind, const Norvex::ApplicationDescriptor* descriptor)
    : banks (bankList), rootFolder (root), fileExtension (extension), codec (encryptFiles, std::move (encryptionKey)),
      itemKind (kind), application (descriptor), self (std::make_shared<ProgramManager*> (this))
{
}

// Destroying the members releases self, after which the weak references in queued calls no longer
// lock and those calls do nothing.
ProgramManager::~ProgramManager() = default;

//==============================================================================
void ProgramManager::prepareNewProgram (Program&) {}

// Called by saveProgramAsNow once the stored program is in the list; programSavedAsCurrent follows
// it only when the program was made current.
void ProgramManager::programSavedAs() {}
void ProgramManager::programSavedAsCurrent() {}
void ProgramManager::programSaved (int, int) {}
// Runs after the list holds the new name, and is given the old one. A program rename passes the
// bank name, the old program name and both indices; a bank rename passes the old bank name, an
// empty second name and -1 as program index.
void ProgramManager::itemRenamed (const Norvex::String&, const Norvex::String&, int, int) {}

// Called by moveProgramNow while the program is in both banks. The callback refers to that
// method's local variables, so it has to run before this returns and must not be kept for later.
void ProgramManager::reselectMovedProgram (const Norvex::String&, const Norvex::String&,
                                           const std::function<void()>& reselect)
{
    reselect();
}

// When this gives true, deleteProgramNow deletes the file of a saved current program but leaves
// the program in its bank, marked unsaved.
bool ProgramManager::keepsDeletedCurrentProgram()
{
    return false;
}

// Works on the copy about to be written, not on the held program. saveProgramNow copies the
// resulting values back into the held program once the write has succeeded.
void ProgramManager::prepareProgramForSaving (Program&) {}

const Norvex::Variant& ProgramManager::getDefaultObject()
{
    return Norvex::nullVariant;
}

// A null name or one that is not in the list leaves the selection unchanged. The flag is only
// passed on to setCurrentBank.
void ProgramManager::selectBankByName (const Norvex::String& name, bool flag)
{
    if (name.isNull())
        return;
    if (const int index = banks.indexOfBank (name); index >= 0)
        setCurrentBank (index, flag);
}

// The flag has no effect in this version, which just records the index; the index is not checked
// here, so callers pass a valid one.
void ProgramManager::setCurrentBank (int index, bool)
{
    banks.setDefaultBankIndex (index);
}

// Searches the current bank only, so the bank has to be selected first when the program lies in
// another one.
void ProgramManager::selectProgramByName (const Norvex::String& name, bool flag)
{
    const int bankIndex = banks.getDefaultBankIndex();
    if (name.isNull() || bankIndex < 0)
        return;
    if (const int index = banks.getBank (bankIndex).indexOfProgram (name); index >= 0)
        setCurrentProgram (index, flag);
}

// Without a current bank this does nothing. The program index is not checked here.
void ProgramManager::setCurrentProgram (int index, bool)
{
    if (const int bankIndex = banks.getDefaultBankIndex(); bankIndex >= 0)
        banks.getBank (bankIndex).setCurrentProgramIndex (index);
}

ProgramManager::SettingsClipboard& ProgramManager::getSettingsClipboard()
{
    // A function-local static is built on the first call and then shared, so settings copied
    // through one manager can be pasted through another.
    static SettingsClipboard shared;
    return shared;
}

// Deleting a program or bank and renaming a bank make their list changes through here, after the
// disk step has succeeded. The callbacks refer to the caller's local variables, so the change has
// to be finished when this returns.
void ProgramManager::runProgramChange (const std::function<void()>& change)
{
    change();
}

void ProgramManager::setCurrentBankByName (const Norvex::String& name)
{
    const int current = banks.getDefaultBankIndex();
    // Staying in the same bank must not cost the current program its edits, so this returns before
    // the revert below.
    if (current >= 0 && banks.getBank (current).getName().equals (name))
        return;
    // The revert comes before the switch: afterwards getCurrentProgramOfCurrentBank would give the
    // program of the newly selected bank instead of the one being left.
    if (Program* program = getCurrentProgramOfCurrentBank())
        program->revertChanges (true);
    selectBankByName (name, false);
}

//==============================================================================
juce::Result ProgramManager::createBank (const Norvex::String& name, int notification)
{
    // The lambda may capture the arguments by reference because onMessageThread does not return
    // until the operation has run or has been withdrawn. The other public operations below rely on
    // the same rule.
    return onMessageThread ([&] { return createBankNow (name, notification); });
}

juce::Result ProgramManager::saveProgramAs (const Program& program, const Norvex::String& name, int bankIndex,
                                            bool makeCurrent, int notification)
{
    return onMessageThread ([&] { return saveProgramAsNow (program, name, bankIndex, makeCurrent, notification); });
}

// The indices are checked when the operation runs on the message thread, not when this is called,
// so the check sees the list as it is at that moment.
juce::Result ProgramManager::saveProgram (int bankIndex, int programIndex, int notification)
{
    return onMessageThread ([&] { return saveProgramNow (bankIndex, programIndex, notification); });
}

juce::Result ProgramManager::saveFavourite (int bankIndex, int programIndex, bool favourite, int notification)
{
    return onMessageThread ([&] { return saveFavouriteNow (bankIndex, programIndex, favourite, notification); });
}

juce::Result ProgramManager::renameProgram (int bankIndex, int programIndex, const Norvex::String& newName,
                                            int notification)
{
    return onMessageThread ([&] { return renameProgramNow (bankIndex, programIndex, newName, notification); });
}

juce::Result ProgramManager::moveProgram (int sourceBankIndex, int programIndex, int destinationBankIndex,
                                          int notification)
{
    return onMessageThread (
        [&] { return moveProgramNow (sourceBankIndex, programIndex, destinationBankIndex, notification); });
}

juce::Result ProgramManager::deleteProgram (int bankIndex, int programIndex)
{
    return onMessageThread ([&] { return deleteProgramNow (bankIndex, programIndex); });
}

juce::Result ProgramManager::deleteBank (int bankIndex)
{
    return onMessageThread ([&] { return deleteBankNow (bankIndex); });
}

juce::Result ProgramManager::renameBank (int bankIndex, const Norvex::String& newName, int openState)
{
    return onMessageThread ([&] { return renameBankNow (bankIndex, newName, openState); });
}

// Takes the settings of the current program of the current bank, which need not be the bank passed
// in; that bank's template serves only when there is no current program.
Program ProgramManager::makeSeedProgram (const ProgramBank& bank)
{
    const Program* source = getCurrentProgramOfCurrentBank();
    return Program (defaultProgramName, source != nullptr ? *source : bank.getTemplateProgram());
}

//==============================================================================
juce::Result ProgramManager::createBankNow (const Norvex::String& name, int notification)
{
    if (name.isEmpty())
        return juce::Result::fail ("Folder name cannot be empty");
    if (const auto check = checkNewName (name); check.failed())
        return check;
    // The duplicate check looks at the list, and comes before the root or bank folder is created.
    if (banks.indexOfBank (name) >= 0)
        return juce::Result::fail ("A folder named " + quoted (name)
                                   + " already exists, please remove it and try again or choose another name.");

    // The new bank's settings are those of the current program (its template when it has none).
    const int currentBank = banks.getDefaultBankIndex();
    if (currentBank < 0)
        return juce::Result::fail ("There is no " + itemKind + " to take the settings from");
    ProgramBank& current = banks.getBank (currentBank);
    // The seed is built before the list changes, while the current program is still the one whose
    // settings the new bank should get.
    const Program defaultProgram = makeSeedProgram (current);

    // The root may not exist yet, for instance before the first bank is stored, so it is made on
    // demand.
    if (rootFolder.getFullPathName().isEmpty() || ! rootFolder.exists())
        rootFolder.createDirectory(); // a failure shows when the bank folder is made
    if (const auto made = rootFolder.getChildFile (toJuce (name)).createDirectory(); made.failed())
        return made;

    banks.addOrReplaceBank (ProgramBank (name, defaultProgram, current.getApplication()), false);
    // The position is looked up by name instead of being assumed to be the end of the list. The
    // notification then names this bank both to select and to show, with -1 for the program.
    const int added = banks.indexOfBank (name);
    notifyListeners (notification, added, -1, added, -1);
    return juce::Result::ok();
}

// Checks first, then builds and writes a separate copy, and only then touches the selection and
// the list. Every return before the write has succeeded therefore leaves the current program with
// its edits.
juce::Result ProgramManager::saveProgramAsNow (const Program& program, const Norvex::String& name, int bankIndex,
                                               bool makeCurrent, int notification)
{
    if (! isBank (bankIndex))
        return juce::Result::fail (itemKind + " not found");
    // Taken as a copy because it is still needed after programs have been removed and the current
    // bank has changed.
    const Norvex::String bankName = banks.getBank (bankIndex).getName();
    const juce::File bankFolder = getFile (bankIndex, -1);

    if (name.isEmpty())
        return juce::Result::fail (itemKind + " name cannot be empty");
    if (const auto check = checkNewName (name); check.failed())
        return check;
    if (const auto check = checkName (bankName); check.failed())
        return check;

    // A file not in the list may come from another instance: it is not overwritten either.
    const juce::File target = bankFolder.getChildFile (toJuce (name) + "." + fileExtension);
    if (banks.getBank (bankIndex).indexOfProgram (name) >= 0 || target.exists())
        return juce::Result::fail ("A " + itemKind + " named " + quoted (name) + " already exists in "
                                   + quoted (bankName)
                                   + ". Please remove it and try again or choose another name or folder.");

    // The given program may be the current one, which is dropped or reverted below: its settings
    // are taken first, and nothing is dropped or reverted unless the file was written.
    const Program settings (program);
    // The two prepare hooks run before commitChanges, so whatever they set counts as saved values
    // and reaches both the file and the list.
    Program stored (name, settings);
    stored.setBank (bankName);
    stored.setVersion (getVersionNumber());
    prepareNewProgram (stored);
    prepareProgramForSaving (stored);
    stored.commitChanges();

    if (writeProgram (stored, target).failed())
        return juce::Result::fail ("Error while saving the " + itemKind
                                   + ".\nPlease check your user permissions for the folder:\n"
                                   + bankFolder.getFullPathName());

    // A current program that has no file of its own is dropped from its bank, since the newly
    // saved program takes its place. One that has a file stays and loses only its edits, in the
    // steps below.
    if (makeCurrent)
    {
        const int currentBank = banks.getDefaultBankIndex();
        const Program* current = getCurrentProgramOfCurrentBank();
        if (current != nullptr && current->isUnsaved())
        {
            ProgramBank& bank = banks.getBank (currentBank);
            bank.removeProgram (bank.getCurrentProgramIndex());
        }
    }
    // Does nothing when the target bank is already current. Otherwise it reverts the program being
    // left and switches banks, whatever makeCurrent says.
    setCurrentBankByName (bankName);
    // The target bank may have had a different program selected. Its edits are dropped here,
    // before the new program becomes current.
    if (makeCurrent)
        if (Program* current = getCurrentProgramOfCurrentBank())
            current->revertChanges (true);

    ProgramBank& bank = banks.getBank (bankIndex);
    bank.addOrReplaceProgram (stored, makeCurrent);
    programSavedAs();
    if (makeCurrent)
        programSavedAsCurrent();

    // Looked up after the insertion, because the notification needs the position the bank gave the
    // program.
    const int added = bank.indexOfProgram (name);
    notifyListeners (notification, bankIndex, added, bankIndex, added);
    return juce::Result::ok();
}

// Saves through a copy, so a failed write leaves the held program with its edits and its unsaved
// mark. The held program then takes the copy's values, as prepareProgramForSaving may have changed
// them.
juce::Result ProgramManager::saveProgramNow (int bankIndex, int programIndex, int notification)
{
    if (! isProgram (bankIndex, programIndex))
        return juce::Result::fail (itemKind + " not found");
    Program& held = banks.getBank (bankIndex).getProgram (programIndex);
    Program copy (held);
    if (const auto written = writeStoredCopy (bankIndex, programIndex, copy); written.failed())
        return written;
    held.copyValuesFrom (copy);
    // Commits after the values have been copied back, so that a later revert returns to what the
    // file holds.
    held.commitChanges();
    held.setUnsaved (false);
    programSaved (bankIndex, programIndex);
    notifyListeners (notification, bankIndex, programIndex, bankIndex, programIndex);
    return juce::Result::ok();
}

juce::Result ProgramManager::saveFavouriteNow (int bankIndex, int programIndex, bool favourite, int notification)
{
    if (! isProgram (bankIndex, programIndex))
        return juce::Result::fail (itemKind + " not found");
    Program& held = banks.getBank (bankIndex).getProgram (programIndex);
    // An unsaved program has no file to update: the flag is changed in memory, nothing is written
    // and no listener is told.
    if (held.isUnsaved())
    {
        held.setFavourited (favourite);
        return juce::Result::ok();
    }
    // The file takes the saved values and the new flag; the held edits stay as they are.
    Program copy (held);
    copy.revertChanges (false);
    // Set after the revert, so the file gets the requested flag whatever the revert restored.
    copy.setFavourited (favourite);
    if (const auto written = writeStoredCopy (bankIndex, programIndex, copy); written.failed())
        return written;
    held.setFavourited (favourite);
    notifyListeners (notification, bankIndex, programIndex, bankIndex, programIndex);
    return juce::Result::ok();
}

// Shared by saveProgramNow and saveFavouriteNow. Both indices must already be valid. The file path
// and the read-only test come from the held program, the contents from the copy, which is stamped
// here with the bank name and version.
juce::Result ProgramManager::writeStoredCopy (int bankIndex, int programIndex, Program& copy)
{
    ProgramBank& bank = banks.getBank (bankIndex);
    if (bank.getProgram (programIndex).isReadOnly())
        return juce::Result::fail (itemKind + " is read-only");
    // Both names become parts of the path. Checking them here gives the caller the specific
    // reason; getFile would only return an empty path.
    if (const auto check = checkName (bank.getName()); check.failed())
        return check;
    if (const auto check = checkName (bank.getProgram (programIndex).getName()); check.failed())
        return check;

    copy.setBank (bank.getName());
    copy.setVersion (getVersionNumber());
    prepareProgramForSaving (copy);

    const juce::File file = getFile (bankIndex, programIndex);
    const juce::File folder = file.getParentDirectory();
    if (folder.getFullPathName().isEmpty() || ! folder.exists())
        folder.createDirectory(); // a failure shows when the file is written

    if (writeProgram (copy, file).failed())
        return juce::Result::fail ("Error while saving the " + itemKind
                                   + ".\nPlease check your user permissions for the folder:\n"
                                   + folder.getFullPathName());
    return juce::Result::ok();
}

juce::Result ProgramManager::renameProgramNow (int bankIndex, int programIndex, const Norvex::String& newName,
                                               int notification)
{
    if (! isProgram (bankIndex, programIndex))
        return juce::Result::fail (itemKind + " not found");
    ProgramBank& bank = banks.getBank (bankIndex);
    Program& held = bank.getProgram (programIndex);
    // Taken before the rename, because getFile builds the path from the name the program has at
    // the time of the call.
    const juce::File oldFile = getFile (bankIndex, programIndex);

    // Tested before the read-only check, so giving a program the name it already has succeeds even
    // when it is read-only.
    if (held.getName().equals (newName))
        return juce::Result::ok();
    if (held.isReadOnly())
        return juce::Result::fail (itemKind + " is read-only");
    if (newName.isEmpty())
        return juce::Result::fail (itemKind + " name cannot be empty");
    if (const auto check = checkNewName (newName); check.failed())
        return check;
    if (const auto check = checkName (bank.getName()); check.failed())
        return check;

    const juce::File newFile = getFile (bankIndex, -1).getChildFile (toJuce (newName) + "." + fileExtension);
    // Both the list and the disk are asked, since a file can exist that this list does not hold.
    if (bank.indexOfProgram (newName) >= 0 || newFile.exists())
        return juce::Result::fail ("A " + itemKind + " named " + quoted (newName)
                                   + " already exists.\nPlease remove it and try again or choose another name.");

    const juce::File folder = newFile.getParentDirectory();
    if (! folder.exists())
        folder.createDirectory(); // a failure shows when the file is written

    // The file gets the saved values: edits of the current program stay unsaved.
    Program copy (held);
    if (isCurrentProgram (bankIndex, programIndex))
        copy.revertChanges (false);
    copy.setName (newName);

    // The new file is written before the old one is deleted. If the write fails, the old file and
    // the name in the list are still as they were.
    if (writeProgram (copy, newFile).failed())
        return juce::Result::fail ("Error while renaming the " + itemKind
                                   + ".\nPlease check your user permissions for the folder:\n"
                                   + folder.getFullPathName());

    // Copied before setName, as itemRenamed needs the old name.
    const Norvex::String oldName = held.getName();
    held.setName (newName);
    if (oldFile.getFullPathName().isNotEmpty())
        oldFile.deleteFile(); // a file that cannot be deleted stays
    itemRenamed (bank.getName(), oldName, bankIndex, programIndex);
    notifyListeners (notification, bankIndex, programIndex, bankIndex, programIndex);
    return juce::Result::ok();
}

// Writes the target file, adds the program to the destination, moves the selection if needed, and
// only then removes the source entry and its file. A failed write therefore leaves the program
// where it was.
juce::Result ProgramManager::moveProgramNow (int sourceBankIndex, int programIndex, int destinationBankIndex,
                                             int notification)
{
    if (! isProgram (sourceBankIndex, programIndex) || ! isBank (destinationBankIndex))
        return juce::Result::fail (itemKind + " not found");
    ProgramBank& source = banks.getBank (sourceBankIndex);
    ProgramBank& destination = banks.getBank (destinationBankIndex);
    Program& held = source.getProgram (programIndex);
    const Norvex::String name = held.getName();
    // Read now because reselecting switches banks through setCurrentBankByName, which reverts the
    // current program of the bank being left.
    const bool wasModified = held.isModified();

    const auto alreadyThere = juce::Result::fail ("A " + itemKind + " named " + quoted (name)
                                                  + " already exists in the destination folder.\nPlease rename "
                                                    "it and try again.");
    // This also refuses a move into the program's own bank, where its name is found. From here on
    // source and destination are different banks, so adding to one does not shift programIndex in
    // the other.
    if (destination.indexOfProgram (name) >= 0)
        return alreadyThere;
    if (held.isReadOnly())
        return juce::Result::fail (itemKind + " is read-only");
    // The three names make up the old and the new path, so one that is refused stops the move
    // before a folder or file is touched.
    for (const Norvex::String& checked : { name, source.getName(), destination.getName() })
        if (const auto check = checkName (checked); check.failed())
            return check;

    const juce::File destinationFolder = getFile (destinationBankIndex, -1);
    const juce::File target = destinationFolder.getChildFile (toJuce (name) + "." + fileExtension);
    if (target.exists())
        return alreadyThere;
    const juce::File oldFile = getFile (sourceBankIndex, programIndex);
    if (destinationFolder.getFullPathName().isEmpty() || ! destinationFolder.exists())
        destinationFolder.createDirectory(); // a failure shows when the file is written

    // Determined before the destination and the selection change, since the answer decides both
    // what is written and whether the selection follows the program.
    const bool wasCurrent = isCurrentProgram (sourceBankIndex, programIndex);
    Program copy (held);
    if (wasCurrent)
        copy.revertChanges (false);
    copy.setBank (destination.getName());
    copy.setVersion (getVersionNumber());

    if (writeProgram (copy, target).failed())
        return juce::Result::fail ("Error while moving the " + itemKind
                                   + ".\nPlease check your user permissions for the folder:\n"
                                   + destinationFolder.getFullPathName());

    // The held program moves with its edits; its file holds its saved values.
    destination.addOrReplaceProgram (held, false);
    // Runs before the source entry is removed, so the selection passes straight to the moved
    // program. Without this step a moved current program would leave the selection in the old
    // bank.
    if (wasCurrent)
        reselectMovedProgram (source.getName(), name,
                              [&]
                              {
                                  setCurrentBankByName (destination.getName());
                                  selectProgramByName (name, true);
                                  // The selected program carries the edits it had before the move,
                                  // so it is marked modified again.
                                  if (Program* current = getCurrentProgramOfCurrentBank();
                                      current != nullptr && wasModified)
                                      current->setModified (true);
                              });
    source.removeProgram (programIndex);
    if (oldFile.getFullPathName().isNotEmpty())
        oldFile.deleteFile(); // a file that cannot be deleted stays

    const int moved = destination.indexOfProgram (name);
    notifyListeners (notification, destinationBankIndex, moved, destinationBankIndex, moved);
    return juce::Result::ok();
}

// Deletes the file first, then either keeps the program as an unsaved one or removes it from the
// bank. A bank emptied this way gets a seed program.
juce::Result ProgramManager::deleteProgramNow (int bankIndex, int programIndex)
{
    if (! isProgram (bankIndex, programIndex))
        return juce::Result::fail (itemKind + " not found");
    ProgramBank& bank = banks.getBank (bankIndex);
    const Program& program = bank.getProgram (programIndex);
    if (program.isReadOnly())
        return juce::Result::fail (itemKind + " is read-only");
    for (const Norvex::String& checked : { bank.getName(), program.getName() })
        if (const auto check = checkName (checked); check.failed())
            return check;

    // Nothing is selected or removed unless the file is gone (an unsaved program has none).
    const juce::File file = getFile (bankIndex, programIndex);
    // JUCE's deleteFile also reports success when the file does not exist, which is what lets a
    // program without a file be removed from the list.
    if (failsForTesting (FileChange::deleteProgramFile, file) || ! file.deleteFile())
        return juce::Result::fail (permissionsText ("Error deleting the " + itemKind, file.getParentDirectory()));

    // Kept, it plays on as a program without a file: leaving it asks first, as for any such program,
    // and nothing is applied, so the undo history stays.
    if (isCurrentProgram (bankIndex, programIndex) && ! program.isUnsaved() && keepsDeletedCurrentProgram())
    {
        bank.getProgram (programIndex).setUnsaved (true);
        notifyListenersOfBanksStructureChange (banks.getDefaultBankIndex(), -1, -1, -1, -1);
        return juce::Result::ok();
    }

    runProgramChange (
        [&]
        {
            // The selection moves before the removal, while the indices still match the list. With
            // a neighbour wanted, deleting index 3 selects 2 and deleting index 0 selects 1; in a
            // bank of one program, 1 is not below the count of 1 and nothing is selected.
            if (isCurrentProgram (bankIndex, programIndex))
            {
                // The neighbour is only selected when there is one: a bank's last program leaves
                // the seed made below.
                const int neighbour = programIndex > 0 ? programIndex - 1 : 1;
                if (! selectNeighbourOnDelete)
                    selectProgramByName (defaultProgramName, false);
                else if (neighbour < bank.getNumPrograms())
                    setCurrentProgram (neighbour, false);
            }
            bank.removeProgram (programIndex);
            // Deleting the last program refills the bank with one seed. It is also selected, but
            // only when the emptied bank is the current one, so deleting in another bank does not
            // move the selection.
            if (bank.getNumPrograms() == 0)
            {
                bank.addOrReplaceProgram (makeSeedProgram (bank), true);
                if (bankIndex == banks.getDefaultBankIndex())
                    setCurrentProgram (0, true);
            }
        });
    notifyListenersOfBanksStructureChange (banks.getDefaultBankIndex(), -1, -1, -1, -1);
    return juce::Result::ok();
}

// Deletes the folder on disk before the list is touched. As with programs, the selection moves
// before the bank is removed, and an emptied list is refilled with one default bank.
juce::Result ProgramManager::deleteBankNow (int bankIndex)
{
    if (! isBank (bankIndex))
        return juce::Result::fail ("Folder not found");
    const ProgramBank& bank = banks.getBank (bankIndex);
    if (bank.isReadOnly())
        return juce::Result::fail ("Bank is read-only");
    if (const auto check = checkName (bank.getName()); check.failed())
        return check;

    // Only a folder directly below the root is deleted; a link is removed, not followed.
    const juce::File folder = getFile (bankIndex, -1);
    const auto cannotDelete = juce::Result::fail (permissionsText ("Error deleting the folder", folder));
    // An empty path would mean getFile refused the name. The parent test ensures that neither the
    // root itself nor something deeper or outside it reaches the recursive deletion.
    if (folder.getFullPathName().isEmpty() || folder.getParentDirectory() != rootFolder)
        return cannotDelete;
    if (failsForTesting (FileChange::deleteBankFolder, folder) || ! folder.deleteRecursively (false))
        return cannotDelete;

    runProgramChange (
        [&]
        {
            // Copied now because bank refers to the entry that removeBank takes away, and the
            // template may still be needed for the replacement bank.
            const Program templateProgram = bank.getTemplateProgram();
            if (bankIndex == banks.getDefaultBankIndex())
            {
                // The bank before is preferred, the one after is taken for index 0: deleting bank
                // 2 selects 1, deleting bank 0 of two selects 1. With a single bank there is no
                // neighbour and the selection is set further down.
                const int neighbour = bankIndex > 0 ? bankIndex - 1 : 1;
                if (! selectNeighbourOnDelete)
                    selectBankByName (defaultProgramName, true);
                else if (neighbour < banks.getNumBanks())
                    setCurrentBank (neighbour, true);
            }
            banks.removeBank (bankIndex);
            if (banks.getNumBanks() == 0)
            {
                // The replacement exists only in the list at this point; writeStoredCopy creates
                // its folder when a program in it is saved.
                banks.addOrReplaceBank (ProgramBank (defaultProgramName, templateProgram, application), true);
                setCurrentBank (0, true);
            }
        });
    notifyListenersOfBanksStructureChange (banks.getDefaultBankIndex(), -1, -1, -1, -1);
    return juce::Result::ok();
}

// Renames the folder as a whole, updates the bank and its programs in the list, then rewrites the
// program files so that the bank name stored in them matches. A failed rewrite is reported but
// does not undo the rename.
juce::Result ProgramManager::renameBankNow (int bankIndex, const Norvex::String& newName, int openState)
{
    if (! isBank (bankIndex))
        return juce::Result::fail ("Folder not found");
    ProgramBank& bank = banks.getBank (bankIndex);
    // The comparison ignores case, so a new name differing only in upper and lower case counts as
    // no change and returns before the disk is touched.
    if (newName.equalsIgnoreCase (bank.getName()))
        return juce::Result::ok();
    if (bank.isReadOnly())
        return juce::Result::fail ("Bank is read-only");
    if (newName.isEmpty())
        return juce::Result::fail ("Folder name cannot be empty");
    if (const auto check = checkNewName (newName); check.failed())
        return check;
    if (const auto check = checkName (bank.getName()); check.failed())
        return check;

    // A folder of that name that the list does not hold (another instance's) is not replaced.
    const juce::File folder = getFile (bankIndex, -1);
    const juce::File renamed = rootFolder.getChildFile (toJuce (newName));
    if (banks.indexOfBank (newName) >= 0 || renamed.exists())
        return juce::Result::fail ("A folder named " + quoted (newName)
                                   + " already exists.\nPlease remove it and try again or choose another name.");
    // A bank can be in the list without a folder, such as the default bank made by deleteBankNow.
    // It gets one here so that the rename has something to move.
    if (! folder.isDirectory())
        folder.createDirectory(); // a failure shows as a failed rename

    // One rename: a failure leaves the old folder and no partial copy.
    std::error_code error;
    // This overload of rename reports through the error code instead of throwing, so a real
    // failure and the simulated one end in the same test below.
    if (! failsForTesting (FileChange::renameBankFolder, folder))
        std::filesystem::rename (folder.getFullPathName().toStdString(), renamed.getFullPathName().toStdString(),
                                 error);
    else
        error = std::make_error_code (std::errc::permission_denied);
    if (error)
        return juce::Result::fail ("Error renaming folder");

    // Keeps the first failure while the loop goes on, so one file that cannot be written does not
    // stop the remaining ones from being updated.
    juce::Result written = juce::Result::ok();
    const Norvex::String oldName = bank.getName();
    runProgramChange (
        [&]
        {
            // From here getFile gives paths in the renamed folder, which the rewriting loop below
            // depends on.
            bank.setName (newName);
            for (int i = 0; i < bank.getNumPrograms(); ++i)
            {
                bank.getProgram (i).setBank (newName);
                bank.getProgram (i).setVersion (bank.getVersion());
            }
        });
    for (int i = 0; i < bank.getNumPrograms(); ++i)
    {
        const Program& program = bank.getProgram (i);
        // Unsaved programs have no file to bring up to date, and the default program is left out
        // by its name; if it has a file, that file has moved with the folder unchanged.
        if (program.getName().equals (defaultProgramName) || program.isUnsaved())
            continue;
        // The file gets the saved values: edits of the current program stay unsaved.
        Program copy (program);
        if (isCurrentProgram (bankIndex, i))
        {
            copy.revertChanges (false);
            copy.setModified (false);
        }
        const juce::File file = getFile (bankIndex, i);
        if (writeProgram (copy, file).failed() && written.wasOk())
            written = juce::Result::fail (permissionsText ("Error while saving the " + itemKind, renamed));
    }
    itemRenamed (oldName, {}, bankIndex, -1);
    // The folder was renamed whatever the rewrites gave: the views must show it under its new name.
    notifyListenersOfBanksStructureChange (bankIndex, -1, bankIndex, -1, openState);
    return written;
}

//==============================================================================
juce::File ProgramManager::getFile (int bankIndex, int programIndex) const
{
    // Out-of-range indices give the root folder, while a refused name further down gives an empty
    // path. Callers therefore check the indices first and test for an empty path before they
    // delete. A program index of -1 asks for the bank folder.
    if (! isBank (bankIndex) || (programIndex != -1 && ! isProgram (bankIndex, programIndex)))
        return rootFolder;

    const ProgramBank& bank = banks.getBank (bankIndex);
    if (checkName (bank.getName()).failed())
        return {};
    const juce::File bankFolder = rootFolder.getChildFile (toJuce (bank.getName()));
    if (programIndex == -1)
        return bankFolder;

    const Norvex::String& programName = bank.getProgram (programIndex).getName();
    if (checkName (programName).failed())
        return {};
    // Program "Lead" in bank "Live" with extension "ext" gives Live/Lead.ext below the root.
    return bankFolder.getChildFile (toJuce (programName) + "." + fileExtension);
}

std::optional<std::string> ProgramManager::encodeProgramData (std::string_view jsonText) const
{
    return codec.encode (jsonText);
}

std::optional<std::string> ProgramManager::decodeProgramData (std::string_view fileBytes) const
{
    return codec.decode (fileBytes);
}

// Turns the program into JSON text, encodes it and writes the bytes. An encoding that yields no
// value or an empty path, as getFile returns for a refused name, fails before anything is written.
juce::Result ProgramManager::writeProgram (const Program& program, const juce::File& file) const
{
    Norvex::Variant object;
    program.toVariant (object);
    const Norvex::String text = Norvex::JSON::write (object);
    const auto bytes = encodeProgramData (text.toStringView());
    if (! bytes.has_value() || file.getFullPathName().isEmpty())
        return juce::Result::fail ("Error writing file: " + file.getFullPathName());
    const Norvex::Result written = writeProgramDataToFile (Norvex::File (fromJuce (file.getFullPathName())), *bytes);
    return written.wasOk() ? juce::Result::ok() : juce::Result::fail (toJuce (written.getMessage()));
}

bool ProgramManager::isBank (int bankIndex) const
{
    return bankIndex >= 0 && bankIndex < banks.getNumBanks();
}

// The bank is tested first, so getBank is not called with an index outside the list. In a bank of
// 4 programs, index 3 passes and 4 does not.
bool ProgramManager::isProgram (int bankIndex, int programIndex) const
{
    return isBank (bankIndex) && programIndex >= 0 && programIndex < banks.getBank (bankIndex).getNumPrograms();
}

// bankIndex must be a valid bank: with no current bank, -1 would match -1 and be used to look up a
// bank.
bool ProgramManager::isCurrentProgram (int bankIndex, int programIndex) const
{
    return bankIndex == banks.getDefaultBankIndex()
           && programIndex == banks.getBank (bankIndex).getCurrentProgramIndex();
}

// Null when no bank is current, and also when the bank itself has no current program to give, so
// callers test the result before using it.
Program* ProgramManager::getCurrentProgramOfCurrentBank()
{
    const int bankIndex = banks.getDefaultBankIndex();
    return bankIndex >= 0 ? banks.getBank (bankIndex).getCurrentProgram() : nullptr;
}

int ProgramManager::getVersionNumber() const
{
    return application != nullptr ? application->getVersionNumber() : 0;
}

//==============================================================================
void ProgramManager::addListener (Listener* listener)
{
    // A listener is held once however often it is added, so it gets one call per change and a
    // single removeListener ends that. The list has no lock of its own, and queued notifications
    // read it on the message thread, which is where it should be changed.
    if (listener != nullptr && std::find (listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back (listener);
}

// May be called from inside a callback, as callListeners works on a copy of the list. Removing a
// listener that was not added does nothing.
void ProgramManager::removeListener (Listener* listener)
{
    listeners.erase (std::remove (listeners.begin(), listeners.end(), listener), listeners.end());
}

// Goes through a copy so that callbacks may add or remove listeners. The check before each call
// skips those removed meanwhile: if the first listener removes the second, the second is not
// called. One added during the round waits for the next change.
void ProgramManager::callListeners (const std::function<void (Listener&)>& call)
{
    const std::vector<Listener*> registered (listeners);
    for (Listener* listener : registered)
        if (std::find (listeners.begin(), listeners.end(), listener) != listeners.end())
            call (*listener);
}

void ProgramManager::notifyListenersOfProgramDataChange()
{
    post ([] (ProgramManager& manager) { manager.callListeners ([] (Listener& l) { l.programDataChanged(); }); });
}

// The values are copied into the queued call, because the caller's variables are gone when it
// runs. Listeners therefore hear of the change after the operation, not during it.
void ProgramManager::notifyListenersOfBanksStructureChange (int bankToSelect, int programToSelect, int bankToShow,
                                                            int programToShow, int openState)
{
    post (
        [=] (ProgramManager& manager)
        {
            manager.callListeners (
                [=] (Listener& l)
                { l.banksStructureChanged (bankToSelect, programToSelect, bankToShow, programToShow, openState); });
        });
}

void ProgramManager::notifyListeners (int notification, int a, int b, int c, int d)
{
    // The first pair of numbers is the bank and program to select, the second the pair to show.
    // They are used only by namedStructureNotification; the whole-structure case sends -1
    // throughout, and an unlisted value tells nobody.
    switch (notification)
    {
        case programDataNotification: notifyListenersOfProgramDataChange(); break;
        case wholeStructureNotification: notifyListenersOfBanksStructureChange (-1, -1, -1, -1, -1); break;
        case namedStructureNotification: notifyListenersOfBanksStructureChange (a, b, c, d, -1); break;
        default: break;
    }
}

// Without a message loop, or once it has been told to stop, the call is dropped, since nothing
// would deliver it. Otherwise it is queued even when the caller is already on the message thread.
void ProgramManager::post (std::function<void (ProgramManager&)> call)
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr || messageManager->hasStopMessageBeenSent())
        return;
    juce::MessageManager::callAsync (
        [alive = std::weak_ptr<ProgramManager*> (self), call = std::move (call)]
        {
            if (const auto manager = alive.lock())
                call (**manager);
        });
}

// Runs the operation on the message thread and gives its result to the caller, whichever thread
// that is. A caller on another thread is blocked meanwhile, so it must not hold a lock that the
// operation or the message thread needs.
juce::Result ProgramManager::onMessageThread (const std::function<juce::Result()>& operation)
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    // Queuing and waiting on the message thread itself would block the very loop that has to run
    // the call, so the operation is run directly.
    if (messageManager == nullptr || messageManager->isThisTheMessageThread())
        return operation();

    // The caller waits for the posted call; while it waits it watches the message loop, and when
    // that stops first the call is withdrawn (it never runs after its caller has gone).
    struct Call
    {
        // Guards done, withdrawn and result, and is held by the queued call for as long as the
        // operation runs.
        std::mutex lock;
        std::condition_variable finished;
        bool done = false;
        // Set by a caller that stops waiting. The queued call shares ownership of this struct, so
        // it can still read the flag after that caller has returned.
        bool withdrawn = false;
        juce::Result result = juce::Result::ok();
    };
    const auto call = std::make_shared<Call>();
    // Built before the call is queued and copied into it, so reporting that the manager has gone
    // needs none of the manager's members.
    const juce::Result stopped =
        juce::Result::fail ("The " + itemKind + " could not be stored: the plug-in is closing.");

    // operation is captured by reference and belongs to the waiting caller. It is touched only
    // when the call has not been withdrawn, and the lock keeps the caller from returning while it
    // runs.
    const bool posted = juce::MessageManager::callAsync (
        [call, &operation, alive = std::weak_ptr<ProgramManager*> (self), stopped]
        {
            const std::lock_guard<std::mutex> guard (call->lock);
            if (call->withdrawn)
                return;
            // A manager that was destroyed before the queue reached this call gives the closing
            // message instead of running the operation.
            call->result = alive.lock() != nullptr ? operation() : stopped;
            call->done = true;
            call->finished.notify_all();
        });
    if (! posted)
        return stopped;

    std::unique_lock<std::mutex> guard (call->lock);
    // The wait gives up the lock, so the queued call can take it, and must take it back before
    // going on. A timeout during a running operation therefore waits for its end and then finds
    // done set. The 20 ms limit is how often the closing conditions below are looked at.
    while (! call->finished.wait_for (guard, std::chrono::milliseconds (20), [&] { return call->done; }))
    {
        auto* current = juce::MessageManager::getInstanceWithoutCreating();
        // A caller's thread asked to exit gives up too: its owner may be waiting for it on the message thread.
        if (current == nullptr || current->hasStopMessageBeenSent() || closing.load()
            || juce::Thread::currentThreadShouldExit())
        {
            // Set while the lock is held, so the queued call either has finished before this point
            // or will see the flag and return without running the operation.
            call->withdrawn = true;
            return stopped;
        }
    }
    return call->result;
}
