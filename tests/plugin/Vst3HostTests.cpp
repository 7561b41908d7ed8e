// Loads the built VST3 bundle through JUCE's own VST3 host, as a DAW would.
#include "CorePackInstall.h"
#include "support/TempHome.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr double testSampleRate = 48000.0;
constexpr int largestBlock = 2048;
constexpr int productParameterCount = 201;

// The VST3 wrapper adds its own parameters: one per MIDI controller and channel (VST3 delivers
// controllers only as parameters) and a bypass switch. The rest are the plug-in's own.
bool isWrapperParameter (juce::AudioProcessorParameter& parameter)
{
    const auto name = parameter.getName (256);
    return name.startsWith ("MIDI CC ") || name == "Bypass";
}

juce::Array<juce::AudioProcessorParameter*> productParameters (juce::AudioPluginInstance& plugin)
{
    juce::Array<juce::AudioProcessorParameter*> parameters;
    for (auto* parameter : plugin.getParameters())
        if (! isWrapperParameter (*parameter))
            parameters.add (parameter);
    return parameters;
}

juce::StringArray productParameterNames (juce::AudioPluginInstance& plugin)
{
    juce::StringArray names;
    for (auto* parameter : productParameters (plugin))
        names.add (parameter->getName (256));
    return names;
}

juce::AudioProcessorParameter& productParameter (juce::AudioPluginInstance& plugin, int index)
{
    auto parameters = productParameters (plugin);
    if (index >= parameters.size())
        throw std::out_of_range ("no product parameter " + std::to_string (index));
    return *parameters[index];
}

void fillWithTestSignal (juce::AudioBuffer<float>& buffer, int startSample)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const double t = (startSample + i) / testSampleRate;
            buffer.setSample (
                channel, i,
                static_cast<float> (0.5
                                    * std::sin (2.0 * juce::MathConstants<double>::pi * (110.0 + 55.0 * channel) * t)));
        }
}

// The rig's output stays below +12 dBFS: the built-in program drives the amplifier into saturation
// (about 0.6 at its output whatever the input level), its post equaliser lifts the bass by about
// 7 dB and the built-in cabinet adds its bass bump and presence on top.
const float outputCeiling = juce::Decibels::decibelsToGain (12.0f);

// Runs blocks of several sizes of a guitar-level signal through the plug-in and checks that the rig
// plays: the signal comes out changed, every sample finite and below the ceiling. MIDI given for the
// first block goes along.
void expectRigPlays (juce::AudioPluginInstance& plugin, const juce::MidiBuffer& firstBlockMidi = {})
{
    // A guitar's direct signal peaks around -12 dBFS.
    const float guitarLevel = 0.5f;
    plugin.prepareToPlay (testSampleRate, largestBlock);
    int position = 0;
    bool changed = false;
    for (int blockSize : { 1, 64, 512, 2048, 64, 1 })
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        fillWithTestSignal (buffer, position);
        buffer.applyGain (guitarLevel);
        juce::AudioBuffer<float> input (buffer);
        juce::MidiBuffer midi (position == 0 ? firstBlockMidi : juce::MidiBuffer());
        plugin.processBlock (buffer, midi);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
            {
                const float sample = buffer.getSample (channel, i);
                ASSERT_TRUE (std::isfinite (sample)) << "block " << blockSize << " channel " << channel;
                ASSERT_LT (std::abs (sample), outputCeiling) << "block " << blockSize << " channel " << channel;
                changed = changed || sample != input.getSample (channel, i);
            }
        position += blockSize;
    }
    EXPECT_TRUE (changed);
    plugin.releaseResources();
}

// A riff of plucked strings in E minor (Karplus-Strong, each note faded out), peaking at `peak`.
juce::AudioBuffer<float> pluckedPhrase (float peak)
{
    const struct
    {
        double frequency, seconds;
    } notes[] = { { 82.41, 0.5 },   { 82.41, 0.25 },  { 98.0, 0.25 },  { 110.0, 0.5 },
                  { 82.41, 0.25 },  { 123.47, 0.25 }, { 110.0, 0.5 },  { 98.0, 0.5 },
                  { 164.81, 0.25 }, { 146.83, 0.25 }, { 123.47, 0.5 }, { 82.41, 1.0 } };
    std::vector<float> samples;
    juce::Random random (130);
    for (const auto& note : notes)
    {
        std::vector<float> line (static_cast<size_t> (testSampleRate / note.frequency));
        for (auto& value : line)
            value = random.nextFloat() * 2.0f - 1.0f;
        const auto length = static_cast<size_t> (note.seconds * testSampleRate);
        const auto fade = static_cast<size_t> (0.02 * testSampleRate);
        for (size_t i = 0; i < length; ++i)
        {
            const size_t at = i % line.size();
            const float next = line[(at + 1) % line.size()];
            line[at] = 0.996f * 0.5f * (line[at] + next);
            const float gain = i + fade > length ? static_cast<float> (length - i) / static_cast<float> (fade) : 1.0f;
            samples.push_back (line[at] * gain);
        }
    }
    float largest = 0.0f;
    for (float value : samples)
        largest = std::max (largest, std::abs (value));
    juce::AudioBuffer<float> phrase (2, static_cast<int> (samples.size()));
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < phrase.getNumSamples(); ++i)
            phrase.setSample (channel, i, samples[static_cast<size_t> (i)] * peak / largest);
    return phrase;
}

