/*
 * Checks the stomp board inside a complete CorvaneCore: which pedal sits in which slot, which core
 * parameter id reaches which pedal parameter, and what the pedals do to a plucked phrase. The
 * audio tests compare a render with a reference from a second core, either with the board switched
 * off or fed a cleaned input. Parameter 0 of a stomp serves as its on/off switch, and core id 1
 * switches the whole board. The preamp slots are checked here too, because the same core owns
 * them.
 */
#include "dsp/amps/core/CorvaneCore.h"
#include "dsp/amps/preamps/Ac30Preamp.h"
#include "dsp/amps/preamps/BassmanPreamp.h"
#include "dsp/amps/preamps/Evh5153Preamp.h"
#include "dsp/amps/preamps/Pv5150Preamp.h"
#include "dsp/amps/preamps/SvtPreamp.h"
#include "dsp/amps/preamps/TCrownPreamp.h"
#include "dsp/amps/preamps/UberPreamp.h"
#include "dsp/amps/preamps/VeskarPreamp.h"
#include "dsp/amps/preamps/Vh4Preamp.h"
#include "dsp/amps/preamps/WizardPreamp.h"
#include "dsp/amps/stomps/LightStompBoard.h"
#include "dsp/pedals/WayHugeSwollenPickleMKII.h"

#include "support/CircuitTestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace Norvex;

namespace
{
// The core at the stomps' rate, with a block of the plug-in's size.
void prepare (CorvaneCore& core)
{
    core.setSampleRate (44100.0f);
    core.setBlockSize (256);
}

// The cast gives null for another type and for an empty slot alike, so both count as a failure.
template <typename Model>
bool holds (CorvanePreampModel* model)
{
    return dynamic_cast<Model*> (model) != nullptr;
}

// Takes the signal by value and processes that copy in place, so one phrase can feed several
// cores.
std::vector<double> renderCore (CorvaneCore& core, std::vector<double> signal)
{
    // Blocks never exceed the 256 samples announced through setBlockSize. The last one takes what
    // is left: 600 samples would run as 256, 256 and 88.
    for (size_t start = 0; start < signal.size(); start += 256)
    {
        const int n = (int) std::min<size_t> (256, signal.size() - start);
        core.processDoubleLayout0 (signal.data() + start, signal.data() + start, n);
    }
    return signal;
}
} // namespace

TEST (LightStompBoard, TheCoreInstallsTheStompsInBoardOrder)
{
    CorvaneCore core;
    const char* const names[CorvaneCore::numStompSlots] = {
        "OD808", "BB Preamp", "DS-1", "33", "Precision Drive", "HM2", "Swollen Pickle", "MXR6Bands"
    };
    // The counts include parameters that have no core id. The DS-1 has 10 but only ids 7 to 10,
    // and the HM2 has 11 but only ids 27 to 31.
    const int counts[CorvaneCore::numStompSlots] = { 4, 5, 10, 2, 5, 11, 9, 7 };
    for (int slot = 0; slot < CorvaneCore::numStompSlots; ++slot)
    {
        auto* stomp = core.stomps[slot];
        // A null name would mark a slot that has to stay empty; the table has none at present.
        if (names[slot] == nullptr)
        {
            EXPECT_EQ (stomp, nullptr) << slot;
            continue;
        }
        ASSERT_NE (stomp, nullptr) << slot;
        EXPECT_TRUE (stomp->getName() == String (names[slot])) << slot;
        EXPECT_EQ (stomp->getNumParameters(), counts[slot]) << slot;
        EXPECT_EQ (stomp->getProcessingState(), AudioProcessor::Active) << slot;
    }
}

