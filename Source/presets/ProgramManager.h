#pragma once

#include "framework/core/String.h"
#include "framework/program/ApplicationDescriptor.h"
#include "framework/program/Program.h"
#include "framework/program/ProgramBankAggregator.h"
#include "presets/core/ProgramFileCodec.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Banks of programs on disk: one folder per bank under the root folder, named as the bank, and
// one file per program in it, named as the program with the manager's extension. The manager
// works on a bank list held in memory and keeps it and the disk in step when it creates a bank and
// when it stores, overwrites, renames and moves a program; each of these returns a failure text
// meant for the user. Reading the folders back is the owner's (the bank folder reader, with
// getFileCodec() as its decoder). It also deletes programs and banks and renames banks for the views.
//
// Threads: the operations run on the message thread. A caller on another thread (trace saving)
// waits while its call runs there, and gives up (the call is withdrawn unless it has started) when
// its juce::Thread is asked to exit. Listeners are always called on the message thread, from
// posted calls that are dropped once the manager is gone or the message loop is shutting down.
// The manager takes no lock: its callers keep two operations on one bank list apart.
class ProgramManager
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        // Banks or programs were added, removed, renamed or moved. -1 means none: the views select
        // the first pair unless both are -1, bring the second into view unless both are -1, and
        // close (0) or open (other values) the selection unless openState is -1.
        virtual void banksStructureChanged (int bankToSelect, int programToSelect, int bankToShow, int programToShow,
                                            int openState) = 0;
        // The contents of programs changed, the structure did not.
        virtual void programDataChanged() = 0;
    };

    // The last argument of the operations: what is posted after a success.
    enum Notification
    {
        noNotification = 0,
        programDataNotification = 1,    // programDataChanged
        wholeStructureNotification = 2, // banksStructureChanged with five -1
        namedStructureNotification = 3  // banksStructureChanged naming what the operation touched
    };

    // The one program copied by "Copy Settings" (empty at first).
    using SettingsClipboard = std::unique_ptr<Norvex::Program>;

    // The bank list and the descriptor are not owned and must outlive the manager. The descriptor
    // gives stored programs their version. `encryptionKey` is used when `encryptFiles` is set.
    ProgramManager (Norvex::ProgramBankAggregator& banks, const juce::File& rootFolder,
                    const juce::String& fileExtension, bool encryptFiles, std::string encryptionKey,
                    const juce::String& itemKind, const Norvex::ApplicationDescriptor* application);
    virtual ~ProgramManager();
    ProgramManager (const ProgramManager&) = delete;
    ProgramManager& operator= (const ProgramManager&) = delete;

    // Hooks, empty here: a program about to be stored under a new name; after every successful
    // saveProgramAs; the copy about to be written by saveProgramAs and saveProgram.
    virtual void prepareNewProgram (Norvex::Program& program);
    virtual void programSavedAs();
    // After a saveProgramAs that made the stored program current (it holds what plays).
    virtual void programSavedAsCurrent();
    // After a successful saveProgram of that program in place.
    virtual void programSaved (int bankIndex, int programIndex);
    // After a program or a bank took a new name (its edits stay): the bank's and the program's names
    // before the change, and where the program or bank (program index -1) now is.
    virtual void itemRenamed (const Norvex::String& oldBankName, const Norvex::String& oldProgramName, int bankIndex,
                              int programIndex);
    virtual void prepareProgramForSaving (Norvex::Program& program);
    // A move of the current program makes it current again in its new bank: `reselect` does that
    // (and may apply it, as it plays). The bank's name before the move and the program's name are
    // given; the default just reselects.
    virtual void reselectMovedProgram (const Norvex::String& oldBankName, const Norvex::String& programName,
                                       const std::function<void()>& reselect);
    // The current program's file has just been deleted: whether the program stays current, without a
    // file, because dropping it would drop what the user has not agreed to lose. The default lets it go.
    virtual bool keepsDeletedCurrentProgram();

    // Selection by name (ignoring case; nothing for a null or unknown name) and by index.
    virtual void selectBankByName (const Norvex::String& name, bool flag);
    virtual void setCurrentBank (int index, bool flag);
    virtual void selectProgramByName (const Norvex::String& name, bool flag);
    virtual void setCurrentProgram (int index, bool force);

    // One clipboard shared by every manager that has none of its own.
    virtual SettingsClipboard& getSettingsClipboard();

    // The object an owner answers as its programs' default data; null here (no default data).
    virtual const Norvex::Variant& getDefaultObject();

    // Runs a change of the banks, their programs or the current selection. Here it just runs it;
    // an owner whose audio thread reads the current program runs it inside its own guard.
    virtual void runProgramChange (const std::function<void()>& change);

    // A new bank folder and a bank holding one program "Default" made from the current program
    // (no file is written for it), appended to the list.
    juce::Result createBank (const Norvex::String& name, int notification);
    // Stores the settings of `program` as a new program `name` of the bank. With makeCurrent the
    // stored program becomes current (an unsaved current program is dropped) once it is written.
    juce::Result saveProgramAs (const Norvex::Program& program, const Norvex::String& name, int bankIndex,
                                bool makeCurrent, int notification);
    // Overwrites the file of a program with the program held in the bank.
    juce::Result saveProgram (int bankIndex, int programIndex, int notification);
    // Stores a program's favourite flag as saveProgram stores the program (same checks, texts and
    // notification), but writes its saved values: unsaved edits stay held and unsaved, so a heart
    // never saves changes the user did not save. An unsaved program only takes the flag.
    juce::Result saveFavourite (int bankIndex, int programIndex, bool favourite, int notification);
    // Writes the program's saved values under the new name and deletes the old file; the
    // program keeps its place and its unsaved edits.
    juce::Result renameProgram (int bankIndex, int programIndex, const Norvex::String& newName, int notification);
    // Writes the program's saved values into the destination folder, moves the held program there
    // (a current program stays current with its edits) and deletes the old file.
    juce::Result moveProgram (int sourceBankIndex, int programIndex, int destinationBankIndex, int notification);

    // Deletes a program's file and the program. A deleted current program hands over to its
    // neighbour (or to the program "Default" when getSelectNeighbourOnDelete() is clear); an
    // emptied bank gets a fresh "Default", made as createBank makes one, which becomes current.
    juce::Result deleteProgram (int bankIndex, int programIndex);
    // Deletes a bank's folder (one directly below the root; links inside are not followed) and the
    // bank. A deleted current bank hands over as a program does; an emptied list gets a fresh bank
    // "Default", as the folder reader adds one, which becomes current.
    juce::Result deleteBank (int bankIndex);
    // Renames a bank's folder in one step, then the bank, and rewrites its programs' files (the
    // current program with its saved values; its edits stay). The same name in other letter case
    // changes nothing. `openState` is passed on in the notification.
    juce::Result renameBank (int bankIndex, const Norvex::String& newName, int openState);

    // Hook for tests: when set, deleting a program file, deleting a bank folder and renaming a bank
    // folder ask it first, and fail without touching the disk when it answers true.
    enum class FileChange
    {
        deleteProgramFile,
        deleteBankFolder,
        renameBankFolder
    };
    using FileChangeFailure = bool (*) (FileChange change, const juce::File& item);
    static void setFileChangeFailureForTesting (FileChangeFailure function);

    // The root folder (a -1 or unknown index), a bank's folder (program index -1) or a program's
    // file. A name that would leave its folder gives the empty File.
    juce::File getFile (int bankIndex, int programIndex) const;

    // When the current bank has another name (exact comparison), reverts its current program with
    // re-application and selects the named bank.
    void setCurrentBankByName (const Norvex::String& name);

    // The file bytes of a program's JSON text (no value when it cannot be enciphered), and the
    // JSON text of file bytes (no value when they cannot be deciphered).
    std::optional<std::string> encodeProgramData (std::string_view jsonText) const;
    std::optional<std::string> decodeProgramData (std::string_view fileBytes) const;
    // The file codec, as the decoder of the bank folder reader.
    const ProgramFileCodec& getFileCodec() const noexcept { return codec; }

    // From now on a caller on another thread stops waiting for its operation, which is withdrawn
    // unless it has started; for an owner that must stop such a caller before it goes.
    void withdrawWaitingCalls() noexcept { closing.store (true); }

    void addListener (Listener* listener);
    void removeListener (Listener* listener);
    // Post the listener calls to the message thread.
    void notifyListenersOfProgramDataChange();
    void notifyListenersOfBanksStructureChange (int bankToSelect, int programToSelect, int bankToShow,
                                                int programToShow, int openState);
    // 1: program data; 2: structure with five -1; 3: structure (a, b, c, d, -1); others: nothing.
    void notifyListeners (int notification, int a, int b, int c, int d);

    Norvex::ProgramBankAggregator& getBanks() noexcept { return banks; }
    // The current bank's current program; null when there is none. Message thread.
    Norvex::Program* getCurrentProgramOfCurrentBank();
    const juce::File& getRootFolder() const noexcept { return rootFolder; }
    const juce::String& getFileExtension() const noexcept { return fileExtension; }
    const juce::String& getItemKind() const noexcept { return itemKind; }
    // Read by the views after they delete the current item: set, they select its neighbour;
    // clear, the item named "Default".
    bool getSelectNeighbourOnDelete() const noexcept { return selectNeighbourOnDelete; }
    void setSelectNeighbourOnDelete (bool shouldSelect) noexcept { selectNeighbourOnDelete = shouldSelect; }