// What the host stores: JUCE's VST3 host keeps the plug-in component's state (base64, under
// "IComponent") and the controller's in one XML document.
juce::MemoryBlock hostState (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock state;
    plugin.getStateInformation (state);
    return state;
}

juce::MemoryBlock hostStateHolding (const juce::MemoryBlock& componentState)
{
    juce::XmlElement root ("VST3PluginState");
    root.createNewChildElement ("IComponent")->addTextElement (componentState.toBase64Encoding());
    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary (root, state);
    return state;
}

juce::MemoryBlock hostStateHolding (const std::string& componentState)
{
    return hostStateHolding (juce::MemoryBlock (componentState.data(), componentState.size()));
}

// The plug-in's own state bytes inside the host's state: the component state starts with them
// and the wrapper appends its private data (which starts with zero bytes) after them.
std::string pluginStateBytes (const juce::MemoryBlock& state)
{
    auto root = juce::AudioProcessor::getXmlFromBinary (state.getData(), static_cast<int> (state.getSize()));
    if (root == nullptr || root->getChildByName ("IComponent") == nullptr)
        return {};
    juce::MemoryBlock component;
    if (! component.fromBase64Encoding (root->getChildByName ("IComponent")->getAllSubText()))
        return {};
    const auto* bytes = static_cast<const char*> (component.getData());
    const auto* terminator = static_cast<const char*> (std::memchr (bytes, 0, component.getSize()));
    if (terminator == nullptr)
        return {};
    return std::string (bytes, static_cast<size_t> (terminator - bytes + 1));
}

// The program JSON of the plug-in's state bytes (one line of text and a zero byte).
juce::var parseProgram (const std::string& bytes)
{
    if (bytes.empty() || bytes.back() != '\0')
        return {};
    return juce::JSON::parse (juce::String::fromUTF8 (bytes.data(), static_cast<int> (bytes.size() - 1)));
}

// A program stores parameter i as the i-th member of "Parameters": one object of one member, its
// identifier and value.
const juce::NamedValueSet* storedParameter (const juce::var& program, int index)
{
    const auto* parameters = program["Parameters"].getArray();
    if (parameters == nullptr || index >= parameters->size())
        return nullptr;
    auto* member = parameters->getReference (index).getDynamicObject();
    if (member == nullptr || member->getProperties().size() != 1)
        return nullptr;
    return &member->getProperties();
}

double storedParameterValue (const juce::var& program, int index)
{
    const auto* stored = storedParameter (program, index);
    return stored != nullptr ? static_cast<double> (stored->getValueAt (0)) : -1.0;
}

juce::String storedParameterIdentifier (const juce::var& program, int index)
{
    const auto* stored = storedParameter (program, index);
    return stored != nullptr ? stored->getName (0).toString() : juce::String();
}

class Vst3HostTest : public ::testing::Test
{
protected:
    // The plug-in settles its data folders once per process, with the first instance: the
    // temporary home must be in place before it, and is given a global MIDI binding, a user
    // preset bank and the core pack of the built-in program to find there.
    static void SetUpTestSuite()
    {
        home = std::make_unique<corvane::test::TempHome>();
        // The plug-in's online session meets a closed local port instead of the exchange service.
        home->pointServiceAt ("http://127.0.0.1:1");
        corvane::test::installCorePack (home->path(), CORVANE_CORE_PACK_DIR);
        const auto productFolder = home->path() / "Documents" / "Tolvaris" / "Corvane";
        corvane::test::writeFileBytes (productFolder / "GlobalMidiBindings.cvmb",
                                       R"({"CC": [{"20": "Od1 Tone", "Min": 0.2, "Max": 0.8}]})");
        corvane::test::writeFileBytes (
            productFolder / "User Presets" / "Live" / "Crunch.cvup",
            R"({"Model": null, "Name": "Crunch", "Attributes": {"Bank": "Live", "Version": 20704},)"
            R"( "Parameters": [{"Stomps Status": 0.125}]})");
        initialiser = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }

