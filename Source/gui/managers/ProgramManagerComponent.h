#pragma once

#include "framework/program/ProgramBankAggregator.h"
#include "gui/controls/AutoScalingHelper.h"
#include "gui/host/LibraryProcessorInterface.h"
#include "gui/managers/ItemNames.h"
#include "gui/managers/ProgramManagerTreeView.h"
#include "presets/ProgramManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <utility>

// The base of the manager views: four icon buttons over the program tree of one program manager,
// whose folders open onto tables of their programs. It keeps the tree in step with the manager's
// notifications and turns the tree's events into actions; what depends on the kind of item (loading,
// the browser to open, the table's columns) is left to the subclasses. Message thread only.
class ProgramManagerComponent : public AutoScalingMixin<juce::Component>,
                                public ProgramManagerTreeViewItem::Listener,
                                public juce::ActionListener,
                                public ProgramManager::Listener,
                                public juce::Button::Listener,
                                public juce::ActionBroadcaster,
                                public ProgramManagerTreeViewTableItemDataInterface
{
public:
    enum ButtonIndex
    {
        addFolderButton = 0,
        addProgramButton = 1,
        saveProgramButton = 2,
        currentProgramOptionsButton = 3
    };

    // What the views show and ask the user, each one replaceable function (tests record the texts
    // and script the answers). `editor` is the editor the view is in, or null.
    struct UserPrompts
    {
        // An asynchronous "Error" box with one "OK" button; returns at once.
        std::function<void (const juce::String& message, juce::Component* editor)> showError;
        // A modal OK/Cancel question; true for OK.
        std::function<bool (const juce::String& title, const juce::String& message, juce::Component* editor)>
            askOkCancel;
        // Opens the system file browser on a file or folder.
        std::function<void (const juce::File& item)> reveal;

        // The JUCE boxes and the system file browser.
        static UserPrompts standard();
    };
    // The prompts in use by every view (the standard ones at first). Message thread only.
    static UserPrompts& getUserPrompts();
    // Before something replaces the current My Preset: true when it is saved, or when the user agrees
    // to discard it (asked over `editor`). Runs a modal question; message thread.
    static bool confirmDroppingUnsavedPreset (Norvex::ProgramBankAggregator& userPresets, juce::Component* editor);
    // Before another preset replaces what plays: true when nothing would be lost, or when the user
    // agrees to drop an unsaved My Preset or a preset's unsaved edits (asked over `editor`). Runs a
    // modal question; message thread. Only what the user starts in the window asks: MIDI and host
    // program changes never wait for an answer.
    static bool confirmLeavingCurrentPreset (LibraryProcessorInterface& processor, juce::Component* editor);

    // How addProgram's program was made; CreateNew names it with newProgramKindName.
    struct AddProgramEventType
    {
        enum Value
        {
            SaveAsNew = 0,
            CreateNew = 1,
            Duplicate = 2
        };
    };

    // The item menu's own ids; the subclasses' ids lie below them.
    enum MenuItemId
    {
        newFolderItemId = 16384,
        saveToFolderItemId = 16385,
        renameItemId = 16386,
        deleteItemId = 16387,
        duplicateItemId = 16388,
        showInFolderItemId = 16389,
        saveItemId = 16390,
        revertItemId = 16391,
        copySettingsItemId = 16392,
        pasteSettingsItemId = 16393,
        closeAllFoldersItemId = 16394,
        openFullBrowserItemId = 16395
    };
    // The entries of the two folder sub-menus, by position in their folder lists; handleMenuResult
    // is told 0 for them.
    static constexpr int firstMoveEntryId = 0x6000;
    static constexpr int firstSaveToFolderEntryId = 0x7000;
    static constexpr int maxFolderEntries = 0x1000;
    // The disabled lines that describe the current program.
    static constexpr int infoLineItemId = 0x5f00;

    // A menu or dialog target by its folder and program names, found again (exactly) when the
    // menu or a question closes: indices can shift meanwhile (a MIDI preset change drops an unsaved
    // preset). No item has neither name, a folder only its name.
    struct ItemTarget
    {
        juce::String bankName, programName;
        bool hasBank = false, hasProgram = false;
    };

    // A built item menu with its target and the folders its sub-menu entries name.
    struct ItemMenu
    {
        juce::PopupMenu menu;
        ItemTarget target;
        juce::StringArray moveTargets, saveTargets;
    };

    ProgramManagerComponent();
    ~ProgramManagerComponent() override;

    void mouseDown (const juce::MouseEvent&) override;
    void visibilityChanged() override;
    void paint (juce::Graphics&) override {}
    void resized() override;

    virtual void loadProgram (int bank, int program) = 0;
    virtual void openFullBrowser() = 0;
    virtual void onSelectedItemChanged (int, int) {}
    virtual void onBanksStructureChanged() {}
    virtual void onProgramDataChanged() {}
    // An empty program named "Default" that is none of modified, read-only, unsaved or favourite.
    virtual Norvex::Program createNewProgram();
    virtual bool mustSaveAsNew (int, int) { return false; }
    virtual void addBackgroundMenuItems (juce::PopupMenu&) {}
    virtual void addFolderMenuItems (juce::PopupMenu&, int) {}
    virtual void addCurrentProgramMenuItems (juce::PopupMenu&, bool) {}
    virtual void addProgramMenuItems (juce::PopupMenu&, bool, int, int) {}
    virtual void handleMenuResult (int, int, int) {}
    virtual void currentProgramChanged() {}

    juce::String getCurrentBankName() override;
    juce::String getCurrentProgramName() override;
    juce::String getBankName (int bankIndex) override;
    int getProgramIndex (int bankIndex, const juce::String& name) override;
    int getSelectedBankIndex() override { return lastSelectedBankIndex; }
    int getSelectedProgramIndex() override { return lastSelectedProgramIndex; }

    void buttonClicked (juce::Button*) override;
    void actionListenerCallback (const juce::String&) override;
    void itemClicked (int bank, int program, const juce::MouseEvent& event, bool onOptionsDots) override;
    void itemDoubleClicked (int bank, int program, const juce::MouseEvent* event) override;
    void itemSelectionChanged (int bank, int program, bool isNowSelected) override;
    void banksStructureChanged (int bankToSelect, int programToSelect, int bankToShow, int programToShow,
                                int openState) override;
    void programDataChanged() override;

    // Makes the view live on the manager's banks: the tree, the tooltips naming the kind of item,
    // the current folder selected, opened and shown.
    void initialise (ProgramManager& manager, Norvex::ProgramBankAggregator& banks, const juce::String& rootFolder,
                     const juce::String& fileExtension, const juce::String& kindName);
    // Enables the save, save-as-new and info buttons from the current program.
    void updateButtonStates();
    // The root folder (bank -1), a bank's folder (program -1) or a program's file; the empty File
    // for a name that would leave its folder.
    juce::File getItemFile (int bank, int program) const;
    // Every bank but the one left out (or -1) and the seed folders, in the tree's order.
    juce::Array<int> getSortedBankIndices (int bankToLeaveOut) const;
    // The item menu for no item (-1, -1), a folder (program -1) or a program, shown at the mouse;
    // returns at once. The completion finds the target again by its names.
    void showPopupMenuForItem (int bank, int program, bool withCurrentInfo, bool inManagerView);
    ItemMenu createItemMenu (int bank, int program, bool withCurrentInfo, bool inManagerView);
    // What the menu's completion does with result (0 when dismissed), then handleMenuResult.
    void handleItemMenuResult (int result, const ItemMenu& menu);
    // Saves a program in place, or as a new program when it cannot be overwritten.
    void saveProgram (int bank, int program);

    // The name dialogs (asynchronous; one at a time in activeDialog) and the deletions (which ask
    // in modal loops). Failures end in the error box. Once addBank's folder exists, onCreated gets
    // its index, on a later message (so it may open another dialog) and only while the view exists.
    void addBank (std::function<void (int bank)> onCreated = {});
    void addProgram (const Norvex::Program& program, int bank, const juce::String& proposedName,
                     AddProgramEventType::Value eventType, bool fromCurrentProgram);
    void renameProgram (int bank, int program);
    void renameBank (int bank);
    void deleteProgram (const ItemTarget& target);
    void deleteBank (const ItemTarget& target);

    ItemTarget makeTarget (int bank, int program) const;
    // (bank, program) of the target now, (-1, -1) when it is gone (or is no item).
    std::pair<int, int> findTarget (const ItemTarget& target) const;
    // The first bank whose name is exactly this one; -1 when none.
    int findBankExactly (const juce::String& name) const;

    // An asynchronous "Error" box with one "OK" button, over the editor when the view is in one.
    void showErrorBox (const juce::String& message);
    // The editor the view is in, or null.
    juce::Component* getEditorComponent() const;

    juce::DrawableButton& getButton (int index) { return *buttons[index]; }
    ProgramManagerTreeView* getTreeView() const noexcept { return treeView.get(); }

protected:
    static juce::String toJuce (const Norvex::String& text) { return juce::String::fromUTF8 (text.toUTF8()); }
    static Norvex::String fromJuce (const juce::String& text) { return Norvex::String (text.toRawUTF8()); }
    // A modal OK/Cancel question over the editor; true for OK.
    bool askOkCancel (const juce::String& title, const juce::String& message);
    // The program a new-program action stores: createNewProgram, or a copy of `source`.
    Norvex::Program makeProgramToAdd (const Norvex::Program& source);
    AddProgramEventType::Value getAddEventType() const;
    juce::String getAddKindName (AddProgramEventType::Value eventType) const;
    // Opens a name dialog whose OK runs action with the cleaned name and the folder list's
    // selected index (-1 without a list); a failed result is shown in the error box.
    void openNameDialog (const juce::String& title, const juce::String& message, const juce::String& editorName,
                         const juce::String& initialText, const juce::StringArray* folderNames, int selectedFolder,
                         std::function<juce::Result (const juce::String& name, int folderIndex)> action);
    void runRevert();
    void runCopySettings();
    void runPasteSettings();
    bool isAnyFolderOpen() const;

    // The program at the current index of the current bank, or null when the current bank index
    // is below 0 or outside the banks, or the program index is outside its bank.
    Norvex::Program* getCurrentProgram() const;

    ProgramManager* programManager = nullptr;
    Norvex::ProgramBankAggregator* bankAggregator = nullptr;
    juce::String rootFolderPath;
    juce::String programFileExtension;
    std::unique_ptr<ProgramManagerTreeView> treeView;
    int selectedBankIndex = -1, selectedProgramIndex = -1;
    int lastSelectedBankIndex = -1, lastSelectedProgramIndex = -1;
    bool revertEnabled = true;
    bool copyPasteEnabled = true;
    bool saveAsNewFromDefaultEnabled = true;
    bool saveAlwaysEnabled = false;
    bool useCreateNewProgram = false;
    juce::OwnedArray<juce::DrawableButton> buttons;
    juce::String itemKindName;
    juce::String newProgramKindName;
    std::unique_ptr<juce::AlertWindow> activeDialog;
    bool initialised = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgramManagerComponent)
};
