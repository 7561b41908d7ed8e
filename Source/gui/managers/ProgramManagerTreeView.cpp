/*
 * Shows the banks as a tree with a hidden root, one folder per bank except "Default", and a single
 * table item in each folder for its programs. A rebuild deletes and recreates all items, so open
 * folders, scroll position and scroll bar heights are noted first and restored afterwards, the
 * scroll position in a later asynchronous update. `currentBankItem` and `itemToReveal` point into
 * the tree and must be cleared before its items are deleted. Items are found through identifiers
 * made from bank names. Popup clicks on the background leave as an action message for the owner.
 */
#include "gui/managers/ProgramManagerTreeView.h"

#include <algorithm>
#include <vector>

ProgramManagerTreeView::ProgramManagerTreeView (Norvex::ProgramBankAggregator* aggregator,
                                                ProgramManagerTreeViewItem::Listener* listener,
                                                juce::ActionBroadcaster* broadcaster,
                                                ProgramManagerTreeViewTableItemDataInterface* data)
    : juce::TreeView (juce::String()), bankAggregator (aggregator), itemListener (listener),
      ownerBroadcaster (broadcaster), dataInterface (data)
{
    setRootItemVisible (false);
    setIndentSize (0);
    setOpenCloseButtonsVisible (false);
    getViewport()->setScrollBarsShown (true, false, false, false);
    setColour (juce::TreeView::selectedItemBackgroundColourId, juce::Colours::transparentBlack);
    // Presses land on the viewport's content, not on the tree itself.
    getViewport()->addMouseListener (this, true);
}

ProgramManagerTreeView::~ProgramManagerTreeView()
{
    // The pending update goes first because it would use the items deleted below. The root is
    // deleted explicitly, since a JUCE tree view doesn't own the root it was given.
    cancelPendingUpdate();
    getViewport()->removeMouseListener (this);
    deleteRootItem();
}

juce::String ProgramManagerTreeView::getBankName (int bank) const
{
    if (bankAggregator == nullptr || bank < 0 || bank >= bankAggregator->getNumBanks())
        return {};
    return juce::String::fromUTF8 (bankAggregator->getBank (bank).getName().toUTF8());
}

// Natural order compares digits as numbers and ignores case here, so "Pad 2" comes before "pad
// 10".
bool ProgramManagerTreeView::compareBankNames (int a, int b) const
{
    return getBankName (a).compareNatural (getBankName (b), false) < 0;
}

void ProgramManagerTreeView::setItemHeight (int height)
{
    itemHeight = height;
    if (auto* root = getRootItem())
        for (int i = 0; i < root->getNumSubItems(); ++i)
            if (auto* folder = dynamic_cast<ProgramManagerTreeViewItem*> (root->getSubItem (i)))
                folder->setItemHeight (height);
    resized();
}

