// The item menu of the manager views and the actions it and the view's buttons start.
#include "gui/managers/ProgramManagerComponent.h"

namespace
{
#if JUCE_MAC
const char* const showInFolderText = "Show in Finder";
#else
const char* const showInFolderText = "Show in Explorer";
#endif

// Items with this name are locked in the menus, and `saveProgram` never writes in place when the
// program or its folder carries it. The comparisons are exact, so "default" is an ordinary name.
const char* const defaultName = "Default";
} // namespace

// The test of `eventComponent` drops presses that come from other components through a listener.
// The pair -1, -1 stands for neither a folder nor a program and leads to the background menu.
void ProgramManagerComponent::mouseDown (const juce::MouseEvent& e)
{
    if (e.eventComponent == this && e.mods.isPopupMenu())
        showPopupMenuForItem (-1, -1, false, true);
}

// The action follows from the button's position in `buttons`, so the order of that array must
// match the constants in the switch. A button that is not in the array gives -1 and ends in the
// default case.
void ProgramManagerComponent::buttonClicked (juce::Button* button)
{
    const int index = buttons.indexOf (dynamic_cast<juce::DrawableButton*> (button));
    if (! initialised)
        return;
    const int currentBank = bankAggregator != nullptr ? bankAggregator->getDefaultBankIndex() : -1;
    const int currentProgram =
        getCurrentProgram() != nullptr ? bankAggregator->getBank (currentBank).getCurrentProgramIndex() : -1;
    switch (index)
    {
        case addFolderButton: addBank(); break;
        case addProgramButton:
        {
            auto* current = getCurrentProgram();
            if (current == nullptr && ! useCreateNewProgram)
            {
                showErrorBox (itemKindName + " not found");
                break;
            }
            // The check above guarantees a current program whenever the second branch dereferences
            // it. The result is a separate object, so the dialog works on a copy.
            const auto program = useCreateNewProgram ? createNewProgram() : Norvex::Program (*current);
            // This folder is only the preselection in the name dialog. The user can still pick
            // another one there before the program is stored.
            const int bank = selectedBankIndex != -1 ? selectedBankIndex : bankAggregator->getPreferredBankIndex();
            addProgram (program, bank, "New " + getAddKindName (getAddEventType()), getAddEventType(), true);
            break;
        }
        case saveProgramButton: saveProgram (currentBank, currentProgram); break;
        case currentProgramOptionsButton:
            if (currentProgram != -1)
                showPopupMenuForItem (currentBank, currentProgram, true, true);
            break;
        default: break;
    }
}

void ProgramManagerComponent::actionListenerCallback (const juce::String& message)
{
    if (message == ProgramManagerTreeView::backgroundMenuMessage)
        showPopupMenuForItem (-1, -1, false, true);
}

void ProgramManagerComponent::itemClicked (int bank, int program, const juce::MouseEvent& e, bool onOptionsDots)
{
    if (e.mods.isPopupMenu() || onOptionsDots)
        showPopupMenuForItem (bank, program, false, true);
}

//==============================================================================
ProgramManagerComponent::ItemTarget ProgramManagerComponent::makeTarget (int bank, int program) const
{
    // The target keeps names rather than indices because menus and dialogs finish later, when
    // folders may have been added, removed or reordered. `findTarget` turns the names back into
    // indices. A bad bank index leaves both flags false, while a bad program index in a valid bank
    // still gives a folder target.
    ItemTarget target;
    if (bankAggregator == nullptr || bank < 0 || bank >= bankAggregator->getNumBanks())
        return target;
    const auto& programs = bankAggregator->getBank (bank);
    target.hasBank = true;
    target.bankName = toJuce (programs.getName());
    if (program >= 0 && program < programs.getNumPrograms())
    {
        target.hasProgram = true;
        target.programName = toJuce (programs.getProgram (program).getName());
    }
    return target;
}

// Returns the first bank whose name matches exactly, case included, or -1 if there is none or no
// aggregator.
int ProgramManagerComponent::findBankExactly (const juce::String& name) const
{
    const int count = bankAggregator != nullptr ? bankAggregator->getNumBanks() : 0;
    for (int i = 0; i < count; ++i)
        if (toJuce (bankAggregator->getBank (i).getName()) == name)
            return i;
    return -1;
}

