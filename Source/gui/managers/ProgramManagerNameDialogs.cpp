// The name dialogs and the deletions of the manager views.
#include "gui/managers/ProgramManagerComponent.h"

#include <tuple>

namespace
{
const char* const noFolderText = "No folder selected. Please create or open a folder.";
} // namespace

// Trimming again after each dropped dot also removes mixed endings: "Pad . ." becomes "Pad ." and
// then "Pad". Text made only of dots and spaces ends up empty. Windows drops such endings from
// file names, so a name that kept them could differ from its file on disk.
juce::String removeTrailingDotsAndSpaces (const juce::String& text)
{
    auto cleaned = text.trim();
    while (cleaned.endsWithChar ('.'))
        cleaned = cleaned.dropLastCharacters (1).trim();
    return cleaned;
}

// Leading dots go as well, since they hide files on Unix-like systems: ".. Pad." becomes "Pad".
// The result can be empty, and `openNameDialog` hands an empty name on to its action.
juce::String cleanItemName (const juce::String& text)
{
    auto cleaned = removeTrailingDotsAndSpaces (text);
    while (cleaned.startsWithChar ('.'))
        cleaned = cleaned.substring (1).trim();
    return cleaned;
}

// Without an installed prompt the answer is false, so a deletion does not go ahead unconfirmed.
bool ProgramManagerComponent::askOkCancel (const juce::String& title, const juce::String& message)
{
    auto& ask = getUserPrompts().askOkCancel;
    return ask != nullptr && ask (title, message, getEditorComponent());
}

// Opens the dialog and returns at once. The action runs later and only after OK, with the cleaned
// name and the index chosen in the folder box, or -1 if the dialog has no such box. The action
// reports failure through its result, which is then shown in an error box.
void ProgramManagerComponent::openNameDialog (const juce::String& title, const juce::String& message,
                                              const juce::String& editorName, const juce::String& initialText,
                                              const juce::StringArray* folderNames, int selectedFolder,
                                              std::function<juce::Result (const juce::String&, int)> action)
{
    // Replacing the dialog deletes the previous one, whose completion then sees it gone.
    activeDialog = std::make_unique<juce::AlertWindow> (title, message, juce::MessageBoxIconType::NoIcon);
    auto* dialog = activeDialog.get();
    dialog->addTextEditor (editorName, initialText, {});
    if (folderNames != nullptr)
    {
        // The callback looks this box up by the same name to find out whether the dialog offered
        // folders, so the two strings must stay equal.
        dialog->addComboBox ("BankIndex", *folderNames, {});
        dialog->getComboBoxComponent ("BankIndex")->setSelectedItemIndex (selectedFolder, juce::dontSendNotification);
    }
    dialog->addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey));
    dialog->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    dialog->setEscapeKeyCancels (true);
    dialog->centreAroundComponent (getEditorComponent(), dialog->getWidth(), dialog->getHeight());

    // Either object can disappear before the callback runs: the view may be deleted, and a newer
    // dialog may replace this one. Each therefore has its own safe pointer.
    juce::Component::SafePointer<ProgramManagerComponent> view (this);
    juce::Component::SafePointer<juce::AlertWindow> window (dialog);
    // The last argument, false, stops JUCE from deleting the dialog when it is dismissed.
    // `activeDialog` owns it, so it would otherwise be deleted twice.
    dialog->enterModalState (
        true,
        juce::ModalCallbackFunction::create (
            [view, window, editorName, action = std::move (action)] (int result)
            {
                if (window == nullptr)
                    return;
                // The window is only hidden here, since its text and folder choice are still read
                // below.
                window->setVisible (false);
                if (result != 1 || view == nullptr)
                    return;
                const auto name = cleanItemName (window->getTextEditorContents (editorName));
                auto* folders = window->getComboBoxComponent ("BankIndex");
                const auto done = action (name, folders != nullptr ? folders->getSelectedItemIndex() : -1);
                // The action may have led to the view's deletion, so the pointer is tested again
                // before the error is shown. A failure without a message gets a general text.
                if (done.failed() && view != nullptr)
                    view->showErrorBox (done.getErrorMessage().isNotEmpty() ? done.getErrorMessage()
                                                                            : juce::String ("Unknown Error"));
            }),
        false);
    // Focus comes last because a component can take it only while it is showing, which entering
    // the modal state brings about.
    if (auto* editor = dialog->getTextEditor (editorName))
        editor->grabKeyboardFocus();
}

