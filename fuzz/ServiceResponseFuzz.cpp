#include "online/client/BoundedJson.h"
#include "online/client/TavrelRecords.h"

#include <cstdlib>

// Any answer body goes through the JSON parser and every reader of the exchange records: none may
// crash, and a reader that reports success must have read every element it was given.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    using namespace TavrelClient;
    if (! juce::CharPointer_UTF8::isValidString (reinterpret_cast<const char*> (data), static_cast<int> (size)))
        return 0;
    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), static_cast<int> (size));
    juce::var answer;
    if (! TavrelClient::readJsonAnswer (text, answer))
        return 0;

    juce::String error;
    if (const auto* object = answer.getDynamicObject())
    {
        TavrelEntity entity;
        parseEntity (error, *object, entity);
        TavrelUserInfo user;
        parseUserInfo (error, *object, user);
        TavrelPresetsPage page;
        parsePresetsPage (error, *object, page);
        if (error.isEmpty() && page.items.size() != object->getProperty ("items").size())
            std::abort();
    }

    UserListResult users;
    parseUserListResponse (error, answer, users);
    if (error.isEmpty() && users.users.size() != answer.size())
        std::abort();

    DiscoverResult discover;
    parseDiscoverResponse (error, answer, discover);
    if (error.isEmpty() && static_cast<int> (discover.discoverItems.size()) != answer["discover_items"].size())
        std::abort();
    return 0;
}