// Gives { bank, program } for a program, { bank, -1 } for a folder and { -1, -1 } for anything
// that can't be found. A program that has vanished must not yield { bank, -1 }: if "Lead" is gone
// from folder "Pads", a Delete meant for "Lead" would otherwise reach the whole folder.
std::pair<int, int> ProgramManagerComponent::findTarget (const ItemTarget& target) const
{
    if (! target.hasBank)
        return { -1, -1 };
    const int bank = findBankExactly (target.bankName);
    if (bank < 0)
        return { -1, -1 };
    if (! target.hasProgram)
        return { bank, -1 };
    const auto& programs = bankAggregator->getBank (bank);
    for (int i = 0; i < programs.getNumPrograms(); ++i)
        if (toJuce (programs.getProgram (i).getName()) == target.programName)
            return { bank, i };
    return { -1, -1 };
}

bool ProgramManagerComponent::isAnyFolderOpen() const
{
    auto* root = treeView != nullptr ? treeView->getRootItem() : nullptr;
    if (root == nullptr)
        return false;
    for (int i = 0; i < root->getNumSubItems(); ++i)
        if (root->getSubItem (i)->isOpen())
            return true;
    return false;
}

ProgramManagerComponent::AddProgramEventType::Value ProgramManagerComponent::getAddEventType() const
{
    return useCreateNewProgram ? AddProgramEventType::CreateNew : AddProgramEventType::SaveAsNew;
}

juce::String ProgramManagerComponent::getAddKindName (AddProgramEventType::Value eventType) const
{
    // A view that makes no new programs of its own names none: its items' kind stands for them.
    return eventType == AddProgramEventType::CreateNew && newProgramKindName.isNotEmpty() ? newProgramKindName
                                                                                          : itemKindName;
}

// The source is ignored when the view creates its own new programs, so callers may pass whatever
// program they have at hand.
Norvex::Program ProgramManagerComponent::makeProgramToAdd (const Norvex::Program& source)
{
    return useCreateNewProgram ? createNewProgram() : source;
}

