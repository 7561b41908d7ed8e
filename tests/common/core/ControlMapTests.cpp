/*
 * Checks the control table from several sides: the numbers at each level, the agreement between a
 * row's columns, the lookups from a number or a name back to a row, and a sample of fixed routes.
 * Most tests walk the same read-only controls table and treat none as a sign that the row has no
 * entry in that column. A route runs from a host index to a chain id, on to a core id, and ends at
 * a parameter of one block. The tests change no shared state, so they can run in any order.
 */
#include "common/core/ControlMap.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

namespace
{
using namespace ControlMap;

// How many rows carry each number of one level (none not counted).
template <typename Number>
std::vector<int> rowsPerNumber (int count, Number number)
{
    // Every slot starts at 0, so a number that no row carries shows up as a count of 0 instead of
    // being absent from the result.
    std::vector<int> rows (static_cast<size_t> (count), 0);
    for (const Control& control : controls)
    {
        const int n = number (control);
        // Rows without a number at this level leave before the range checks, which are meant for
        // real numbers only.
        if (n == none)
            continue;
        EXPECT_GE (n, 0);
        EXPECT_LT (n, count);
        // The EXPECT lines report a bad number but do not stop the function, so the range is
        // tested again before the number is used as an index.
        if (n >= 0 && n < count)
            ++rows[static_cast<size_t> (n)];
    }
    return rows;
}

TEST (ControlMap, EveryHostIndexHasExactlyOneRow)
{
    // A count of exactly 1 rules out both faults in the numbering: a gap would read 0 and a number
    // given to two rows would read 2.
    const auto rows = rowsPerNumber (hostCount, [] (const Control& c) { return c.host; });
    for (int index = 0; index < hostCount; ++index)
        EXPECT_EQ (rows[static_cast<size_t> (index)], 1) << "host " << index;
    // Hosts' saved sessions and automation address the parameters by these indexes.
    EXPECT_EQ (hostCount, 201);
}

TEST (ControlMap, EveryChainIdButThePlaceholderHasExactlyOneRow)
{
    const auto rows = rowsPerNumber (chainCount, [] (const Control& c) { return c.chain; });
    // Id 9 is the hole in the chain numbering. A row that took it would fail here, and atChain (9)
    // is expected to give null further down.
    for (int id = 0; id < chainCount; ++id)
        EXPECT_EQ (rows[static_cast<size_t> (id)], id == 9 ? 0 : 1) << "chain " << id;
}

TEST (ControlMap, EveryCoreIdButZeroHasExactlyOneRow)
{
    const auto rows = rowsPerNumber (coreCount, [] (const Control& c) { return c.core; });
    // Id 0 belongs to no row, so the core ids in use run from 1 to coreCount - 1.
    for (int id = 0; id < coreCount; ++id)
        EXPECT_EQ (rows[static_cast<size_t> (id)], id == 0 ? 0 : 1) << "core " << id;
}

TEST (ControlMap, EveryRowIsReachedFromTheHostOrTheChain)
{
    for (const Control& control : controls)
    {
        EXPECT_TRUE (control.host != none || control.chain != none) << control.identifier;
        if (control.core != none)
        {
            // The rule goes one way: a core id requires a chain id, but a row may have a chain id
            // and no core id.
            EXPECT_NE (control.chain, none) << "core " << control.core << " is reached through the chain";
        }
    }
}

// A block's own parameters are one-to-one with the rows that reach it, at every level.
TEST (ControlMap, EveryBlockParameterHasOneRow)
{
    // The key is level, block and parameter. The level keeps the enumerations apart, since a
    // HostBlock and a ChainBlock can cast to the same integer.
    std::set<std::tuple<int, int, int>> seen;
    // A set refuses a key it already holds, so the failure is reported for the later of two
    // clashing rows; the earlier one has to be looked up by block and parameter.
    const auto once = [&seen] (int level, int block, int parameter, const char* what)
    {
        EXPECT_TRUE (seen.insert ({ level, block, parameter }).second)
            << what << ": block " << block << " parameter " << parameter;
    };
    for (const Control& control : controls)
    {
        if (control.receiver != HostBlock::None && control.receiver != HostBlock::Processor
            && control.receiver != HostBlock::Chain)
            once (0, static_cast<int> (control.receiver), control.receiverParameter, control.identifier);
        // Twins share level 0 with the receivers, so a parameter reached as the twin of one row
        // may not be the receiver parameter of another.
        if (control.twin != HostBlock::None)
            once (0, static_cast<int> (control.twin), control.twinParameter, control.identifier);
        if (control.chainParameter != none)
            once (1, static_cast<int> (control.chainBlock), control.chainParameter, control.identifier);
        if (control.player != none)
        {
            // The stomp players each have their own; the amplifier's player is the one beside the core.
            const bool stomp =
                control.chainBlock >= ChainBlock::StompPlayer1 && control.chainBlock <= ChainBlock::StompPlayer3;
            // Every player that is not a stomp player is filed under block -1. Their numbers must
            // therefore differ from each other, while two stomp players may use the same number.
            once (2, stomp ? static_cast<int> (control.chainBlock) : -1, control.player, control.identifier);
        }
        // The slot is part of the level, so equal parameter numbers in different slots do not
        // clash: slot 0 is filed at level 3 and slot 2 at level 5.
        if (control.coreParameter != none)
            once (3 + control.stompSlot, static_cast<int> (control.coreBlock), control.coreParameter,
                  control.identifier);
        // Pack templates form a single number space across all blocks, hence the fixed block 0.
        // Level 20 stays clear of the slot levels as long as slots stay below 17.
        if (control.packTemplate != none)
            once (20, 0, control.packTemplate, control.identifier);
    }
}

// Each column names a receiver only where that level exists, and a receiver that takes a parameter has one.
TEST (ControlMap, ReceiversAgreeWithTheirLevels)
{
    for (const Control& control : controls)
    {
        // The checks below carry no message of their own; this trace adds the row's identifier to
        // each failure.
        SCOPED_TRACE (control.identifier);
        // Comparing two conditions for equality checks both directions: a row with both numbers
        // must go to the chain, and a row that goes to the chain must have both numbers.
        EXPECT_EQ (control.receiver == HostBlock::Chain, control.host != none && control.chain != none);
        const bool ownsParameter = control.receiver != HostBlock::None && control.receiver != HostBlock::Processor
                                   && control.receiver != HostBlock::Chain;
        EXPECT_EQ (ownsParameter, control.receiverParameter != none);
        EXPECT_EQ (control.twin != HostBlock::None, control.twinParameter != none);
        EXPECT_EQ (control.chain != none, control.chainBlock != ChainBlock::None);
        EXPECT_EQ (control.chainBlock == ChainBlock::Core, control.core != none);
        if (control.core == none)
        {
            // Only this direction is checked: without a core id there can be no core block.
            EXPECT_EQ (control.coreBlock, CoreBlock::None);
        }
        // CoreBlock::Core counts as a block without a parameter. Stomps Status is such a row: its
        // core block is Core and its core parameter is none.
        const bool coreBlockTakesParameter =
            control.coreBlock != CoreBlock::None && control.coreBlock != CoreBlock::Core;
        EXPECT_EQ (coreBlockTakesParameter, control.coreParameter != none);
        EXPECT_EQ (control.coreBlock == CoreBlock::Stomp, control.stompSlot != none);
        // The range test relies on the stomp players standing next to each other in ChainBlock,
        // with no other kind of block between the first and the third.
        const bool stompPlayer =
            control.chainBlock >= ChainBlock::StompPlayer1 && control.chainBlock <= ChainBlock::StompPlayer3;
        if (stompPlayer)
        {
            EXPECT_NE (control.player, none);
        }
    }
}

// A row's block parameter is an enumerator of its own block's list: the list its block takes, and a
// number that list has. A bare number cannot stand for one.
TEST (ControlMap, EveryBlockParameterIsAnEnumeratorOfItsBlocksList)
{
    namespace P = BlockParameters;
    // Each list is paired with its count, which serves as the exclusive upper bound for its
    // numbers. A list used by a row but left out here fails the lookup below, so a new list needs
    // an entry.
    const std::map<ParameterList, int> sizes {
        { ParameterList::Preamp, P::Preamp::NumParameters },
        { ParameterList::Tonestack, P::Tonestack::NumParameters },
        { ParameterList::Poweramp, P::Poweramp::NumParameters },
        { ParameterList::Equaliser, P::Equaliser::NumParameters },
        { ParameterList::MaxonOD808, P::MaxonOD808::NumParameters },
        { ParameterList::XoticBBPreamp, P::XoticBBPreamp::NumParameters },
        { ParameterList::BossDS1, P::BossDS1::NumParameters },
        { ParameterList::Fortin33, P::Fortin33::NumParameters },
        { ParameterList::PrecisionDrive, P::PrecisionDrive::NumParameters },
        { ParameterList::BossHM2, P::BossHM2::NumParameters },
        { ParameterList::SwollenPickle, P::SwollenPickle::NumParameters },
        { ParameterList::MXRM109, P::MXRM109::NumParameters },
        { ParameterList::VolumePedal, P::VolumePedal::NumParameters },
        { ParameterList::CryBaby, P::CryBaby::NumParameters },
        { ParameterList::Compressor, P::Compressor::NumParameters },
        { ParameterList::Droptaver, P::Droptaver::NumParameters },
        { ParameterList::ChainCabinet, P::ChainCabinet::cabinetControlCount },
        { ParameterList::MultichannelDelay, P::MultichannelDelay::numBaseParameters },
        { ParameterList::PingPongDelay, P::PingPongDelay::numParameters },
        { ParameterList::MultimodeDelay, P::MultimodeDelay::numParameters },
        { ParameterList::Reverb, P::Reverb::numParameters },
        { ParameterList::SpaceReverb, P::SpaceReverb::numParameters },
        { ParameterList::Chorus, P::Chorus::numParameters },
        { ParameterList::MultimodeChorus, P::MultimodeChorus::numParameters },
        { ParameterList::Flanger, P::Flanger::numParameters },
        { ParameterList::Phaser, P::Phaser::numParameters },
        { ParameterList::Tremolo, P::Tremolo::numParameters },
        { ParameterList::MultimodeTremolo, P::MultimodeTremolo::numParameters },
        { ParameterList::Doubler, P::Doubler::numParameters },
    };
    const auto expectEnumerator = [&sizes] (const BlockParameter& parameter, bool blockTakesList)
    {
        EXPECT_TRUE (blockTakesList) << "block parameter " << parameter.number;
        // An empty parameter must have no number either. It returns here because
        // ParameterList::None has no entry in sizes.
        if (parameter.list == ParameterList::None)
        {
            EXPECT_EQ (parameter.number, none);
            return;
        }
        // ASSERT leaves only this lambda, not the whole test. It runs before sizes.at, which would
        // throw for a list without an entry.
        ASSERT_EQ (sizes.count (parameter.list), 1u);
        EXPECT_GE (parameter.number, 0);
        EXPECT_LT (parameter.number, sizes.at (parameter.list));
    };
    int named = 0;
    for (const Control& control : controls)
    {
        SCOPED_TRACE (control.identifier);
        // Receivers and twins are asked whether they take the list, while chain and core blocks
        // are compared with the one list that parameterListOf names. For the core that answer also
        // depends on the stomp slot.
        expectEnumerator (control.receiverParameter, takesList (control.receiver, control.receiverParameter.list));
        expectEnumerator (control.twinParameter, takesList (control.twin, control.twinParameter.list));
        expectEnumerator (control.chainParameter, control.chainParameter.list == parameterListOf (control.chainBlock));
        expectEnumerator (control.coreParameter,
                          control.coreParameter.list == parameterListOf (control.coreBlock, control.stompSlot));
        // One row can add up to four to the total, one for each column that holds a parameter.
        for (const BlockParameter* parameter :
             { &control.receiverParameter, &control.twinParameter, &control.chainParameter, &control.coreParameter })
            named += *parameter != none ? 1 : 0;
    }
    // The total is fixed, so adding or removing a block parameter anywhere in the table means
    // changing this number as well.
    EXPECT_EQ (named, 188);

    // is_constructible also covers explicit construction, so an int is refused even when written
    // as a cast. An enumerator converts by itself and brings its list along.
    static_assert (! std::is_constructible_v<BlockParameter, int>);
    static_assert (std::is_convertible_v<P::Preamp::Parameters, BlockParameter>);
    static_assert (BlockParameter (P::Poweramp::SagParameter).list == ParameterList::Poweramp);
    static_assert (BlockParameter (P::Poweramp::SagParameter) == 3);
}

// host -> chain -> core -> block for every row, through the lookups the receivers use.
TEST (ControlMap, EveryRowRoundTripsThroughEachLevel)
{
    // The loop variable must stay a reference: the lookups are compared by address, and a copy of
    // the row would never match.
    for (const Control& control : controls)
    {
        SCOPED_TRACE (control.identifier);
        if (control.host != none)
        {
            EXPECT_EQ (atHost (control.host), &control);
        }
        if (control.chain != none)
        {
            EXPECT_EQ (atChain (control.chain), &control);
            EXPECT_EQ (chainBlockOf (control.chain), control.chainBlock);
        }
        if (control.core != none)
        {
            EXPECT_EQ (atCore (control.core), &control);
            EXPECT_EQ (coreBlockOf (control.core), control.coreBlock);
        }
    }
    // The first index below the range and the first one above it both give null.
    EXPECT_EQ (atHost (-1), nullptr);
    EXPECT_EQ (atHost (hostCount), nullptr);
    EXPECT_EQ (atChain (9), nullptr);
    EXPECT_EQ (atCore (0), nullptr);
}

// Only host parameters are shown, and every panel shows some.
TEST (ControlMap, PanelsShowHostParameters)
{
    std::set<Panel> shown;
    for (const Control& control : controls)
    {
        if (control.gui == Panel::None)
            continue;
        EXPECT_NE (control.host, none) << control.identifier;
        shown.insert (control.gui);
    }
    // This stands for every panel only while Panel::None is 0 and Fuzz is the last enumerator. A
    // panel added after Fuzz has to replace it here.
    EXPECT_EQ (shown.size(), static_cast<size_t> (Panel::Fuzz));
    EXPECT_EQ (atHost (hostIndex ("Preamp Gain"))->gui, Panel::Amplifier);
    // The digit in an identifier need not match the panel: Od2 Status sits on Overdrive1.
    EXPECT_EQ (atHost (hostIndex ("Od2 Status"))->gui, Panel::Overdrive1);
}

TEST (ControlMap, NamesAreUniqueAtEachLevel)
{
    // There is one set per level because a name may occur at both: Preamp Gain is a host
    // identifier and a chain name.
    std::set<std::string> hostIdentifiers, chainNames;
    for (const Control& control : controls)
    {
        if (control.host != none)
        {
            EXPECT_TRUE (hostIdentifiers.insert (control.identifier).second) << control.identifier;
        }
        // Empty chain names are passed over; otherwise the second one would count as a duplicate.
        if (control.chain != none && chainNameOf (control)[0] != '\0')
        {
            EXPECT_TRUE (chainNames.insert (chainNameOf (control)).second) << chainNameOf (control);
        }
    }
}

// The numbers the stored programs, traces and pack presets rely on, for a sample of controls.
TEST (ControlMap, KnownRoutesKeepTheirNumbers)
{
    struct Route
    {
        const char* identifier;
        int host;
        int chain;
        int core;
        CoreBlock block;
        int parameter;
    };
    // The first row reads: host 30 leads to chain 98, then core 61, then parameter 0 of the
    // preamp. Parameter numbers restart in each block, so Preamp Bass is 0 as well, but in the
    // tonestack.
    const Route routes[] = {
        { "Preamp Gain", 30, 98, 61, CoreBlock::Preamp, 0 },
        { "Preamp Bass", 31, 99, 62, CoreBlock::Tonestack, 0 },
        { "Poweramp Level", 39, 108, 71, CoreBlock::Poweramp, 4 },
        { "Od1 Status", 17, 44, 7, CoreBlock::Stomp, 0 },
        { "FuzzImpedance", 200, 77, 33, CoreBlock::Stomp, 1 },
        { "Boost2 Band6 Level", 122, 84, 47, CoreBlock::Stomp, 6 },
        { "Stomps Status", 3, 1, 1, CoreBlock::Core, none },
    };
    for (const Route& route : routes)
    {
        SCOPED_TRACE (route.identifier);
        const Control* control = atHost (route.host);
        // The pointer is read right below, so a missing row has to end the test here.
        ASSERT_NE (control, nullptr);
        EXPECT_STREQ (control->identifier, route.identifier);
        EXPECT_EQ (control->chain, route.chain);
        EXPECT_EQ (control->core, route.core);
        EXPECT_EQ (control->coreBlock, route.block);
        EXPECT_EQ (control->coreParameter, route.parameter);
    }
    // Slots do not follow the order of the core ids: id 7 lies in slot 2 and the higher id 11 in
    // slot 0.
    EXPECT_EQ (atCore (7)->stompSlot, 2);
    EXPECT_EQ (atCore (11)->stompSlot, 0);
    // One host parameter can drive two blocks under different numbers: 76 is parameter 1 of its
    // receiver and parameter 2 of its twin.
    EXPECT_EQ (atHost (76)->receiver, HostBlock::PingPongDelay);
    EXPECT_EQ (atHost (76)->receiverParameter, 1);
    EXPECT_EQ (atHost (76)->twin, HostBlock::MultimodeDelay);
    EXPECT_EQ (atHost (76)->twinParameter, 2);
    EXPECT_EQ (atChain (26)->chainBlock, ChainBlock::StompPlayer1);
    EXPECT_EQ (atChain (97)->packTemplate, 41);
    EXPECT_EQ (atChain (109)->packTemplate, 175);
}

// The named lookups resolve while compiling.
static_assert (hostIndex ("Preamp Gain") == 30);
// The same name gives another number at each level. These agree with the first sample route, and a
// changed number stops the build instead of failing a test.
static_assert (chainId ("Preamp Gain") == 98);
static_assert (coreId ("Preamp Gain") == 61);
static_assert (chainId ("Compressor Status") == 20);
static_assert (chainId ("NoiseGateThreshold") == 150);
} // namespace
