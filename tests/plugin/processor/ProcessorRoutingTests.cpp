/*
 * Checks which block parameters a host parameter change reaches, how pack presets and trace
 * programs translate their indexes, and what a freshly built processor holds. The routing tests
 * work by difference: they read the parameters of the listed blocks, send one change through the
 * rig, read again and compare the changed pairs of block name and parameter index with a table or
 * with the control map's rows. The binder tests look up index and name bindings directly, without
 * sending a change. The last tests build processors of their own, or count memory allocations
 * while parameters are forwarded and audio blocks run.
 */
#include "common/ProcessorStateKeys.h"
#include "plugin/CorvaneProfilerAudioProcessor.h"
#include "rig/ProcessorParameterList.h"
#include "rig/ProcessorParameterRouting.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

using corvane::test::AllocationCounter;
using Norvex::ParameterBinder;
using Norvex::ProgrammableComponent;

namespace
{
// The name serves as the key in snapshots and expected targets, so it must match the tables'
// spelling exactly. The pointer is not owning and is good only while the processor that holds the
// block lives.
struct NamedBlock
{
    std::string name;
    const ProgrammableComponent* block;
};

// Sets the scope of the difference tests: a change that lands in a block not listed here goes
// unseen by changedBy. A new block therefore needs an entry, under a name of its own.
std::vector<NamedBlock> blocksOf (CorvaneProfilerAudioProcessor& p)
{
    // Names must be unique. Two entries with the same name would write to the same snapshot keys,
    // and the later block's values would replace the earlier one's.
    return {
        { "tuner", &p.getRig().blocks().tuner },
        { "transposerLeft", &p.getRig().blocks().transposerLeft },
        { "transposerRight", &p.getRig().blocks().transposerRight },
        { "noiseGateLeft", &p.getRig().blocks().noiseGateLeft },
        { "noiseGateRight", &p.getRig().blocks().noiseGateRight },
        { "tracer", &p.getRig().blocks().tracer },
        { "pingPongDelayPreLeft", &p.getRig().blocks().pingPongDelayPreLeft },
        { "pingPongDelayPreRight", &p.getRig().blocks().pingPongDelayPreRight },
        { "pingPongDelayPost", &p.getRig().blocks().pingPongDelayPost },
        { "multimodeDelayPreLeft", &p.getRig().blocks().multimodeDelayPreLeft },
        { "multimodeDelayPreRight", &p.getRig().blocks().multimodeDelayPreRight },
        { "multimodeDelayPost", &p.getRig().blocks().multimodeDelayPost },
        { "reverbPreLeft", &p.getRig().blocks().reverbPreLeft },
        { "reverbPreRight", &p.getRig().blocks().reverbPreRight },
        { "reverbPost", &p.getRig().blocks().reverbPost },
        { "spaceReverb", &p.getRig().blocks().spaceReverb },
        { "doubler", &p.getRig().blocks().doubler },
        { "chorusLeft", &p.getRig().blocks().chorusLeft },
        { "chorusRight", &p.getRig().blocks().chorusRight },
        { "multimodeChorus", &p.getRig().blocks().multimodeChorus },
        { "flangerLeft", &p.getRig().blocks().flangerLeft },
        { "flangerRight", &p.getRig().blocks().flangerRight },
        { "phaserLeft", &p.getRig().blocks().phaserLeft },
        { "phaserRight", &p.getRig().blocks().phaserRight },
        { "tremoloLeft", &p.getRig().blocks().tremoloLeft },
        { "tremoloRight", &p.getRig().blocks().tremoloRight },
        { "multimodeTremolo", &p.getRig().blocks().multimodeTremolo },
        { "previewTracePlayer", &p.getRig().blocks().previewTracePlayer },
    };
}

using Snapshot = std::map<std::pair<std::string, int>, float>;

// Copies the values out instead of keeping references, so a snapshot taken before a change still
// holds the old values after it.
Snapshot snapshot (CorvaneProfilerAudioProcessor& processor)
{
    Snapshot values;
    // The key pairs the block's name with the parameter's own index on that block, not with a host
    // index. Host index 186, for example, shows up as tremoloLeft 4, tremoloRight 4 and
    // multimodeTremolo 3.
    for (const auto& named : blocksOf (processor))
        for (int i = 0; i < named.block->getNumParameters(); ++i)
            values[{ named.name, i }] = named.block->getParameterValue (i);
    return values;
}

// The block parameters a change reached: those whose value differs afterwards.
std::set<std::pair<std::string, int>> changedBy (CorvaneProfilerAudioProcessor& processor, int index, float value)
{
    // Both snapshots go through the same list of blocks, so they hold the same keys as long as the
    // blocks keep their parameter counts. If a key vanished, at() below would throw and fail the
    // test.
    const Snapshot before = snapshot (processor);
    // The change stays in effect after the call, so successive calls on one processor build on
    // each other. A parameter that already holds the given value is not reported, even though it
    // was reached, which is why callers pick values that differ from the current ones.
    processor.getRig().routeParameterChange (index, value);
    const Snapshot after = snapshot (processor);
    std::set<std::pair<std::string, int>> changed;
    for (const auto& [key, old] : before)
        if (after.at (key) != old)
        {
            // A reached parameter must hold the very number that was sent. The comparison is
            // exact, so a rescaling or rounding on the way to the block would fail here, although
            // the set of targets would still be right.
            changed.insert (key);
            EXPECT_EQ (after.at (key), value) << key.first << " " << key.second;
        }
    return changed;
}

using Targets = std::set<std::pair<std::string, int>>;

using ControlMap::HostBlock;

// Every family of blocks a host parameter's row can name as its receiver or twin.
constexpr HostBlock blockFamilies[] = {
    HostBlock::Chain,   HostBlock::PingPongDelay,    HostBlock::MultimodeDelay, HostBlock::Reverb,
    HostBlock::Chorus,  HostBlock::MultimodeChorus,  HostBlock::Flanger,        HostBlock::Phaser,
    HostBlock::Tremolo, HostBlock::MultimodeTremolo, HostBlock::SpaceReverb,    HostBlock::Doubler
};

// The own parameter of a family's blocks that the row of a host parameter names (a chain receiver
// takes the chain's id), or -1 where the row names no block of that family.
int familyParameterOf (int index, HostBlock family)
{
    // A host index without a row counts as belonging to no family, just like a row that names
    // other families.
    const ControlMap::Control* row = ControlMap::atHost (index);
    if (row == nullptr)
        return -1;
    // The receiver is tested before the twin, so a row naming one family in both places would give
    // the receiver's parameter. A chain receiver takes its id from another field of the row than
    // the other families do.
    if (row->receiver == family)
        return family == HostBlock::Chain ? row->chain : static_cast<int> (row->receiverParameter);
    // The twin is the second family that a shared parameter drives, often under another number.
    // Host index 80 is parameter 6 on the ping-pong delays and parameter 1 on the multimode
    // delays.
    if (row->twin == family)
        return row->twinParameter;
    return -1;
}

// GoogleTest builds a new fixture for each test, so values moved by one test do not carry over
// into the next.
class ProcessorRouting : public ::testing::Test
{
protected:
    CorvaneProfilerAudioProcessor processor;
    // Refers into the processor's rig, so it has to be declared after the processor: members are
    // initialised in the order of their declaration.
    ProcessorParameterRouting::Binders& binders = processor.getRig().getBinders();
};
} // namespace

