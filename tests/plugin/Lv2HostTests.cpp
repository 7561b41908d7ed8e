// Loads the built LV2 bundle's library as an LV2 host does, through the LV2 interface itself.
#include "CorePackInstall.h"
#include "support/TempHome.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The host's URID map: each URI gets the next number.
struct UridMap
{
    static LV2_URID map (LV2_URID_Map_Handle handle, const char* uri)
    {
        auto& ids = static_cast<UridMap*> (handle)->ids;
        return ids.emplace (uri, static_cast<LV2_URID> (ids.size() + 1)).first->second;
    }
    std::map<std::string, LV2_URID> ids;
};

class Lv2HostTest : public ::testing::Test
{
protected:
    // The plug-in settles its data folders once per process, with the first instance: the temporary
    // home (with the core pack) must be in place before it.
    static void SetUpTestSuite()
    {
        home = std::make_unique<corvane::test::TempHome>();
        home->pointServiceAt ("http://127.0.0.1:1");
        corvane::test::installCorePack (home->path(), CORVANE_CORE_PACK_DIR);
        library = dlopen (CORVANE_LV2_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    }

    static void TearDownTestSuite()
    {
        // The library stays loaded: its threads and statics end with the process, as in a host.
        home.reset();
    }

    void SetUp() override
    {
        ASSERT_NE (library, nullptr) << dlerror();
        const auto entry = reinterpret_cast<const LV2_Descriptor* (*) (uint32_t)> (dlsym (library, "lv2_descriptor"));
        ASSERT_NE (entry, nullptr);
        descriptor = entry (0);
        ASSERT_NE (descriptor, nullptr);
    }

    // An instance at `rate`, with the features a host such as a file renderer gives: the URID map and
    // the maximum block length (the entry announces the bound for it).
    LV2_Handle instantiate (double rate)
    {
        mapFeature = { &uridMap, &UridMap::map };
        blockLength = 512;
        options[0] = { LV2_OPTIONS_INSTANCE,
                       0,
                       UridMap::map (&uridMap, LV2_BUF_SIZE__maxBlockLength),
                       sizeof (int32_t),
                       UridMap::map (&uridMap, LV2_ATOM__Int),
                       &blockLength };
        options[1] = { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr };
        features[0] = { LV2_URID__map, &mapFeature };
        features[1] = { LV2_OPTIONS__options, options };
        const LV2_Feature* list[] = { &features[0], &features[1], nullptr };
        return descriptor->instantiate (descriptor, rate, CORVANE_LV2_BUNDLE, list);
    }

    static std::unique_ptr<corvane::test::TempHome> home;
    static void* library;
    const LV2_Descriptor* descriptor = nullptr;
    UridMap uridMap;
    LV2_URID_Map mapFeature {};
    int32_t blockLength = 0;
    LV2_Options_Option options[2] {};
    LV2_Feature features[2] {};
};

std::unique_ptr<corvane::test::TempHome> Lv2HostTest::home;
void* Lv2HostTest::library = nullptr;

// The stereo plug-in's ports: two audio inputs, two outputs, MIDI in and out, then the latency.
constexpr uint32_t latencyPort = 6;
} // namespace

// A host reads the latency port before the first block (to compensate from the start): it holds the
// latency at the instance's rate from the moment the port is connected, and still after activation.
// The rig's oversampler delays 7 samples at 44.1 kHz, 5 at 96 kHz and none at 192 kHz.
TEST_F (Lv2HostTest, TheLatencyPortHoldsTheLatencyBeforeTheFirstBlock)
{
    const std::pair<double, float> rates[] = { { 44100.0, 7.0f }, { 96000.0, 5.0f }, { 192000.0, 0.0f } };
    for (const auto& [rate, latency] : rates)
    {
        SCOPED_TRACE (rate);
        LV2_Handle instance = instantiate (rate);
        ASSERT_NE (instance, nullptr);
        float reported = -1.0f;
        descriptor->connect_port (instance, latencyPort, &reported);
        EXPECT_EQ (reported, latency) << "connected";
        reported = -1.0f;
        if (descriptor->activate != nullptr)
            descriptor->activate (instance);
        EXPECT_EQ (reported, latency) << "activated";
        if (descriptor->deactivate != nullptr)
            descriptor->deactivate (instance);
        descriptor->cleanup (instance);
    }
}
