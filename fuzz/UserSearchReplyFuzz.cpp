// Random bodies through the user search's answer reader, as the popup reads them: an answer is
// either a list of users or exactly one error, "Invalid response" for anything but an array of
// objects, and a request error always wins.
#include "gui/discover/profiles/UserSearchReply.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > (1u << 16))
        return 0;
    const auto body = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), static_cast<int> (size));
    juce::var answer;
    juce::JSON::parse (body, answer);

    const auto result = UserSearchReply::read ({}, answer);
    const auto* elements = answer.getArray();
    if (result.error.isNotEmpty())
    {
        if (! result.users.isEmpty() || result.error != UserSearchReply::invalidResponseText)
            __builtin_trap();
        bool allObjects = elements != nullptr;
        if (elements != nullptr)
            for (const auto& element : *elements)
                allObjects = allObjects && element.isObject();
        if (allObjects)
            __builtin_trap(); // refused a good answer
    }
    else
    {
        if (elements == nullptr || result.users.size() != elements->size())
            __builtin_trap();
        for (int i = 0; i < elements->size(); ++i)
            if (result.users[i].first != (*elements)[i]["name"].toString()
                || result.users[i].second != (*elements)[i]["id"].toString())
                __builtin_trap();
    }

    const auto failed = UserSearchReply::read ("Connection failed", answer);
    if (failed.error != "Connection failed" || ! failed.users.isEmpty())
        __builtin_trap();
    return 0;
}
