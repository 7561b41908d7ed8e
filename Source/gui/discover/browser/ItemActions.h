#pragma once

#include "gui/discover/browser/ItemDownloadRecord.h"
#include "online/adapter/TavrelPluginInterface.h"
#include "online/client/TavrelRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>

class TavrelMainComponent;
class TavrelManager;

// A card of the Discover window that shows one exchange item and offers its actions (the landing
// page's feature cards, the item cards of the lists, and the details popups of both). The actions
// below are written once for all of them; a card gives them its item and takes their results.
class ItemActionCard
{
public:
    virtual ~ItemActionCard() = default;

    // The card as a component: alerts and progress windows find the editor above it, and completions
    // hold a safe pointer to it.
    virtual juce::Component& getCardComponent() = 0;
    // The item the actions work on; null when the card has none (then no action runs).
    virtual TavrelClient::TavrelEntity* getActionItem() = 0;
    virtual TavrelManager& getActionManager() = 0;
    virtual TavrelMainComponent& getActionWindow() = 0;
    // Where the open save dialog is kept, and the processor the first saved program goes to.
    virtual std::unique_ptr<juce::AlertWindow>& getSaveDialog() = 0;
    virtual TavrelPluginInterface::PluginProcessorInterface*& getSaveProcessor() = 0;

    // After every finished download, whatever its outcome: the item (here and on the cards linked to
    // this one) is marked downloaded, then the card's own hook runs.
    virtual void itemDownloadFinished() = 0;
    // After a successful bookmark change: the new state here and on the cards linked to this one.
    virtual void itemBookmarkChanged (bool bookmarked) = 0;
};

// The item actions: audition, download into a folder of the user's library through the save dialog,
// and bookmark. Each passes the sign-in gate, runs its service requests and reads on the worker thread
// of a progress window, and comes back to the message thread, where programs are made, saved or
// auditioned and every alert is shown (over the editor above the card). A completion whose card has
// gone does nothing to the card: an audition or a bookmark then does nothing at all, a download still
// saves what the user asked for.
namespace ItemActions
{
// The Audition button.
void performAudition (ItemActionCard& card);
// The Download button (null processor) and the search pages: opens the save dialog "Download Trace".
void initiateSave (ItemActionCard& card, TavrelPluginInterface::PluginProcessorInterface* processor);
// Shows the card's save dialog again, when it has one.
void showSaveModal (ItemActionCard& card);
// The download into that folder, the program named `programName` (a single item), behind the sign-in.
void performDownload (ItemActionCard& card, const std::string& folderName, const std::string& programName);
// The closing question "Open in My Library?" over the editor above `anchor`; "Yes" opens the library.
void performRedirectToUserBanks (juce::Component& anchor, TavrelMainComponent& window);
// The Bookmark button: bookmarks the item, or removes the bookmark.
void performBookmarkOrUnbookmark (ItemActionCard& card);

// An alert with the single button "OK" (Escape and Return) over the editor above `anchor`;
// `onDismiss` runs when it closes.
void showMessage (juce::Component& anchor, const juce::String& title, const juce::String& message,
                  std::function<void()> onDismiss = {});

inline constexpr const char* invalidResponse = "Invalid response";
inline constexpr const char* downloadFailed = "Error while downloading Trace.";
inline constexpr const char* parseFailed = "Error while parsing downloaded Trace.";
inline constexpr const char* noProcessor = "No plugin processor found to audition the program.";
inline constexpr const char* emptyFolderName = "Please enter folder name";
} // namespace ItemActions