// A pair of -1 values skips the selection or the reveal. `openState` applies to the selected item:
// -1 leaves it alone, 0 closes it and any other value opens it.
void ProgramManagerTreeView::rebuildItems (int selectBank, int selectProgram, int revealBank, int revealProgram,
                                           int openState)
{
    currentBankItem = nullptr;
    itemToReveal = nullptr;
    std::unique_ptr<juce::XmlElement> openness;
    if (auto* oldRoot = getRootItem())
    {
        // False leaves the scroll position out of the saved state. It is kept separately and
        // applied in `handleAsyncUpdate`, once the tables have been measured.
        openness = getOpennessState (false);
        savedScrollPosition = getViewport()->getViewPositionY();
        tableScrollBarHeights.clear();
        for (int i = 0; i < oldRoot->getNumSubItems(); ++i)
        {
            auto* folder = dynamic_cast<ProgramManagerTreeViewItem*> (oldRoot->getSubItem (i));
            auto* table =
                folder != nullptr ? dynamic_cast<ProgramManagerTreeViewTableItem*> (folder->getSubItem (0)) : nullptr;
            // Heights are stored by folder name because a bank's index may differ after the
            // rebuild.
            if (table != nullptr)
                tableScrollBarHeights[folder->name] = table->scrollBarHeight;
        }
    }
    deleteRootItem();

    auto* root = new ProgramManagerTreeViewItem (-1, "Programs", ProgramManagerTreeViewItem::root, false, false,
                                                 highlightCurrentBank);
    setRootItem (root);

    std::vector<int> banks;
    const int count = bankAggregator != nullptr ? bankAggregator->getNumBanks() : 0;
    for (int i = 0; i < count; ++i)
        if (getBankName (i) != "Default")
            banks.push_back (i);
    std::sort (banks.begin(), banks.end(), [this] (int a, int b) { return compareBankNames (a, b); });

    const int currentBank = bankAggregator != nullptr ? bankAggregator->getDefaultBankIndex() : -1;
    for (const int bank : banks)
    {
        const bool current = bank == currentBank;
        auto* folder =
            new ProgramManagerTreeViewItem (bank, getBankName (bank), ProgramManagerTreeViewItem::folder, current,
                                            bankAggregator->getBank (bank).getNumPrograms() < 2, highlightCurrentBank);
        folder->setItemHeight (itemHeight);
        folder->addListener (itemListener);
        root->addSubItem (folder);
        if (current)
            currentBankItem = folder;
        auto* table = new ProgramManagerTreeViewTableItem (ownerBroadcaster, dataInterface, bank);
        table->addListener (itemListener);
        folder->addSubItem (table);
    }
    // The hidden root is always open so that its folders are the rows.
    root->setOpen (true);

    if (openness != nullptr)
    {
        // True also restores the old selection, so this must come before `selectItem`, whose
        // requested selection then wins.
        restoreOpennessState (*openness, true);
        triggerAsyncUpdate();
    }
    if (selectBank != -1 || selectProgram != -1)
        selectItem (selectBank, selectProgram, juce::sendNotification);
    if (revealBank != -1 || revealProgram != -1)
    {
        itemToReveal = findItem (revealBank, revealProgram);
        if (itemToReveal != nullptr)
            triggerAsyncUpdate();
    }
    // Comes after the restored state and `selectItem`, both of which may open the folder, so that
    // an explicit request to close it holds.
    if (openState != -1)
        if (auto* item = findItem (selectBank, selectProgram))
            item->setOpen (openState != 0);
    measureOpenTables();
}

void ProgramManagerTreeView::measureOpenTables()
{
    auto* root = getRootItem();
    if (root == nullptr)
        return;
    for (int i = 0; i < root->getNumSubItems(); ++i)
    {
        auto* folder = dynamic_cast<ProgramManagerTreeViewItem*> (root->getSubItem (i));
        auto* table =
            folder != nullptr ? dynamic_cast<ProgramManagerTreeViewTableItem*> (folder->getSubItem (0)) : nullptr;
        // Only open folders whose table has no rows yet are measured. A closed folder is passed
        // over until a later call finds it open.
        if (table == nullptr || ! folder->isOpen() || table->numRows > 0)
            continue;
        const auto earlier = tableScrollBarHeights.find (folder->name);
        table->measure (earlier != tableScrollBarHeights.end() ? earlier->second : 0);
    }
    resized();
}

// Falls back to the first folder in sorted order when the item doesn't exist. Selecting a folder
// also opens it.
void ProgramManagerTreeView::selectItem (int bank, int program, juce::NotificationType notification)
{
    auto* item = findItem (bank, program);
    if (item == nullptr)
    {
        if (auto* root = getRootItem(); root != nullptr && root->getNumSubItems() > 0)
            root->getSubItem (0)->setSelected (true, true, notification);
        return;
    }
    item->setSelected (true, true, notification);
    if (item->getNumSubItems() > 0 && ! item->isOpen())
        item->setOpen (true);
}