TEST (LightStompBoard, CoreIdsReachTheirPedalParameters)
{
    struct Route
    {
        int id;
        int slot;
        const char* parameter;
    };
    const Route routes[] = {
        { 7, DS1StompSlot, "Status" },
        { 11, OD808StompSlot, "Status" },
        { 12, OD808StompSlot, "Overdrive" },
        { 13, OD808StompSlot, "Tone" },
        { 14, OD808StompSlot, "Balance" },
        { 15, BBPreampStompSlot, "Status" },
        { 16, BBPreampStompSlot, "Gain" },
        { 17, BBPreampStompSlot, "Bass" },
        { 18, BBPreampStompSlot, "Treble" },
        { 19, BBPreampStompSlot, "Volume" },
        { 20, Fortin33StompSlot, "Status" },
        { 21, Fortin33StompSlot, "Volume" },
        { 22, PrecisionDriveStompSlot, "Status" },
        { 23, PrecisionDriveStompSlot, "Drive" },
        { 24, PrecisionDriveStompSlot, "Tone" },
        { 25, PrecisionDriveStompSlot, "Attack" },
        { 26, PrecisionDriveStompSlot, "Level" },
        { 27, HM2StompSlot, "Status" },
        { 28, HM2StompSlot, "Dist" },
        { 29, HM2StompSlot, "Low" },
        { 30, HM2StompSlot, "High" },
        { 31, HM2StompSlot, "Level" },
        { 32, FuzzStompSlot, "Parameter 0" },
        { 36, FuzzStompSlot, "Parameter 4" },
        { 40, FuzzStompSlot, "Parameter 8" },
        { 41, MXR6BandsStompSlot, "Status" },
        { 42, MXR6BandsStompSlot, "Gain 100" },
        { 44, MXR6BandsStompSlot, "Gain 400" },
        { 47, MXR6BandsStompSlot, "Gain 3200" },
    };
    const float value = 0.7f;
    for (const Route& route : routes)
    {
        // A fresh core for each route keeps an earlier write from hiding a wrong one.
        CorvaneCore core;
        auto* stomp = core.stomps[route.slot];
        ASSERT_NE (stomp, nullptr);
        int index = -1;
        // The index is looked up by name, so the table stays valid if a pedal's parameters change
        // their order.
        for (int i = 0; i < stomp->getNumParameters(); ++i)
            if (stomp->getParameter (i)->name == String (route.parameter))
                index = i;
        ASSERT_GE (index, 0) << route.parameter;
        const float before = stomp->getParameterValue (index);
        core.applyParameter (route.id, value);
        EXPECT_EQ (stomp->getParameterValue (index), value) << "id " << route.id;
        // If the parameter already stood at 0.7, the check above would pass without any write
        // having arrived.
        EXPECT_NE (before, value);
    }
    // The DS-1's ids 8 to 10 reach its first knobs in declaration order.
    CorvaneCore core;
    // Id 8 maps to parameter 1 and id 10 to parameter 3; parameter 0 is the status, reached
    // through id 7.
    for (int id = 8; id <= 10; ++id)
    {
        core.applyParameter (id, 0.3f);
        EXPECT_EQ (core.stomps[DS1StompSlot]->getParameterValue (id - 7), 0.3f) << id;
    }
}

TEST (LightStompBoard, EachStompAloneShapesAPluckWithinBounds)
{
    const auto pluck = corvane::test::pluckedPhrase (44100.0, 8192, 0.3);
    CorvaneCore reference;
    // The reference runs with the whole board off, so any difference measured later comes from the
    // one stomp left on.
    reference.applyParameter (1, 0.0f);
    prepare (reference);
    const auto bypassed = renderCore (reference, pluck);

    for (int slot = 0; slot < CorvaneCore::numStompSlots; ++slot)
    {
        CorvaneCore core;
        if (core.stomps[slot] == nullptr)
            continue;
        // Only the other stomps are switched off. Nothing here turns the tested one on, so it has
        // to be on as built for its effect to show.
        for (int other = 0; other < CorvaneCore::numStompSlots; ++other)
            if (other != slot && core.stomps[other] != nullptr)
                core.stomps[other]->setParameter (0, 0.0f);
        // The equaliser pedal at its middle is nearly flat: lift one band so that it shows.
        if (slot == MXR6BandsStompSlot)
            core.stomps[slot]->setParameter (1, 1.0f);
        prepare (core);
        const auto out = renderCore (core, pluck);
        double difference = 0.0;
        for (size_t i = 0; i < out.size(); ++i)
        {
            ASSERT_TRUE (std::isfinite (out[i])) << slot;
            ASSERT_LT (std::abs (out[i]), 10.0) << slot;
            difference = std::max (difference, std::abs (out[i] - bypassed[i]));
        }
        EXPECT_GT (difference, 1e-4) << slot;
    }
}

// A NaN or an infinity must act exactly like a zero sample. Otherwise it could lodge in a filter's
// feedback and spoil everything after it.
TEST (LightStompBoard, NonFiniteInputIsSilenceForTheBoard)
{
    CorvaneCore core, clean;
    prepare (core);
    prepare (clean);
    auto signal = corvane::test::pluckedPhrase (44100.0, 2048, 0.3);
    auto zeroed = signal;
    const double bad[] = { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity() };
    // The bad samples land at 100, 300 and 500, inside the first two blocks. The six blocks after
    // them show whether any state was spoiled.
    for (int k = 0; k < 3; ++k)
    {
        signal[(size_t) (100 + 200 * k)] = bad[k];
        zeroed[(size_t) (100 + 200 * k)] = 0.0;
    }
    const auto out = renderCore (core, signal);
    const auto expected = renderCore (clean, zeroed);
    // Exact equality is possible because both cores run the same arithmetic. It also catches a NaN
    // in the output, which equals nothing, not even itself.
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ (out[i], expected[i]) << i;
}

