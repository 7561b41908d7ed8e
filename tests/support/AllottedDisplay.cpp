/*
 * Turns the resource variables ctest sets into an X display name and puts it in DISPLAY. The
 * lookup goes through a caller-supplied reader, and useAllottedDisplay passes one over the real
 * environment. Malformed input yields nothing, which leaves DISPLAY as it was. Separately,
 * ignoreXErrors installs a do-nothing handler through the dynamic loader.
 */
#include "AllottedDisplay.h"

#include <charconv>
#include <cstdlib>
#include <dlfcn.h>
#include <string_view>

namespace corvane::test
{
namespace
{
int ignoreXError (void*, void*)
{
    return 0;
}

std::optional<int> parseCount (std::string_view text)
{
    int value = 0;
    const auto* end = text.data() + text.size();
    const auto [rest, error] = std::from_chars (text.data(), end, value);
    // The whole text must be the number: "2x" stops before the end, "" is an error and "-1" parses
    // but is negative, so each gives nothing.
    if (error != std::errc() || rest != end || value < 0)
        return std::nullopt;
    return value;
}

bool isDisplayNumber (std::string_view text)
{
    if (text.empty() || text.size() > 9)
        return false;
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// The first allocation of a group's value "id:<id>,slots:<n>[;id:...]": its id when it is a number.
std::optional<std::string> displayOfGroup (std::string_view value)
{
    // Later allocations are cut off: "id:3,slots:1;id:4,slots:1" becomes "id:3,slots:1" and gives
    // ":3".
    value = value.substr (0, value.find (';'));
    std::optional<std::string_view> id;
    while (! value.empty())
    {
        const auto comma = value.find (',');
        const auto field = value.substr (0, comma);
        value = comma == std::string_view::npos ? std::string_view() : value.substr (comma + 1);
        if (field.substr (0, 3) == "id:")
            id = field.substr (3);
    }
    if (! id.has_value() || ! isDisplayNumber (*id))
        return std::nullopt;
    std::string display (1, ':');
    display.append (id->data(), id->size());
    return display;
}
} // namespace

std::optional<std::string> allottedDisplay (const std::function<const char*(const char*)>& variable)
{
    const char* countText = variable ("CTEST_RESOURCE_GROUP_COUNT");
    if (countText == nullptr)
        return std::nullopt;
    const auto count = parseCount (countText);
    if (! count.has_value())
        return std::nullopt;
    // The first group that has the variable decides, even when its value yields nothing; groups
    // without it are skipped.
    for (int group = 0; group < *count; ++group)
    {
        const auto name = "CTEST_RESOURCE_GROUP_" + std::to_string (group) + "_DISPLAYS";
        if (const char* value = variable (name.c_str()))
            return displayOfGroup (value);
    }
    return std::nullopt;
}

void useAllottedDisplay()
{
    if (const auto display = allottedDisplay ([] (const char* name) { return std::getenv (name); }))
        setenv ("DISPLAY", display->c_str(), 1);
}

void ignoreXErrors()
{
    using Handler = int (*) (void*, void*);
    // The handle is never closed, so the library stays loaded; if the library or the symbol is not
    // found, nothing changes.
    if (auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_GLOBAL))
        if (auto* setHandler = reinterpret_cast<Handler (*) (Handler)> (dlsym (x11, "XSetErrorHandler")))
            setHandler (ignoreXError);
}
} // namespace corvane::test
