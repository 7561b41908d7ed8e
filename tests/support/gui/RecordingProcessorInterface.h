#pragma once

#include "online/adapter/TavrelPluginInterface.h"

#include <string>
#include <tuple>
#include <vector>

namespace corvane::test
{
// The processor as the assistant sees it: every preset load is recorded, every preset is available.
struct RecordingProcessorInterface : TavrelPluginInterface::PluginProcessorInterface
{
    using Load = std::tuple<std::string, std::string, bool>;
    std::vector<Load> loads;

    bool isPackPresetAvailable (const std::string&, const std::string&) override { return true; }
    bool isPackAvailable (const std::string&) override { return true; }
    void loadPackPresetByName (const std::string& packName, const std::string& presetName,
                               bool keepTraceMetadata) override
    {
        loads.emplace_back (packName, presetName, keepTraceMetadata);
    }
};
} // namespace corvane::test
