#include "online/client/TavrelRequests.h"

#include "online/client/BoundedJson.h"
#include "online/client/UrlRequest.h"

namespace TavrelClient
{
namespace
{

juce::String boolText (bool value)
{
    return value ? "true" : "false";
}

juce::URL::InputStreamOptions addressOptions (int* status)
{
    return juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress).withStatusCode (status);
}

juce::var queryToJson (const PresetsQuery& query)
{
    auto* object = new juce::DynamicObject();
    object->setProperty ("product_type", query.productType);
    if (query.entityType)
        object->setProperty ("entity_type", *query.entityType);
    if (query.userName)
        object->setProperty ("user_name", *query.userName);
    if (query.search)
        object->setProperty ("search", *query.search);
    object->setProperty ("group_folders", query.groupFolders);
    object->setProperty ("from_followed_users", query.fromFollowedUsers);
    object->setProperty ("featured", query.featured);
    object->setProperty ("sort", query.sort.value_or (juce::String()));
    object->setProperty ("page", query.page.value_or (0));
    object->setProperty ("page_size", query.pageSize.value_or (0));
    return juce::var (object);
}

// Performs the request; its answer must be an object. Void, with the error set, otherwise.
juce::var requestObject (juce::String& error, const ServiceContext& context, const juce::URL& url,
                         const juce::URL::InputStreamOptions& options, ServiceCredentials& credentials)
{
    juce::var answer;
    performRequest (error, context, url, options, &answer, credentials);
    if (error.isEmpty() && answer.getDynamicObject() == nullptr)
        error = invalidResponse;
    return error.isEmpty() ? answer : juce::var();
}

// Sends an action without body whose answer is not judged.
void performAction (juce::String& error, const ServiceContext& context, const juce::URL& url,
                    const juce::String& command, int* status)
{
    performRequest (error, context, url, addressOptions (status).withHttpRequestCmd (command), nullptr,
                    userCredentials);
}

juce::URL childUrl (const juce::String& base, const juce::String& child)
{
    return juce::URL (base).getChildURL (escapePathSegment (child));
}
} // namespace

PresetsQuery buildPresetsQuery (const juce::String& productType, const PresetsFilter& filter)
{
    PresetsQuery query;
    query.productType = productType;
    if (filter.entityType.isNotEmpty())
        query.entityType = filter.entityType;
    if (filter.userName.isNotEmpty())
        query.userName = filter.userName;
    if (filter.search.isNotEmpty())
        query.search = filter.search;
    query.groupFolders = true;
    query.fromFollowedUsers = filter.sortOrder == 6;
    query.featured = filter.sortOrder == 7;

    switch (filter.sortOrder)
    {
        case 1: query.sort = "desc_relevance"; break;
        case 2: query.sort = "asc_relevance"; break;
        case 3:
        case 6:
        case 7: query.sort = "desc_datetime"; break;
        case 4: query.sort = "asc_datetime"; break;
        case 8: query.sort = "desc_liked"; break;
        case 9: query.sort = "desc_bookmarked"; break;
        case 10: query.sort = "desc_hotness"; break;
        default: query.sort = "desc_popularity"; break;
    }
    query.page = filter.page;
    query.pageSize = filter.pageSize;
    return query;
}

void requestPresets (juce::String& error, const ServiceContext& context, const PresetsFilter& filter,
                     PresetsPageResult& result, bool useServiceCredentials)
{
    const auto query = buildPresetsQuery (context.config.productType, filter);
    auto url = juce::URL (context.config.presetsUrl)
                   .withParameter ("product_type", query.productType)
                   .withParameter ("group_folders", boolText (query.groupFolders))
                   .withParameter ("page", juce::String (query.page.value_or (0)))
                   .withParameter ("page-size", juce::String (query.pageSize.value_or (0)))
                   .withParameter ("from_followed_users", boolText (query.fromFollowedUsers))
                   .withParameter ("featured", boolText (query.featured))
                   .withParameter ("sort", query.sort.value_or (juce::String()));
    if (query.search)
        url = url.withParameter ("search", *query.search);
    if (query.userName)
        url = url.withParameter ("user_name", *query.userName);
    if (query.entityType)
        url = url.withParameter ("entity_type", *query.entityType);

    const auto answer = requestObject (error, context, url, addressOptions (&result.statusCode),
                                       useServiceCredentials ? serviceCredentials : userCredentials);
    const auto* object = answer.getDynamicObject();
    if (object == nullptr)
        return;
    parsePresetsPage (error, *object, result.page);
}