TEST (LightStompBoard, PreampSlotsHoldTheirModelsAndBothWizardVariants)
{
    CorvaneCore core;
    auto& models = core.preampModels;
    EXPECT_TRUE (holds<BassmanPreamp> (models[0]));
    // Slots 1 and 2 hold the same type, so these casts cannot tell them apart; the variant flags
    // checked further down do.
    EXPECT_TRUE (holds<WizardPreamp> (models[1]));
    EXPECT_TRUE (holds<WizardPreamp> (models[2]));
    EXPECT_TRUE (holds<Evh5153Preamp> (models[3]));
    EXPECT_TRUE (holds<Ac30Preamp> (models[4]));
    EXPECT_TRUE (holds<UberPreamp> (models[5]));
    EXPECT_TRUE (holds<Pv5150Preamp> (models[6]));
    EXPECT_TRUE (holds<TCrownPreamp> (models[7]));
    EXPECT_TRUE (holds<Vh4Preamp> (models[8]));
    EXPECT_TRUE (holds<SvtPreamp> (models[9]));
    EXPECT_TRUE (holds<VeskarPreamp> (models[10]));

    // Two objects, one per variant: a knob turned on one must not move the other.
    auto* full = dynamic_cast<WizardPreamp*> (models[1]);
    auto* shortened = dynamic_cast<WizardPreamp*> (models[2]);
    ASSERT_NE (full, shortened);
    EXPECT_FALSE (full->isShortVariant());
    EXPECT_TRUE (shortened->isShortVariant());
}

TEST (LightStompBoard, FirstWriteThroughTheFuzzIdsSetsTheModelEntries)
{
    CorvaneCore core;
    auto* host = dynamic_cast<WayHugeSwollenPickleMKII_PSAP*> (core.stomps[FuzzStompSlot]);
    ASSERT_NE (host, nullptr);
    // The value has to travel from the core through the pedal's host and adapter into the model,
    // so it is read at the far end and not from the host's own parameter.
    auto& model = host->adapter.getModel();
    for (int entry = 0; entry < 9; ++entry)
    {
        // Distinct values per entry, none equal to the defaults, so a shifted route shows.
        const float value = 0.05f + 0.1f * (float) entry;
        // Ids 32 to 40 cover entries 0 to 8 with the values 0.05, 0.15 and so on up to 0.85.
        core.applyParameter (32 + entry, value);
        EXPECT_FLOAT_EQ (model.getParameterEntry (entry).value, value) << "id " << 32 + entry;
    }
}

// The complete amplifier at its internal rate: every stomp on, then each alone, against the board
// switched off. The stomps must shape the sound and nothing may run away.
TEST (LightStompBoard, CompleteAmplifierPlaysAtTheOversampledRate)
{
    // Four times 44100 Hz. The phrase of 24576 samples then lasts about 0.14 seconds.
    const double rate = 176400.0;
    const auto phrase = corvane::test::pluckedPhrase (rate, 3 * 8192, 0.3);
    // A negative onlySlot turns every stomp on, any other value just that one. Each call builds
    // its own core, so no filter state or setting carries over from one render to the next.
    const auto render = [&] (int onlySlot, bool boardOn)
    {
        CorvaneCore core;
        if (! boardOn)
            core.applyParameter (1, 0.0f);
        // Each slot is used without a null check, so this relies on a fully populated board, which
        // the first test confirms.
        for (int slot = 0; slot < CorvaneCore::numStompSlots; ++slot)
            core.stomps[slot]->setParameter (0, (onlySlot < 0 || onlySlot == slot) ? 1.0f : 0.0f);
        // The equaliser pedal at its middle is nearly flat: lift one band so that it shows.
        core.stomps[MXR6BandsStompSlot]->setParameter (1, 1.0f);
        core.setSampleRate ((float) rate);
        core.setBlockSize (256);
        return renderCore (core, phrase);
    };

    // All stomps are on in this render and only the board switch is off, so it also depends on
    // that switch overriding the pedals' own status.
    const auto off = render (-1, false);
    // Starts at -1, which is the run with all stomps together, and then takes each slot alone.
    for (int only = -1; only < CorvaneCore::numStompSlots; ++only)
    {
        const auto out = render (only, true);
        double difference = 0.0;
        for (size_t i = 0; i < out.size(); ++i)
        {
            ASSERT_TRUE (std::isfinite (out[i])) << "stomp " << only << " at " << i;
            ASSERT_LT (std::abs (out[i]), 10.0) << "stomp " << only << " at " << i;
            difference = std::max (difference, std::abs (out[i] - off[i]));
        }
        // Without this lower limit a stomp that merely passed its input through would satisfy the
        // checks above.
        EXPECT_GT (difference, 1e-4) << "stomp " << only;
    }
}
