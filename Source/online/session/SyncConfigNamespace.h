#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class DbStorage;

// One configuration value and when it was set (milliseconds since 1970).
struct SyncConfigItem
{
    nlohmann::json value;
    int64_t timestamp = 0;
};

using SyncConfigItems = std::unordered_map<std::string, SyncConfigItem>;

// The item map as stored and exchanged: {"key":{"timestamp":5,"value":true}}, compact, members in
// ascending byte order.
nlohmann::json itemsToJson (const SyncConfigItems& items);
std::string itemsToText (const SyncConfigItems& items);
// Reads that form back; any other shape throws the JSON library's error. A fractional time stamp
// is truncated.
SyncConfigItems itemsFromJson (const nlohmann::json& json);
SyncConfigItems itemsFromText (const std::string& text);

// One namespace of one user: a row of "config_namespaces".
struct SyncConfigNamespace
{
    std::string mNamespace;
    SyncConfigItems mItems;
    std::string mUserId;
    bool mDirty = false;
    bool synced = false; // exchanged with the server (not stored)

    // Sets the item and marks the namespace dirty.
    void setItem (const std::string& key, nlohmann::json value, int64_t timestamp);
    // Takes the other record's items that are newer than this one's (a tie keeps this one's);
    // nothing when the records belong to different users. Nothing is ever removed.
    void merge (const SyncConfigNamespace& other);
};

// Reads the service's answer: an array of {"items": item map, "name": text} (a missing name reads
// as empty), attributed to `userId`. Any other shape throws.
std::vector<SyncConfigNamespace> readSyncAnswer (const nlohmann::json& answer, const std::string& userId);

// Writes the namespace inside an exclusive transaction: a stored row is merged into it first and
// then updated, else the whole row is inserted. Database errors are thrown.
void upsertNamespace (DbStorage& storage, SyncConfigNamespace& space);
