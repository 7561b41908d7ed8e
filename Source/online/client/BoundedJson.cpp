#include "online/client/BoundedJson.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <vector>

namespace TavrelClient
{
namespace
{
// Builds the value from the parser's events with a stack of open containers; refuses to open one
// beyond the depth bound, which stops the parse.
class VarBuilder : public nlohmann::json_sax<nlohmann::json>
{
public:
    explicit VarBuilder (size_t depthLimit) : maxDepth (depthLimit) {}

    juce::var result;

    bool null() override { return add (juce::var()); }
    bool boolean (bool value) override { return add (juce::var (value)); }
    bool number_integer (number_integer_t value) override
    {
        if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())
            return add (juce::var (static_cast<int> (value)));
        return add (juce::var (static_cast<juce::int64> (value)));
    }
    bool number_unsigned (number_unsigned_t value) override
    {
        if (value <= static_cast<number_unsigned_t> (std::numeric_limits<int>::max()))
            return add (juce::var (static_cast<int> (value)));
        if (value <= static_cast<number_unsigned_t> (std::numeric_limits<juce::int64>::max()))
            return add (juce::var (static_cast<juce::int64> (value)));
        return add (juce::var (static_cast<double> (value)));
    }
    bool number_float (number_float_t value, const string_t&) override { return add (juce::var (value)); }
    bool string (string_t& value) override { return add (fromUtf8 (value)); }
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
        if (stack.size() >= maxDepth)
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
    std::vector<Open> stack;
    juce::Identifier pendingKey { "_" };
};
} // namespace

std::optional<juce::var> parseBoundedJson (const std::string& text, size_t maxBytes, size_t maxDepth)
{
    if (text.size() > maxBytes)
        return std::nullopt;
    VarBuilder builder (maxDepth);
    if (! nlohmann::json::sax_parse (text, &builder, nlohmann::json::input_format_t::json, true, false))
        return std::nullopt;
    return builder.result;
}

bool readJsonAnswer (const juce::String& text, juce::var& result)
{
    constexpr size_t maxAnswerBytes = 32 * 1024 * 1024;
    auto parsed = parseBoundedJson (text.toStdString(), maxAnswerBytes);
    result = parsed ? std::move (*parsed) : juce::var();
    return parsed.has_value();
}

juce::String textMember (const juce::var& object, const char* name)
{
    const auto& member = object[name];
    return member.isString() ? member.toString() : juce::String();
}
} // namespace TavrelClient