//==============================================================================
ProgramManagerComponent::ItemMenu ProgramManagerComponent::createItemMenu (int bank, int program, bool withCurrentInfo,
                                                                           bool inManagerView)
{
    // The indices choose one of three menus: the background when the bank is -1, a folder when
    // only the program is -1, and a program otherwise. The target and the folder name lists travel
    // with the menu, so that `handleItemMenuResult` can interpret the choice later without these
    // indices.
    ItemMenu built;
    built.target = makeTarget (bank, program);
    auto& menu = built.menu;
    const bool isFolder = bank != -1 && program == -1;
    const bool isProgram = bank != -1 && program != -1;
    // Indices that name no folder or program (a caller's stale row) give an empty menu.
    if ((isFolder && ! built.target.hasBank) || (isProgram && ! built.target.hasProgram))
        return built;
    const int selectedCount = treeView != nullptr ? treeView->getNumSelectedItems() : 0;
    auto* current = getCurrentProgram();
    const bool isCurrentDefault = current != nullptr && toJuce (current->getName()) == defaultName;
    const auto fileExists = [this] (int b, int p) { return getItemFile (b, p).exists(); };
    const auto addEndItems = [&]
    {
        menu.addItem (openFullBrowserItemId, "Open Full Browser", true);
        menu.addItem (closeAllFoldersItemId, "Close All Folders", isAnyFolderOpen());
    };

    if (withCurrentInfo && current != nullptr && ! isCurrentDefault && ! current->isUnsaved())
    {
        // The info lines can share one id because they are disabled and so can't be chosen.
        menu.addItem (infoLineItemId, "Current " + itemKindName + " Info", false);
        menu.addItem (infoLineItemId, "Folder: " + getCurrentBankName(), false);
        menu.addItem (infoLineItemId, itemKindName + ": " + toJuce (current->getName()), false);
        menu.addSeparator();
    }

    if (! isFolder && ! isProgram)
    {
        menu.addItem (newFolderItemId, "New Folder", true);
        menu.addItem (showInFolderItemId, showInFolderText, fileExists (-1, -1));
        menu.addSeparator();
        addBackgroundMenuItems (menu);
        menu.addSeparator();
        addEndItems();
    }
    else if (isFolder)
    {
        // The "Default" program can be saved to a folder only in views that set
        // `saveAsNewFromDefaultEnabled`. Without a current program the entry stays enabled, and
        // the handler decides whether there is anything to add.
        menu.addItem (saveToFolderItemId, "Save To Folder", ! isCurrentDefault || saveAsNewFromDefaultEnabled);
        menu.addSeparator();
        menu.addItem (renameItemId, "Rename", true);
        menu.addItem (deleteItemId, "Delete", true);
        menu.addItem (showInFolderItemId, showInFolderText, fileExists (bank, -1));
        menu.addSeparator();
        addFolderMenuItems (menu, bank);
        menu.addSeparator();
        addEndItems();
    }
    else
    {
        auto& target = bankAggregator->getBank (bank).getProgram (program);
        // An unsaved program is locked as well, so Rename, Move, Duplicate and Delete stay
        // disabled until it has been saved.
        const bool locked = toJuce (target.getName()) == defaultName || target.isUnsaved();
        const auto addFolderEntries =
            [this] (juce::PopupMenu& subMenu, juce::StringArray& names, int leftOut, int firstId)
        {
            // An entry's id is `firstId` plus its position in `names`, which is the inverse of the
            // lookup in `handleItemMenuResult`: the third folder gets `firstId` + 2 and is found
            // again as `names[2]`. The item must therefore be added before its name, while the
            // size is still the new position. The cap bounds the range of ids in use.
            for (const int index : getSortedBankIndices (leftOut))
                if (names.size() < maxFolderEntries)
                {
                    subMenu.addItem (firstId + names.size(), getBankName (index));
                    names.add (getBankName (index));
                }
        };
        // These entries act on one item, so they are left out when several rows are selected.
        if (selectedCount <= 1)
        {
            menu.addItem (renameItemId, "Rename", ! locked);
            juce::PopupMenu moveMenu;
            // The program's own bank is passed as the one to leave out, while the save menu below
            // passes -1 because saving into the same folder is a valid choice.
            addFolderEntries (moveMenu, built.moveTargets, bank, firstMoveEntryId);
            menu.addSubMenu ("Move " + itemKindName + " To...", moveMenu, ! locked);
            menu.addItem (duplicateItemId, "Duplicate", ! locked);
            menu.addItem (deleteItemId, "Delete", ! locked);
            menu.addItem (showInFolderItemId, showInFolderText, fileExists (bank, program));
        }
        // Comparing addresses finds the current program itself. A program of the same name in
        // another folder doesn't get the Save, Revert and settings entries.
        if (&target == current)
        {
            if (selectedCount <= 1)
            {
                menu.addSeparator();
                // Save needs a writable program not named "Default" and something to store. An
                // unmodified program that is already saved leaves the entry disabled unless
                // `saveAlwaysEnabled` is set.
                menu.addItem (saveItemId, "Save",
                              ! current->isReadOnly() && ! isCurrentDefault
                                  && (current->isModified() || current->isUnsaved() || saveAlwaysEnabled));
                juce::PopupMenu saveMenu;
                addFolderEntries (saveMenu, built.saveTargets, -1, firstSaveToFolderEntryId);
                menu.addSubMenu ("Save To Folder...", saveMenu, true);
                menu.addSeparator();
                if (revertEnabled)
                    menu.addItem (revertItemId, "Revert", current->isModified());
                if (copyPasteEnabled)
                {
                    menu.addItem (copySettingsItemId, "Copy Settings", true);
                    menu.addItem (pasteSettingsItemId, "Paste Settings",
                                  programManager != nullptr && programManager->getSettingsClipboard() != nullptr);
                }
            }
            menu.addSeparator();
            addCurrentProgramMenuItems (menu, inManagerView);
        }
        menu.addSeparator();
        addProgramMenuItems (menu, inManagerView, bank, program);
        if (inManagerView && selectedCount <= 1)
        {
            menu.addSeparator();
            addEndItems();
        }
    }
    return built;
}

