#pragma once

#include "online/client/TavrelClient.h"
#include "online/client/TavrelRecords.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the service tells the product without being asked for an item: the user's announcements,
// the downloadable packs, the data it publishes for every user (the assistant's configuration) and
// the signed-in user's web link. Each request blocks its caller for one round trip with the
// background session's token and reports through the error text (empty on success).
namespace TavrelClient
{
// One announcement: a new trace pack (with its preset) or a new downloadable pack (with its
// version, metadata and file name).
struct TavrelAnnouncement
{
    std::string id;
    std::string title;
    std::string description;
    std::string releaseDate;
    std::string image;
    std::string imageUrl;
    PackType notificationType = PackType::tracePack;
    bool seen = false;
    std::optional<TavrelEntity> preset;
    std::optional<int32_t> version;
    std::optional<nlohmann::json> entityMetadata;
    std::optional<std::string> filenameInBucket;
};

struct TavrelDownloadablePack
{
    std::string id;
    std::string title;
    std::string description;
    std::string image;
    std::string imageUrl;
    std::string releaseDate;
    int32_t version = 0;
    nlohmann::json entityMetadata;
    std::string filenameInBucket;
};

struct AnnouncementsResult
{
    int32_t statusCode = 0;
    juce::String text;
    std::vector<TavrelAnnouncement> announcements;
};

struct DownloadablePacksResult
{
    int32_t statusCode = 0;
    juce::String text;
    std::vector<TavrelDownloadablePack> packs;
};

struct MagicLinkResult
{
    int32_t statusCode = 0;
    juce::String text;
    std::string url;
};

// One published data item in its stored form.
struct BroadcastDataItem
{
    std::string namespaceName;
    nlohmann::json value;
    int64_t lastModified = 0; // seconds since 1970
    int32_t expireInSeconds = 0;
};

// Reads {"_namespace": text, "value": any, "last_modified": number, "expire_in_seconds": number};
// fractional numbers are truncated. A missing member, a wrong type or a number the field cannot
// hold throws the JSON library's exception.
void from_json (const nlohmann::json& json, BroadcastDataItem& item);
// The stored form read by from_json.
nlohmann::json toStoredJson (const BroadcastDataItem& item);

// The user's announcements ("Invalid response" for a non-array or a trace-pack announcement
// without a "preset" object, "Invalid notification type in response" for an unknown kind). On a
// failure the records read before it stay in the result.
void requestAnnouncements (juce::String& error, const ServiceContext& context, AnnouncementsResult& result);
void requestDownloadablePacks (juce::String& error, const ServiceContext& context, DownloadablePacksResult& result);
// POST without a body; an answer without "url" is no error and leaves `url` empty.
void requestMagicLink (juce::String& error, const ServiceContext& context, MagicLinkResult& result);

// A parsed answer as a value of the JSON library; throws its parse error when the text the answer
// is written to does not read back.
nlohmann::json toNlohmann (const juce::var& value);
} // namespace TavrelClient
