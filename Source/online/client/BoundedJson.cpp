#include "online/client/BoundedJson.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>
#include <vector>

namespace TavrelClient
{
namespace
{
// Builds the value from the parser's events with a stack of open containers; refuses to open one
// beyond the depth bound, which stops the parse. Each value is charged what it costs once built (its
// slot in the parent, with the parent's spare room, and its own allocation), so that the parse also
// stops before the values outgrow the memory budget.
class VarBuilder : public nlohmann::json_sax<nlohmann::json>
{
public:
    VarBuilder (size_t depthLimit, size_t memoryBudget) : maxDepth (depthLimit), budget (memoryBudget) {}

    // The least the values of `text` can cost: each container and each separated value charged
    // as the builder charges it, counted in one pass over the text (strings skipped). A text whose
    // least cost is over the budget is refused without building anything.
    static size_t leastCost (const std::string& text)
    {
        size_t containers = 0, separators = 0;
        bool inString = false;
        for (size_t i = 0; i < text.size(); ++i)
        {
            const auto c = text[i];
            if (inString)
            {
                if (c == '\\')
                    ++i;
                else if (c == '"')
                    inString = false;
                continue;
            }
            if (c == '"')
                inString = true;
            else if (c == '[' || c == '{')
                ++containers;
            else if (c == ',')
                ++separators;
        }
        return containers * (containerCost + slotCost) + separators * slotCost;
    }

    juce::var result;

    bool null() override { return charge (0) && add (juce::var()); }
    bool boolean (bool value) override { return charge (0) && add (juce::var (value)); }
    bool number_integer (number_integer_t value) override
    {
        if (! charge (0))
            return false;
        if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())
            return add (juce::var (static_cast<int> (value)));
        return add (juce::var (static_cast<juce::int64> (value)));
    }
    bool number_unsigned (number_unsigned_t value) override
    {
        if (! charge (0))
            return false;
        if (value <= static_cast<number_unsigned_t> (std::numeric_limits<int>::max()))
            return add (juce::var (static_cast<int> (value)));
        if (value <= static_cast<number_unsigned_t> (std::numeric_limits<juce::int64>::max()))
            return add (juce::var (static_cast<juce::int64> (value)));
        return add (juce::var (static_cast<double> (value)));
    }
    bool number_float (number_float_t value, const string_t&) override { return charge (0) && add (juce::var (value)); }
    bool string (string_t& value) override
    {
        return charge (value.empty() ? 0 : value.size() + stringCost) && add (fromUtf8 (value));
    }
    bool binary (binary_t&) override { return false; }

    bool start_object (std::size_t) override { return open (juce::var (new juce::DynamicObject())); }
    // An empty property name is refused, as JUCE's own reader refuses it.
    bool key (string_t& value) override
    {
        if (value.empty())
            return false;
        pendingKey = juce::Identifier (fromUtf8 (value).toString());
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array (std::size_t) override { return open (juce::var (juce::Array<juce::var>())); }
    bool end_array() override { return close(); }

    bool parse_error (std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    struct Open
    {
        juce::var container;
        juce::Identifier key; // the key this container is stored under in its parent object
    };

    static juce::var fromUtf8 (const std::string& text)
    {
        return juce::String::fromUTF8 (text.data(), static_cast<int> (text.size()));
    }

    // A value's slot in its container (with the container's spare room), and a container's or a
    // string's own block (with the allocator's overhead).
    static constexpr size_t slotCost = sizeof (juce::var) * 3 / 2 + sizeof (juce::Identifier);
    static constexpr size_t containerCost = 64;
    static constexpr size_t stringCost = 32;

    bool charge (size_t bytes)
    {
        bytes += slotCost;
        if (bytes > budget - spent)
            return false;
        spent += bytes;
        return true;
    }

    bool add (juce::var value)
    {
        if (stack.empty())
        {
            result = std::move (value);
            return true;
        }
        auto& top = stack.back().container;
        if (auto* array = top.getArray())
            array->add (std::move (value));
        else if (auto* object = top.getDynamicObject())
            object->setProperty (pendingKey, std::move (value));
        return true;
    }

    bool open (juce::var container)
    {
        if (stack.size() >= maxDepth || ! charge (containerCost))
            return false;
        stack.push_back ({ std::move (container), pendingKey });
        return true;
    }

    bool close()
    {
        auto finished = std::move (stack.back());
        stack.pop_back();
        pendingKey = finished.key;
        return add (std::move (finished.container));
    }

    size_t maxDepth;
    size_t budget;
    size_t spent = 0;
    std::vector<Open> stack;
    juce::Identifier pendingKey { "_" };
};
} // namespace

std::optional<juce::var> parseBoundedJson (const std::string& text, size_t maxBytes, size_t maxDepth)
{
    // The parser takes a NUL byte for the end of the text, so anything after one would go unread.
    if (text.size() > maxBytes || text.find ('\0') != std::string::npos)
        return std::nullopt;
    const auto budget = std::max (text.size() * jsonMemoryFactor, jsonMemoryFloorBytes);
    if (VarBuilder::leastCost (text) > budget)
        return std::nullopt;
    VarBuilder builder (maxDepth, budget);
    // Strict: one value, then nothing but white space.
    if (! nlohmann::json::sax_parse (text, &builder, nlohmann::json::input_format_t::json, true, false))
        return std::nullopt;
    return builder.result;
}

bool readJsonAnswer (const std::string& bytes, juce::var& result)
{
    auto parsed = parseBoundedJson (bytes);
    result = parsed ? std::move (*parsed) : juce::var();
    return parsed.has_value();
}

bool readJsonAnswer (const juce::String& text, juce::var& result)
{
    return readJsonAnswer (text.toStdString(), result);
}

juce::String textOf (const juce::var& value)
{
    if (value.isString() || value.isInt() || value.isInt64() || value.isDouble())
        return value.toString();
    return {};
}

juce::String textMember (const juce::var& object, const char* name)
{
    const auto& member = object[name];
    return member.isString() ? member.toString() : juce::String();
}
} // namespace TavrelClient
