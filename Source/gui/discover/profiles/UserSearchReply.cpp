/*
 * Reduces one answer to either an error text or the users it lists, checking the request's own
 * error before the answer's shape.
 */
#include "gui/discover/profiles/UserSearchReply.h"

namespace UserSearchReply
{
Result read (const juce::String& requestError, const juce::var& answer)
{
    Result result;
    if (requestError.isNotEmpty())
    {
        result.error = requestError;
        return result;
    }
    const auto* elements = answer.getArray();
    if (elements == nullptr)
    {
        result.error = invalidResponseText;
        return result;
    }
    for (const auto& element : *elements)
    {
        if (! element.isObject())
        {
            result.error = invalidResponseText;
            // Drops users read before the bad element, so an error never comes with a partial
            // list.
            result.users.clear();
            return result;
        }
        result.users.add ({ element["name"].toString(), element["id"].toString() });
    }
    return result;
}
} // namespace UserSearchReply
