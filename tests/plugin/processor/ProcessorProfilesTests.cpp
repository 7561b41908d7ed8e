/*
 * Tests how a pack preset, loaded by name, as a program object or from session text, reaches the
 * host parameters, the guitar chain and the stored metadata. Two entry points carry most of it:
 * loadPackPreset looks a preset up by pack and name, while getPackPresets().load takes a program
 * that the test has built. The last test goes through the session metadata instead, where writing
 * the profile key is itself enough to apply the preset. Host values are then read through the
 * processor's parameter list and chain values straight from the tracer block, because the two can
 * differ after the same load.
 */
#include "common/ProcessorStateKeys.h"
#include "plugin/CorvaneProfilerAudioProcessor.h"

#include "framework/core/JSON.h"

#include <gtest/gtest.h>

#include <string>

using Processor = CorvaneProfilerAudioProcessor;
using Norvex::Variant;

namespace
{
const char* const corePack = "Corvane Core Vol 01";
const char* const corePreset = "00 Welcome to Corvane";

// GoogleTest builds a new fixture for each test, so the processor's parameters, metadata and undo
// history start afresh every time; within a test, successive loads share them.
class ProcessorProfiles : public ::testing::Test
{
protected:
    Processor processor;

    // The index is the host's parameter order, which differs from the order in a pack program: the
    // chorus rate is 97 here but 112 there.
    float host (int index) { return processor.getParameters()[index]->getValue(); }
    void setHost (int index, float value) { processor.getParameters()[index]->setValueNotifyingHost (value); }

    // A pack preset on the pack template.
    Norvex::Program profile (int version = 20704)
    {
        Norvex::Program program (processor.getServices().packs->getTemplateProgram());
        program.setName ("Lead");
        program.setBank ("Pack");
        program.setVersion (version);
        return program;
    }

    // Looks the name up in the pack template, so the result suits setParameterValue on a profile()
    // program and must not be passed to host() or setHost().
    int position (const char* name) { return profile().getParameterIndex (name); }
};
} // namespace

TEST_F (ProcessorProfiles, PacksAreFoundByTheirExactNameAndPresetsInAnyCase)
{
    const struct
    {
        const char* pack;
        const char* preset;
        const char* answer;
    } cases[] = {
        { corePack, "00 WELCOME TO CORVANE", "OK" },
        { "corvane core vol 01", corePreset, "Pack not found" },
        { corePack, "Nothing", "Preset not found in selected Pack" },
        { corePack, "", "Preset not found in selected Pack" },
    };
    for (const auto& c : cases)
    {
        // The message is compared rather than just success, since a wrong pack and a wrong preset
        // both fail and only the text tells them apart.
        const Norvex::Result result = processor.loadPackPreset (c.pack, c.preset, false, true);
        EXPECT_EQ (result.getMessage().toStdString(), c.answer) << c.pack << " / " << c.preset;
    }
}

// After a load the program names its pack preset, the session keeps the preset, and nothing can
// be undone.
TEST_F (ProcessorProfiles, ALoadRecordsThePresetAndClearsTheHistory)
{
    // Puts an action into the undo history first, so that the zero count after the load shows a
    // clearing and not a history that was empty all along.
    processor.setProgramMetadata (chorusModelKey, Variant ("ChorusModelJuno"));
    ASSERT_GT (processor.getUndoHandler().getNumActions(), 0);
    ASSERT_TRUE (processor.loadPackPreset (corePack, corePreset, false, true).wasOk());
    EXPECT_EQ (processor.getUndoHandler().getNumActions(), 0);
    EXPECT_EQ (processor.getUndoHandler().getPosition(), -1);
    EXPECT_EQ (processor.getProgramMetadata (profileNameKey).getString().toStdString(), corePreset);
    EXPECT_EQ (processor.getProgramMetadata (profilePackKey).getString().toStdString(), corePack);
    EXPECT_TRUE (processor.getSessionMetadata (profileKey).isString());
    EXPECT_EQ (processor.getSessionMetadata (currentlyLoadedTraceBankNameKey).getString().toStdString(), "Default");
}

TEST_F (ProcessorProfiles, TheAmplifierKindFollowsTheProfile)
{
    const struct
    {
        const char* ampType;
        int kind;
    } cases[] = { { "TracerAmp", 1 }, { "Other", 1 }, { "CorvaneAmp", 0 }, { "", 0 } };
    for (const auto& c : cases)
    {
        Norvex::Program program = profile();
        program.setMetadata (ampTypeKey, Variant (c.ampType));
        processor.getPackPresets().load (program, false, true);
        EXPECT_EQ (processor.profileAmpKind, c.kind) << c.ampType;
    }
}

