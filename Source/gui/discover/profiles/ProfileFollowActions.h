#pragma once

#include "online/client/TavrelRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <string>

class TavrelManager;

// The online steps the profile headers, rows and tiles share: following a user and fetching a
// user's follow lists. Each passes the sign-in gate, runs its request on the worker thread of a
// "Loading" window over the view's parent and comes back to the message thread. A result whose
// view has gone is dropped; a failure is still shown, over the editor captured when the action
// started, while that editor exists.
namespace ProfileFollowActions
{
inline constexpr const char* followFailedTitle = "User Follow Action Failed";
inline constexpr const char* listFailedTitle = "User Following Data Action Failed";
// Follow lists show at most this many users: a longer answer is cut, so one reply never creates
// rows and picture downloads without bound.
inline constexpr int maximumListedUsers = 500;

// Follows the user, or unfollows when `following`; `onSuccess`, or after the failure's alert
// `onFailure`, runs while `view` exists.
void followOrUnfollow (juce::Component& view, TavrelManager& manager, const std::string& userName, bool following,
                       std::function<void()> onSuccess, std::function<void()> onFailure = {});

// The followers (or followed users) of the user; `onList` gets them while `view` exists.
void requestFollowList (juce::Component& view, TavrelManager& manager, const std::string& userName, bool followers,
                        std::function<void (juce::Array<TavrelClient::TavrelUserInfo>)> onList);

// The address of a follow list: the configured list address with the name as one path segment.
juce::URL followListAddress (const juce::String& listAddress, const std::string& userName);

// "Following" or "Follow".
juce::String followText (bool following);
// The count and the suffix, e.g. "-1 Followers".
juce::String countText (int count, const char* suffix);
} // namespace ProfileFollowActions