    static void TearDownTestSuite()
    {
        initialiser.reset();
        home.reset();
    }

    void SetUp() override
    {
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile (types, CORVANE_VST3_BUNDLE);
        ASSERT_EQ (types.size(), 1) << "bundle: " << CORVANE_VST3_BUNDLE;
        description = *types[0];
        plugin = createInstance();
        ASSERT_NE (plugin, nullptr);
    }

    std::unique_ptr<juce::AudioPluginInstance> createInstance()
    {
        juce::String error;
        auto instance = format.createInstanceFromDescription (description, testSampleRate, largestBlock, error);
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }

    static std::unique_ptr<corvane::test::TempHome> home;
    static std::unique_ptr<juce::ScopedJuceInitialiser_GUI> initialiser;
    juce::VST3PluginFormat format;
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
};

std::unique_ptr<corvane::test::TempHome> Vst3HostTest::home;
std::unique_ptr<juce::ScopedJuceInitialiser_GUI> Vst3HostTest::initialiser;
} // namespace

TEST_F (Vst3HostTest, DescribesTheProduct)
{
    EXPECT_EQ (description.name, "Tolvaris Corvane");
    EXPECT_EQ (description.manufacturerName, "Tolvaris");
    EXPECT_EQ (description.version, "2.7.4");
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (plugin->getName(), "Tolvaris Corvane");
    EXPECT_TRUE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
}

// What a host reads when it activates the plug-in: the latency it compensates, already the rig's,
// and a tail that covers the built-in program's reverb, bounded.
TEST_F (Vst3HostTest, ReportsItsLatencyAtActivationAndATailOfItsSettings)
{
    plugin->prepareToPlay (testSampleRate, largestBlock);
    EXPECT_GT (plugin->getLatencySamples(), 0);
    EXPECT_GT (plugin->getTailLengthSeconds(), 1.0);
    EXPECT_LE (plugin->getTailLengthSeconds(), 60.0);
    plugin->releaseResources();
}

// JUCE's host reads the latency after it sets the processing up at a rate and before it activates the
// plug-in, and keeps that figure until the plug-in tells it of a change through the message thread,
// which this test never runs: what it reads is already that rate's. The rig's oversampler delays 7
// samples at 44.1 kHz, 5 at 96 kHz and none at 192 kHz; one instance goes from rate to rate and back.
TEST_F (Vst3HostTest, TheLatencyReadBeforeActivationIsThatOfTheRateSetUp)
{
    const std::pair<double, int> rates[] = { { 44100.0, 7 }, { 96000.0, 5 }, { 192000.0, 0 }, { 44100.0, 7 } };
    for (const auto& [rate, latency] : rates)
    {
        SCOPED_TRACE (rate);
        plugin->prepareToPlay (rate, largestBlock);
        EXPECT_EQ (plugin->getLatencySamples(), latency);
        plugin->releaseResources();
    }
}

