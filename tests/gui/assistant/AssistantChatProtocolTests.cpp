/*
 * Checks the assistant's chat exchange as plain functions over strings and memory streams, so no
 * request leaves the test. One half covers what goes out: the JSON body, the headers, the
 * conversation id and the endpoint check. The other covers what comes back: bytes become text, the
 * text yields an answer, and the answer is split into bubbles. The stages are tested apart from
 * each other, except that the bubble test feeds the extracted suggestion block into the composing
 * step, as the two belong together. Optional results matter throughout: no value means a refused
 * reply, which differs from an empty text.
 */
#include "gui/assistant/AssistantChatProtocol.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <utility>

namespace
{
using namespace AssistantChatProtocol;

// The helper text starts with its own space because it is appended to the question as it stands;
// the joined sentence expected below relies on that.
AssistantConfig configuration()
{
    AssistantConfig config;
    config.chatbotId = "bot-7";
    config.token = "secret-token";
    config.endpointURL = "https://chat.example.invalid/v1/chat";
    config.model = "tone-model";
    config.user = "user";
    config.userInputHelper = " (answer briefly)";
    return config;
}

TEST (AssistantChatProtocol, TheRequestCarriesTheQuestionWithTheHelperAndTheConversation)
{
    const auto config = configuration();
    const auto body = createRequestBody (config, "How do I get more sustain?", "0f8fad5b-d9cb-469f-a165-70867728950e");
    EXPECT_TRUE (body.contains ("\n")) << "laid out over several lines";
    const auto value = juce::JSON::parse (body);
    ASSERT_TRUE (value.isObject());
    // This reference points into the object that value owns, so value has to outlive it. The
    // property set keeps insertion order, which is what lets the member order be checked.
    const auto& members = value.getDynamicObject()->getProperties();
    const char* const order[] = { "messages", "chatbotId", "stream", "temperature", "model", "conversationId" };
    ASSERT_EQ (members.size(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (members.getName (i).toString(), order[i]);

    const auto* messages = value["messages"].getArray();
    ASSERT_NE (messages, nullptr);
    // One message even within a conversation: earlier turns are not sent again, and the id at the
    // end of the body names the conversation.
    ASSERT_EQ (messages->size(), 1);
    const auto& question = messages->getReference (0);
    EXPECT_EQ (question.getDynamicObject()->getProperties().getName (0).toString(), "content");
    EXPECT_EQ (question["content"].toString(), "How do I get more sustain? (answer briefly)");
    EXPECT_EQ (question["role"].toString(), "user");
    EXPECT_EQ (value["chatbotId"].toString(), "bot-7");
    // The type is checked besides the value, because an absent member would also convert to false,
    // and to 0 for the temperature below.
    EXPECT_TRUE (value["stream"].isBool());
    EXPECT_FALSE (static_cast<bool> (value["stream"]));
    EXPECT_TRUE (value["temperature"].isInt());
    EXPECT_EQ (static_cast<int> (value["temperature"]), 0);
    EXPECT_EQ (value["model"].toString(), "tone-model");
    EXPECT_EQ (value["conversationId"].toString(), "0f8fad5b-d9cb-469f-a165-70867728950e");

    // CR LF separates the two headers, and none follows the last one.
    EXPECT_EQ (createRequestHeaders (config), "Authorization: Bearer secret-token\r\nContent-Type: application/json");
}

TEST (AssistantChatProtocol, ConversationIdsAreLowerCaseVersionFourUuids)
{
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i)
    {
        const auto id = createConversationId();
        // Stops the test on a wrong length, since the fixed positions read below need all 36
        // characters. Groups of 8, 4, 4, 4 and 12 digits put the dashes at 8, 13, 18 and 23.
        ASSERT_EQ (id.size(), 36u) << id;
        for (const std::size_t dash : { 8u, 13u, 18u, 23u })
            EXPECT_EQ (id[dash], '-') << id;
        EXPECT_EQ (id[14], '4') << id;
        // The digit at 19 carries the UUID variant: its top two bits are 1 and 0, which leaves 8,
        // 9, a or b.
        EXPECT_NE (std::string ("89ab").find (id[19]), std::string::npos) << id;
        EXPECT_EQ (juce::String (id).toLowerCase().toStdString(), id);
        seen.insert (id);
    }
    // A set drops duplicates, so one repeated id would leave fewer than 50.
    EXPECT_EQ (seen.size(), 50u);
}

TEST (AssistantChatProtocol, OnlyHttpAndHttpsEndpointsArePosted)
{
    // The scheme is matched whatever its case, a missing scheme is not filled in, and a scheme
    // with no host behind it is refused.
    const std::pair<const char*, bool> cases[] = {
        { "https://chat.example.invalid/v1", true },
        { "http://127.0.0.1:8080/chat", true },
        { "HTTPS://chat.example.invalid", true },
        { "file:///etc/passwd", false },
        { "ftp://chat.example.invalid/", false },
        { "chat.example.invalid/v1", false },
        { "", false },
        { "https://", false },
    };
    for (const auto& [url, postable] : cases)
        EXPECT_EQ (isPostableEndpoint (url), postable) << url;
}

TEST (AssistantChatProtocol, ReplyBodiesGiveTheirTextOrNothing)
{
    // An object without a text member is still a reply and gives an empty text; a body that is not
    // one whole JSON object gives no value. Other members, such as a status or an oversized
    // number, do not cost the text.
    const std::pair<juce::String, std::optional<juce::String>> cases[] = {
        { R"({"text": "Try the crunch channel."})", juce::String ("Try the crunch channel.") },
        { R"({"answer": "elsewhere"})", juce::String() },
        { R"({"text": "x", "status": 500})", juce::String ("x") },
        { "", std::nullopt },
        { "  \n", std::nullopt },
        { "<html><body>Bad gateway</body></html>", std::nullopt },
        { "[1, 2]", std::nullopt },
        { "\"just text\"", std::nullopt },
        { "42", std::nullopt },
        { juce::String::repeatedString ("[", 65) + juce::String::repeatedString ("]", 65), std::nullopt },
        { R"({"text": "big", "id": 123456789012345678901234567890})", juce::String ("big") },
        { R"({"text": "ok"} trailing)", std::nullopt },
    };
    for (const auto& [body, text] : cases)
        EXPECT_EQ (parseReplyBody (body), text) << body;

    // 64 levels parse; brackets inside strings do not count.
    const auto deep = "{\"text\": \"[[[[{{{\", \"n\": " + juce::String::repeatedString ("[", 63) + "1"
                      + juce::String::repeatedString ("]", 63) + "}";
    // The object is the first level and the 63 arrays make 64; the table's row of 65 brackets is
    // one too many.
    EXPECT_TRUE (isJsonNestingWithin (deep));
    EXPECT_EQ (parseReplyBody (deep), juce::String ("[[[[{{{"));
}

TEST (AssistantChatProtocol, RepliesAreReadUpToOneMebibyte)
{
    const juce::String text = "{\"text\": \"" + juce::String::repeatedString ("a", 1000) + "\"}";
    // The stream reads the caller's memory without copying it (the false), so the text or block
    // behind each stream here must outlive it.
    juce::MemoryInputStream small (text.toRawUTF8(), text.getNumBytesAsUTF8(), false);
    EXPECT_EQ (readReplyBody (small), text);

    juce::MemoryBlock exact (maximumReplyBytes, true);
    juce::MemoryInputStream atLimit (exact, false);
    ASSERT_TRUE (readReplyBody (atLimit).has_value());

    // Both blocks are filled with zeros, so their text would end at the first byte. That this one
    // is refused shows the limit counts the bytes read, not the length of the text.
    juce::MemoryBlock over (maximumReplyBytes + 1, true);
    juce::MemoryInputStream tooLong (over, false);
    EXPECT_FALSE (readReplyBody (tooLong).has_value());

    // The byte 0xff occurs nowhere in UTF-8, so one of them inside the string refuses the whole
    // reply.
    const char invalid[] = { '{', '"', 't', '"', ':', '"', '\xff', '"', '}' };
    juce::MemoryInputStream notUtf8 (invalid, sizeof (invalid), false);
    EXPECT_FALSE (readReplyBody (notUtf8).has_value());

    // The text ends at a zero byte; unchecked bytes behind it are not kept.
    const char withZero[] = { '{', '}', '\0', '\xff', '\xff', '\xff', '-', '6' };
    juce::MemoryInputStream zeroInside (withZero, sizeof (withZero), false);
    const auto cut = readReplyBody (zeroInside);
    ASSERT_TRUE (cut.has_value());
    EXPECT_EQ (*cut, "{}");
    EXPECT_EQ (cut->getNumBytesAsUTF8(), 2u);

    // Overlong forms ("/" in two bytes, a CJK letter in four) are not UTF-8.
    for (const auto* overlong : { "{\"t\":\"\xc0\xaf\"}", "{\"t\":\"\xf0\x89\x89\x89\"}" })
    {
        juce::MemoryInputStream stream (overlong, std::strlen (overlong), false);
        EXPECT_FALSE (readReplyBody (stream).has_value()) << overlong;
    }
}

TEST (AssistantChatProtocol, TheFirstJsonBlockIsTheSuggestionList)
{
    // The block comes back trimmed. A blank block, an unclosed one, one in another language and no
    // block at all give the same empty string, so a caller cannot tell them apart.
    const std::pair<const char*, const char*> cases[] = {
        { "Here:\n```json\n[{\"name\": \"Clean\"}]\n```\nEnjoy!", "[{\"name\": \"Clean\"}]" },
        { "```json   {\"a\": 1}  ```", "{\"a\": 1}" },
        { "a ```json [1]``` b ```json [2]```", "[1]" },
        { "```json\n   \n```", "" },
        { "```json [1] no closing fence", "" },
        { "plain answer", "" },
        { "```python\nprint()\n```", "" },
    };
    for (const auto& [answer, json] : cases)
        EXPECT_EQ (extractSuggestionJson (answer), juce::String (json)) << answer;

    // A long block is found without recursion per character.
    const auto longBlock = "```json\n[" + juce::String::repeatedString ("{\"name\": \"x\"},", 100000) + "1]\n```";
    // The 12 characters gone are the opening fence with its line break (8) and the line break with
    // the closing fence (4).
    EXPECT_EQ (extractSuggestionJson (longBlock).length(), longBlock.length() - 12);
}

struct ReplyCase
{
    const char* name;
    juce::String answer;
    std::vector<ReplyBubble> expected;
};

// A text bubble as expected. In the table the name is shown on text ahead of a list and not on
// text after it, even when the list comes first.
ReplyBubble text (const char* shown, bool showName)
{
    ReplyBubble bubble;
    bubble.text = juce::String::fromUTF8 (shown);
    bubble.showName = showName;
    return bubble;
}

// A list bubble as expected: preset and pack names share an index, and the text gets one marker
// line per pair, so an empty list has an empty text.
ReplyBubble suggestions (std::vector<std::pair<const char*, const char*>> lines)
{
    ReplyBubble bubble;
    bubble.isSuggestionList = true;
    for (const auto& [preset, pack] : lines)
    {
        bubble.presetNames.add (preset);
        bubble.packNames.add (pack);
        bubble.text << juce::String::fromUTF8 ("\xe2\x80\xa2\n");
    }
    return bubble;
}

TEST (AssistantChatProtocol, AnswersBecomeBubbles)
{
    // Line breaks are dropped from plain text but kept in numbered text. The pack is what stands
    // before the first " - " of the full name: "First Pack - Crunch - Bright" gives "First Pack",
    // and a name without the separator is taken whole. A block that yields no preset still makes
    // its list bubble, while a blank block counts as ordinary text.
    const ReplyCase cases[] = {
        { "lines joined", "Try this.\nThen that.", { text ("Try this.Then that.", true) } },
        { "numbered list kept", "1. Gain low\n2. Bass up", { text ("1. Gain low\n2. Bass up", true) } },
        { "CR LF removed, lone CR kept",
          "a\r\nb\rc",
          { text ("a"
                  "b\rc",
                  true) } },
        { "suggestions",
          "Here you go:\n```json\n[{\"name\": \"Clean\", \"full_name\": \"First Pack - Clean\"}]\n```\nEnjoy!",
          { text ("Here you go:", true), suggestions ({ { "Clean", "First Pack" } }), text ("Enjoy!", false) } },
        { "single object, pack without separator, nameless and missing presets skipped",
          "```json\n{\"name\": \"Lead\", \"full_name\": \"Solo Pack\"}\n```",
          { suggestions ({ { "Lead", "Solo Pack" } }) } },
        { "array filtered",
          "Pick:\n```json\n[{\"full_name\": \"A - B\"}, {\"name\": \"Missing\", \"full_name\": \"First Pack - "
          "Missing\"}, {\"name\": \"Crunch\", \"full_name\": \"First Pack - Crunch - Bright\"}, 7]\n```",
          { text ("Pick:", true), suggestions ({ { "Crunch", "First Pack" } }) } },
        { "written with a trailing comma",
          "```json\n[{\"name\": \"Clean\", \"full_name\": \"First Pack - Clean\"},]\n```",
          { suggestions ({ { "Clean", "First Pack" } }) } },
        { "a number longer than 64 bits",
          "```json\n[{\"name\": \"Clean\", \"full_name\": \"First Pack\", \"id\": 123456789012345678901234}]\n```",
          { suggestions ({ { "Clean", "First Pack" } }) } },
        { "a trailing comma and a number longer than 64 bits",
          "```json\n[{\"name\": \"Clean\", \"full_name\": \"First Pack\", \"id\": 123456789012345678901234},]\n```",
          { suggestions ({}) } },
        { "list that does not parse",
          "Look:\n```json\n[{\"name\": \n```\nBye",
          { text ("Look:", true), suggestions ({}), text ("Bye", false) } },
        { "white space only block", "See ```json\n \n``` here", { text ("See ```json ``` here", true) } },
        { "numbered text before the block keeps its breaks",
          "1. One\n2. Two\n```json\n[]\n```",
          { text ("1. One\n2. Two\n", true), suggestions ({}) } },
        { "fence right after the list", "```json\n[]```", { suggestions ({}) } },
        { "tail without a line break", "```json\n[]```More", { suggestions ({}), text ("More", false) } },
    };
    // Stands in for the installed packs, pack first and preset second; an entry it refuses is left
    // out of the list.
    const auto available = [] (const std::string& pack, const std::string& preset)
    { return pack != "A" && preset != "Missing"; };
    for (const auto& row : cases)
    {
        SCOPED_TRACE (row.name);
        const auto bubbles = composeReplyBubbles (row.answer, extractSuggestionJson (row.answer), available);
        // Has to stop the test on a mismatch, because the loop indexes both lists by the same
        // count.
        ASSERT_EQ (bubbles.size(), row.expected.size());
        for (std::size_t i = 0; i < bubbles.size(); ++i)
        {
            SCOPED_TRACE (i);
            EXPECT_EQ (bubbles[i].text, row.expected[i].text);
            EXPECT_EQ (bubbles[i].showName, row.expected[i].showName);
            EXPECT_EQ (bubbles[i].isSuggestionList, row.expected[i].isSuggestionList);
            EXPECT_EQ (bubbles[i].presetNames, row.expected[i].presetNames);
            EXPECT_EQ (bubbles[i].packNames, row.expected[i].packNames);
        }
    }

    const auto failed = sessionExpiredBubble();
    EXPECT_EQ (failed.text, "Whoops! It looks like your session timed out. Please try again.");
    EXPECT_TRUE (failed.showName);
}
} // namespace