// The expected targets are written out by hand instead of being taken from the control map, so a
// wrong number in a row of the map shows up here. The loop over every parameter further down reads
// its expectations from that same map and could not notice it.
TEST_F (ProcessorRouting, ChangesReachEveryBlockThatOwnsTheParameterAndNoOther)
{
    // Values away from every block's default, so that each reached parameter shows.
    const struct
    {
        int index;
        float value;
        Targets targets;
    } rows[] = {
        { 80,
          0.3f,
          { { "pingPongDelayPreLeft", 6 },
            { "pingPongDelayPreRight", 6 },
            { "pingPongDelayPost", 6 },
            { "multimodeDelayPreLeft", 1 },
            { "multimodeDelayPreRight", 1 },
            { "multimodeDelayPost", 1 } } },
        { 187, 0.3f, { { "multimodeTremolo", 4 } } },
        { 186, 0.3f, { { "tremoloLeft", 4 }, { "tremoloRight", 4 }, { "multimodeTremolo", 3 } } },
        { 104, 0.3f, { { "flangerLeft", 2 }, { "flangerRight", 2 } } },
        { 99, 0.3f, { { "chorusLeft", 4 }, { "chorusRight", 4 }, { "multimodeChorus", 1 } } },
        { 180, 0.3f, { { "multimodeChorus", 4 } } },
        { 181, 0.3f, { { "multimodeChorus", 5 } } },
        { 182, 0.3f, { { "multimodeChorus", 6 } } },
        { 90, 0.3f, { { "reverbPreLeft", 5 }, { "reverbPreRight", 5 }, { "reverbPost", 5 } } },
        { 107, 0.3f, { { "phaserLeft", 3 }, { "phaserRight", 3 } } },
        { 158, 0.3f, { { "doubler", 2 } } },
        { 183, 0.3f, { { "multimodeDelayPreLeft", 6 }, { "multimodeDelayPreRight", 6 }, { "multimodeDelayPost", 6 } } },
        { 137, 0.3f, { { "spaceReverb", 6 } } },
        { 142, 0.3f, { { "spaceReverb", 19 } } },
        // The guitar chain under its own ids.
        { 30, 0.3f, { { "tracer", 98 } } },
        { 3, 0.9f, { { "tracer", 1 } } },
        { 200, 0.9f, { { "tracer", 77 } } },
        { 165, 0.9f, { { "tracer", 29 } } },
        // Indexes the processor handles itself.
        { 2, 0.3f, {} },
        { 10, 0.3f, {} },
        { 75, 0.9f, {} },
        { 113, 0.3f, {} },
        { 150, 0.9f, {} },
    };
    // Rows run one after another on the same processor. Each moves a different host index, so what
    // an earlier row left behind does not hide a later change. An empty target set demands that no
    // listed block moved at all.
    for (const auto& row : rows)
        EXPECT_EQ (changedBy (processor, row.index, row.value), row.targets) << row.index;
}