void ProgramManagerComponent::showPopupMenuForItem (int bank, int program, bool withCurrentInfo, bool inManagerView)
{
    // The menu is shown asynchronously, so this method returns before a choice is made. The
    // callback shares ownership of the built menu, which keeps the target and name lists alive,
    // and the safe pointer becomes null if the view is deleted first.
    auto built = std::make_shared<ItemMenu> (createItemMenu (bank, program, withCurrentInfo, inManagerView));
    built->menu.showMenuAsync (juce::PopupMenu::Options().withStandardItemHeight ((int) (22.0 * scale)),
                               [view = juce::Component::SafePointer<ProgramManagerComponent> (this), built] (int result)
                               {
                                   if (view != nullptr)
                                       view->handleItemMenuResult (result, *built);
                               });
}

// Resolves the stored names to present indices, runs the chosen action and then passes the outcome
// to `handleMenuResult`. A dismissed menu arrives as 0, matches no action and is still reported.
void ProgramManagerComponent::handleItemMenuResult (int result, const ItemMenu& built)
{
    // Deletions ask in modal loops, during which the view may go.
    juce::Component::SafePointer<ProgramManagerComponent> self (this);
    const auto& target = built.target;
    const auto [bank, program] = findTarget (target);
    // Only a target that once named a folder or program can be gone. A background target also
    // resolves to -1, but its `hasBank` is false, so entries such as New Folder still run.
    const bool gone = target.hasBank && bank == -1;
    auto* current = getCurrentProgram();
    const int currentBank = bankAggregator != nullptr ? bankAggregator->getDefaultBankIndex() : -1;
    const int currentProgram = current != nullptr ? bankAggregator->getBank (currentBank).getCurrentProgramIndex() : -1;
    int reported = result;

    // The name list sets the length of the id range. With three move targets, `firstMoveEntryId`
    // to `firstMoveEntryId` + 2 belong to this branch, and an empty list matches nothing.
    if (result >= firstMoveEntryId && result < firstMoveEntryId + built.moveTargets.size())
    {
        // The folder is looked up by name again, since it may have been removed while the menu was
        // open. In that case nothing is moved.
        const int destination = findBankExactly (built.moveTargets[result - firstMoveEntryId]);
        if (program != -1 && destination != -1)
            if (const auto moved = programManager->moveProgram (bank, program, destination,
                                                                ProgramManager::namedStructureNotification);
                moved.failed())
                showErrorBox (moved.getErrorMessage());
        // Folder entries are reported as 0, the same value as a dismissed menu, so their computed
        // ids don't reach `handleMenuResult`.
        reported = 0;
    }
    else if (result >= firstSaveToFolderEntryId && result < firstSaveToFolderEntryId + built.saveTargets.size())
    {
        const int destination = findBankExactly (built.saveTargets[result - firstSaveToFolderEntryId]);
        if (program != -1 && destination != -1)
        {
            const auto& source = bankAggregator->getBank (bank).getProgram (program);
            addProgram (makeProgramToAdd (source), destination, toJuce (source.getName()), getAddEventType(), true);
        }
        reported = 0;
    }
    else if (! gone)
    {
        // A vanished target skips the action, but the choice is still reported below with -1 for
        // both indices.
        switch (result)
        {
            case newFolderItemId: addBank(); break;
            case saveToFolderItemId:
                // This entry needs a folder as its target. Without a current program it works only
                // in views that create new programs themselves.
                if (program == -1 && bank != -1 && (current != nullptr || useCreateNewProgram))
                    addProgram (makeProgramToAdd (current != nullptr ? *current : createNewProgram()), bank,
                                "New " + getAddKindName (getAddEventType()), getAddEventType(), true);
                break;
            case renameItemId:
                if (program != -1)
                    renameProgram (bank, program);
                else if (bank != -1)
                    renameBank (bank);
                break;
            case deleteItemId:
                if (program != -1)
                    deleteProgram (target);
                else if (bank != -1)
                    deleteBank (target);
                break;
            case duplicateItemId:
                if (program != -1)
                {
                    const auto& source = bankAggregator->getBank (bank).getProgram (program);
                    // The duplicate starts from the source's own name, and `addProgram` turns it
                    // into a free one. The last argument is false here, unlike in the other calls,
                    // because the source need not be the current program.
                    addProgram (source, bank, toJuce (source.getName()), AddProgramEventType::Duplicate, false);
                }
                break;
            case showInFolderItemId:
                // The prompt may be unset, in which case nothing happens. For a folder the program
                // index is -1 and for the background both are, the same forms that `addProgram`
                // and `addBank` use for a folder and for the directory above the folders.
                if (auto& reveal = getUserPrompts().reveal)
                    reveal (getItemFile (bank, program));
                break;
            case saveItemId: saveProgram (currentBank, currentProgram); break;
            case revertItemId: runRevert(); break;
            case copySettingsItemId: runCopySettings(); break;
            case pasteSettingsItemId: runPasteSettings(); break;
            case closeAllFoldersItemId:
                if (treeView != nullptr)
                    treeView->closeAllFolders();
                break;
            case openFullBrowserItemId: openFullBrowser(); break;
            default: break;
        }
    }
    // No member may be touched before this test, because a modal question in the switch may have
    // outlived the view.
    if (self == nullptr)
        return;
    // The names are resolved a second time because the action may have moved or deleted the item
    // and shifted the indices.
    const auto [foundBank, foundProgram] = findTarget (target);
    handleMenuResult (reported, foundBank, foundProgram);
}

