/*
 * Builds the table of named renders that the golden tests compare with stored ones. Each row pairs
 * a name with a function that constructs a model, hands it to renderThrough and returns the
 * samples. There the rate is set, the state is reset and one plucked phrase runs through a lambda
 * in blocks. Models in the core's slots are rendered by calling the slot directly, while the core
 * gets the rate and the reset.
 */
#include "AmpGoldenRenders.h"

#include "dsp/amps/core/CorvaneCore.h"
#include "dsp/amps/poweramp/DefaultPoweramp.h"
#include "dsp/amps/poweramp/DefaultPowerampFilterOnly.h"
#include "dsp/amps/tonestacks/DiezelDriftwoodTonestacks.h"
#include "dsp/amps/tonestacks/FenderHiwattTonestacks.h"
#include "dsp/amps/tonestacks/MarshallTonestacks.h"
#include "dsp/amps/tonestacks/MesaTonestacks.h"
#include "dsp/amps/tonestacks/OrangeSoldanoTonestacks.h"

#include "support/CircuitTestSignals.h"

#include <cstdio>
#include <memory>
#include <string>

using namespace Norvex;

namespace corvane::test
{

namespace
{
constexpr double goldenRate = 176400.0;
constexpr int goldenLength = 6144;
// The 6144 samples make 24 blocks of 250 and a last one of 144.
constexpr int goldenBlock = 250; // not a divisor of the length: the last block is a short one

// Input levels near those each part sees in the amplifier: the guitar into the preamps, a line
// level into the tonestacks, the driven phase inverter into the power amp.
constexpr double preampInputVolts = 0.5;
constexpr double tonestackInputVolts = 1.0;
constexpr double powerampInputVolts = 4.0;

std::vector<double> phrase (double volts)
{
    return pluckedPhrase (goldenRate, goldenLength, volts);
}

std::string twoDigits (int index)
{
    // A single digit gets a leading zero, 3 becoming "03". Sixteen characters hold any 32-bit int
    // with its sign and terminator.
    char text[16];
    std::snprintf (text, sizeof (text), "%02d", index);
    return text;
}

// The phrase at `volts` block by block through `block`, after `part` (the model, or the core that
// holds it) is set to the golden rate and reset.
template <typename Part, typename Block>
std::vector<double> renderThrough (Part& part, double volts, Block block)
{
    // The rate goes first because a rate change in the core runs silence through its models; the
    // reset then is the last step to touch the state before the phrase.
    part.setSampleRate ((float) goldenRate);
    part.reset();
    auto signal = phrase (volts);
    processInBlocks (signal, goldenBlock, block);
    return signal;
}

// The preamp in the core's slot, alone: its part before the tonestack, then its part after it.
std::vector<double> renderPreampSlot (int slot)
{
    CorvaneCore core;
    CorvanePreampModel& preamp = *core.preampModels[slot];
    // The core passes the rate and the reset on to its slots. The lambda then calls this one
    // preamp, so no tonestack, level or power amp takes part.
    return renderThrough (core, preampInputVolts,
                          [&] (double* data, int n)
                          {
                              preamp.process (data, data, n);
                              preamp.processAfterTonestack (data, data, n);
                          });
}

std::vector<double> renderCoreTonestack (int slot)
{
    CorvaneCore core;
    auto& tonestack = *core.tonestacks[slot];
    return renderThrough (core, tonestackInputVolts,
                          [&] (double* data, int n) { tonestack.processBlock (data, data, n); });
}

// Fits any type with a default constructor, setSampleRate, reset and processBlock. No knob is set,
// so the type's own defaults shape the render.
template <typename Tonestack>
std::vector<double> renderNamedTonestack()
{
    Tonestack tonestack;
    return renderThrough (tonestack, tonestackInputVolts,
                          [&] (double* data, int n) { tonestack.processBlock (data, data, n); });
}

template <typename Poweramp>
std::vector<double> renderPoweramp (Poweramp& poweramp)
{
    return renderThrough (poweramp, powerampInputVolts,
                          [&] (double* data, int n) { poweramp.process (data, data, n); });
}

std::vector<double> renderPowerStage (int stage)
{
    DefaultPoweramp poweramp;
    // The stage is chosen before renderPoweramp sets the rate and resets, so both act on a power
    // amp that already has it.
    poweramp.setPowerStage (stage);
    return renderPoweramp (poweramp);
}

// The amplifier path alone (stomps off), or with the board of stomps at their defaults in front.
std::vector<double> renderCore (bool stompsOn)
{
    CorvaneCore core;
    // Parameter 1 switches the stomps and counts as on from 0.5 upwards.
    core.applyParameter (1, stompsOn ? 1.0f : 0.0f);
    core.setBlockSize (goldenBlock);
    return renderThrough (core, preampInputVolts,
                          [&] (double* data, int n) { core.processDoubleLayout0 (data, data, n); });
}
} // namespace

std::vector<GoldenRenderCase> ampGoldenRenders()
{
    // The lambdas capture slot and stage by value because a row runs after its loop has ended. A
    // run builds its own model, so the order of rows does not matter. Names also become test
    // names, which GoogleTest needs to be unique and free of spaces.
    std::vector<GoldenRenderCase> rows;
    for (int slot = 0; slot < CorvaneCore::numPreampSlots; ++slot)
        rows.push_back ({ "PreampSlot" + twoDigits (slot), [slot] { return renderPreampSlot (slot); } });

    // The names follow the core's slot order, FMV being slot 0. An extra name would not compile,
    // while a missing one would leave a null pointer to be turned into a row name.
    const char* coreTonestacks[CorvaneCore::numTonestackSlots] = { "TonestackFMV", "TonestackPV",
                                                                   "TonestackBaxandall" };
    for (int slot = 0; slot < CorvaneCore::numTonestackSlots; ++slot)
        rows.push_back ({ coreTonestacks[slot], [slot] { return renderCoreTonestack (slot); } });

    rows.push_back ({ "TonestackMarshallJTM45", renderNamedTonestack<MarshallJTM45Tonestack> });
    rows.push_back ({ "TonestackMarshallSL100", renderNamedTonestack<MarshallSL100Tonestack> });
    rows.push_back ({ "TonestackDiezelHerbertCh2", renderNamedTonestack<DiezelHerbertCh2Tonestack> });
    rows.push_back (
        { "TonestackDriftwoodPurpleNightmareClean", renderNamedTonestack<DriftwoodPurpleNightmareCleanTonestack> });
    rows.push_back (
        { "TonestackDriftwoodPurpleNightmareLead", renderNamedTonestack<DriftwoodPurpleNightmareLeadTonestack> });
    rows.push_back ({ "TonestackFenderHotRodDeville", renderNamedTonestack<FenderHotRodDevilleTonestack> });
    rows.push_back ({ "TonestackFenderTwin", renderNamedTonestack<FenderTwinTonestack> });
    rows.push_back ({ "TonestackHiwattCustom100DR103", renderNamedTonestack<HiwattCustom100DR103Tonestack> });
    rows.push_back (
        { "TonestackMesaDualRectifier2ChOrange", renderNamedTonestack<MesaDualRectifier2ChOrangeTonestack> });
    rows.push_back ({ "TonestackMesaDualRectifier2ChRed", renderNamedTonestack<MesaDualRectifier2ChRedTonestack> });
    rows.push_back ({ "TonestackOrangeRockerverbClean", renderNamedTonestack<OrangeRockerverbCleanTonestack> });
    rows.push_back ({ "TonestackOrangeRockerverbDirty", renderNamedTonestack<OrangeRockerverbDirtyTonestack> });
    rows.push_back ({ "TonestackSoldanoSLO100", renderNamedTonestack<SoldanoSLO100Tonestack> });

    // Indexed by the number given to setPowerStage; swapping two names would compare a stage with
    // another stage's stored render.
    const char* powerStages[DefaultPowerStage::numStages] = { "PowerStageEL34", "PowerStage6L6", "PowerStageKT88",
                                                              "PowerStageKT77", "PowerStageEL84" };
    for (int stage = 0; stage < DefaultPowerStage::numStages; ++stage)
        rows.push_back ({ powerStages[stage], [stage] { return renderPowerStage (stage); } });
    rows.push_back ({ "PowerFilterOnly", []
                      {
                          DefaultPowerampFilterOnly poweramp;
                          return renderPoweramp (poweramp);
                      } });

    rows.push_back ({ "CorvaneCoreDefault", [] { return renderCore (false); } });
    rows.push_back ({ "CorvaneCoreStompBoard", [] { return renderCore (true); } });
    return rows;
}

} // namespace corvane::test