// The pedal panels' controls move these host indices; each reaches exactly these block parameters.
TEST_F (ProcessorRouting, ThePedalControlsReachTheirBlockParameters)
{
    const struct
    {
        // Only a label for the failure message; the lookup goes by index.
        const char* control;
        int index;
        float value;
        Targets targets;
    } rows[] = {
        { "compressor threshold", 12, 0.6f, { { "tracer", 21 } } },
        { "od1 tone", 23, 0.6f, { { "tracer", 50 } } },
        { "fuzz filter", 195, 0.6f, { { "tracer", 72 } } },
        { "fuzz scoop", 196, 0.6f, { { "tracer", 73 } } },
        { "graphic equaliser band one", 117, 0.6f, { { "tracer", 79 } } },
        { "octaver shift", 152, 0.6f, { { "tracer", 11 } } },
        { "wah treadle", 148, 0.6f, { { "tracer", 18 } } },
        { "wah switch", 149, 1.0f, { { "tracer", 19 } } },
        { "flanger rate", 101, 0.6f, { { "flangerLeft", 4 }, { "flangerRight", 4 } } },
        { "doubler knob", 158, 0.6f, { { "doubler", 2 } } },
        { "reverb knob", 87, 0.6f, { { "reverbPreLeft", 3 }, { "reverbPreRight", 3 }, { "reverbPost", 3 } } },
        { "shimmer reverb knob", 137, 0.7f, { { "spaceReverb", 6 } } },
        { "shimmer reverb last knob", 144, 0.7f, { { "spaceReverb", 21 } } },
        // The delay pedal's 76 (its other routed knobs, 80 and 183, are rows of the table above).
        { "delay time",
          76,
          0.3f,
          { { "pingPongDelayPreLeft", 1 },
            { "pingPongDelayPreRight", 1 },
            { "pingPongDelayPost", 1 },
            { "multimodeDelayPreLeft", 2 },
            { "multimodeDelayPreRight", 2 },
            { "multimodeDelayPost", 2 } } },
        // The tremolo's and the chorus's (their other routed knobs, 186, 187 and 180, are rows above).
        { "tremolo depth", 112, 0.3f, { { "tremoloLeft", 2 }, { "tremoloRight", 2 }, { "multimodeTremolo", 1 } } },
        { "chorus knob", 97, 0.3f, { { "chorusLeft", 3 }, { "chorusRight", 3 }, { "multimodeChorus", 3 } } },
        // The first cabinet's microphone pad and the first tracer stomp's gain.
        { "cabinet microphone pad", 41, 0.3f, { { "tracer", 111 } } },
        { "tracer stomp gain", 163, 0.37f, { { "tracer", 27 } } },
    };
    // The sets are compared whole, so a missing target fails as much as an extra one. The delay
    // time at 76 has to move six parameters: number 1 on three ping-pong delays and number 2 on
    // three multimode delays.
    for (const auto& row : rows)
        EXPECT_EQ (changedBy (processor, row.index, row.value), row.targets) << row.control;
}

// A stomp's footswitch turned on (the compressor's) switches the stomps section on.
TEST_F (ProcessorRouting, AStompTurnedOnSwitchesTheStompsSectionOn)
{
    // Both parameters are first set to zero. If the section were already on, the final check would
    // pass without the dispatch having done anything, and the assertion guards that starting
    // point.
    const int stomps = Norvex::AudioRig::stompsStatusIndex;
    processor.getParameters()[stomps]->setValueNotifyingHost (0.0f);
    processor.getParameters()[11]->setValueNotifyingHost (0.0f);
    ASSERT_EQ (processor.getParameters()[stomps]->getValue(), 0.0f);
    // Goes through dispatch, not through routeParameterChange as in the tables above. The effect
    // is read from the section's host parameter, not from a block.
    processor.getRig().dispatch (11, 1.0f);
    EXPECT_EQ (processor.getParameters()[stomps]->getValue(), 1.0f);
}