//==============================================================================
void ProgramManagerComponent::saveProgram (int bank, int program)
{
    // The -1 that callers pass when there is no current program is caught here and ends in the
    // error box instead of reaching `getBank` or `getProgram`.
    if (bankAggregator == nullptr || bank < 0 || bank >= bankAggregator->getNumBanks() || program < 0
        || program >= bankAggregator->getBank (bank).getNumPrograms())
    {
        showErrorBox (itemKindName + " not found");
        return;
    }
    const auto& programs = bankAggregator->getBank (bank);
    const Norvex::Program copy (programs.getProgram (program));
    // Saving in place requires that `mustSaveAsNew` permits it and that neither the program nor
    // its folder is named "Default". Otherwise the program goes through `addProgram`, which asks
    // for a name and refuses the "Default" folder with a message.
    if (! mustSaveAsNew (bank, program) && toJuce (copy.getName()) != defaultName
        && toJuce (programs.getName()) != defaultName)
    {
        if (const auto saved = programManager->saveProgram (bank, program, ProgramManager::programDataNotification);
            saved.failed())
            showErrorBox (saved.getErrorMessage());
        return;
    }
    addProgram (makeProgramToAdd (copy), bank, "New " + getAddKindName (getAddEventType()), getAddEventType(), true);
}

void ProgramManagerComponent::runRevert()
{
    if (programManager == nullptr || getCurrentProgram() == nullptr)
        return;
    programManager->runProgramChange (
        [this]
        {
            // The current program is fetched inside the callback rather than captured, so no
            // pointer from before the change is used. The values are restored first, and then the
            // index that is already current is set again.
            if (auto* current = getCurrentProgram())
            {
                current->revertChanges (true);
                programManager->setCurrentProgram (
                    bankAggregator->getBank (bankAggregator->getDefaultBankIndex()).getCurrentProgramIndex(), true);
            }
        });
    currentProgramChanged();
}

void ProgramManagerComponent::runCopySettings()
{
    auto* current = getCurrentProgram();
    if (programManager == nullptr || current == nullptr)
        return;
    // This is a reference to the manager's own pointer, so the assignment below fills the
    // manager's clipboard. An existing clipboard program is overwritten in place, and only the
    // first copy allocates one.
    auto& clipboard = programManager->getSettingsClipboard();
    if (clipboard != nullptr)
        clipboard->copyValuesFrom (*current);
    else
        clipboard = std::make_unique<Norvex::Program> (*current);
}

void ProgramManagerComponent::runPasteSettings()
{
    if (programManager == nullptr)
        return;
    if (auto& clipboard = programManager->getSettingsClipboard();
        clipboard != nullptr && getCurrentProgram() != nullptr)
        programManager->runProgramChange (
            [this, &clipboard]
            {
                if (auto* current = getCurrentProgram())
                {
                    // Pasting changes the current program's values and then sets its index again,
                    // as in `runRevert`. The clipboard keeps its contents, so the same settings
                    // can be pasted repeatedly.
                    current->copyValuesFrom (*clipboard);
                    programManager->setCurrentProgram (
                        bankAggregator->getBank (bankAggregator->getDefaultBankIndex()).getCurrentProgramIndex(), true);
                }
            });
    currentProgramChanged();
}