TEST_F (Vst3HostTest, HasStereoInputAndOutputBuses)
{
    ASSERT_EQ (plugin->getBusCount (true), 1);
    ASSERT_EQ (plugin->getBusCount (false), 1);
    EXPECT_EQ (plugin->getBus (true, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (plugin->getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (plugin->getTotalNumInputChannels(), 2);
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), 2);
}

// Through the VST3 speaker arrangements a host may ask for a mono input or a mono output; surround
// and quad are refused, and a refused request leaves the buses as they were.
TEST_F (Vst3HostTest, NegotiatesMonoOrStereoBusesAndRefusesSurround)
{
    using Set = juce::AudioChannelSet;
    const struct
    {
        const char* name;
        Set input;
        Set output;
        bool supported;
    } cases[] = {
        { "mono in, stereo out", Set::mono(), Set::stereo(), true },
        { "stereo in, 5.1 out", Set::stereo(), Set::create5point1(), false },
        { "mono in, mono out", Set::mono(), Set::mono(), true },
        { "7.1 in, stereo out", Set::create7point1(), Set::stereo(), false },
        { "stereo in, quad out", Set::stereo(), Set::quadraphonic(), false },
        { "stereo in, stereo out", Set::stereo(), Set::stereo(), true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto before = plugin->getBusesLayout();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.input);
        layout.outputBuses.add (c.output);
        EXPECT_EQ (plugin->setBusesLayout (layout), c.supported);
        EXPECT_TRUE (plugin->getBusesLayout() == (c.supported ? layout : before));
    }
    expectRigPlays (*plugin);
}

TEST_F (Vst3HostTest, ExposesItsParameterList)
{
    const auto names = productParameterNames (*plugin);
    ASSERT_EQ (names.size(), productParameterCount);
    EXPECT_EQ (plugin->getParameters().size(), productParameterCount + 16 * 130 + 1);
    const struct
    {
        int index;
        const char* name;
    } rows[] = {
        { 0, "UNUSED 01" }, { 2, "Gate Threshold" }, { 9, "EQ Status" }, { 104, "UNUSED 08" }, { 200, "Fuzz Impedance" }
    };
    for (const auto& row : rows)
        EXPECT_EQ (names[row.index], row.name) << row.index;
    for (const auto& name : names)
        EXPECT_FALSE (name.startsWith ("Parameter ")) << name;
}

TEST_F (Vst3HostTest, ParametersStartAtTheBuiltInProgramAndShowTheirValueAsText)
{
    auto& hidden = productParameter (*plugin, 0);
    EXPECT_FLOAT_EQ (hidden.getValue(), 0.5f);
    EXPECT_FLOAT_EQ (hidden.getDefaultValue(), 0.5f);
    // Two decimals, a blank and the (empty) unit.
    EXPECT_EQ (hidden.getText (0.25f, 128), "0.25 ");

    EXPECT_FLOAT_EQ (productParameter (*plugin, 3).getValue(), 1.0f);
    EXPECT_EQ (productParameter (*plugin, 3).getText (1.0f, 128), "On");
    EXPECT_EQ (productParameter (*plugin, 2).getText (0.0f, 128), "OFF");
    EXPECT_EQ (productParameter (*plugin, 101).getText (0.5f, 128), "1.01 Hz");
}

TEST_F (Vst3HostTest, TheRigPlaysBlocksOfEverySize)
{
    expectRigPlays (*plugin);
}

// Gain staging of the built-in program: a guitar phrase peaking at -6 dBFS comes out below -1 dBFS,
// so no sample ever reaches the rail of a fixed-point host or file.
TEST_F (Vst3HostTest, TheBuiltInProgramPlaysAHotGuitarBelowTheRail)
{
    auto phrase = pluckedPhrase (juce::Decibels::decibelsToGain (-6.0f));
    plugin->prepareToPlay (testSampleRate, largestBlock);
    juce::MidiBuffer midi;
    for (int start = 0; start < phrase.getNumSamples(); start += 512)
    {
        juce::AudioBuffer<float> block (phrase.getArrayOfWritePointers(), 2, start,
                                        std::min (512, phrase.getNumSamples() - start));
        plugin->processBlock (block, midi);
    }
    plugin->releaseResources();

    int atTheRail = 0;
    float peak = 0.0f;
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < phrase.getNumSamples(); ++i)
        {
            const float sample = std::abs (phrase.getSample (channel, i));
            ASSERT_TRUE (std::isfinite (sample));
            atTheRail += sample >= 1.0f ? 1 : 0;
            peak = std::max (peak, sample);
        }
    EXPECT_EQ (atTheRail, 0);
    EXPECT_LT (juce::Decibels::gainToDecibels (peak), -1.0f);
    // The rig plays: the phrase is not silenced on the way.
    EXPECT_GT (juce::Decibels::gainToDecibels (peak), -30.0f);
}

TEST_F (Vst3HostTest, StateIsOneLineOfProgramJsonAndAZeroByte)
{
    const auto bytes = pluginStateBytes (hostState (*plugin));
    ASSERT_FALSE (bytes.empty());
    EXPECT_EQ (bytes.front(), '{');
    EXPECT_EQ (bytes[bytes.size() - 2], '}');
    EXPECT_EQ (bytes.find ('\n'), std::string::npos);

    const auto program = parseProgram (bytes);
    ASSERT_TRUE (program.isObject());
    // The built-in program's values under the template's own name.
    EXPECT_EQ (program["Name"].toString(), "Default");
    EXPECT_EQ (static_cast<int> (program["Attributes"]["Version"]), 20704);
    ASSERT_TRUE (program["Parameters"].isArray());
    EXPECT_EQ (program["Parameters"].size(), productParameterCount);
    for (int i = 0; i < productParameterCount; ++i)
        EXPECT_FLOAT_EQ (static_cast<float> (storedParameterValue (program, i)),
                         productParameter (*plugin, i).getValue())
            << i;
    const struct
    {
        int index;
        const char* identifier;
    } identifiers[] = { { 0, "UNUSED" },
                        { 2, "Noise Gate Threshold" },
                        { 57, "Cab2LPFFrequency" },
                        { 104, "Flanger Delay" },
                        { 200, "FuzzImpedance" } };
    for (const auto& row : identifiers)
        EXPECT_EQ (storedParameterIdentifier (program, row.index), row.identifier);
    // Programs carry their preset MIDI bindings (none yet) and the pack preset they came from.
    ASSERT_TRUE (program["Metadata"].isObject());
    EXPECT_TRUE (program["Metadata"].hasProperty ("MIDI Bindings"));
    EXPECT_TRUE (program["Metadata"]["MIDI Bindings"].isVoid());
    EXPECT_EQ (program["Metadata"]["ProfilePack"].toString(), "Corvane Core Vol 01");
}