void requestDiscover (juce::String& error, const ServiceContext& context, const PresetsFilter* filters,
                      size_t filterCount, DiscoverResult& result)
{
    juce::Array<juce::var> requests;
    for (size_t i = 0; i < filterCount; ++i)
        requests.add (queryToJson (buildPresetsQuery (context.config.productType, filters[i])));

    auto* body = new juce::DynamicObject();
    body->setProperty ("preset_requests", requests);
    body->setProperty ("discover_product_type", context.config.productType);
    const auto bodyText = juce::JSON::toString (juce::var (body), true);

    juce::var answer;
    performRequest (error, context, juce::URL (context.config.presetsMultipleWithDiscoverUrl).withPOSTData (bodyText),
                    addressOptions (&result.statusCode).withHttpRequestCmd ("POST"), &answer, userCredentials);
    if (error.isNotEmpty())
        return;

    parseDiscoverResponse (error, answer, result);
}

void bookmarkItem (juce::String& error, const ServiceContext& context, const juce::String& itemId, int* status)
{
    performAction (error, context, childUrl (context.config.actionsBookmarkUrl, itemId), "POST", status);
}

void unbookmarkItem (juce::String& error, const ServiceContext& context, const juce::String& itemId, int* status)
{
    performAction (error, context, childUrl (context.config.actionsBookmarkUrl, itemId), "DELETE", status);
}

void followUser (juce::String& error, const ServiceContext& context, const juce::String& userName, int* status)
{
    performAction (error, context, childUrl (context.config.userActionsFollowUrl, userName), "POST", status);
}

void unfollowUser (juce::String& error, const ServiceContext& context, const juce::String& userName, int* status)
{
    performAction (error, context, childUrl (context.config.userActionsFollowUrl, userName), "DELETE", status);
}

void requestDownloadUrls (juce::String& error, const ServiceContext& context, const DownloadRequest& request,
                          DownloadUrlsResult& result)
{
    const auto options = addressOptions (&result.statusCode).withHttpRequestCmd (request.forAudition ? "GET" : "POST");
    juce::var answer;
    performRequest (error, context, childUrl (context.config.actionsDownloadUrl, request.itemId), options, &answer,
                    userCredentials);
    if (error.isNotEmpty())
        return;

    result.url.clear();
    result.urls.clear();
    const auto* object = answer.getDynamicObject();
    if (object == nullptr)
    {
        error = invalidResponse;
        return;
    }
    if (object->hasProperty ("url"))
        result.url = textOf (object->getProperty ("url"));
    if (const auto* urls = object->getProperty ("urls").getArray())
        for (const auto& url : *urls)
            result.urls.push_back (textOf (url));
}

void updateUserInfo (juce::String& error, const ServiceContext& context, const UserInfoUpdate& update, int* status)
{
    auto form = UploadForm (juce::URL (context.config.userInfoUrl))
                    .withFile ("placeholder", "placeholder", juce::MemoryBlock(), "application/octet-stream");
    if (update.bio)
        form = form.withField ("bio", *update.bio);
    if (update.profilePicture)
        form = form.withFile ("profile_pic", "profile_pic", *update.profilePicture, "application/octet-stream");

    const auto options = juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inPostData)
                             .withHttpRequestCmd ("POST")
                             .withStatusCode (status);
    performRequest (error, context, form, options, nullptr, userCredentials);
}