// Routing reaches, for every parameter, exactly the blocks of the families its control row names,
// each at the parameter the row names.
TEST_F (ProcessorRouting, EveryParameterReachesExactlyTheBlocksItsFamiliesHold)
{
    // The names must be those used in blocksOf. The tuner, the transposers, the noise gates and
    // the preview player belong to no family here, so a change that reached one of them would fail
    // as an unexpected target.
    const std::pair<HostBlock, std::vector<std::string>> families[] = {
        { HostBlock::Chain, { "tracer" } },
        { HostBlock::PingPongDelay, { "pingPongDelayPreLeft", "pingPongDelayPreRight", "pingPongDelayPost" } },
        { HostBlock::MultimodeDelay, { "multimodeDelayPreLeft", "multimodeDelayPreRight", "multimodeDelayPost" } },
        { HostBlock::Reverb, { "reverbPreLeft", "reverbPreRight", "reverbPost" } },
        { HostBlock::Chorus, { "chorusLeft", "chorusRight" } },
        { HostBlock::MultimodeChorus, { "multimodeChorus" } },
        { HostBlock::Flanger, { "flangerLeft", "flangerRight" } },
        { HostBlock::Phaser, { "phaserLeft", "phaserRight" } },
        { HostBlock::Tremolo, { "tremoloLeft", "tremoloRight" } },
        { HostBlock::MultimodeTremolo, { "multimodeTremolo" } },
        { HostBlock::SpaceReverb, { "spaceReverb" } },
        { HostBlock::Doubler, { "doubler" } },
    };
    for (int index = 0; index < ProcessorParameterList::parameterCount; ++index)
    {
        // A shared parameter adds the blocks of two families, each under that family's own number.
        // A parameter that no family holds leaves the set empty, and the change must then move
        // nothing.
        Targets expected;
        for (const auto& [family, names] : families)
            if (const int parameter = familyParameterOf (index, family); parameter >= 0)
                for (const std::string& name : names)
                    expected.insert ({ name, parameter });
        // A value of its own for each index, away from every default and from the values before.
        const float value = 0.1f + 0.004f * static_cast<float> (index);
        // With 201 parameters the value climbs from 0.1 at index 0 through 0.5 at index 100 to 0.9
        // at index 200, so it stays inside the range from 0 to 1.
        EXPECT_EQ (changedBy (processor, index, value), expected) << index;
    }
}

// Compares parameter numbers with the blocks' parameter counts only, without sending a change, so
// a number past the end is reported under the host index that carries it.
TEST_F (ProcessorRouting, EveryBoundParameterExistsOnItsBlocks)
{
    // One block stands for its whole family: the post block for the delays and the reverb, the
    // left one for the pairs.
    const std::pair<HostBlock, const ProgrammableComponent*> families[] = {
        { HostBlock::PingPongDelay, &processor.getRig().blocks().pingPongDelayPost },
        { HostBlock::MultimodeDelay, &processor.getRig().blocks().multimodeDelayPost },
        { HostBlock::Reverb, &processor.getRig().blocks().reverbPost },
        { HostBlock::Chorus, &processor.getRig().blocks().chorusLeft },
        { HostBlock::MultimodeChorus, &processor.getRig().blocks().multimodeChorus },
        { HostBlock::Flanger, &processor.getRig().blocks().flangerLeft },
        { HostBlock::Phaser, &processor.getRig().blocks().phaserLeft },
        { HostBlock::Tremolo, &processor.getRig().blocks().tremoloLeft },
        { HostBlock::MultimodeTremolo, &processor.getRig().blocks().multimodeTremolo },
        { HostBlock::Doubler, &processor.getRig().blocks().doubler },
        { HostBlock::Chain, &processor.getRig().blocks().tracer },
        { HostBlock::SpaceReverb, &processor.getRig().blocks().spaceReverb },
    };
    for (const auto& [family, block] : families)
        for (int index = 0; index < ProcessorParameterList::parameterCount; ++index)
            if (const int parameter = familyParameterOf (index, family); parameter >= 0)
            {
                EXPECT_LT (parameter, block->getNumParameters()) << index;
            }
    // These two binders translate trace and pack indexes and are not described by the control map,
    // so they are checked through their own bindings.
    const std::pair<ParameterBinder*, const ProgrammableComponent*> binderBlocks[] = {
        { &binders.tracerBinder, &processor.getRig().blocks().tracer },
        { &binders.previewPlayerBinder, &processor.getRig().blocks().previewTracePlayer },
    };
    for (const auto& [binder, block] : binderBlocks)
        for (int index = 0; index < ProcessorParameterList::parameterCount; ++index)
            if (binder->isIndexBound (index))
            {
                // Both ends are checked here, because the bound number comes straight from the
                // binder. In the loop above, negative numbers were already filtered out as meaning
                // no family.
                const int parameter = binder->getBoundIndex (index);
                EXPECT_TRUE (parameter >= 0 && parameter < block->getNumParameters()) << index;
            }
}

