#pragma once

#include <optional>
#include <string>

// How the Discover window and its views reach the pack browser of the editor.
class PresetListBrowserInterface
{
public:
    virtual void hidePackBrowser() = 0;
    virtual void showPackInBrowser (const std::string& packName) = 0;
    // Engaged: the Discover search text to carry over to the pack browser's search.
    virtual void showAllPacksInBrowser (std::optional<std::string> discoverSearchText) = 0;
    virtual void prepareForItemKind (int kind) = 0;
    virtual ~PresetListBrowserInterface() = default;
};
