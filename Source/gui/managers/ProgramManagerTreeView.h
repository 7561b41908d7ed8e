#pragma once

#include "framework/program/ProgramBankAggregator.h"
#include "gui/managers/ProgramManagerTreeViewItem.h"
#include "gui/managers/ProgramManagerTreeViewTable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>

// The column of folders of a manager view: a hidden root with one folder row per bank (sorted by
// name, "Default" left out), each holding the table of its programs. Rebuilt from the banks on every
// bank-structure change, keeping openness, selection and scroll position; reveals a program after a
// rebuild and marks the current folder. Message thread only.
class ProgramManagerTreeView : public juce::TreeView, public juce::ActionBroadcaster, public juce::AsyncUpdater
{
public:
    // Sent on a popup-menu click on the tree's background.
    static constexpr const char* backgroundMenuMessage = "Launch Background Pop-up";

    ProgramManagerTreeView (Norvex::ProgramBankAggregator* bankAggregator,
                            ProgramManagerTreeViewItem::Listener* itemListener,
                            juce::ActionBroadcaster* ownerBroadcaster,
                            ProgramManagerTreeViewTableItemDataInterface* dataInterface);
    ~ProgramManagerTreeView() override;

    void mouseDown (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void handleAsyncUpdate() override;

    // The arguments of a bank-structure change, passed through; -1 five times rebuilds only.
    void rebuildItems (int selectBank, int selectProgram, int revealBank, int revealProgram, int openState);
    void selectItem (int bank, int program, juce::NotificationType notification);
    // The folder of (bank, -1) or its table item for any other program; null when there is none.
    juce::TreeViewItem* findItem (int bank, int program);
    void updateCurrentBankHighlight();
    void closeAllFolders();
    bool compareBankNames (int a, int b) const;

    // The folder row height, set by the owner when it lays itself out.
    void setItemHeight (int height);
    int getItemHeight() const noexcept { return itemHeight; }

    bool highlightCurrentBank = true;

private:
    juce::String getBankName (int bank) const;
    // Gives the tables of open folders their heights and places the rows: positions read before
    // the tables' components exist would leave those tables out.
    void measureOpenTables();

    Norvex::ProgramBankAggregator* bankAggregator;
    ProgramManagerTreeViewItem::Listener* itemListener;
    ProgramManagerTreeViewItem* currentBankItem = nullptr;
    int savedScrollPosition = -1;
    // The scroll-bar height of the tables before the last rebuild, by folder name.
    std::map<juce::String, int> tableScrollBarHeights;
    juce::TreeViewItem* itemToReveal = nullptr;
    int itemHeight = 20;
    juce::ActionBroadcaster* ownerBroadcaster;
    ProgramManagerTreeViewTableItemDataInterface* dataInterface;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgramManagerTreeView)
};