TEST_F (ProcessorRouting, OnlyTheSharedDelayChorusAndTremoloParametersSitInTwoFamilies)
{
    // Sorts the host indexes by how many block families hold them: none, one or two.
    std::set<int> twice, handledByTheProcessor;
    int bound = 0;
    for (int index = 0; index < ProcessorParameterList::parameterCount; ++index)
    {
        // Index 80 counts two holders, the ping-pong and the multimode delay. Index 90 counts one,
        // the reverb, although three reverb blocks take it, because families are counted and not
        // blocks.
        int holders = 0;
        for (const HostBlock family : blockFamilies)
            holders += familyParameterOf (index, family) >= 0 ? 1 : 0;
        if (holders == 2)
            twice.insert (index);
        if (holders == 0)
            handledByTheProcessor.insert (index);
        // A row has one receiver and one twin, so more than two holders cannot come out unless a
        // family is listed twice in blockFamilies.
        EXPECT_LE (holders, 2) << index;
        bound += holders > 0 ? 1 : 0;
    }
    EXPECT_EQ (twice, (std::set<int> { 76, 77, 78, 79, 80, 97, 98, 99, 111, 112, 186, 188 }));
    EXPECT_EQ (handledByTheProcessor,
               (std::set<int> { 0, 1, 2, 4, 5, 6, 7, 8, 10, 75, 85, 86, 95, 96, 110, 113, 150 }));
    // Shared parameters count once here: 201 parameters less the 17 without a family leave 184,
    // and 12 of those sit in two families.
    EXPECT_EQ (bound, 184);
}

TEST_F (ProcessorRouting, SectionsCoverTheStompsEqAndEffects)
{
    const auto& sections = processor.getRig().getParameterSections();
    // An assertion and not an expectation, because the direct indexing below would read past the
    // end of a shorter list.
    ASSERT_EQ (sections.size(), 201u);
    std::map<int, int> counts;
    for (int section : sections)
        ++counts[section];
    // The four counts add up to the whole list: 41 + 76 + 14 + 70 = 201. Moving a parameter to
    // another section changes two of them.
    EXPECT_EQ (counts, (std::map<int, int> { { 0, 41 }, { 1, 76 }, { 2, 14 }, { 3, 70 } }));
    // The amplifier, the cabinets and the output level are never protected by a lock.
    for (int index = 30; index <= 61; ++index)
        EXPECT_EQ (sections[(size_t) index], 0) << index;
    EXPECT_EQ (sections[113], 0);
    EXPECT_EQ (sections[3], 1);
    EXPECT_EQ (sections[9], 2);
    EXPECT_EQ (sections[10], 3);
}

