/*
 * Turns item maps into JSON and back, merges two copies of a namespace by timestamp and reads the
 * service's answer into namespaces. The readers throw on the first malformed part and return no
 * partial result, so a caller gets either all the items or none.
 */
#include "online/session/SyncConfigNamespace.h"

#include <cmath>
#include <limits>
#include <stdexcept>

nlohmann::json itemsToJson (const SyncConfigItems& items)
{
    auto json = nlohmann::json::object();
    for (const auto& [key, item] : items)
        json[key] = { { "timestamp", item.timestamp }, { "value", item.value } };
    return json;
}

std::string itemsToText (const SyncConfigItems& items)
{
    return itemsToJson (items).dump();
}

SyncConfigItems itemsFromJson (const nlohmann::json& json)
{
    const auto fail = [] (const std::string& what, const nlohmann::json& where)
    { throw nlohmann::json::type_error::create (302, what, &where); };
    if (! json.is_object())
        fail ("type must be object, but is " + std::string (json.type_name()), json);

    SyncConfigItems items;
    for (const auto& [key, member] : json.items())
    {
        const auto& stamp = member.at ("timestamp");
        SyncConfigItem item;
        item.value = member.at ("value");
        // A fractional stamp is cut towards zero, so 1700.9 becomes 1700. The bound lies just
        // below the int64_t limit of about 9.223e18, which keeps the cast defined; the negated
        // test also refuses NaN.
        if (stamp.is_number_float())
        {
            const auto truncated = std::trunc (stamp.get<double>());
            if (! (std::fabs (truncated) < 9.2e18))
                fail ("timestamp out of range", stamp);
            item.timestamp = static_cast<int64_t> (truncated);
        }
        else if (stamp.is_number_unsigned())
        {
            // Tested before the signed case, because is_number_integer is true for unsigned
            // numbers too. A value above the int64_t maximum would come out negative.
            if (stamp.get<uint64_t>() > static_cast<uint64_t> (std::numeric_limits<int64_t>::max()))
                fail ("timestamp out of range", stamp);
            item.timestamp = static_cast<int64_t> (stamp.get<uint64_t>());
        }
        else if (stamp.is_number_integer())
        {
            item.timestamp = stamp.get<int64_t>();
        }
        else
        {
            fail ("type must be number, but is " + std::string (stamp.type_name()), stamp);
        }
        items[key] = std::move (item);
    }
    return items;
}

SyncConfigItems itemsFromText (const std::string& text)
{
    return itemsFromJson (nlohmann::json::parse (text));
}

void SyncConfigNamespace::setItem (const std::string& key, nlohmann::json value, int64_t timestamp)
{
    mItems[key] = { std::move (value), timestamp };
    mDirty = true;
}

// The newer timestamp wins and a tie keeps the present item: against 100, an incoming 100 is
// dropped and 101 replaces it. Items missing from other stay, so a merge never deletes.
void SyncConfigNamespace::merge (const SyncConfigNamespace& other)
{
    if (other.mUserId != mUserId)
        return;
    for (const auto& [key, item] : other.mItems)
    {
        const auto found = mItems.find (key);
        if (found != mItems.end() && found->second.timestamp >= item.timestamp)
            continue;
        setItem (key, item.value, item.timestamp);
    }
}

std::vector<SyncConfigNamespace> readSyncAnswer (const nlohmann::json& answer, const std::string& userId)
{
    if (! answer.is_array())
        throw std::runtime_error ("Invalid response");
    std::vector<SyncConfigNamespace> results;
    for (const auto& element : answer)
    {
        if (! element.is_object())
            throw std::runtime_error ("Invalid response");
        SyncConfigNamespace space;
        // A missing name becomes an empty string, while a missing items member throws.
        space.mNamespace = element.contains ("name") ? element.at ("name").get<std::string>() : std::string();
        space.mItems = itemsFromJson (element.at ("items"));
        space.mUserId = userId;
        space.synced = true;
        results.push_back (std::move (space));
    }
    return results;
}
