#include "online/client/TavrelRecords.h"

#include "online/client/BoundedJson.h"
#include "online/client/TavrelClient.h"

namespace TavrelClient
{
std::string readText (const juce::DynamicObject& object, const char* key)
{
    return textOf (object.getProperty (key)).toStdString();
}

int32_t readInt (const juce::DynamicObject& object, const char* key)
{
    return static_cast<int32_t> (static_cast<int> (object.getProperty (key)));
}

namespace
{

bool readFlag (const juce::DynamicObject& object, const char* key)
{
    return static_cast<bool> (object.getProperty (key));
}

// Engaged only for a key that holds a JSON boolean.
std::optional<bool> readStrictFlag (const juce::DynamicObject& object, const char* key)
{
    const auto& value = object.getProperty (key);
    if (object.hasProperty (key) && value.isBool())
        return static_cast<bool> (value);
    return std::nullopt;
}

// Calls `read` with each element, which must all be objects: false with `fault` in the error at
// the first that is not, or as soon as `read` returns false.
template <typename Read>
bool forEachObject (juce::String& error, const juce::Array<juce::var>& elements, const char* fault, Read&& read)
{
    for (const auto& element : elements)
    {
        const auto* object = element.getDynamicObject();
        if (object == nullptr)
        {
            error = fault;
            return false;
        }
        if (! read (*object))
            return false;
    }
    return true;
}

bool readDiscoverItem (juce::String& error, const juce::DynamicObject& object, DiscoverResult& result)
{
    const auto type = entityTypeMap.find (readText (object, "item_type"));
    if (type == entityTypeMap.end())
    {
        error = "Invalid item type in response";
        return false;
    }
    DiscoverItemEntity item;
    item.title = readText (object, "title");
    item.releaseDate = readText (object, "release_date");
    item.image = readText (object, "image");
    item.imageUrl = readText (object, "image_url");
    item.itemType = type->second;
    item.showReleaseDate = readFlag (object, "show_release_date");
    if (item.itemType == DiscoverItemType::preset)
    {
        if (const auto* preset = object.getProperty ("preset").getDynamicObject())
        {
            TavrelEntity entity;
            parseEntity (error, *preset, entity);
            item.preset = std::move (entity);
        }
    }
    result.discoverItems.push_back (std::move (item));
    return true;
}
} // namespace

void parseEntity (juce::String& error, const juce::DynamicObject& object, TavrelEntity& entity)
{
    error.clear();
    entity.id = readText (object, "id");
    entity.name = readText (object, "name");
    entity.entityType = readText (object, "entity_type");
    entity.downloadCount = readInt (object, "download_count");
    entity.likeCount = readInt (object, "like_count");
    entity.entityMetadata = object.getProperty ("entity_metadata");
    entity.userName = readText (object, "user_name");
    entity.userType = readText (object, "user_type");
    entity.userCheckmark = readInt (object, "user_checkmark");
    entity.createdAt = readText (object, "created_at");
    entity.liked = readFlag (object, "liked");
    entity.bookmarked = readFlag (object, "bookmarked");
    entity.downloaded = readFlag (object, "downloaded");
    entity.belongs = readFlag (object, "belongs");
    entity.image = readText (object, "image");
    entity.imageUrl = readText (object, "image_url");

    // Elements that are not objects are skipped; a value that is not an array leaves the list.
    if (const auto* children = object.getProperty ("children_presets").getArray())
    {
        for (const auto& element : *children)
        {
            if (const auto* child = element.getDynamicObject())
                entity.childrenPresets.push_back (
                    { readText (*child, "id"), readText (*child, "name"), readText (*child, "entity_type") });
        }
    }
}

void parseUserInfo (juce::String& error, const juce::DynamicObject& object, TavrelUserInfo& user)
{
    error.clear();
    user.name = readText (object, "name");
    user.userType = readText (object, "user_type");
    user.userCheckmark = readInt (object, "user_checkmark");
    user.numFollowers = readInt (object, "num_followers");
    user.numFollowees = readInt (object, "num_followees");
    user.image = readText (object, "image");
    user.bio = readText (object, "bio");
    user.imageUrl = readText (object, "image_url");
    user.isFollowing = readStrictFlag (object, "is_following");
    user.showDashboard = readStrictFlag (object, "show_dashboard").value_or (false);

    const auto status = monetizationStatusMap.find (readText (object, "accumulation_status"));
    if (status != monetizationStatusMap.end())
        user.accumulationStatus = status->second;
    else
        user.accumulationStatus.reset();

    user.presetCount = object.hasProperty ("preset_count") ? readInt (object, "preset_count") : 0;
}

void parsePresetsPage (juce::String& error, const juce::DynamicObject& object, TavrelPresetsPage& page)
{
    error.clear();
    page.currentPage = readInt (object, "current_page");
    page.pageSize = readInt (object, "page_size");
    page.totalPages = readInt (object, "total_pages");

    const auto* items = object.getProperty ("items").getArray();
    if (items == nullptr)
    {
        error = invalidResponse;
        return;
    }
    const auto itemsRead = forEachObject (error, *items, invalidResponse,
                                          [&] (const juce::DynamicObject& item)
                                          {
                                              TavrelEntity entity;
                                              parseEntity (error, item, entity);
                                              page.items.add (std::move (entity));
                                              return true;
                                          });
    if (! itemsRead)
        return;

    if (const auto* user = object.getProperty ("user_info").getDynamicObject())
    {
        page.userInfo = std::make_shared<TavrelUserInfo>();
        parseUserInfo (error, *user, *page.userInfo);
    }
}

void parseUserListResponse (juce::String& error, const juce::var& answer, UserListResult& result)
{
    const char* const fault = "Failed parsing response";
    error.clear();
    const auto* elements = answer.getArray();
    if (elements == nullptr)
    {
        error = fault;
        return;
    }
    forEachObject (error, *elements, fault,
                   [&] (const juce::DynamicObject& object)
                   {
                       TavrelUserInfo user;
                       parseUserInfo (error, object, user);
                       result.users.add (std::move (user));
                       return true;
                   });
}

void parseDiscoverResponse (juce::String& error, const juce::var& answer, DiscoverResult& result)
{
    error.clear();
    const auto* object = answer.getDynamicObject();
    if (object == nullptr)
    {
        error = invalidResponse;
        return;
    }

    const auto* pages = object->getProperty ("preset_results").getArray();
    if (pages == nullptr)
    {
        error = "Invalid response - missing preset_results";
        return;
    }
    const auto pagesRead = forEachObject (error, *pages, invalidResponse,
                                          [&] (const juce::DynamicObject& pageObject)
                                          {
                                              TavrelPresetsPage page;
                                              parsePresetsPage (error, pageObject, page);
                                              if (error.isNotEmpty())
                                                  return false;
                                              result.presetResults.add (std::move (page));
                                              return true;
                                          });
    if (! pagesRead)
        return;

    const auto* items = object->getProperty ("discover_items").getArray();
    if (items == nullptr)
    {
        error = "Invalid response - missing discover_items";
        return;
    }
    const auto itemsRead =
        forEachObject (error, *items, invalidResponse,
                       [&] (const juce::DynamicObject& item) { return readDiscoverItem (error, item, result); });
    if (! itemsRead)
        return;

    // No creators, or an empty list, is a complete answer.
    if (const auto* creators = object->getProperty ("top_creators").getArray())
    {
        forEachObject (error, *creators, invalidResponse,
                       [&] (const juce::DynamicObject& creator)
                       {
                           TavrelUserInfo user;
                           parseUserInfo (error, creator, user);
                           result.topCreators.push_back (std::move (user));
                           return true;
                       });
    }
}
} // namespace TavrelClient
