// Loads the built VST3 bundle through JUCE's own VST3 host, as a DAW would.
#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
constexpr double testSampleRate = 48000.0;
constexpr int largestBlock = 2048;

class Vst3HostTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { initialiser = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    static void TearDownTestSuite() { initialiser.reset(); }

    void SetUp() override
    {
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile(types, CORVANE_VST3_BUNDLE);
        ASSERT_EQ(types.size(), 1) << "bundle: " << CORVANE_VST3_BUNDLE;
        description = *types[0];

        juce::String error;
        plugin = format.createInstanceFromDescription(description, testSampleRate, largestBlock, error);
        ASSERT_NE(plugin, nullptr) << error;
    }

    static std::unique_ptr<juce::ScopedJuceInitialiser_GUI> initialiser;
    juce::VST3PluginFormat format;
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
};

std::unique_ptr<juce::ScopedJuceInitialiser_GUI> Vst3HostTest::initialiser;

// The VST3 wrapper adds its own parameters: one per MIDI controller and channel (VST3 delivers
// controllers only as parameters) and a bypass switch. These are the plug-in's own.
juce::StringArray productParameterNames(juce::AudioPluginInstance& plugin)
{
    juce::StringArray names;
    for (auto* parameter : plugin.getParameters())
    {
        const auto name = parameter->getName(256);
        if (! name.startsWith("MIDI CC ") && name != "Bypass")
            names.add(name);
    }
    return names;
}

void fillWithTestSignal(juce::AudioBuffer<float>& buffer, int startSample)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const double t = (startSample + i) / testSampleRate;
            buffer.setSample(channel, i, static_cast<float>(0.5 * std::sin(2.0 * juce::MathConstants<double>::pi * (110.0 + 55.0 * channel) * t)));
        }
}
} // namespace

TEST_F(Vst3HostTest, DescribesTheProduct)
{
    EXPECT_EQ(description.name, "Tolvaris Corvane");
    EXPECT_EQ(description.manufacturerName, "Tolvaris");
    EXPECT_EQ(description.version, "2.7.4");
    EXPECT_FALSE(description.isInstrument);
    EXPECT_EQ(plugin->getName(), "Tolvaris Corvane");
    EXPECT_TRUE(plugin->acceptsMidi());
    EXPECT_FALSE(plugin->producesMidi());
    EXPECT_EQ(plugin->getTailLengthSeconds(), 0.0);
}

TEST_F(Vst3HostTest, HasStereoInputAndOutputBuses)
{
    ASSERT_EQ(plugin->getBusCount(true), 1);
    ASSERT_EQ(plugin->getBusCount(false), 1);
    EXPECT_EQ(plugin->getBus(true, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ(plugin->getBus(false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ(plugin->getTotalNumInputChannels(), 2);
    EXPECT_EQ(plugin->getTotalNumOutputChannels(), 2);
}

TEST_F(Vst3HostTest, ExposesItsParameterList)
{
    // The shell declares no host parameters yet; the wrapper's controller parameters are there.
    EXPECT_EQ(productParameterNames(*plugin).size(), 0);
    EXPECT_EQ(plugin->getParameters().size(), 16 * 130 + 1);
}

TEST_F(Vst3HostTest, ProcessesBlocksOfEverySizeWithoutChangingTheSignal)
{
    plugin->prepareToPlay(testSampleRate, largestBlock);
    int position = 0;
    for (int blockSize : { 1, 64, 512, 2048, 64, 1 })
    {
        juce::AudioBuffer<float> buffer(2, blockSize);
        fillWithTestSignal(buffer, position);
        juce::AudioBuffer<float> expected(buffer);
        juce::MidiBuffer midi;
        plugin->processBlock(buffer, midi);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_EQ(buffer.getSample(channel, i), expected.getSample(channel, i))
                    << "block " << blockSize << " channel " << channel << " sample " << i;
        position += blockSize;
    }
    plugin->releaseResources();
}

TEST_F(Vst3HostTest, RestoresTheStateItSaved)
{
    juce::MemoryBlock first;
    plugin->getStateInformation(first);
    plugin->setStateInformation(first.getData(), static_cast<int>(first.getSize()));
    juce::MemoryBlock second;
    plugin->getStateInformation(second);
    EXPECT_EQ(first, second);
}