TEST_F (ProcessorRouting, TracesAndPackPresetsTranslateIntoTheList)
{
    // Pack preset: the pre-amplifier equaliser and the direct level go to the guitar chain.
    for (int k = 0; k < 13; ++k)
        EXPECT_EQ (binders.tracerBinder.getBoundIndex (29 + k, -1), 85 + k) << k;
    // Together with the thirteen above, this makes the fourteen bindings counted next. The
    // left-hand numbers are indexes into the pack template, not host indexes.
    EXPECT_EQ (binders.tracerBinder.getBoundIndex (175, -1), 109);
    EXPECT_EQ (binders.tracerBinder.getNumIndexBindings(), 14);
    // The names translate to themselves. The second argument is what an unbound name would give
    // back, so an absent binding yields an empty string and fails the comparison.
    for (const char* key : { "PreampModel", "TonestackModel", "PowerampModel", "PowerampTubes", "MatchingEq" })
        EXPECT_EQ (binders.tracerBinder.getBoundName (key, "").toStdString(), key);
    EXPECT_EQ (binders.hostBinder.getNumNameBindings(), 11);
    EXPECT_EQ (binders.hostBinder.getBoundName ("TracerAmpExternalCabIR2", "").toStdString(),
               "TracerAmpExternalCabIR2");

    // Trace programs: the amplifier slot takes all fifteen, each slot of stomps the first five.
    EXPECT_EQ (binders.ampTraceBinder.getNumIndexBindings(), 15);
    // Both checks show an offset of 33: trace parameter 14 lands on 47 and parameter 1 on 34.
    EXPECT_EQ (binders.ampTraceBinder.getBoundIndex (14, -1), 47);
    EXPECT_EQ (binders.ampTraceBinder.getBoundIndex (1, -1), 34);
    // No single offset fits a stomp slot: trace parameter 4 lands on 165, between the targets of
    // parameters 1 and 2. That is why the map is spelled out.
    const std::map<int, int> slotOne = { { 0, 163 }, { 1, 164 }, { 2, 166 }, { 3, 167 }, { 4, 165 } };
    for (int slot = 0; slot < 3; ++slot)
    {
        // The slots lie six host indexes apart. Trace parameter 4 goes to 165 in the first slot,
        // 171 in the second and 177 in the third.
        EXPECT_EQ (binders.stompTraceBinders[slot].getNumIndexBindings(), 5);
        for (const auto& [trace, flat] : slotOne)
            EXPECT_EQ (binders.stompTraceBinders[slot].getBoundIndex (trace, -1), flat + 6 * slot) << slot;
    }
    for (int k = 0; k < 15; ++k)
        EXPECT_EQ (binders.previewPlayerBinder.getBoundIndex (k, -1), k + 1);
    // The preview player's numbers are shifted by one, so trace parameter 14 lands on 15. Index 15
    // itself must stay unbound, which shows that the binding ends after fifteen entries.
    EXPECT_FALSE (binders.previewPlayerBinder.isIndexBound (15));
}

TEST (ProcessorPackTemplate, BindsEqualIdentifiersExceptGateThresholdAndOutputLevel)
{
    // Works on a bare program filled with the parameter list, so the binding rule is tested
    // without a processor or its packs.
    Norvex::Program list ("Default", ProcessorParameterList::parameterCount, Norvex::String());
    ProcessorParameterList::declare (list);

    // A stand-in pack template: every identifier of the list but the two hidden first ones, in
    // reverse order, among parameters the list does not have.
    std::vector<Norvex::String> identifiers = { "Input Level" };
    // Position p holds list index 201 - p, so position 1 is index 200 and position 199 is index 2.
    // No position equals its own list index, so a binding made by position instead of by
    // identifier would be wrong throughout.
    for (int index = ProcessorParameterList::parameterCount - 1; index >= 2; --index)
        identifiers.push_back (list.getParameter (index).name);
    identifiers.push_back ("Pre Eq Level");
    identifiers.push_back ("Direct Dry Level");
    Norvex::Program packTemplate ("Pack", static_cast<int> (identifiers.size()), Norvex::String());
    for (int i = 0; i < packTemplate.getNumParameters(); ++i)
        packTemplate.addParameter (i, identifiers[(size_t) i], Norvex::ParameterRange(), Norvex::String(), 0.5f);

    // Starts empty, so whatever bindings it holds afterwards come from this one call.
    ParameterBinder hostBinder;
    ProcessorParameterRouting::bindPackTemplate (hostBinder, packTemplate, list);
    EXPECT_EQ (hostBinder.getNumIndexBindings(), 197);
    for (int from = 0; from < packTemplate.getNumParameters(); ++from)
    {
        const auto& identifier = packTemplate.getParameter (from).name;
        const int flat = list.getParameterIndex (identifier);
        const bool kept = identifier == "Noise Gate Threshold" || identifier == "Output Level";
        if (flat < 0 || kept)
        {
            EXPECT_FALSE (hostBinder.isIndexBound (from)) << identifier.toUTF8();
            continue;
        }
        EXPECT_EQ (hostBinder.getBoundIndex (from, -1), flat) << identifier.toUTF8();
    }
}

