#include "online/session/SyncConfigNamespace.h"

#include <cstdlib>
#include <string>

// Any text either fails the item-map and answer readers with the JSON library's errors or reads
// into items whose text reads back as the same items.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto json = nlohmann::json::parse (data, data + size, nullptr, false);
    if (json.is_discarded())
        return 0;
    try
    {
        const auto items = itemsFromJson (json);
        const auto again = itemsFromText (itemsToText (items));
        if (again.size() != items.size())
            std::abort();
        for (const auto& [key, item] : items)
            if (again.at (key).timestamp != item.timestamp || again.at (key).value != item.value)
                std::abort();
    }
    catch (const nlohmann::json::exception&)
    {
    }
    try
    {
        readSyncAnswer (json, "user");
    }
    catch (const std::exception&)
    {
    }
    return 0;
}
