/*
 * Runs follow, unfollow and follow-list requests for a view that may be deleted at any point on
 * the way. Both requests take the same path: guards are captured on the calling thread, runGated
 * passes the sign-in and opens the busy window, the job makes the blocking call on the worker, and
 * callAsync brings the outcome back. An error string carries the outcome throughout, and an empty
 * one means success. Jobs work on copies of the name or address and of the service context, so the
 * worker touches neither the view nor the manager.
 */
#include "gui/discover/profiles/ProfileFollowActions.h"

#include "gui/dialogs/Alerts.h"
#include "gui/discover/DiscoverTextHelpers.h"
#include "gui/discover/browser/ItemActions.h"
#include "gui/flows/OnlineFlowHost.h"
#include "gui/flows/TavrelManager.h"
#include "online/client/TavrelRequests.h"

namespace ProfileFollowActions
{
namespace
{
using SafeComponent = juce::Component::SafePointer<juce::Component>;

// Where an action's busy window goes: the view's parent, else the editor above it.
juce::Component& progressParent (juce::Component& view)
{
    if (auto* parent = view.getParentComponent())
        return *parent;
    return OnlineFlowHost::findEditor (view);
}

// A failure over the editor above the view while the view exists, else over the editor captured
// when the action started; nothing once both have gone.
void showFailure (const SafeComponent& view, const SafeComponent& editor, const juce::String& title,
                  const juce::String& message)
{
    auto* anchor = view != nullptr ? view.getComponent() : editor.getComponent();
    if (anchor != nullptr)
        ItemActions::showMessage (*anchor, title, message);
}

// The sign-in gate, then the job behind a "Loading" window, while the view still exists.
void runGated (juce::Component& view, TavrelManager& manager, std::function<void()> job)
{
    manager.ensureUserIsLogged (
        view,
        [safeView = SafeComponent (&view), job]
        {
            // The view is tested again because it may be deleted during the sign-in. In that case
            // the job never starts, and none of the caller's callbacks run.
            if (safeView != nullptr)
                MyThreadWithProgressWindowSelfDestruct::launch ("Loading", job, &progressParent (*safeView));
        },
        false);
}
} // namespace

void followOrUnfollow (juce::Component& view, TavrelManager& manager, const std::string& userName, bool following,
                       std::function<void()> onSuccess, std::function<void()> onFailure)
{
    const SafeComponent safeView (&view);
    // Looked up now, while the view exists; once the view is deleted there is nothing left to
    // search from.
    const SafeComponent safeEditor (&OnlineFlowHost::findEditor (view));
    runGated (view, manager,
              [safeView, safeEditor, onSuccess, onFailure, following, name = DiscoverText::fromUtf8 (userName),
               context = manager.serviceContext]
              {
                  juce::String error;
                  // The flag is the state before the click, fixed when the action started: true
                  // means the user is followed now, so the request is to unfollow.
                  if (following)
                      TavrelClient::unfollowUser (error, context, name, nullptr);
                  else
                      TavrelClient::followUser (error, context, name, nullptr);
                  // The callbacks change components, so they are run on the message thread and not
                  // here on the worker.
                  juce::MessageManager::callAsync (
                      [safeView, safeEditor, onSuccess, onFailure, error]
                      {
                          if (error.isNotEmpty())
                          {
                              // The alert may still appear over the editor when the view has gone,
                              // but onFailure needs the view. Both callbacks are tested before the
                              // call, since calling an empty std::function throws.
                              showFailure (safeView, safeEditor, followFailedTitle, error);
                              if (safeView != nullptr && onFailure)
                                  onFailure();
                          }
                          else if (safeView != nullptr && onSuccess)
                              onSuccess();
                      });
              });
}

void requestFollowList (juce::Component& view, TavrelManager& manager, const std::string& userName, bool followers,
                        std::function<void (juce::Array<TavrelClient::TavrelUserInfo>)> onList)
{
    const SafeComponent safeView (&view);
    const SafeComponent safeEditor (&OnlineFlowHost::findEditor (view));
    // The configuration is read by reference only here; the job receives the finished address by
    // value.
    const auto& config = manager.serviceContext.config;
    const auto address = followListAddress (followers ? config.followersUrl : config.followeesUrl, userName);
    runGated (view, manager,
              [safeView, safeEditor, onList, address, context = manager.serviceContext]
              {
                  juce::String error;
                  juce::var answer;
                  TavrelClient::requestUserList (error, context, address, answer);
                  TavrelClient::UserListResult result;
                  // Parsing can set the same error string, so a failed request and an unreadable
                  // answer end in the same alert.
                  if (error.isEmpty())
                      TavrelClient::parseUserListResponse (error, answer, result);
                  auto users = std::move (result.users);
                  // The first entries are kept: with 620 users, removeRange (500, 120) drops the
                  // last 120.
                  if (users.size() > maximumListedUsers)
                      users.removeRange (maximumListedUsers, users.size() - maximumListedUsers);
                  juce::MessageManager::callAsync (
                      [safeView, safeEditor, onList, error, users]
                      {
                          // On an error the list is discarded and onList is not called, so the
                          // caller sees no empty list in place of a failure.
                          if (error.isNotEmpty())
                              showFailure (safeView, safeEditor, listFailedTitle, error);
                          else if (safeView != nullptr && onList)
                              onList (users);
                      });
              });
}

juce::URL followListAddress (const juce::String& listAddress, const std::string& userName)
{
    return juce::URL (listAddress).getChildURL (TavrelClient::escapePathSegment (DiscoverText::fromUtf8 (userName)));
}

juce::String followText (bool following)
{
    // The text names the present state, not the effect of a click: a button reading "Following"
    // unfollows.
    return following ? "Following" : "Follow";
}

juce::String countText (int count, const char* suffix)
{
    // The suffix brings its own leading space: 12 and " Followers" give "12 Followers".
    return juce::String (count) + suffix;
}
} // namespace ProfileFollowActions