// The pack presets' template against the parameter list: every equal identifier but the two the
// player keeps for itself.
TEST_F (ProcessorRouting, PackPresetParametersTranslateByIdentifier)
{
    const Norvex::Program& packTemplate = processor.getServices().packs->getTemplateProgram();
    const Norvex::Program& list = processor.getTemplateProgram();
    // The fixed index numbers further down only make sense for a template of this size, so the
    // test stops here if the count differs.
    ASSERT_EQ (packTemplate.getNumParameters(), 218);
    int expectedPairs = 0;
    for (int from = 0; from < packTemplate.getNumParameters(); ++from)
    {
        const auto& identifier = packTemplate.getParameter (from).name;
        const int flat = list.getParameterIndex (identifier);
        const bool playersOwn = identifier == "Noise Gate Threshold" || identifier == "Output Level";
        // Minus one stands for unbound in both places: it is the expected value here and the
        // fallback passed to getBoundIndex below.
        const int expected = flat >= 0 && ! playersOwn ? flat : -1;
        expectedPairs += expected >= 0 ? 1 : 0;
        EXPECT_EQ (binders.hostBinder.getBoundIndex (from, -1), expected) << identifier.toUTF8();
    }
    EXPECT_EQ (expectedPairs, 197);
    // Looking up each template index cannot reveal bindings from indexes beyond the template, but
    // the binder's total can. The number also fits the list's side: 201 parameters less the four
    // checked next.
    EXPECT_EQ (binders.hostBinder.getNumIndexBindings(), 197);
    // So a pack preset never changes the hidden first two, the gate threshold or the output level.
    for (int flat : { 0, 1, 2, 113 })
        EXPECT_FALSE (binders.hostBinder.isSourceIndexBound (flat)) << flat;
    // These are template indexes, the side isIndexBound takes, while isSourceIndexBound above is
    // asked with list indexes. Indexes 29, 41 and 175 are among those that the tracer binder
    // translates instead.
    for (int from : { 0, 1, 29, 41, 137, 175, 214, 215, 216, 217 })
        EXPECT_FALSE (binders.hostBinder.isIndexBound (from)) << from;
}

TEST (ProcessorConstruction, InstancesOfAProcessShareOneProfilePackRegistry)
{
    // A weak pointer watches the registry without keeping it alive. A shared one would hold it
    // past the end of the inner scope and make the expiry check fail.
    std::weak_ptr<CorvaneProfilesManager> shared;
    {
        CorvaneProfilerAudioProcessor first;
        CorvaneProfilerAudioProcessor second;
        ASSERT_NE (first.getServices().packs, nullptr);
        EXPECT_EQ (first.getServices().packs, second.getServices().packs);
        shared = first.getServices().packs;
    }
    // Both processors are gone here, so nothing else may still own the registry, such as a static
    // shared pointer.
    EXPECT_TRUE (shared.expired());
    CorvaneProfilerAudioProcessor third;
    ASSERT_NE (third.getServices().packs, nullptr);
    // A later processor gets a registry again, and its services are the sole owner. The count
    // relies on no other processor living in the process at this moment.
    EXPECT_EQ (third.getServices().packs.use_count(), 1);
}

TEST (ProcessorConstruction, StartsMonoAtUnityLevelsWithTheEditorsFirstState)
{
    CorvaneProfilerAudioProcessor processor;
    EXPECT_EQ (processor.getRig().blocks().routing, 0);
    // The two gains start at different numbers: the input gain at 2 and the output gain at 1.
    EXPECT_EQ (processor.getRig().blocks().inputGain, 2.0f);
    EXPECT_EQ (processor.getRig().blocks().outputGain, 1.0f);
    EXPECT_EQ (processor.getRig().blocks().inputPeak.get(), 0.0f);
    EXPECT_FALSE (processor.getRig().blocks().tracerOpen);
    EXPECT_EQ (processor.profileAmpKind, 0);

    const auto& values = processor.editorState.values;
    using Slot = EditorState::Slot;
    // The stored type is checked along with the value, here and in the loops below, because a cast
    // alone would not tell an integer from another type that converts to the same number.
    EXPECT_TRUE (values[Slot::mainViewValue].isInt());
    EXPECT_EQ (static_cast<int> (values[Slot::mainViewValue]), 1);
    for (int i : { Slot::midiTabValue, Slot::tracerPageIndexValue, Slot::traceBrowserModeValue })
        EXPECT_TRUE (values[i].isInt() && static_cast<int> (values[i]) == 0) << i;
    for (int i : { Slot::packBrowserTextValue, Slot::packSearchTextValue, Slot::packPreviousSearchTextValue,
                   Slot::traceSearchTextValue, Slot::tracePreviousSearchTextValue, Slot::presetSearchTextValue,
                   Slot::presetPreviousSearchTextValue, Slot::favouriteSearchTextValue,
                   Slot::favouritePreviousSearchTextValue })
        EXPECT_TRUE (values[i].isString() && values[i].toString().isEmpty()) << i;
    for (int i : { Slot::packBrowserOpenValue, Slot::packFilterPanelValue, Slot::tracerViewOpenValue,
                   Slot::traceBrowserOpenValue, Slot::traceFilterPanelValue, Slot::userPresetBrowserOpenValue,
                   Slot::presetFilterPanelValue, Slot::favouritesBrowserOpenValue, Slot::favouriteFilterPanelValue })
        EXPECT_TRUE (values[i].isBool() && ! static_cast<bool> (values[i])) << i;

    const auto& state = processor.editorState;
    for (const auto* columns :
         { &state.packColumns, &state.traceColumns, &state.presetColumns, &state.favouriteColumns })
        EXPECT_EQ (columns->size(), 0);
    for (const auto* filters :
         { &state.packFilters, &state.traceFilters, &state.presetFilters, &state.favouriteFilters })
        EXPECT_EQ (filters->size(), 0);

    EXPECT_EQ (processor.getRig().blocks().tuner.getName().toStdString(), "Guitar Tuner");
    EXPECT_EQ (processor.getRig().blocks().pingPongDelayPost.getName().toStdString(), "Filtered Ping Pong Delay");
    EXPECT_EQ (processor.getRig().blocks().multimodeDelayPost.getName().toStdString(), "Norvex Multimode Delay");
    EXPECT_EQ (processor.getRig().blocks().reverbPost.getName().toStdString(), "Multi Reverb");
    EXPECT_EQ (processor.getRig().blocks().multimodeTremolo.getName().toStdString(), "Norvex Multimode Tremolo");
    EXPECT_EQ (processor.getRig().blocks().spaceReverb.getName().toStdString(), "Space Reverb V1");
    EXPECT_EQ (processor.getRig().blocks().tracer.getName().toStdString(), "Corvane Tracer");

    // The user presets' manager: plain program files under the user presets folder.
    EXPECT_EQ (processor.getFileExtension(), "cvup");
    EXPECT_EQ (processor.getItemKind(), "Preset");
    EXPECT_TRUE (processor.getRootFolder().getFullPathName().endsWith ("/Tolvaris/Corvane/User Presets"));
    // Compares addresses: it has to be the one global clipboard, not another object with equal
    // contents.
    EXPECT_EQ (&processor.getSettingsClipboard(), &programSettingsClipboard);
    EXPECT_EQ (processor.getRig().blocks().previewTracePlayer.getName().toStdString(), "Neural Tracer Preview Player");
}