// The program index only decides between the folder and its table: each program of a bank leads to
// the same table item. For a bank "Pads" the path is the root's name, then the folder prefix with
// "Pads", then, for a program, the table prefix with "Pads".
juce::TreeViewItem* ProgramManagerTreeView::findItem (int bank, int program)
{
    if (bank == -1 || getRootItem() == nullptr)
        return nullptr;
    const auto name = getBankName (bank);
    auto identifier = "/" + RootItemUniqueName + "/" + BankItemUniqueNamePrefix + name;
    if (program != -1)
        identifier << "/" << TableItemUniqueNamePrefix << name;
    return findItemFromIdentifierString (identifier);
}

// Opening and measuring come first because they change the heights on which both scroll steps
// depend. The saved position is restored before the reveal, so the reveal has the last word.
void ProgramManagerTreeView::handleAsyncUpdate()
{
    auto* viewport = getViewport();
    if (auto* parent = itemToReveal != nullptr ? itemToReveal->getParentItem() : nullptr)
        parent->setOpen (true);
    measureOpenTables();
    if (savedScrollPosition != -1)
    {
        viewport->setViewPosition (0, savedScrollPosition);
        savedScrollPosition = -1;
    }
    if (itemToReveal == nullptr)
        return;
    const auto area = itemToReveal->getItemPosition (false);
    const int top = area.getY();
    const int height = area.getHeight();
    const int viewTop = viewport->getViewPositionY();
    const int visible = viewport->getViewHeight();
    // Scrolls only if the item isn't fully visible, and then centres it. With a top of 500, a
    // height of 100 and 300 visible, the view moves to 500 + 50 - 150 = 400.
    if (top < viewTop || top + height > viewTop + visible)
        viewport->setViewPosition (0, top + height / 2 - visible / 2);
    itemToReveal = nullptr;
}

// Moves the highlight without a rebuild. If the current bank has no folder, as with "Default", the
// old highlight is removed and `currentBankItem` stays null.
void ProgramManagerTreeView::updateCurrentBankHighlight()
{
    if (currentBankItem != nullptr)
    {
        currentBankItem->isCurrentBank = false;
        currentBankItem->repaintItem();
    }
    currentBankItem = nullptr;
    if (bankAggregator == nullptr)
        return;
    currentBankItem = dynamic_cast<ProgramManagerTreeViewItem*> (findItem (bankAggregator->getDefaultBankIndex(), -1));
    if (currentBankItem == nullptr)
        return;
    currentBankItem->isCurrentBank = true;
    currentBankItem->repaintItem();
}

void ProgramManagerTreeView::closeAllFolders()
{
    if (auto* root = getRootItem())
        for (int i = 0; i < root->getNumSubItems(); ++i)
            if (auto* folder = root->getSubItem (i); folder->isOpen())
                folder->setOpen (false);
}

// Presses arrive through the viewport listener with coordinates of the component that was hit, so
// they are converted to the tree's before the row lookup.
void ProgramManagerTreeView::mouseDown (const juce::MouseEvent& e)
{
    // Only the background: rows open their own menus through the owner.
    if (e.mods.isPopupMenu() && getItemAt (e.getEventRelativeTo (this).y) == nullptr)
        sendActionMessage (backgroundMenuMessage);
}

bool ProgramManagerTreeView::keyPressed (const juce::KeyPress& key)
{
    if (getRootItem() == nullptr)
        return false;
    const auto mods = key.getModifiers();
    // Only Return without modifiers is handled here, and the base class gets the other keys.
    // Return counts as used even if no folder is selected.
    if (! key.isKeyCode (juce::KeyPress::returnKey) || mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown()
        || mods.isCommandDown())
        return juce::TreeView::keyPressed (key);
    auto* item = getSelectedItem (0);
    if (auto* folder = dynamic_cast<ProgramManagerTreeViewItem*> (item);
        folder != nullptr && folder->type == ProgramManagerTreeViewItem::folder)
        folder->setOpen (! folder->isOpen());
    return true;
}
