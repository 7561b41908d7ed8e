// The bounded JSON reader every service answer goes through: any text must be read or refused without
// crashing, hanging or exhausting the stack. The first byte chooses the depth bound (1 to 64) and
// whether the byte bound is one short of the text. A text is read exactly when it is JSON (as the
// underlying parser judges), holds no NUL byte, lies within the byte bound, nests no deeper than the
// depth bound and names no member with an empty name; what is read nests no deeper than the bound,
// and an answer read as the client reads it agrees with the reader.

#include "online/client/BoundedJson.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace
{
void check (bool condition)
{
    if (! condition)
        std::abort();
}

// The deepest nesting of a text and whether a member has an empty name, from the parser's events.
class Measure : public nlohmann::json_sax<nlohmann::json>
{
public:
    size_t deepest = 0;
    bool emptyKey = false;

    bool null() override { return true; }
    bool boolean (bool) override { return true; }
    bool number_integer (number_integer_t) override { return true; }
    bool number_unsigned (number_unsigned_t) override { return true; }
    bool number_float (number_float_t, const string_t&) override { return true; }
    bool string (string_t&) override { return true; }
    bool binary (binary_t&) override { return true; }
    bool start_object (std::size_t) override { return open(); }
    bool key (string_t& value) override
    {
        emptyKey = emptyKey || value.empty();
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array (std::size_t) override { return open(); }
    bool end_array() override { return close(); }
    bool parse_error (std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    bool open()
    {
        deepest = std::max (deepest, ++depth);
        return true;
    }
    bool close()
    {
        --depth;
        return true;
    }
    size_t depth = 0;
};

// The nesting of a value read, without recursion.
size_t depthOf (const juce::var& root)
{
    size_t deepest = 0;
    std::vector<std::pair<const juce::var*, size_t>> open { { &root, 0 } };
    while (! open.empty())
    {
        const auto [value, depth] = open.back();
        open.pop_back();
        if (const auto* array = value->getArray())
        {
            deepest = std::max (deepest, depth + 1);
            for (const auto& element : *array)
                open.emplace_back (&element, depth + 1);
        }
        else if (auto* object = value->getDynamicObject())
        {
            deepest = std::max (deepest, depth + 1);
            for (const auto& property : object->getProperties())
                open.emplace_back (&property.value, depth + 1);
        }
    }
    return deepest;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const size_t maxDepth = 1 + (data[0] & 63);
    const std::string text (reinterpret_cast<const char*> (data + 1), size - 1);
    const size_t maxBytes = (data[0] & 64) && ! text.empty() ? text.size() - 1 : text.size();

    const auto read = TavrelClient::parseBoundedJson (text, maxBytes, maxDepth);
    Measure measure;
    const bool isJson = nlohmann::json::sax_parse (text, &measure, nlohmann::json::input_format_t::json, true, false);
    // The underlying parser stops at a NUL byte as at the end of the text; the reader refuses one.
    const bool hasNul = text.find ('\0') != std::string::npos;
    const bool expected =
        isJson && ! hasNul && text.size() <= maxBytes && measure.deepest <= maxDepth && ! measure.emptyKey;
    check (read.has_value() == expected);
    if (read)
        check (depthOf (*read) <= measure.deepest); // a repeated name keeps only its last value

    // The client's own entry: the same text as a juce::String, with the default bounds.
    const auto answer = juce::String::fromUTF8 (text.data(), static_cast<int> (text.size()));
    juce::var result;
    const bool readAnswer = TavrelClient::readJsonAnswer (answer, result);
    check (readAnswer || result.isVoid());
    if (readAnswer && result.isObject())
        for (const char* name : { "error", "message", "text" })
        {
            const auto member = TavrelClient::textMember (result, name);
            check (member.isEmpty() || result[name].isString());
        }
    return 0;
}
