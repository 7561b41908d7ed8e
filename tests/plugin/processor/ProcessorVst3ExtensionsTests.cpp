#include "plugin/CorvaneProfilerAudioProcessor.h"

#include <gtest/gtest.h>

using Extensions = ProcessorVst3Extensions;

// A VST3 host finds each parameter of the earlier format under the same index, whatever class it
// asks about; the processor offers no further interface and keeps one extensions object.
TEST (ProcessorVst3Extensions, ParametersMapIndexForIndexAndNothingElseIsOffered)
{
    CorvaneProfilerAudioProcessor processor;
    Extensions* extensions = processor.getVST3ClientExtensions();
    ASSERT_NE (extensions, nullptr);
    EXPECT_EQ (processor.getVST3ClientExtensions(), extensions);

    Extensions::InterfaceId someClass {};
    for (auto& byte : someClass)
        byte = std::byte { 0x5a };
    for (const Extensions::InterfaceId& asked : { Extensions::InterfaceId {}, someClass })
    {
        const auto identifiers = extensions->getCompatibleParameterIds (asked);
        ASSERT_EQ (identifiers.size(), 201u);
        uint32_t expected = 0;
        for (const auto& [index, identifier] : identifiers)
            EXPECT_EQ (index, expected++);
        EXPECT_EQ (identifiers.at (2), "Noise Gate Threshold");
        EXPECT_EQ (identifiers.at (113), "Output Level");
    }
    EXPECT_TRUE (extensions->getCompatibleClasses().empty());

    Steinberg::TUID anyInterface {};
    void* object = &processor;
    EXPECT_EQ (extensions->queryIEditController (anyInterface, &object), -1);
    EXPECT_EQ (object, nullptr);
    object = &processor;
    EXPECT_EQ (extensions->queryIAudioProcessor (anyInterface, &object), -1);
    EXPECT_EQ (object, nullptr);
    EXPECT_TRUE (extensions->getPluginHasMainInput());
}