// Automation arrives on the audio thread: forwarding any parameter to the blocks never allocates.
TEST_F (ProcessorRouting, ForwardingEveryParameterAllocatesNothing)
{
    // The counted work gets a thread of its own, so what the test's thread allocates for itself
    // does not belong to the measurement.
    const int counted = AllocationCounter::countOnNewThread (
        [this]
        {
            // Neighbouring passes use different values, so a parameter that happened to hold 0.9
            // already is still moved by the passes at 0.1 and 0.5.
            for (float value : { 0.9f, 0.1f, 0.5f })
                for (int index = 0; index < ProcessorParameterList::parameterCount; ++index)
                    processor.getRig().routeParameterChange (index, value);
        });
    EXPECT_EQ (counted, 0);
}

// The host's audio thread: blocks at the built-in program, then blocks under automation of every
// parameter, allocate nothing.
TEST (ProcessorBlock, BlocksAllocateNothingAtTheBuiltInProgramAndUnderAutomation)
{
    CorvaneProfilerAudioProcessor processor;
    // Preparation comes before the first block and outside the counted calls, and so does building
    // the buffer. Both may allocate, and inside the lambda that would be counted as the blocks'
    // doing.
    processor.prepareToPlay (48000.0, 128);
    juce::AudioBuffer<float> buffer (2, 128);
    juce::MidiBuffer midi;
    const auto runBlocks = [&] (bool automate)
    {
        for (int block = 0; block < 16; ++block)
        {
            // processBlock works in place, so the input is written anew for each block. The
            // samples run in steps of 0.25 from -0.75, where the remainder is 0, to 0.75, where it
            // is 6, and repeat every seven samples.
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < 128; ++i)
                    buffer.setSample (channel, i, 0.25f * static_cast<float> ((block + i) % 7 - 3));
            // Parameter 0 gets 0, 0.5, 1 and 0.4 in the first four blocks. Since 5 and 11 share no
            // factor, sixteen blocks take each parameter through all eleven steps from 0 to 1,
            // both ends included.
            if (automate)
                for (auto* parameter : processor.getParameters())
                    parameter->setValue (static_cast<float> ((block * 5 + parameter->getParameterIndex()) % 11)
                                         / 10.0f);
            processor.processBlock (buffer, midi);
        }
    };
    // The run without automation has to come first: the automated one leaves the parameters moved,
    // and the built-in program would no longer be what is measured.
    EXPECT_EQ (AllocationCounter::countOnNewThread ([&] { runBlocks (false); }), 0);
    EXPECT_EQ (AllocationCounter::countOnNewThread ([&] { runBlocks (true); }), 0);
    processor.releaseResources();
}