TEST_F (Vst3HostTest, ParameterSetByTheHostIsSavedAndRestoredIntoAFreshInstance)
{
    productParameter (*plugin, 57).setValueNotifyingHost (0.25f);
    productParameter (*plugin, 200).setValueNotifyingHost (1.0f);
    const auto saved = hostState (*plugin);
    const auto program = parseProgram (pluginStateBytes (saved));
    EXPECT_DOUBLE_EQ (storedParameterValue (program, 57), 0.25);
    EXPECT_DOUBLE_EQ (storedParameterValue (program, 200), 1.0);
    EXPECT_DOUBLE_EQ (storedParameterValue (program, 58), 0.5);
    EXPECT_EQ (storedParameterIdentifier (program, 57), "Cab2LPFFrequency");
    EXPECT_EQ (storedParameterIdentifier (program, 200), "FuzzImpedance");

    auto restored = createInstance();
    ASSERT_NE (restored, nullptr);
    restored->setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    EXPECT_FLOAT_EQ (productParameter (*restored, 57).getValue(), 0.25f);
    EXPECT_FLOAT_EQ (productParameter (*restored, 200).getValue(), 1.0f);
    EXPECT_FLOAT_EQ (productParameter (*restored, 58).getValue(), 0.5f);

    // The session's program comes back to the built-in one it started from, under its saved name.
    const auto resaved = pluginStateBytes (hostState (*restored));
    const auto restoredProgram = parseProgram (resaved);
    EXPECT_EQ (restoredProgram["Name"].toString(), "Default");
    EXPECT_DOUBLE_EQ (storedParameterValue (restoredProgram, 57), 0.25);
    EXPECT_DOUBLE_EQ (storedParameterValue (restoredProgram, 200), 1.0);

    // From then on a session survives save and restore byte for byte.
    auto again = createInstance();
    ASSERT_NE (again, nullptr);
    const auto resavedState = hostStateHolding (juce::MemoryBlock (resaved.data(), resaved.size()));
    again->setStateInformation (resavedState.getData(), static_cast<int> (resavedState.getSize()));
    EXPECT_EQ (pluginStateBytes (hostState (*again)), resaved);
}

TEST_F (Vst3HostTest, RestoresTheStateItSaved)
{
    productParameter (*plugin, 3).setValueNotifyingHost (0.75f);
    const auto first = hostState (*plugin);
    plugin->setStateInformation (first.getData(), static_cast<int> (first.getSize()));
    EXPECT_FLOAT_EQ (productParameter (*plugin, 3).getValue(), 0.75f);
    EXPECT_DOUBLE_EQ (storedParameterValue (parseProgram (pluginStateBytes (hostState (*plugin))), 3), 0.75);
}

// Hosts restore one state into the same instance again and again (undo, A/B compare, chunk
// recall, validators): the program is adopted once and the saved chunks stop changing.
TEST_F (Vst3HostTest, RepeatedRestoresIntoOneInstanceReachAFixedPoint)
{
    productParameter (*plugin, 3).setValueNotifyingHost (0.75f);
    const auto original = hostState (*plugin);

    std::string second;
    for (int round = 1; round <= 8; ++round)
    {
        SCOPED_TRACE (round);
        plugin->setStateInformation (original.getData(), static_cast<int> (original.getSize()));
        const auto saved = pluginStateBytes (hostState (*plugin));
        const auto program = parseProgram (saved);
        EXPECT_EQ (program["Name"].toString(), "Default");
        EXPECT_DOUBLE_EQ (storedParameterValue (program, 3), 0.75);
        EXPECT_FLOAT_EQ (productParameter (*plugin, 3).getValue(), 0.75f);
        if (round == 2)
        {
            second = saved;
        }
        else if (round > 2)
        {
            EXPECT_EQ (saved, second);
        }
    }

    // Restoring what the instance itself saves, as validators do, changes nothing either.
    for (int round = 0; round < 4; ++round)
    {
        const auto state = hostState (*plugin);
        plugin->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
        EXPECT_EQ (pluginStateBytes (hostState (*plugin)), second);
    }
}

