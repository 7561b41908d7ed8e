/*
 * Carries out the audition, download and bookmark of a card's item, from the click through sign-in
 * and dialogs to the service and back. Service calls run in a job behind a progress window, and
 * the job posts its result to the message thread. Card and window may be deleted meanwhile, so
 * jobs hold weak pointers and copies of the item, and completions look the card up again. A save
 * runs from initiateSave through showSaveModal to saveDialogFinished, and a refused name leads
 * back to showSaveModal with the typed text kept.
 */
#include "gui/discover/browser/ItemActions.h"

#include "framework/core/File.h"
#include "framework/core/NewFileNames.h"
#include "gui/dialogs/Alerts.h"
#include "gui/discover/MetadataText.h"
#include "gui/discover/PluginProcessorLookup.h"
#include "gui/discover/browser/TavrelMainComponent.h"
#include "gui/flows/OnlineFlowHost.h"
#include "gui/flows/TavrelManager.h"
#include "gui/lookandfeel/TavrelLookAndFeel.h"
#include "online/client/TavrelRequests.h"

namespace ItemActions
{
namespace
{
using SafeComponent = juce::Component::SafePointer<juce::Component>;
using SafeWindow = juce::Component::SafePointer<TavrelMainComponent>;

juce::String toJuce (const std::string& text)
{
    return juce::String::fromUTF8 (text.data(), static_cast<int> (text.size()));
}

// The card behind a completion's safe pointer, or null once it has gone.
ItemActionCard* liveCard (const SafeComponent& card)
{
    // A dynamic_cast of null gives null, so a deleted card and a component that is no card end the
    // same way.
    return dynamic_cast<ItemActionCard*> (card.getComponent());
}

// Starts a job behind the modal busy window over `parent`; the object deletes itself after the job.
void runBehindProgressWindow (const juce::String& title, std::function<void()> job, juce::Component& parent)
{
    // The job runs on the new thread, not the message thread, so it must not touch components
    // itself; its results go back through post.
    auto* thread = new MyThreadWithProgressWindowSelfDestruct (title, std::move (job), &parent);
    thread->startThread();
    thread->startTimer (100);
    AlertManager::showAlert (thread->alertWindow.get(), nullptr, true, nullptr, 4);
}

// An item transfer runs on its progress window's own thread and stops once that thread is asked to exit.
bool itemTransferStillWanted (std::int64_t, std::int64_t)
{
    // The answer concerns the calling thread, so this works only when the transfer calls it on the
    // job's own thread. The two numbers are ignored.
    return ! juce::Thread::currentThreadShouldExit();
}

// Queues the completion for the message thread, where cards may be used, and returns without
// waiting for it. Whatever it needs must therefore be captured by value.
void post (std::function<void()> completion)
{
    juce::MessageManager::callAsync (std::move (completion));
}

// The dialog's "Save": a usable folder name, free names for every program, then the download.
void saveDialogFinished (ItemActionCard& card, int result);

// Everything a download needs once it has left the card: the card itself may be gone when it ends.
struct DownloadJob
{
    SafeComponent card;
    // Parent of the progress window, and the place for alerts once the card has gone.
    SafeComponent editor;
    SafeWindow window;
    juce::WeakReference<TavrelManager> manager;
    // A copy, so the id, name and user name stay valid after the card is deleted.
    TavrelClient::TavrelEntity item;
    std::string folderName;
    std::string programName;
    // A raw pointer that cannot tell whether its target still exists; finishDownload pairs it with
    // the window pointer for that reason.
    TavrelPluginInterface::PluginProcessorInterface* processor = nullptr;
};

DownloadJob makeDownloadJob (ItemActionCard& card, const TavrelClient::TavrelEntity& item,
                             const std::string& folderName, const std::string& programName)
{
    auto& component = card.getCardComponent();
    // The values follow the field order of DownloadJob, so a new field needs its value at the same
    // place here. The editor is looked up now because it could not be found from a deleted card
    // later.
    return { SafeComponent (&component),
             SafeComponent (&OnlineFlowHost::findEditor (component)),
             SafeWindow (&card.getActionWindow()),
             juce::WeakReference<TavrelManager> (&card.getActionManager()),
             item,
             folderName,
             programName,
             card.getSaveProcessor() };
}

// An alert after a download: over the card while it exists, else over the editor while that exists.
void showDownloadMessage (const DownloadJob& job, const juce::String& message)
{
    auto* anchor = job.card != nullptr ? job.card.getComponent() : job.editor.getComponent();
    if (anchor == nullptr)
        return;
    // Dismissing the alert leads to showSaveModal, which does nothing unless the card still holds
    // a dialog.
    showMessage (*anchor, "Error", message,
                 [card = job.card]
                 {
                     if (auto* live = liveCard (card))
                         showSaveModal (*live);
                 });
}

// The download's end on the message thread: the marks first, whatever the outcome, then the programs
// are made and saved in order, stopping at the first failure.
void finishDownload (const DownloadJob& job, bool allSucceeded, std::vector<ItemDownloadRecord>& records)
{
    // A details popup closes itself during this call, so the card pointer is not kept; the code
    // below tests job.card afresh.
    if (auto* card = liveCard (job.card))
        card->itemDownloadFinished();

    // Without the manager or its adapter no program can be made, and the download ends without a
    // message.
    auto* manager = job.manager.get();
    auto* adapter = manager != nullptr ? manager->productAdapter.get() : nullptr;
    if (adapter == nullptr)
        return;
    if (! allSucceeded)
    {
        showDownloadMessage (job, downloadFailed);
        return;
    }
    // Every program is made before the first one is saved. If the second of three records cannot
    // be parsed, nothing has been written yet.
    for (auto& record : records)
    {
        record.program = adapter->createProgramFromData (record.data, record.entityType);
        if (record.program == nullptr)
        {
            showDownloadMessage (job, parseFailed);
            return;
        }
        // The user name comes from the downloaded item and is the same for all its programs, while
        // each program gets the id of its own record.
        record.program->setUserName (job.item.userName);
        record.program->setTavrelId (record.id);
    }
    for (size_t i = 0; i < records.size(); ++i)
    {
        // The processor came with the Discover window; it is used only while that window exists.
        auto* processor = i == 0 && job.window != nullptr ? job.processor : nullptr;
        // Only the first record is saved with the processor; later ones get null. If the second of
        // three fails, the first stays saved and the third is not tried.
        const auto saved = adapter->saveProgramIntoFolder (*records[i].program, job.folderName, records[i].name,
                                                           records[i].entityType, processor);
        if (saved.failed())
        {
            showDownloadMessage (job, saved.getErrorMessage());
            return;
        }
    }
    // Chosen at the end because the card may have closed by now; the editor then carries the
    // question.
    auto* anchor = job.card != nullptr ? job.card.getComponent() : job.editor.getComponent();
    if (anchor != nullptr && job.window != nullptr)
        performRedirectToUserBanks (*anchor, *job.window);
}

// The worker side of a download: the addresses, the records and their bytes.
void runDownload (const DownloadJob& job, const TavrelClient::ServiceContext& context)
{
    juce::String error;
    TavrelClient::DownloadUrlsResult answer;
    TavrelClient::DownloadRequest request;
    request.itemId = toJuce (job.item.id);
    request.forAudition = false;
    TavrelClient::requestDownloadUrls (error, context, request, answer);
    if (error.isNotEmpty())
    {
        // The job and the error are copied into the completion, since this function has returned
        // by the time it runs.
        post ([job, error] { showDownloadMessage (job, error); });
        return;
    }
    // No records means that the answer could not be matched to the item, which is reported as an
    // invalid response.
    auto records = ItemDownloadRecord::forDownload (job.item, answer, job.programName);
    if (! records)
    {
        post ([job] { showDownloadMessage (job, invalidResponse); });
        return;
    }
    const bool allSucceeded =
        ItemDownloadRecord::fetchAll (*records, context.config.timeoutMs, itemTransferStillWanted);
    // std::function needs a lambda that can be copied. The shared pointer allows that without
    // copying the fetched bytes, and it lets finishDownload store the programs in the records.
    auto shared = std::make_shared<std::vector<ItemDownloadRecord>> (std::move (*records));
    post ([job, allSucceeded, shared] { finishDownload (job, allSucceeded, *shared); });
}

// A deleted card does not stop the download, but a missing manager or editor does: one supplies
// the service context, the other the parent of the progress window.
void startDownload (const DownloadJob& job)
{
    auto* manager = job.manager.get();
    if (manager == nullptr || job.editor == nullptr)
        return;
    // The context is copied here on the message thread, so the worker need not reach into the
    // manager.
    runBehindProgressWindow (
        "Downloading", [job, context = manager->serviceContext] { runDownload (job, context); }, *job.editor);
}

// The audition's end on the message thread; nothing happens once the card has gone.
void finishAudition (const SafeComponent& safeCard, const ItemDownloadRecord& record)
{
    // The card may have gone or lost its item during the fetch. There is no fallback to the editor
    // as after a download, because an audition matters only to its card.
    auto* card = liveCard (safeCard);
    if (card == nullptr || card->getActionItem() == nullptr)
        return;
    auto& component = card->getCardComponent();
    if (! record.succeeded)
        return showMessage (component, "Error", downloadFailed);
    auto* adapter = card->getActionManager().productAdapter.get();
    const auto program = adapter != nullptr ? adapter->createProgramFromData (record.data, record.entityType) : nullptr;
    if (program == nullptr)
        return showMessage (component, "Error", parseFailed);
    const auto item = *card->getActionItem();
    program->setUserName (item.userName);
    program->setTavrelId (record.id);
    // The processor is looked up only now, from the living card, so no pointer to it had to be
    // held during the fetch.
    auto* processor = findPluginProcessorInterface (&component);
    if (processor == nullptr)
        return showMessage (component, "Error", noProcessor);
    if (const auto result = adapter->auditionProgram (*program, *processor); result.failed())
        return showMessage (component, "Error", result.getErrorMessage());
    // Reached only after the audition has worked, so a failed one never reports a loaded trace.
    card->getActionWindow().notifyTraceLoaded (item.id);
}

void runAudition (const SafeComponent& card, const TavrelClient::TavrelEntity& item,
                  const TavrelClient::ServiceContext& context)
{
    juce::String error;
    TavrelClient::DownloadUrlsResult answer;
    TavrelClient::DownloadRequest request;
    request.itemId = toJuce (item.id);
    request.forAudition = true;
    TavrelClient::requestDownloadUrls (error, context, request, answer);
    // Brings a worker's error to the message thread and drops it if the card has gone. The
    // parameter is named anew in the inner lambda by copy, as the worker may have finished by
    // then.
    const auto report = [card] (juce::String message)
    {
        post (
            [card, message]
            {
                if (auto* live = liveCard (card))
                    showMessage (live->getCardComponent(), "Error", message);
            });
    };
    if (error.isNotEmpty())
        return report (error);
    auto record = ItemDownloadRecord::forAudition (item, answer);
    if (! record)
        return report (invalidResponse);
    // The outcome is not tested here: finishAudition reads record.succeeded and reports a failure
    // there.
    record->fetch (context.config.timeoutMs, ItemDownloadRecord::maxBytes, itemTransferStillWanted);
    auto shared = std::make_shared<ItemDownloadRecord> (std::move (*record));
    post ([card, shared] { finishAudition (card, *shared); });
}

void finishBookmark (const SafeComponent& safeCard, const juce::String& error)
{
    auto* card = liveCard (safeCard);
    if (card == nullptr || card->getActionItem() == nullptr)
        return;
    // On an error the flag is left as it was, so the button keeps showing the old state.
    if (error.isNotEmpty())
        return showMessage (card->getCardComponent(), "Item Bookmark Failed", error);
    card->itemBookmarkChanged (! card->getActionItem()->bookmarked);
    // Copied after the flip, so the window receives the new flag: an item that was not bookmarked
    // arrives here as bookmarked.
    const auto item = *card->getActionItem();
    card->getActionWindow().updateBookmarkedItem (item);
}

void startBookmark (const SafeComponent& safeCard)
{
    // Looked up again because a sign-in may have come between the click and this call.
    auto* card = liveCard (safeCard);
    if (card == nullptr || card->getActionItem() == nullptr)
        return;
    const auto* item = card->getActionItem();
    // The id and flag are copied now, since the worker must not read the card's item. The flag
    // picks the request: a bookmarked item is unbookmarked, and the reverse.
    runBehindProgressWindow (
        "Loading",
        [safeCard, id = toJuce (item->id), bookmarked = item->bookmarked,
         context = card->getActionManager().serviceContext]
        {
            juce::String error;
            if (bookmarked)
                TavrelClient::unbookmarkItem (error, context, id, nullptr);
            else
                TavrelClient::bookmarkItem (error, context, id, nullptr);
            post ([safeCard, error] { finishBookmark (safeCard, error); });
        },
        card->getActionWindow());
}

void saveDialogFinished (ItemActionCard& card, int result)
{
    // A reference to the card's own slot, so reset both destroys the window and empties the slot.
    auto& dialog = card.getSaveDialog();
    const auto* item = card.getActionItem();
    if (dialog == nullptr)
        return;
    // 1 is the result of the "Save" button. With any other result, or no item, the dialog is
    // discarded.
    if (result != 1 || item == nullptr)
    {
        dialog.reset();
        return;
    }

    auto& component = card.getCardComponent();
    // Holds a weak pointer because the alert may be dismissed after the card has gone.
    const auto again = [safe = SafeComponent (&component)]
    {
        if (auto* live = liveCard (safe))
            showSaveModal (*live);
    };
    // Hides the dialog instead of destroying it, so the typed name and folder choice are still
    // there when again reopens it. The lambda captures by reference and must stay within this
    // call.
    const auto refuse = [&] (const juce::String& message)
    {
        dialog->setVisible (false);
        showMessage (component, "Error", message, again);
    };

    // The name is tested after cleaning, so a text of which nothing remains counts as empty.
    const auto folder = cleanFolderName (dialog->getTextEditorContents ("BankName")).toStdString();
    if (folder.empty())
        return refuse (emptyFolderName);

    // A folder item yields one target for each child, any other item just itself: a folder holding
    // "Lead" and "Clean" gives those two names and not its own.
    std::vector<std::pair<std::string, std::string>> targets;
    if (item->entityType == ItemDownloadRecord::folderEntityType)
        for (const auto& child : item->childrenPresets)
            targets.emplace_back (child.name, child.entityType);
    else
        targets.emplace_back (item->name, item->entityType);

    // The folder and every name become files: each must stay inside its folder before anything is
    // fetched.
    if (const auto check = Norvex::File::checkChildName (Norvex::String (folder)); check.failed())
        return refuse (toJuce (check.getMessage().toStdString()));
    for (const auto& target : targets)
        if (const auto check = Norvex::checkNewFileName (Norvex::String (target.first)); check.failed())
            return refuse (toJuce (check.getMessage().toStdString()));

    // Asked last, with names that have passed the checks above, and before the download, so a
    // taken name costs no transfer. Without an adapter this step is skipped.
    if (auto* adapter = card.getActionManager().productAdapter.get())
        for (const auto& [name, entityType] : targets)
            if (const auto free = adapter->checkProgramNameAvailable (folder, name, entityType); free.failed())
                return refuse (free.getErrorMessage());

    // Made before the dialog is destroyed. The job carries its own folder name and item, so it can
    // start later, after a sign-in.
    const auto job = makeDownloadJob (card, *item, folder, item->name);
    card.getActionManager().ensureUserIsLogged (
        OnlineFlowHost::findEditor (component), [job] { startDownload (job); }, true);
    dialog.reset();
}
} // namespace

void showMessage (juce::Component& anchor, const juce::String& title, const juce::String& message,
                  std::function<void()> onDismiss)
{
    auto* window =
        AlertManager::createAlertWindow (juce::MessageBoxIconType::NoIcon, title, message,
                                         &OnlineFlowHost::findEditor (anchor), &PopupAlertsLookAndFeel::getInstance());
    // Without a window nothing is shown, and onDismiss is not called either.
    if (window == nullptr)
        return;
    window->addButton ("OK", 0, juce::KeyPress (juce::KeyPress::escapeKey), juce::KeyPress (juce::KeyPress::returnKey));
    // The button result is ignored, so closing with Return or Escape has the same effect. Without
    // onDismiss no callback is attached.
    AlertManager::showAlert (
        window, onDismiss ? juce::ModalCallbackFunction::create ([onDismiss] (int) { onDismiss(); }) : nullptr, false,
        nullptr, 8);
}

void performAudition (ItemActionCard& card)
{
    const auto* item = card.getActionItem();
    if (item == nullptr)
        return;
    auto& component = card.getCardComponent();
    auto& editor = OnlineFlowHost::findEditor (component);
    auto& manager = card.getActionManager();
    // The item is copied at the click, so the audition after a sign-in is for the item that was
    // clicked.
    manager.ensureUserIsLogged (
        editor,
        [safeCard = SafeComponent (&component), safeEditor = SafeComponent (&editor), item = *item,
         context = manager.serviceContext]
        {
            // Both are needed: the card to receive the result, the editor as parent of the
            // progress window.
            if (safeCard == nullptr || safeEditor == nullptr)
                return;
            runBehindProgressWindow (
                "Loading", [safeCard, item, context] { runAudition (safeCard, item, context); }, *safeEditor);
        },
        true);
}

void initiateSave (ItemActionCard& card, TavrelPluginInterface::PluginProcessorInterface* processor)
{
    const auto* item = card.getActionItem();
    if (item == nullptr)
        return;
    // Kept in the card because the dialog is answered later; makeDownloadJob picks it up from
    // there.
    card.getSaveProcessor() = processor;

    auto& editor = OnlineFlowHost::findEditor (card.getCardComponent());
    auto& slot = card.getSaveDialog();
    // Removes a dialog left from an earlier try before the new one is built.
    slot.reset();
    slot = std::make_unique<juce::AlertWindow> ("Download Trace", juce::String(), juce::MessageBoxIconType::NoIcon,
                                                &editor);
    auto& dialog = *slot;
    dialog.setLookAndFeel (&PopupAlertsLookAndFeel::getInstance());
    // The editor is only the parent and the card's slot remains the owner. The dialog stays hidden
    // until showSaveModal.
    editor.addChildComponent (dialog);
    dialog.setDropShadowEnabled (true);
    dialog.setAlwaysOnTop (true);
    dialog.setOpaque (false);

    juce::StringArray choices ("Create new");
    if (auto* adapter = card.getActionManager().productAdapter.get())
        choices.addArray (adapter->getFolderNames (item->entityType));
    dialog.addComboBox ("BankNameChoice", choices, "Save in folder: ");
    // A folder item suggests its own name as the new folder; for a single item the field starts
    // empty.
    const auto defaultName = item->entityType == ItemDownloadRecord::folderEntityType ? toJuce (item->name) : "";
    dialog.addTextEditor ("BankName", defaultName, {});

    auto* choice = dialog.getComboBoxComponent ("BankNameChoice");
    auto* nameEditor = dialog.getTextEditor ("BankName");
    // The notification is asynchronous, so it arrives after onChange is set below and puts the
    // name field into its "Create new" state.
    choice->setSelectedId (1, juce::sendNotificationAsync);
    choice->onChange = [choice, nameEditor, defaultName]
    {
        // Ids count from 1 in list order, so "Create new" is 1 and the first existing folder 2.
        // Picking that folder copies its name into the field and locks it.
        const bool createNew = choice->getSelectedId() == 1;
        nameEditor->setText (createNew ? defaultName : choice->getText(), false);
        nameEditor->setEnabled (createNew);
    };
    // The values 1 and 0 are the results that saveDialogFinished receives.
    dialog.addButton ("Save", 1, juce::KeyPress (juce::KeyPress::returnKey));
    dialog.addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    showSaveModal (card);
}

// Serves both the first showing and each return after a refused name. With no dialog in the slot
// it does nothing.
void showSaveModal (ItemActionCard& card)
{
    auto* dialog = card.getSaveDialog().get();
    if (dialog == nullptr)
        return;
    auto* parent = dialog->getParentComponent();
    if (parent != nullptr)
        dialog->centreAroundComponent (parent, dialog->getWidth(), dialog->getHeight());
    // Entering the modal state also makes a hidden dialog visible again. The final false keeps
    // JUCE from deleting it on dismissal, since the card's slot owns it.
    dialog->enterModalState (true,
                             juce::ModalCallbackFunction::create (
                                 [safeCard = SafeComponent (&card.getCardComponent()),
                                  parentGuard = juce::WeakReference<juce::Component> (parent)] (int result)
                                 {
                                     // The answer is dropped if the card or the dialog's parent
                                     // was deleted while the dialog was open.
                                     auto* live = liveCard (safeCard);
                                     if (live != nullptr && parentGuard != nullptr)
                                         saveDialogFinished (*live, result);
                                 }),
                             false);
    // Done after entering the modal state, which gives the focus to the dialog itself.
    if (auto* name = dialog->getTextEditor ("BankName"))
        name->grabKeyboardFocus();
}

void performDownload (ItemActionCard& card, const std::string& folderName, const std::string& programName)
{
    // Joins the dialog's path at startDownload, with the names given by the caller. The processor
    // is the one that the last initiateSave stored, or null.
    if (const auto* item = card.getActionItem())
        startDownload (makeDownloadJob (card, *item, folderName, programName));
}

void performRedirectToUserBanks (juce::Component& anchor, TavrelMainComponent& window)
{
    auto* alert = AlertManager::createAlertWindow (juce::MessageBoxIconType::NoIcon, "Download successful!",
                                                   "Open in My Library?", &OnlineFlowHost::findEditor (anchor),
                                                   &PopupAlertsLookAndFeel::getInstance());
    if (alert == nullptr)
        return;
    alert->addButton ("Yes", 1, juce::KeyPress (juce::KeyPress::returnKey));
    alert->addButton ("No", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    AlertManager::showAlert (alert,
                             juce::ModalCallbackFunction::create (
                                 [safeWindow = SafeWindow (&window)] (int result)
                                 {
                                     // The window may close while the question is open, and its
                                     // handler may be unset, so both are tested before the call.
                                     if (result == 1 && safeWindow != nullptr && safeWindow->onRedirectToUserBanks)
                                         safeWindow->onRedirectToUserBanks();
                                 }),
                             false, nullptr, 8);
}

// The bookmark itself is handled in startBookmark. Up to there just a weak pointer travels through
// the sign-in steps, so a card deleted on the way ends the action quietly.
void performBookmarkOrUnbookmark (ItemActionCard& card)
{
    if (card.getActionItem() == nullptr)
        return;
    auto& component = card.getCardComponent();
    // The gate is passed once more when the action starts: the first one may have signed in first.
    card.getActionManager().ensureUserIsLogged (
        component,
        [safeCard = SafeComponent (&component)]
        {
            if (auto* live = liveCard (safeCard))
                live->getActionManager().ensureUserIsLogged (
                    live->getCardComponent(), [safeCard] { startBookmark (safeCard); }, true);
        },
        true);
}
} // namespace ItemActions
