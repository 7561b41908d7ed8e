#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// The records the exchange service's answers are read into, the parsers that fill them from a
// parsed JSON value, and the three text-to-number tables the client shares. Parsers never throw:
// missing or mistyped scalar keys read as an empty text, 0 or false; a structural fault is
// reported through the error text, and what was appended before it stays.
namespace TavrelClient
{
// A user's standing in the creator programme.
enum class MonetizationStatus : int32_t
{
    nonEligible = 0,
    eligible = 1,
    requestPending = 2,
    enabled = 3,
    manualSuspend = 4
};

// The kind of a Discover landing-page item.
enum class EntityType : int32_t
{
    preset = 0,
    downloadablePack = 1
};
using DiscoverItemType = EntityType;

// The kind of an announcement.
enum class PackType : int32_t
{
    tracePack = 0,
    downloadablePack = 1
};

// Exact, case-sensitive lookups of the texts the service sends.
inline const std::unordered_map<std::string, MonetizationStatus> monetizationStatusMap {
    { "non_eligible", MonetizationStatus::nonEligible },       { "eligible", MonetizationStatus::eligible },
    { "request_pending", MonetizationStatus::requestPending }, { "enabled", MonetizationStatus::enabled },
    { "manual_suspend", MonetizationStatus::manualSuspend },
};
inline const std::unordered_map<std::string, EntityType> entityTypeMap {
    { "preset", EntityType::preset },
    { "downloadable_pack", EntityType::downloadablePack },
};
inline const std::unordered_map<std::string, PackType> packTypeMap {
    { "trace_pack", PackType::tracePack },
    { "downloadable_pack", PackType::downloadablePack },
};

struct TavrelChildPreset
{
    std::string id;
    std::string name;
    std::string entityType;
};

// One exchange item: a preset, a trace, a pack or a folder of them.
struct TavrelEntity
{
    std::string id;
    std::string name;
    std::string entityType;
    int32_t downloadCount = 0;
    int32_t likeCount = 0;
    juce::var entityMetadata;
    std::string userName;
    std::string userType;
    int32_t userCheckmark = 0;
    std::string createdAt;
    bool liked = false;
    bool downloaded = false;
    bool belongs = false;
    bool bookmarked = false;
    std::string image;
    std::string imageUrl;
    std::vector<TavrelChildPreset> childrenPresets;
};

struct TavrelUserInfo
{
    std::string name;
    std::string userType;
    int32_t userCheckmark = 0;
    int32_t numFollowers = 0;
    int32_t numFollowees = 0;
    int32_t presetCount = 0;
    std::string image;
    std::string bio;
    std::string imageUrl;
    std::optional<bool> isFollowing;
    bool showDashboard = false;
    std::optional<MonetizationStatus> accumulationStatus;
};

// One page of a listing.
struct TavrelPresetsPage
{
    int32_t pageSize = 0;
    int32_t currentPage = 0;
    int32_t totalPages = 0;
    juce::Array<TavrelEntity> items;
    std::shared_ptr<TavrelUserInfo> userInfo;
};

// One card of the Discover landing page.
struct DiscoverItemEntity
{
    std::string title;
    std::string releaseDate;
    std::string image;
    std::string imageUrl;
    DiscoverItemType itemType = DiscoverItemType::preset;
    bool showReleaseDate = false;
    std::optional<TavrelEntity> preset;
};

// What the profile views' followers and followees requests fill.
struct UserListResult
{
    int32_t statusCode = 0;
    juce::String text;
    juce::Array<TavrelUserInfo> users;
};

// What the Discover landing page fills.
struct DiscoverResult
{
    int32_t statusCode = 0;
    juce::String text;
    juce::Array<TavrelPresetsPage> presetResults;
    std::vector<DiscoverItemEntity> discoverItems;
    std::vector<TavrelUserInfo> topCreators;
};

// A member as text (empty when missing) and as a 32-bit number (0 when missing).
std::string readText (const juce::DynamicObject& object, const char* key);
int32_t readInt (const juce::DynamicObject& object, const char* key);

void parseEntity (juce::String& error, const juce::DynamicObject& object, TavrelEntity& entity);
void parseUserInfo (juce::String& error, const juce::DynamicObject& object, TavrelUserInfo& user);
// Fails with "Invalid response" when "items" is not an array or holds a non-object.
void parsePresetsPage (juce::String& error, const juce::DynamicObject& object, TavrelPresetsPage& page);
// Reads an array of user objects; fails with "Failed parsing response".
void parseUserListResponse (juce::String& error, const juce::var& answer, UserListResult& result);
// Reads a Discover landing-page answer: "preset_results", "discover_items" (an item type not in
// `entityTypeMap` fails the whole answer) and the optional "top_creators".
void parseDiscoverResponse (juce::String& error, const juce::var& answer, DiscoverResult& result);
} // namespace TavrelClient