// A/B compare, undo and recalling a preset after a tweak: the host changes a parameter before each
// restore. The program placed by the first restore is selected again and takes the restored values;
// no program is added, the name never grows and the state keeps its size.
TEST_F (Vst3HostTest, RestoresAfterATweakKeepOneProgramOfOneName)
{
    productParameter (*plugin, 3).setValueNotifyingHost (0.75f);
    const auto original = hostState (*plugin);
    plugin->setStateInformation (original.getData(), static_cast<int> (original.getSize()));
    const auto placed = pluginStateBytes (hostState (*plugin));
    ASSERT_EQ (parseProgram (placed)["Name"].toString(), "Default");

    constexpr int restores = 50;
    for (int round = 1; round <= restores; ++round)
    {
        SCOPED_TRACE (round);
        productParameter (*plugin, 3).setValueNotifyingHost (round % 2 == 0 ? 0.25f : 0.5f);
        productParameter (*plugin, 57).setValueNotifyingHost (static_cast<float> (round) / restores);
        // Half the restores bring back the first state, half the one the instance saved itself.
        const auto state = round % 2 == 0 ? original : hostStateHolding (placed);
        plugin->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
        ASSERT_FLOAT_EQ (productParameter (*plugin, 3).getValue(), 0.75f);
    }

    const auto last = pluginStateBytes (hostState (*plugin));
    EXPECT_EQ (last, placed);
    EXPECT_EQ (last.size(), placed.size());
    EXPECT_EQ (parseProgram (last)["Name"].toString(), "Default");
    EXPECT_FLOAT_EQ (productParameter (*plugin, 57).getValue(),
                     static_cast<float> (storedParameterValue (parseProgram (placed), 57)));
}

TEST_F (Vst3HostTest, StateNamingAUserPresetSelectsItInItsBank)
{
    const auto state = hostStateHolding (
        std::string (R"({"Name": "crunch", "Attributes": {"Bank": "LIVE"}, "Parameters": [{"Stomps Status": 0.625}]})")
        + '\0');
    plugin->setStateInformation (state.getData(), static_cast<int> (state.getSize()));

    const auto program = parseProgram (pluginStateBytes (hostState (*plugin)));
    EXPECT_EQ (program["Name"].toString(), "Crunch");
    EXPECT_EQ (program["Attributes"]["Bank"].toString(), "Live");
    EXPECT_DOUBLE_EQ (storedParameterValue (program, 3), 0.625);
    EXPECT_FLOAT_EQ (productParameter (*plugin, 3).getValue(), 0.625f);
}

TEST_F (Vst3HostTest, DamagedStateLeavesTheInstanceAsItWas)
{
    productParameter (*plugin, 9).setValueNotifyingHost (0.75f);
    const auto before = pluginStateBytes (hostState (*plugin));
    ASSERT_FALSE (before.empty());
    const std::string text = before.substr (0, before.size() - 1);

    const struct
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        { "garbage", "this is not a plug-in state" },
        { "zero bytes", std::string (64, '\0') },
        { "truncated", before.substr (0, before.size() / 2) },
        { "truncated with a terminator", before.substr (0, before.size() / 2) + '\0' },
        { "missing its terminator", text },
        { "invalid UTF-8", "{\"Name\": \"\xff\xfe\"}" + std::string (1, '\0') },
        { "JSON that is no program", std::string ("{\"Name\": 5}") + '\0' },
        { "a JSON array", std::string ("[1, 2, 3]") + '\0' },
    };
    for (const auto& damaged : cases)
    {
        SCOPED_TRACE (damaged.what);
        const auto state = hostStateHolding (damaged.bytes);
        plugin->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
        EXPECT_EQ (pluginStateBytes (hostState (*plugin)), before);
        EXPECT_FLOAT_EQ (productParameter (*plugin, 9).getValue(), 0.75f);
    }

    // Bytes the host itself cannot read never reach the plug-in.
    const std::string unreadable = "not even the host's own format";
    plugin->setStateInformation (unreadable.data(), static_cast<int> (unreadable.size()));
    EXPECT_EQ (pluginStateBytes (hostState (*plugin)), before);

    expectRigPlays (*plugin);
}