// Locked sections keep their host parameters; the pre-amplifier equaliser has none and always
// reaches the guitar chain.
TEST_F (ProcessorProfiles, SectionLocksKeepTheirSections)
{
    // Holds one section number per host parameter, in host order; the numbers 1 to 3 match the
    // lock numbers used below.
    const auto& sections = processor.getRig().getParameterSections();
    Norvex::Program program = profile();
    for (int i = 0; i < program.getNumParameters(); ++i)
        program.setParameterValue (i, 0.3f);
    program.setMetadata (tracerStomp1TraceKey, Variant (""));
    program.setMetadata (reverbAlgorithmKey, Variant ("Hall"));

    for (int lock = 1; lock <= 3; ++lock)
    {
        // The previous round's load may have left 0.3 in the sections it did not lock, so each
        // round starts again from 0.7, a value the preset never brings.
        for (int i = 0; i < static_cast<int> (sections.size()); ++i)
            setHost (i, 0.7f);
        processor.setProgramMetadata (tracerStomp1TraceKey, Variant ("kept"));
        processor.setProgramMetadata (reverbAlgorithmKey, Variant ("Plate"));
        const Norvex::String* keys[] = { &sectionLockStompsKey, &sectionLockEqKey, &sectionLockEffectsKey };
        // Writes all three locks, not just the one under test, so the lock of the previous round
        // is released.
        for (int s = 1; s <= 3; ++s)
            processor.setSessionMetadata (*keys[s - 1], Variant (s == lock));

        processor.getPackPresets().load (program, false, true);
        for (int i = 0; i < static_cast<int> (sections.size()); ++i)
        {
            if (sections[size_t (i)] == lock)
            {
                EXPECT_FLOAT_EQ (host (i), 0.7f) << "lock " << lock << " parameter " << i;
            }
        }
        EXPECT_FLOAT_EQ (processor.getRig().blocks().tracer.getParameterValue (85), 0.3f) << lock; // "Pre Eq Hp Freq"
        EXPECT_EQ (processor.getProgramMetadata (tracerStomp1TraceKey).getString().toStdString(),
                   lock == 1 ? "kept" : "")
            << lock;
        // With lock 3 the reverb stays at "Plate"; with locks 1 and 2 the preset's "Hall" replaces
        // it.
        EXPECT_EQ (processor.getProgramMetadata (reverbAlgorithmKey).getString().toStdString(),
                   lock == 3 ? "Plate" : "Hall")
            << lock;
    }
}

TEST_F (ProcessorProfiles, OlderPresetsAreUpgradedThroughTheHost)
{
    const int micX = position ("Cab Mic X Position");
    const int micY = position ("Cab Mic Y Position");
    const int chorusRate = position ("Chorus Rate");
    // The positions the upgrades of older packs name.
    ASSERT_EQ (micX, 53);
    ASSERT_EQ (micY, 54);
    ASSERT_EQ (chorusRate, 112);

    Norvex::Program old = profile (700);
    old.setParameterValue (micY, 0.5f);
    old.setParameterValue (micX, 0.2f);
    processor.getPackPresets().load (old, false, true);
    // The mic position stored as 0.2 arrives mirrored, 1 - 0.2 = 0.8, under host index 41 although
    // the program holds it at 53.
    EXPECT_FLOAT_EQ (host (41), 0.8f);
    EXPECT_FLOAT_EQ (host (88), 1.0f);

    Norvex::Program chorus = profile (900);
    chorus.setParameterValue (chorusRate, 0.5f);
    processor.getPackPresets().load (chorus, false, true);
    EXPECT_FLOAT_EQ (host (97), 0.9f);

    // Without the host nothing of the host changes, the upgrades included; the chain still hears.
    setHost (97, 0.1f);
    // Both values differ from the upgraded 0.9 and 0.8, so a write to either host parameter by the
    // next two loads would show.
    setHost (41, 0.1f);
    // The last argument is what keeps the host out: the same programs loaded with true above did
    // change these parameters.
    processor.getPackPresets().load (old, false, false);
    processor.getPackPresets().load (chorus, false, false);
    EXPECT_FLOAT_EQ (host (97), 0.1f);
    EXPECT_FLOAT_EQ (host (41), 0.1f);
}

// The session's pack preset comes back with a restored state: it reaches the guitar chain, while
// the host parameters keep the values the state's own program brings.
TEST_F (ProcessorProfiles, TheSessionsPresetReachesTheChainButNotTheHost)
{
    Norvex::Program program = profile();
    program.setParameterValue (position ("Pre Eq Hp Freq"), 0.3f);
    program.setParameterValue (position ("Cab Mic X Position"), 0.9f);
    Norvex::Variant object;
    program.toVariant (object);
    setHost (41, 0.1f);

    // The session keeps the preset as JSON text, and setting the key applies it before the call
    // returns, so the checks can follow directly.
    processor.setSessionMetadata (profileKey, Variant (Norvex::JSON::write (object)));
    EXPECT_FLOAT_EQ (processor.getRig().blocks().tracer.getParameterValue (85), 0.3f);
    EXPECT_FLOAT_EQ (host (41), 0.1f);
    EXPECT_EQ (processor.getProgramMetadata (profileNameKey).getString().toStdString(), "Lead");

    // Text that does not parse into a program leaves the preset applied before it in place, so the
    // name is still "Lead".
    processor.setSessionMetadata (profileKey, Variant ("not a program"));
    EXPECT_EQ (processor.getProgramMetadata (profileNameKey).getString().toStdString(), "Lead");
}
