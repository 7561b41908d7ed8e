#pragma once

#include "framework/program/ProgramBankAggregator.h"
#include "gui/controls/AutoScalingHelper.h"
#include "gui/managers/ProgramManagerTreeView.h"
#include "presets/ProgramManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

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

    void buttonClicked (juce::Button*) override {}
    void actionListenerCallback (const juce::String&) override {}
    void itemClicked (int, int, const juce::MouseEvent&, bool) override {}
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
    // An asynchronous "Error" box with one "OK" button, over the editor when the view is in one.
    void showErrorBox (const juce::String& message);
    // The editor the view is in, or null.
    juce::Component* getEditorComponent() const;

    juce::DrawableButton& getButton (int index) { return *buttons[index]; }
    ProgramManagerTreeView* getTreeView() const noexcept { return treeView.get(); }

protected:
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
