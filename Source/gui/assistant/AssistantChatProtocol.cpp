#include "gui/assistant/AssistantChatProtocol.h"

#include "online/client/BoundedJson.h"

#include <cstring>

namespace AssistantChatProtocol
{
namespace
{
const juce::String openingFence ("```json");
const juce::String fence ("```");
const juce::String numberedListMark ("1. ");
const juce::String sessionExpiredText ("Whoops! It looks like your session timed out. Please try again.");

// A JSON value read as text: strings as they are, numbers and booleans written out, anything else empty.
juce::String readAsText (const juce::var& value)
{
    if (value.isString() || value.isInt() || value.isInt64() || value.isDouble() || value.isBool())
        return value.toString();
    return {};
}

// Calls `visit` with each character of a JSON text that lies outside its strings (the quotes
// included) until it returns false; false when it stopped early.
template <typename Visit>
bool visitOutsideStrings (const juce::String& json, Visit&& visit)
{
    bool inString = false;
    bool escaped = false;
    for (auto p = json.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (inString)
        {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        if (! visit (c))
            return false;
    }
    return true;
}

// The service's answer: read as every network answer is, strictly (numbers of any length, nothing
// after the value).
std::optional<juce::var> parseReplyJson (const juce::String& text)
{
    if (text.getNumBytesAsUTF8() > maximumReplyBytes || ! isJsonNestingWithin (text))
        return std::nullopt;
    return TavrelClient::parseBoundedJson (text.toStdString(), maximumReplyBytes,
                                           static_cast<size_t> (maximumJsonDepth));
}

// True when a digit run outside the strings is longer than the framework's parser can add up
// without overflowing its 64-bit integer.
bool hasOverlongInteger (const juce::String& json)
{
    int digits = 0;
    return ! visitOutsideStrings (json,
                                  [&digits] (juce::juce_wchar c)
                                  {
                                      digits = (c >= '0' && c <= '9') ? digits + 1 : 0;
                                      return digits <= 18;
                                  });
}

// The suggestion block the assistant writes inside its text: strict JSON first; failing that, the
// framework's lenient reading (it takes a trailing comma, as written text often has), unless a
// number in it is too long for that reader.
std::optional<juce::var> parseSuggestionJson (const juce::String& text)
{
    if (auto strict = parseReplyJson (text))
        return strict;
    if (text.getNumBytesAsUTF8() > maximumReplyBytes || ! isJsonNestingWithin (text) || hasOverlongInteger (text))
        return std::nullopt;
    juce::var value;
    if (juce::JSON::parse (text, value).failed())
        return std::nullopt;
    return value;
}

ReplyBubble textBubble (const juce::String& text, bool showName, bool keepLineBreaks)
{
    ReplyBubble bubble;
    bubble.text = keepLineBreaks ? text : removeLineBreaks (text);
    bubble.showName = showName;
    return bubble;
}

// The text behind the block starts with what closes it: the white space trimmed off the list and the
// fence. Only those are dropped (or, when the list text first occurs elsewhere, at most a leading line
// break), never text of the answer.
juce::String dropClosingFence (const juce::String& behind)
{
    const auto unindented = behind.trimStart();
    if (unindented.startsWith (fence))
        return unindented.substring (fence.length());
    if (behind.startsWith ("\r\n"))
        return behind.substring (2);
    if (behind.startsWith ("\n"))
        return behind.substring (1);
    return behind;
}
} // namespace

std::string createConversationId()
{
    return juce::Uuid().toDashedString().toLowerCase().toStdString();
}

juce::String createRequestBody (const AssistantConfig& config, const juce::String& question,
                                const std::string& conversationId)
{
    auto* questionObject = new juce::DynamicObject();
    const juce::var questionValue (questionObject);
    questionObject->setProperty ("content", question + config.userInputHelper);
    questionObject->setProperty ("role", config.user);

    auto* body = new juce::DynamicObject();
    const juce::var bodyValue (body);
    body->setProperty ("messages", juce::Array<juce::var> { questionValue });
    body->setProperty ("chatbotId", config.chatbotId);
    body->setProperty ("stream", false);
    body->setProperty ("temperature", 0);
    body->setProperty ("model", config.model);
    body->setProperty ("conversationId", juce::String (conversationId));
    return juce::JSON::toString (bodyValue, false);
}

juce::String createRequestHeaders (const AssistantConfig& config)
{
    return "Authorization: Bearer " + config.token + "\r\nContent-Type: application/json";
}

bool isPostableEndpoint (const juce::String& url)
{
    const juce::URL address (url);
    const auto scheme = address.getScheme();
    return (scheme.equalsIgnoreCase ("http") || scheme.equalsIgnoreCase ("https")) && address.getDomain().isNotEmpty();
}

std::optional<juce::String> readReplyBody (juce::InputStream& stream)
{
    juce::MemoryBlock bytes;
    char buffer[8192];
    while (! stream.isExhausted())
    {
        const auto wanted =
            static_cast<int> (std::min<std::size_t> (sizeof (buffer), maximumReplyBytes + 1 - bytes.getSize()));
        const int read = stream.read (buffer, wanted);
        if (read <= 0)
            break;
        bytes.append (buffer, static_cast<std::size_t> (read));
        if (bytes.getSize() > maximumReplyBytes)
            return std::nullopt;
    }
    const auto* data = static_cast<const char*> (bytes.getData());
    // The text ends at a zero byte: what follows it would be kept in the string's storage unchecked
    // (the UTF-8 check stops there), where moving through the text could step past its end.
    const auto size = bytes.isEmpty() ? 0 : static_cast<int> (::strnlen (data, bytes.getSize()));
    if (size > 0 && ! juce::CharPointer_UTF8::isValidString (data, size))
        return std::nullopt;
    // Overlong forms pass that check but take fewer bytes when the text is written again, which
    // later copies of the text (a substring, for one) do not expect: they are refused too.
    auto text = juce::String::fromUTF8 (data, size);
    if (text.getNumBytesAsUTF8() != static_cast<std::size_t> (size))
        return std::nullopt;
    return text;
}

bool isJsonNestingWithin (const juce::String& json, int maximumDepth)
{
    int depth = 0;
    return visitOutsideStrings (json,
                                [&depth, maximumDepth] (juce::juce_wchar c)
                                {
                                    if (c == '[' || c == '{')
                                        return ++depth <= maximumDepth;
                                    if ((c == ']' || c == '}') && depth > 0)
                                        --depth;
                                    return true;
                                });
}

std::optional<juce::String> parseReplyBody (const juce::String& body)
{
    if (body.trim().isEmpty())
        return std::nullopt;
    const auto value = parseReplyJson (body);
    if (! value.has_value() || value->getDynamicObject() == nullptr)
        return std::nullopt;
    return readAsText (value->getProperty ("text", {}));
}

juce::String extractSuggestionJson (const juce::String& answer)
{
    // The first "```json", white space, then everything up to the next "```": found by plain search,
    // which keeps long blocks off the stack.
    const int opening = answer.indexOf (openingFence);
    if (opening < 0)
        return {};
    auto content = answer.getCharPointer();
    content += opening + openingFence.length();
    while (! content.isEmpty() && content.isWhitespace())
        ++content;
    const juce::String rest (content);
    const int closing = rest.indexOf (fence);
    if (closing < 0)
        return {};
    return rest.substring (0, closing).trim();
}

juce::String packNameOfFullName (const juce::String& fullName)
{
    const int separator = fullName.indexOf (" - ");
    return separator < 0 ? fullName : fullName.substring (0, separator);
}

juce::String removeLineBreaks (const juce::String& text)
{
    return text.replace ("\r\n", "").replace ("\n", "");
}

std::vector<ReplyBubble> composeReplyBubbles (const juce::String& answer, const juce::String& suggestionJson,
                                              const PresetAvailability& isAvailable)
{
    std::vector<ReplyBubble> bubbles;
    if (suggestionJson.isEmpty())
    {
        bubbles.push_back (textBubble (answer, true, answer.contains (numberedListMark)));
        return bubbles;
    }

    const int at = answer.indexOf (suggestionJson);
    auto before = at < 0 ? answer : answer.substring (0, at);
    const auto behind = at < 0 ? juce::String() : answer.substring (at + suggestionJson.length());

    juce::Array<juce::var> elements;
    if (const auto parsed = parseSuggestionJson (suggestionJson); parsed.has_value())
    {
        if (const auto* array = parsed->getArray())
            elements = *array;
        else
            elements.add (*parsed);
    }
    else
    {
        elements.add ({});
    }

    const bool keepBefore = before.contains (numberedListMark);
    if (const int fenceAt = before.indexOf (openingFence); fenceAt >= 0)
        before = before.substring (0, fenceAt);
    if (before.isNotEmpty())
        bubbles.push_back (textBubble (before, true, keepBefore));

    ReplyBubble list;
    list.isSuggestionList = true;
    for (const auto& element : elements)
    {
        if (element.getDynamicObject() == nullptr || ! element.hasProperty ("name"))
            continue;
        const auto presetName = readAsText (element["name"]);
        const auto packName = packNameOfFullName (readAsText (element["full_name"]));
        if (isAvailable != nullptr && isAvailable (packName.toStdString(), presetName.toStdString()))
        {
            list.presetNames.add (presetName);
            list.packNames.add (packName);
            list.text << juce::String::fromUTF8 ("\xe2\x80\xa2") << "\n";
        }
    }
    bubbles.push_back (list);

    if (const auto tail = dropClosingFence (behind); tail.isNotEmpty())
        bubbles.push_back (textBubble (tail, false, false));
    return bubbles;
}

ReplyBubble sessionExpiredBubble()
{
    return textBubble (sessionExpiredText, true, false);
}
} // namespace AssistantChatProtocol
