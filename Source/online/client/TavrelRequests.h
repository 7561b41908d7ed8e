#pragma once

#include "online/client/TavrelClient.h"
#include "online/client/TavrelRecords.h"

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
} // namespace TavrelClient
