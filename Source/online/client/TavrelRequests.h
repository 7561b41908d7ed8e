#pragma once

#include "online/client/TavrelClient.h"
#include "online/client/TavrelRecords.h"
#include "online/client/UploadForm.h"

#include <optional>
#include <vector>

// The listing and Discover landing-page requests, and the single-shot item and user actions. Each
// blocks its caller for one round trip and reports through the error text (empty on success).
namespace TavrelClient
{
// What a caller asks a listing for.
struct PresetsFilter
{
    int32_t page = 1;
    int32_t pageSize = 0;
    int32_t sortOrder = 0;
    juce::String search;
    juce::String userName;
    juce::String entityType;
};

// The filter in the service's terms.
struct PresetsQuery
{
    juce::String productType;
    std::optional<juce::String> entityType;
    std::optional<juce::String> userName;
    std::optional<juce::String> search;
    bool groupFolders = true;
    bool fromFollowedUsers = false;
    bool featured = false;
    std::optional<juce::String> sort;
    std::optional<int32_t> page;
    std::optional<int32_t> pageSize;
};

struct PresetsPageResult
{
    int32_t statusCode = 0;
    juce::String text;
    TavrelPresetsPage page;
};

PresetsQuery buildPresetsQuery (const juce::String& productType, const PresetsFilter& filter);

// One listing page (GET). `useServiceCredentials` selects the background session (the searches)
// instead of the registered user's.
void requestPresets (juce::String& error, const ServiceContext& context, const PresetsFilter& filter,
                     PresetsPageResult& result, bool useServiceCredentials);

// The landing page: one listing per filter, the editorial cards and the top creators in one POST.
void requestDiscover (juce::String& error, const ServiceContext& context, const PresetsFilter* filters,
                      size_t filterCount, DiscoverResult& result);

struct DownloadRequest
{
    juce::String itemId;
    bool forAudition = false;
};

struct DownloadUrlsResult
{
    int32_t statusCode = 0;
    juce::String text;
    juce::String url;
    std::vector<juce::String> urls;
};

struct UserInfoUpdate
{
    std::optional<juce::String> bio;
    std::optional<juce::MemoryBlock> profilePicture;
};

struct EulaResult
{
    int32_t statusCode = 0;
    juce::String text;
    std::string id;
    std::string name;
    std::string contents;
    int32_t version = 0;
};

void bookmarkItem (juce::String& error, const ServiceContext& context, const juce::String& itemId, int* status);
void unbookmarkItem (juce::String& error, const ServiceContext& context, const juce::String& itemId, int* status);
void requestDownloadUrls (juce::String& error, const ServiceContext& context, const DownloadRequest& request,
                          DownloadUrlsResult& result);
void followUser (juce::String& error, const ServiceContext& context, const juce::String& userName, int* status);
void unfollowUser (juce::String& error, const ServiceContext& context, const juce::String& userName, int* status);
// A multipart form: "bio" when set, an empty "placeholder" file part, "profile_pic" when set.
void updateUserInfo (juce::String& error, const ServiceContext& context, const UserInfoUpdate& update, int* status);
// A terms or information text ("ce_artist_agreement", "ce_faq").
void requestEula (juce::String& error, const ServiceContext& context, const juce::String& name, EulaResult& result);

// A list of users (a follow list, a user search) at that address, with the user's credentials.
void requestUserList (juce::String& error, const ServiceContext& context, const juce::URL& address, juce::var& answer);
// Deletes one of the user's items.
void deleteItem (juce::String& error, const ServiceContext& context, const juce::String& itemId);
// The signed-in user's record.
void requestUserInfo (juce::String& error, const ServiceContext& context, juce::var& answer);
// Enables the creator programme for the signed-in user.
void enableMonetization (juce::String& error, const ServiceContext& context, juce::var& answer);
// Sends an upload form with that command, with the user's credentials.
void sendUploadForm (juce::String& error, const ServiceContext& context, const UploadForm& form, const char* method);
// The archive address of an announced pack, asked with the background session's credentials.
void requestPackDownload (juce::String& error, const ServiceContext& context, const juce::String& packId,
                          juce::var& answer);

// The answer to a POST signed with the account's access token (the service sign-in, the registration).
struct AccountTokenAnswer
{
    bool answered = false;
    int status = 0;
    juce::String authorization; // the answer's "authorization" header
    juce::String body;          // the answer's text, empty when it is no valid text
};

// POSTs to the address (its POST data as the body, when it has any) with the account's access token,
// bounded by the service time-out.
AccountTokenAnswer postWithAccountToken (const ServiceContext& context, const juce::URL& url,
                                         const juce::String& accessToken);
} // namespace TavrelClient
