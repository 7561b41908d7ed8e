#pragma once

#include "online/adapter/ProductAdapterStub.h"

#include <filesystem>

// The product side of the online views' benches: a service on a closed local port and folders in the
// temporary directory; nothing signed in.
struct BenchProduct : corvane::test::ProductAdapterStub
{
    TavrelClient::ServiceConfig getServiceConfig() override
    {
        const auto folder = juce::String (std::filesystem::temp_directory_path().string());
        return TavrelClient::buildServiceConfig ("corvane", "http://127.0.0.1:9", "Tolvaris Corvane", "1", "1",
                                                 folder + "/.qx", folder + "/.dbqx", folder + "/img");
    }
    AccountSessionManager* getAccountSession() override { return nullptr; }
};