// Creates a folder under a name the user enters. If given, `onCreated` receives the new folder's
// index, but only after a successful creation and in a later message.
void ProgramManagerComponent::addBank (std::function<void (int bank)> onCreated)
{
    if (programManager == nullptr)
        return;
    // The proposal avoids names already on disk: if "New Folder" exists, the dialog starts with
    // "New Folder(2)".
    const auto proposed = getItemFile (-1, -1).getNonexistentChildFile ("New Folder", {}, true).getFileName();
    openNameDialog ("Create New Folder", "Enter the new folder name:", "BankName", proposed, nullptr, -1,
                    [this, onCreated = std::move (onCreated)] (const juce::String& name, int)
                    {
                        // `this` is valid here because `openNameDialog` checks the view
                        // immediately before it calls the action.
                        const auto created =
                            programManager->createBank (fromJuce (name), ProgramManager::namedStructureNotification);
                        // The deferred call lets the dialog's callback finish first. By then the
                        // view may be gone and indices may have shifted, so the view is checked
                        // and the folder is found by name.
                        if (created.wasOk() && onCreated != nullptr)
                            juce::MessageManager::callAsync (
                                [view = juce::Component::SafePointer<ProgramManagerComponent> (this), name, onCreated]
                                {
                                    if (view != nullptr)
                                        if (const int bank = view->findBankExactly (name); bank >= 0)
                                            onCreated (bank);
                                });
                        return created;
                    });
}

// Validates the folder, proposes a free name and opens the dialog. The program is not stored until
// OK, and then in the folder chosen there, which need not be `bank`.
void ProgramManagerComponent::addProgram (const Norvex::Program& program, int bank, const juce::String& proposedName,
                                          AddProgramEventType::Value eventType, bool fromCurrentProgram)
{
    const auto kindWord = getAddKindName (eventType);
    const auto bankName = getBankName (bank);
    const auto folder = getItemFile (bank, -1);
    if (programManager == nullptr || bankName.isEmpty() || bankName == "Default" || folder.getFullPathName().isEmpty())
    {
        showErrorBox (noFolderText);
        return;
    }
    if (! folder.exists())
        folder.createDirectory(); // a failure shows when the program is stored

    const auto extension = "." + programFileExtension;
    // The extension takes part in the search so that existing program files count as taken, and it
    // is cut off again for the dialog. With an extension of ".abc" and "Lead.abc" on disk, the
    // search gives "Lead(2).abc" and the dialog shows "Lead(2)".
    const auto proposed = folder.getNonexistentChildFile (proposedName, extension, true).getFileName();
    juce::StringArray folderNames;
    int selected = -1;
    for (const int index : getSortedBankIndices (-1))
    {
        // `selected` is a position in the sorted box, not a bank index, so it is read before the
        // name is added. If the sorted banks are 4, 0, 2 and the wanted one is 0, it becomes 1.
        if (getBankName (index) == bankName)
            selected = folderNames.size();
        folderNames.add (getBankName (index));
    }
    // The dialog outlives this call, and the caller's program may change or be deleted meanwhile,
    // so a copy is kept. The shared pointer means that copying the action doesn't copy the program
    // again.
    auto stored = std::make_shared<Norvex::Program> (program);
    openNameDialog ("Add New " + kindWord, "Enter the new " + kindWord + " name:", "ProgramName",
                    proposed.dropLastCharacters (extension.length()), &folderNames, selected,
                    [this, stored, folderNames, fromCurrentProgram] (const juce::String& name, int folderIndex)
                    {
                        // The box index leads to a name and the name to the present bank index. A
                        // folder removed while the dialog was open gives -1 and the message below.
                        const int target = folderIndex >= 0 && folderIndex < folderNames.size()
                                               ? findBankExactly (folderNames[folderIndex])
                                               : -1;
                        if (target < 0)
                            return juce::Result::fail (noFolderText);
                        return programManager->saveProgramAs (*stored, fromJuce (name), target, fromCurrentProgram,
                                                              ProgramManager::namedStructureNotification);
                    });
}

