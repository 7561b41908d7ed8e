#include "online/client/TavrelAnnouncements.h"

#include "online/client/BoundedJson.h"

#include <cmath>
#include <limits>

namespace TavrelClient
{
namespace
{

juce::URL::InputStreamOptions getOptions (int32_t* status)
{
    return juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress).withStatusCode (status);
}

// GET of the product's list at `address` with the background session's token.
juce::var requestProductList (juce::String& error, const ServiceContext& context, const juce::String& address,
                              int32_t& statusCode)
{
    const auto url = juce::URL (address).withParameter ("product_type", context.config.productType);
    juce::var answer;
    performRequest (error, context, url, getOptions (&statusCode).withHttpRequestCmd ("GET"), &answer,
                    serviceCredentials);
    return answer;
}

// A number member as an integer of type T: fractions are cut off; a value T cannot hold is refused
// instead of being converted with undefined behaviour.
template <typename T>
T readWholeNumber (const nlohmann::json& json, const char* key)
{
    const auto& member = json.at (key);
    if (! member.is_number())
        throw nlohmann::json::type_error::create (302, std::string ("\"") + key + "\" is not a number", &member);
    if (member.is_number_integer())
    {
        if (member.is_number_unsigned())
        {
            const auto value = member.get<uint64_t>();
            if (value <= static_cast<uint64_t> (std::numeric_limits<T>::max()))
                return static_cast<T> (value);
        }
        else
        {
            const auto value = member.get<int64_t>();
            if (value >= std::numeric_limits<T>::min() && value <= std::numeric_limits<T>::max())
                return static_cast<T> (value);
        }
    }
    else
    {
        const auto value = std::trunc (member.get<double>());
        // Both bounds are exact doubles: min is a power of two, max + 1 is one.
        const auto lowest = static_cast<double> (std::numeric_limits<T>::min());
        const auto beyond = -2.0 * lowest;
        if (value >= lowest && value < beyond)
            return static_cast<T> (value);
    }
    throw nlohmann::json::out_of_range::create (406, std::string ("\"") + key + "\" is out of range", &member);
}

// The answer's elements when it is an array of objects; otherwise the error is set.
const juce::Array<juce::var>* readObjectArray (juce::String& error, const juce::var& answer)
{
    const auto* elements = answer.getArray();
    if (elements != nullptr)
        for (const auto& element : *elements)
            if (element.getDynamicObject() == nullptr)
                elements = nullptr;
    if (elements == nullptr)
        error = invalidResponse;
    return elements;
}
} // namespace

nlohmann::json toNlohmann (const juce::var& value)
{
    return nlohmann::json::parse (juce::JSON::toString (value, true).toStdString());
}

void from_json (const nlohmann::json& json, BroadcastDataItem& item)
{
    item.lastModified = readWholeNumber<int64_t> (json, "last_modified");
    item.expireInSeconds = readWholeNumber<int32_t> (json, "expire_in_seconds");
    item.namespaceName = json.at ("_namespace").get<std::string>();
    item.value = json.at ("value");
}

nlohmann::json toStoredJson (const BroadcastDataItem& item)
{
    return { { "last_modified", item.lastModified },
             { "expire_in_seconds", item.expireInSeconds },
             { "_namespace", item.namespaceName },
             { "value", item.value } };
}

void requestAnnouncements (juce::String& error, const ServiceContext& context, AnnouncementsResult& result)
{
    const auto answer = requestProductList (error, context, context.config.userAnnouncementsUrl, result.statusCode);
    if (error.isNotEmpty())
        return;

    const auto* elements = answer.getArray();
    if (elements == nullptr)
    {
        error = invalidResponse;
        return;
    }
    for (const auto& element : *elements)
    {
        const auto* object = element.getDynamicObject();
        if (object == nullptr)
        {
            error = invalidResponse;
            return;
        }
        const auto type = packTypeMap.find (readText (*object, "notification_type"));
        if (type == packTypeMap.end())
        {
            error = "Invalid notification type in response";
            return;
        }

        TavrelAnnouncement announcement;
        announcement.id = readText (*object, "id");
        announcement.title = readText (*object, "title");
        announcement.description = readText (*object, "description");
        announcement.releaseDate = readText (*object, "release_date");
        announcement.image = readText (*object, "image");
        announcement.imageUrl = readText (*object, "image_url");
        announcement.notificationType = type->second;
        announcement.seen = static_cast<bool> (object->getProperty ("seen"));

        if (announcement.notificationType == PackType::downloadablePack)
        {
            announcement.version = readInt (*object, "version");
            try
            {
                announcement.entityMetadata = toNlohmann (object->getProperty ("entity_metadata"));
            }
            catch (const nlohmann::json::exception&)
            {
                error = invalidResponse;
                return;
            }
            announcement.filenameInBucket = readText (*object, "filename_in_bucket");
        }
        else
        {
            const auto* preset = object->getProperty ("preset").getDynamicObject();
            if (preset == nullptr)
            {
                error = invalidResponse;
                return;
            }
            TavrelEntity entity;
            parseEntity (error, *preset, entity);
            if (error.isNotEmpty())
                return;
            announcement.preset = std::move (entity);
        }
        result.announcements.push_back (std::move (announcement));
    }
}

void requestDownloadablePacks (juce::String& error, const ServiceContext& context, DownloadablePacksResult& result)
{
    const auto answer = requestProductList (error, context, context.config.downloadablePacksUrl, result.statusCode);
    if (error.isNotEmpty())
        return;

    const auto* elements = readObjectArray (error, answer);
    if (elements == nullptr)
        return;
    for (const auto& element : *elements)
    {
        const auto& object = *element.getDynamicObject();
        TavrelDownloadablePack pack;
        pack.id = readText (object, "id");
        pack.title = readText (object, "title");
        pack.description = readText (object, "description");
        pack.image = readText (object, "image");
        pack.imageUrl = readText (object, "image_url");
        pack.releaseDate = readText (object, "release_date");
        pack.version = readInt (object, "version");
        try
        {
            pack.entityMetadata = toNlohmann (object.getProperty ("entity_metadata"));
        }
        catch (const nlohmann::json::exception&)
        {
            error = invalidResponse;
            return;
        }
        pack.filenameInBucket = readText (object, "_filename_in_bucket");
        result.packs.push_back (std::move (pack));
    }
}

void requestMagicLink (juce::String& error, const ServiceContext& context, MagicLinkResult& result)
{
    juce::var answer;
    performRequest (error, context, juce::URL (context.config.magicLinkUrl),
                    getOptions (&result.statusCode).withHttpRequestCmd ("POST"), &answer, serviceCredentials);
    if (error.isNotEmpty())
        return;

    result.url.clear();
    const auto* object = answer.getDynamicObject();
    if (object == nullptr)
    {
        error = invalidResponse;
        return;
    }
    result.url = textOf (object->getProperty ("url")).toStdString();
}
} // namespace TavrelClient
