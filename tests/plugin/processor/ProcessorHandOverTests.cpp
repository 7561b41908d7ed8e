#include "HostThreads.h"
#include "plugin/CorvaneProfilerAudioProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>
#include <thread>
#include <vector>

using Processor = CorvaneProfilerAudioProcessor;
using corvane::test::HostAudioThread;

// Knobs turned through the host's parameters on the message thread while another thread plays, as a
// host's audio thread does. CORVANE_HAND_OVER_SECONDS turns them for that long instead of a fixed
// number of rounds, at about a change a millisecond with the audio played in real time (the thread
// sanitizer's stress run).
namespace
{
constexpr double handOverRate = 48000.0;
constexpr int handOverBlockSize = 128;

// The rack blocks that receive a host parameter, by receiver.
std::vector<const Norvex::AudioRig::Block*> rackReceiversOf (const Norvex::AudioRig& rig,
                                                             ControlMap::HostBlock receiver)
{
    using ControlMap::HostBlock;
    switch (receiver)
    {
        case HostBlock::PingPongDelay:
            return { &rig.blocks().pingPongDelayPreLeft, &rig.blocks().pingPongDelayPreRight,
                     &rig.blocks().pingPongDelayPost };
        case HostBlock::MultimodeDelay:
            return { &rig.blocks().multimodeDelayPreLeft, &rig.blocks().multimodeDelayPreRight,
                     &rig.blocks().multimodeDelayPost };
        case HostBlock::Reverb:
            return { &rig.blocks().reverbPreLeft, &rig.blocks().reverbPreRight, &rig.blocks().reverbPost };
        case HostBlock::Chorus: return { &rig.blocks().chorusLeft, &rig.blocks().chorusRight };
        case HostBlock::MultimodeChorus: return { &rig.blocks().multimodeChorus };
        case HostBlock::Flanger: return { &rig.blocks().flangerLeft, &rig.blocks().flangerRight };
        case HostBlock::Phaser: return { &rig.blocks().phaserLeft, &rig.blocks().phaserRight };
        case HostBlock::Tremolo: return { &rig.blocks().tremoloLeft, &rig.blocks().tremoloRight };
        case HostBlock::MultimodeTremolo: return { &rig.blocks().multimodeTremolo };
        case HostBlock::SpaceReverb: return { &rig.blocks().spaceReverb };
        case HostBlock::Doubler: return { &rig.blocks().doubler };
        default: return {};
    }
}

// The host parameters the rack blocks receive, less the switches (which also switch sections and
// models on the message thread): the delays', modulation effects' and reverbs' controls.
std::vector<int> rackControls()
{
    std::vector<int> indexes;
    for (int index = 0; index < ProcessorParameterList::parameterCount; ++index)
    {
        const ControlMap::Control* control = ControlMap::atHost (index);
        if (control == nullptr)
            continue;
        const bool rack = control->receiver != ControlMap::HostBlock::None
                          && control->receiver != ControlMap::HostBlock::Processor
                          && control->receiver != ControlMap::HostBlock::Chain;
        if (rack && static_cast<int> (control->receiverParameter) != Norvex::AudioRig::blockStatusParameter)
            indexes.push_back (index);
    }
    return indexes;
}

double handOverTurningSeconds()
{
    const char* text = std::getenv ("CORVANE_HAND_OVER_SECONDS");
    return text != nullptr ? std::atof (text) : 0.0;
}

// Every switch of a section, a stomp or an effect ("... Status").
std::vector<int> switchesOfEverything()
{
    std::vector<int> indexes;
    for (int index = 0; index < ProcessorParameterList::parameterCount; ++index)
        if (const ControlMap::Control* control = ControlMap::atHost (index))
            if (std::string (control->identifier).ends_with ("Status"))
                indexes.push_back (index);
    return indexes;
}

// The model menus of the three effects that have them, each with every model.
struct ModelMenu
{
    const char* key;
    std::vector<const char*> models;
};

const std::vector<ModelMenu>& modelMenus()
{
    static const std::vector<ModelMenu> menus {
        { "ChorusModel",
          { "ChorusModelDigital", "ChorusModelEnsemble", "ChorusModelJuno", "ChorusModelSpring",
            "ChorusModelPhaserChorus" } },
        { "DelayModel",
          { "DelayModelDigital", "DelayModelAnalog", "DelayModelSlapback", "DelayModelCassette",
            "DelayModel50sEcho" } },
        { "TremoloModel",
          { "TremoloModelDigital", "TremoloModelPump", "TremoloModelVintage", "TremoloModelVowel",
            "TremoloModelDoppler" } },
    };
    return menus;
}
} // namespace