void ProgramManagerComponent::renameProgram (int bank, int program)
{
    // The names are recorded before the dialog opens and resolved again on OK, so a change of
    // order in between can't redirect the rename to a neighbour.
    const auto target = makeTarget (bank, program);
    if (programManager == nullptr || ! target.hasProgram)
        return;
    openNameDialog ("Rename " + itemKindName, "Enter the new " + itemKindName + " name:", "ProgramName",
                    target.programName, nullptr, -1,
                    [this, target] (const juce::String& name, int)
                    {
                        const auto [foundBank, foundProgram] = findTarget (target);
                        if (foundProgram < 0)
                            return juce::Result::fail (itemKindName + " not found");
                        return programManager->renameProgram (foundBank, foundProgram, fromJuce (name),
                                                              ProgramManager::namedStructureNotification);
                    });
}

void ProgramManagerComponent::renameBank (int bank)
{
    const auto target = makeTarget (bank, -1);
    if (programManager == nullptr || ! target.hasBank)
        return;
    // Records -1 for no tree item, 0 for closed and 1 for open. The tree identifies folders by
    // name, so an open state stored under the old name would not match the renamed folder.
    int openness = -1;
    if (auto* item = treeView != nullptr ? treeView->findItem (bank, -1) : nullptr)
        openness = item->isOpen() ? 1 : 0;
    openNameDialog ("Rename Folder", "Enter the new folder name:", "BankName", target.bankName, nullptr, -1,
                    [this, target, openness] (const juce::String& name, int)
                    {
                        const int found = findBankExactly (target.bankName);
                        if (found < 0)
                            return juce::Result::fail ("Folder not found");
                        return programManager->renameBank (found, fromJuce (name), openness);
                    });
}

//==============================================================================
void ProgramManagerComponent::deleteProgram (const ItemTarget& target)
{
    // Every question runs a modal loop: the view may go, and the banks may change.
    juce::Component::SafePointer<ProgramManagerComponent> self (this);
    // The view must be tested first, because `findTarget` reads its members and would otherwise
    // run on a deleted object.
    const auto stillThere = [&] { return self != nullptr && findTarget (target).second != -1; };
    if (programManager == nullptr || ! stillThere())
        return;
    if (! askOkCancel ("Delete " + itemKindName, "Are you sure you want to delete '" + target.programName + "'?")
        || ! stillThere())
        return;
    // The indices are taken only after the question has been answered, and again after the second
    // one, because either modal loop can let the banks change.
    auto [bank, program] = findTarget (target);
    if (bankAggregator->getBank (bank).getProgram (program).isUnsaved())
    {
        if (! askOkCancel ("Warning",
                           "Current " + itemKindName + " is not saved and will be discarded, do you wish to continue?")
            || ! stillThere())
            return;
        std::tie (bank, program) = findTarget (target);
    }
    if (const auto deleted = programManager->deleteProgram (bank, program); deleted.failed())
    {
        showErrorBox (deleted.getErrorMessage());
        return;
    }
    // Reached only after a successful deletion, which may have changed the current bank.
    if (treeView != nullptr)
        treeView->updateCurrentBankHighlight();
    currentProgramChanged();
}

// Follows the same pattern as `deleteProgram`, but needs only the folder to exist. The index is
// looked up afresh at each use rather than kept across a question.
void ProgramManagerComponent::deleteBank (const ItemTarget& target)
{
    juce::Component::SafePointer<ProgramManagerComponent> self (this);
    const auto stillThere = [&] { return self != nullptr && findTarget (target).first != -1; };
    if (programManager == nullptr || ! stillThere())
        return;
    if (! askOkCancel ("Delete Folder", "Are you sure you want to delete '" + target.bankName + "'?") || ! stillThere())
        return;
    // The second question depends on the folder's own current program. An empty result or a saved
    // program goes straight to the deletion.
    if (const auto* current = bankAggregator->getBank (findTarget (target).first).getCurrentProgram();
        current != nullptr && current->isUnsaved())
    {
        if (! askOkCancel ("Warning",
                           "Current " + itemKindName + " is not saved and will be discarded, do you wish to continue?")
            || ! stillThere())
            return;
    }
    if (const auto deleted = programManager->deleteBank (findTarget (target).first); deleted.failed())
    {
        showErrorBox (deleted.getErrorMessage());
        return;
    }
    if (treeView != nullptr)
        treeView->updateCurrentBankHighlight();
    currentProgramChanged();
}