TEST_F (Vst3HostTest, GlobalMidiBindingMovesItsParameterWhileTheRigPlays)
{
    // CC 20 is bound to "Od1 Tone" (19) over 0.2 to 0.8 by the global bindings file.
    const auto initial = parseProgram (pluginStateBytes (hostState (*plugin)));
    const struct
    {
        int controllerValue;
        double expected;
    } cases[] = { { 127, 0.8 }, { 0, 0.2 }, { 64, 0.2 + 0.6 * 64.0 / 127.0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.controllerValue);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 20, c.controllerValue), 0);
        expectRigPlays (*plugin, midi);
        const auto program = parseProgram (pluginStateBytes (hostState (*plugin)));
        EXPECT_NEAR (storedParameterValue (program, 19), c.expected, 1e-6);
        EXPECT_DOUBLE_EQ (storedParameterValue (program, 18), storedParameterValue (initial, 18));
    }

    // Unbound controllers and notes change nothing.
    juce::MidiBuffer others;
    others.addEvent (juce::MidiMessage::controllerEvent (1, 21, 127), 0);
    others.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 0);
    expectRigPlays (*plugin, others);
    const auto program = parseProgram (pluginStateBytes (hostState (*plugin)));
    for (int i = 0; i < productParameterCount; ++i)
    {
        if (i != 19)
        {
            EXPECT_DOUBLE_EQ (storedParameterValue (program, i), storedParameterValue (initial, i)) << i;
        }
    }
}

// The program's routing reaches the rig through the host's state: mono plays the left input on both
// outputs, stereo keeps the two channels apart (the test tone differs between them), and every
// routing plays finite samples that differ from the input.
TEST_F (Vst3HostTest, EachRoutingOfARestoredProgramPlays)
{
    for (const char* routing : { "Mono", "Mono/Stereo", "Stereo" })
    {
        SCOPED_TRACE (routing);
        auto program = parseProgram (pluginStateBytes (hostState (*plugin)));
        ASSERT_NE (program["Metadata"].getDynamicObject(), nullptr);
        program["Metadata"].getDynamicObject()->setProperty ("Routing", juce::String (routing));
        const auto state = hostStateHolding (juce::JSON::toString (program, true).toStdString() + '\0');
        plugin->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
        EXPECT_EQ (parseProgram (pluginStateBytes (hostState (*plugin)))["Metadata"]["Routing"].toString(),
                   juce::String (routing));

        plugin->prepareToPlay (testSampleRate, largestBlock);
        float difference = 0.0f;
        bool changed = false;
        int position = 0;
        for (int blockSize : { 1, 512, 2048 })
        {
            juce::AudioBuffer<float> buffer (2, blockSize);
            fillWithTestSignal (buffer, position);
            buffer.applyGain (0.5f);
            const juce::AudioBuffer<float> input (buffer);
            juce::MidiBuffer midi;
            plugin->processBlock (buffer, midi);
            for (int i = 0; i < blockSize; ++i)
            {
                for (int channel = 0; channel < 2; ++channel)
                {
                    ASSERT_TRUE (std::isfinite (buffer.getSample (channel, i)));
                    ASSERT_LT (std::abs (buffer.getSample (channel, i)), outputCeiling) << "channel " << channel;
                    changed = changed || buffer.getSample (channel, i) != input.getSample (channel, i);
                }
                difference = std::max (difference, std::abs (buffer.getSample (0, i) - buffer.getSample (1, i)));
            }
            position += blockSize;
        }
        plugin->releaseResources();
        EXPECT_TRUE (changed);
        if (juce::String (routing) == "Mono")
        {
            EXPECT_EQ (difference, 0.0f);
        }
        else if (juce::String (routing) == "Stereo")
        {
            EXPECT_GT (difference, 1.0e-3f);
        }
    }
}

TEST_F (Vst3HostTest, TheEditorOpensAtItsDefaultSizeWhileTheRigPlays)
{
    ASSERT_TRUE (plugin->hasEditor());
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE (round);
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->getWidth(), 1216);
        EXPECT_EQ (editor->getHeight(), 783);
        expectRigPlays (*plugin);
        editor.reset();
    }
}