// While the host plays, the message thread turns every parameter with every effect switched on
// again after each round, picks a model in a menu every 100 changes, and every 1,000 changes moves
// to another program, saves the state and restores it: once the turning stops and a block has
// started, each receiving block holds the last value of every delay, modulation and reverb control.
TEST (ProcessorHandOver, KnobsTurnedWhileTheHostPlaysEndOnTheirLastValues)
{
    Processor processor;
    processor.prepareToPlay (handOverRate, handOverBlockSize);
    auto& parameters = processor.getParameters();
    const auto set = [&] (int index, float value) { parameters[index]->setValueNotifyingHost (value); };
    const std::vector<int> switches = switchesOfEverything();
    ASSERT_GT (switches.size(), 30u);
    for (int index : switches)
        set (index, 1.0f);

    const std::vector<int> controls = rackControls();
    ASSERT_GT (controls.size(), 50u);
    std::map<int, float> last;

    const double seconds = handOverTurningSeconds();
    const bool stress = seconds > 0.0;
    HostAudioThread audio (processor, stress, handOverBlockSize, handOverRate);
    ASSERT_TRUE (audio.waitForBlocks (2));
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::duration<double> (seconds);
    uint32_t seed = 99;
    const auto nextValue = [&]
    {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float> (seed >> 8) / static_cast<float> (1u << 24);
    };
    long changes = 0;
    long programChanges = 0;
    // One change of a parameter, then what falls due after it.
    const auto change = [&] (int index)
    {
        const float value = nextValue();
        set (index, value);
        last[index] = value;
        ++changes;
        if (changes % 100 == 0)
        {
            const auto& menu = modelMenus()[static_cast<size_t> (changes / 100) % modelMenus().size()];
            const char* model = menu.models[static_cast<size_t> (changes / 300) % menu.models.size()];
            processor.setProgramMetadata (menu.key, Norvex::Variant (model));
        }
        if (changes % 1000 == 0)
        {
            processor.setCurrentProgram ((processor.getCurrentProgram() + 1)
                                         % std::max (1, processor.getNumPrograms()));
            processor.applyCurrentProgram();
            juce::MemoryBlock state;
            processor.getStateInformation (state);
            processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
            last.clear();
            ++programChanges;
        }
        if (stress)
            while (std::chrono::steady_clock::now() < start + std::chrono::milliseconds (changes))
                juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    };
    for (int round = 0; round < 60 || std::chrono::steady_clock::now() < end; ++round)
    {
        for (int index = 0; index < ProcessorParameterList::parameterCount; ++index)
            change (index);
        for (int index : switches)
            set (index, 1.0f);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }
    // The last values, after the last restore.
    for (int index : controls)
    {
        const float value = nextValue();
        set (index, value);
        last[index] = value;
    }
    set (Norvex::AudioRig::outputLevelIndex, 0.25f);
    ASSERT_TRUE (audio.waitForBlocks (2));
    // A preset switch fades the output out before its set is taken, so the changes behind it wait a
    // few blocks more: play on until nothing waits (a bounded number of blocks).
    auto& rig = processor.getRig();
    for (int block = 0; block < 200 && rig.hasPendingChanges(); ++block)
        ASSERT_TRUE (audio.waitForBlocks (1));
    audio.stop();
    if (stress)
        std::cout << "Turned " << changes << " parameters, picked " << changes / 100
                  << " models and changed, saved and "
                  << "restored " << programChanges << " programs in "
                  << std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count()
                  << " s while the host played " << audio.blocksPlayed() << " blocks\n";

    EXPECT_FALSE (rig.hasPendingChanges());
    for (const auto& [index, value] : last)
    {
        const ControlMap::Control* control = ControlMap::atHost (index);
        if (std::find (controls.begin(), controls.end(), index) == controls.end())
            continue;
        for (auto* block : rackReceiversOf (rig, control->receiver))
            EXPECT_EQ (block->getParameterValue (control->receiverParameter), value)
                << control->identifier << " on " << block->getName().toStdString();
        for (auto* block : rackReceiversOf (rig, control->twin))
            EXPECT_EQ (block->getParameterValue (control->twinParameter), value)
                << control->identifier << " on the twin " << block->getName().toStdString();
    }
    EXPECT_NEAR (20.0 * std::log10 (rig.blocks().outputGain.load()), -12.0, 1e-4);
}