private:
    juce::Result onMessageThread (const std::function<juce::Result()>& operation);
    void post (std::function<void (ProgramManager&)> call);
    // Calls every listener registered now that is still registered when its turn comes.
    void callListeners (const std::function<void (Listener&)>& call);

    juce::Result createBankNow (const Norvex::String& name, int notification);
    juce::Result saveProgramAsNow (const Norvex::Program& program, const Norvex::String& name, int bankIndex,
                                   bool makeCurrent, int notification);
    juce::Result saveProgramNow (int bankIndex, int programIndex, int notification);
    juce::Result saveFavouriteNow (int bankIndex, int programIndex, bool favourite, int notification);
    // Writes a stamped copy of a program to its file: "Error while saving ..." on failure.
    juce::Result writeStoredCopy (int bankIndex, int programIndex, Norvex::Program& copy);
    juce::Result renameProgramNow (int bankIndex, int programIndex, const Norvex::String& newName, int notification);
    juce::Result moveProgramNow (int sourceBankIndex, int programIndex, int destinationBankIndex, int notification);
    juce::Result deleteProgramNow (int bankIndex, int programIndex);
    juce::Result deleteBankNow (int bankIndex);
    juce::Result renameBankNow (int bankIndex, const Norvex::String& newName, int openState);

    // The program a new bank starts with: "Default" with the current program's settings, or the
    // template's of `bank` when there is no current program.
    Norvex::Program makeSeedProgram (const Norvex::ProgramBank& bank);

    bool isBank (int bankIndex) const;
    bool isProgram (int bankIndex, int programIndex) const;
    bool isCurrentProgram (int bankIndex, int programIndex) const;
    int getVersionNumber() const;
    juce::Result writeProgram (const Norvex::Program& program, const juce::File& file) const;

    Norvex::ProgramBankAggregator& banks;
    juce::File rootFolder;
    juce::String fileExtension;
    ProgramFileCodec codec;
    juce::String itemKind;
    const Norvex::ApplicationDescriptor* application;
    bool selectNeighbourOnDelete = true;
    // Added, removed and called on the message thread only.
    std::vector<Listener*> listeners;
    // Posted calls hold a weak reference to this token: once the manager is gone they do nothing.
    std::shared_ptr<ProgramManager*> self;
    std::atomic<bool> closing { false };
};