namespace
{
// The phrase through the plug-in in blocks of 256, both channels one after the other.
std::vector<float> playedPhrase (juce::AudioPluginInstance& plugin)
{
    auto phrase = pluckedPhrase (juce::Decibels::decibelsToGain (-12.0f));
    juce::MidiBuffer midi;
    for (int start = 0; start < phrase.getNumSamples(); start += 256)
    {
        juce::AudioBuffer<float> block (phrase.getArrayOfWritePointers(), 2, start,
                                        std::min (256, phrase.getNumSamples() - start));
        plugin.processBlock (block, midi);
    }
    std::vector<float> heard;
    for (int channel = 0; channel < 2; ++channel)
        heard.insert (heard.end(), phrase.getReadPointer (channel),
                      phrase.getReadPointer (channel) + phrase.getNumSamples());
    return heard;
}

// The host index of each product parameter, by the identifier its saved state gives it.
std::map<juce::String, int> parameterIndices (juce::AudioPluginInstance& plugin)
{
    const auto program = parseProgram (pluginStateBytes (hostState (plugin)));
    std::map<juce::String, int> indices;
    for (int i = 0; i < productParameterCount; ++i)
        indices[storedParameterIdentifier (program, i)] = i;
    return indices;
}
} // namespace

// A DAW opens a session by giving the state before it activates the plug-in, or after; into a new
// instance or one that has played. Whatever the order, the session plays the same samples. The state
// moves both cabinets' microphones and sets a delay time, which used to glide or land a sample off.
// Repeats that never die away reach the host as the format's infinite tail, and a finite tail again
// once they do.
TEST_F (Vst3HostTest, RepeatsThatNeverDieAwayReachTheHostAsAnInfiniteTail)
{
    const auto indices = parameterIndices (*plugin);
    const auto set = [&] (const char* identifier, float value)
    {
        const auto found = indices.find (identifier);
        ASSERT_NE (found, indices.end()) << identifier;
        productParameter (*plugin, found->second).setValueNotifyingHost (value);
    };
    plugin->prepareToPlay (testSampleRate, largestBlock);
    for (const char* effect : { "Effects Status", "Delay Status" })
        set (effect, 1.0f);
    for (const char* effect : { "Reverb Status", "Spaceverb Status", "Delay BPM Sync" })
        set (effect, 0.0f);
    set ("Delay Feedback", 1.0f);
    playedPhrase (*plugin);
    EXPECT_EQ (plugin->getTailLengthSeconds(), std::numeric_limits<double>::infinity());
    set ("Delay Feedback", 0.3f);
    playedPhrase (*plugin);
    EXPECT_GT (plugin->getTailLengthSeconds(), 0.5);
    EXPECT_LT (plugin->getTailLengthSeconds(), 10.0);
    plugin->releaseResources();
}

TEST_F (Vst3HostTest, ASessionPlaysTheSameSamplesWhicheverOrderTheHostLoadsIt)
{
    const auto indices = parameterIndices (*plugin);
    const std::pair<const char*, float> settings[] = {
        { "Cab Mic X Position", 0.15f }, { "Cab Mic Z Position", 0.6f }, { "Cab Mic Y Position", 0.8f },
        { "Cab2MicXPosition", 0.85f },   { "Cab2MicZPosition", 0.3f },   { "Cab2Status", 1.0f },
        { "Delay Status", 1.0f },        { "Delay BPM Sync", 0.0f },     { "Delay Delay Time", 0.2f },
        { "Delay Feedback", 0.4f },      { "Delay Mix", 0.4f },          { "Preamp Gain", 0.7f },
    };
    plugin->prepareToPlay (testSampleRate, largestBlock);
    for (const auto& [identifier, value] : settings)
    {
        const auto found = indices.find (identifier);
        ASSERT_NE (found, indices.end()) << identifier;
        productParameter (*plugin, found->second).setValueNotifyingHost (value);
    }
    playedPhrase (*plugin);
    const auto session = hostState (*plugin);
    plugin->releaseResources();
    auto restore = [&] (juce::AudioPluginInstance& instance)
    { instance.setStateInformation (session.getData(), static_cast<int> (session.getSize())); };

    auto first = createInstance();
    ASSERT_NE (first, nullptr);
    restore (*first);
    first->prepareToPlay (testSampleRate, largestBlock);
    const auto expected = playedPhrase (*first);
    first->releaseResources();

    const struct
    {
        const char* order;
        bool playsFirst;
    } orders[] = { { "activated, then given the state", false }, { "activated, played, given the state", true } };
    for (const auto& order : orders)
    {
        SCOPED_TRACE (order.order);
        auto instance = createInstance();
        ASSERT_NE (instance, nullptr);
        instance->prepareToPlay (testSampleRate, largestBlock);
        if (order.playsFirst)
            playedPhrase (*instance);
        restore (*instance);
        const auto heard = playedPhrase (*instance);
        instance->releaseResources();
        ASSERT_EQ (heard.size(), expected.size());
        const auto differs = std::mismatch (expected.begin(), expected.end(), heard.begin());
        EXPECT_TRUE (differs.first == expected.end())
            << "first difference at sample " << (differs.first - expected.begin());
    }
}