void requestEula (juce::String& error, const ServiceContext& context, const juce::String& name, EulaResult& result)
{
    const auto url = juce::URL (context.config.eulaUrl)
                         .withParameter ("product_type", context.config.productType)
                         .withParameter ("name", name);
    const auto answer = requestObject (
        error, context, url, addressOptions (&result.statusCode).withHttpRequestCmd ("GET"), serviceCredentials);
    const auto* object = answer.getDynamicObject();
    if (object == nullptr)
        return;
    result.id = textOf (object->getProperty ("id")).toStdString();
    result.name = textOf (object->getProperty ("name")).toStdString();
    result.contents = textOf (object->getProperty ("contents")).toStdString();
    result.version = static_cast<int32_t> (static_cast<int> (object->getProperty ("version")));
}

void requestUserList (juce::String& error, const ServiceContext& context, const juce::URL& address, juce::var& answer)
{
    int status = 0;
    const auto options = addressOptions (&status).withHttpRequestCmd ("GET");
    performRequest (error, context, address, options, &answer, userCredentials);
}

void deleteItem (juce::String& error, const ServiceContext& context, const juce::String& itemId)
{
    int status = 0;
    const auto url = juce::URL (context.config.presetsUrl).getChildURL (escapePathSegment (itemId));
    const auto options = juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress)
                             .withHttpRequestCmd ("DELETE")
                             .withStatusCode (&status);
    performRequest (error, context, url, options, nullptr, userCredentials);
}

void requestUserInfo (juce::String& error, const ServiceContext& context, juce::var& answer)
{
    int status = 0;
    const auto options = juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress)
                             .withNumRedirectsToFollow (5)
                             .withStatusCode (&status);
    performRequest (error, context, juce::URL (context.config.userInfoUrl), options, &answer, userCredentials);
}

void enableMonetization (juce::String& error, const ServiceContext& context, juce::var& answer)
{
    int status = 0;
    const auto options = juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress)
                             .withHttpRequestCmd ("POST")
                             .withNumRedirectsToFollow (5)
                             .withStatusCode (&status);
    performRequest (error, context, juce::URL (context.config.enableMonetizationUrl), options, &answer,
                    userCredentials);
}

void sendUploadForm (juce::String& error, const ServiceContext& context, const UploadForm& form, const char* method)
{
    const auto options =
        juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inPostData).withHttpRequestCmd (method);
    performRequest (error, context, form, options, nullptr, userCredentials);
}

void requestPackDownload (juce::String& error, const ServiceContext& context, const juce::String& packId,
                          juce::var& answer)
{
    const auto url = juce::URL (context.config.downloadablePacksUrl)
                         .getChildURL ("download")
                         .getChildURL (escapePathSegment (packId));
    int status = 0; // JUCE's requests need a target for it
    performRequest (error, context, url,
                    juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress)
                        .withHttpRequestCmd ("POST")
                        .withStatusCode (&status),
                    &answer, serviceCredentials);
}

AccountTokenAnswer postWithAccountToken (const ServiceContext& context, const juce::URL& url,
                                         const juce::String& accessToken)
{
    AccountTokenAnswer answer;
    juce::StringPairArray headers; // names compared ignoring case
    const auto post = juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inPostData);
    // Without a body the command is named: a request without one would otherwise go as a GET.
    const auto named = url.getPostDataAsMemoryBlock().isEmpty() ? post.withHttpRequestCmd ("POST") : post;
    const auto options = named.withExtraHeaders (buildRequestHeaders (context.productHeaders, url, accessToken, false))
                             .withConnectionTimeoutMs (context.config.timeoutMs)
                             .withStatusCode (&answer.status)
                             .withResponseHeaders (&headers);
    const auto response = performWithOptions (makeHttpRequest (url, options), options);
    answer.answered = gotAnswer (response);
    if (answer.answered)
    {
        answer.authorization = headers["authorization"];
        answer.body = responseText (response).value_or (juce::String());
    }
    return answer;
}
} // namespace TavrelClient
