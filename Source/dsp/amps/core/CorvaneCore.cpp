/*
 * Runs the amplifier's signal chain: stomps, pre-EQ, then preamp, tonestack and power amp, with an
 * optional share of the dry input added at the end. The models sit in slot arrays, and the index
 * setters choose which one of each kind is heard, while settings, sample rate and reset go to all
 * of them. Control changes arrive by id through applyParameter, which looks up the owning block in
 * ControlMap. Audio enters at processActiveDouble0, is cut to the size of the dry buffer and
 * passes through processChunk, where a member function pointer selects the amplifier or a plain
 * copy.
 */
#include "dsp/amps/core/CorvaneCore.h"

#include "dsp/amps/poweramp/DefaultPoweramp.h"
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
#include "dsp/amps/tonestacks/BaxandallTonestack.h"
#include "dsp/amps/tonestacks/FMVTonestack.h"
#include "dsp/amps/tonestacks/PVTonestack.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace Norvex
{

// Gain between preamp and power amp, by preamp slot (row) and voicing (column). processAmpPath
// multiplies it by 0.2, so slot 0 with voicing 0 gives -0.10096; a negative entry also inverts the
// signal. A new preamp slot needs its own row: C++ fills missing entries with zeros, and the level
// step would then silence the preamp.
const double CorvaneCore::ampLevelTable[numPreampSlots][numVoicings] = {
    { -0.5048, -0.35336000000000006, -0.8834, -0.59314, -1.262, -14.159640000000001, -0.32812, -0.42277000000000003,
      -1.4512999999999998 },
    { 0.1, 0.07, 0.175, 0.07, 0.25, 2.805, 0.065, 0.08375, 0.2875 },
    { -0.1, -0.07, -0.175, -0.07, -0.25, -2.805, -0.065, -0.08375, -0.2875 },
    { 0.05600000000000001, 0.039200000000000006, 0.098, 0.0658, 0.14, 1.5708000000000002, 0.0364, 0.046900000000000004,
      0.161 },
    { -0.378, -0.2646, -0.6615, -0.44414999999999993, -0.945, -10.6029, -0.2457, -0.316575, -1.0867499999999999 },
    { -0.126, -0.08820000000000001, -0.22049999999999997, -0.14805, -0.315, -3.5343000000000004, -0.0819,
      -0.10552500000000001, -0.36224999999999996 },
    { -0.7000000000000001, -0.49000000000000005, -1.2249999999999999, -0.8225, -1.75, -19.635, -0.455, -0.58625,
      -2.0124999999999997 },
    { -0.08800000000000001, -0.06160000000000001, -0.154, -0.10339999999999999, -0.22, -2.4684000000000004, -0.0572,
      -0.0737, -0.253 },
    { -0.0028000000000000004, -0.002, -0.0042, -0.003, -0.0034000000000000002, -0.04, -0.0024, -0.0024, -0.005 },
    { -0.76, -0.532, -1.3299999999999998, -0.8929999999999999, -1.9, -21.318, -0.494, -0.6365, -2.1849999999999996 },
    { 0.0132, 0.0088, 0.022000000000000002, 0.015400000000000002, 0.030800000000000004, 0.3432, 0.0088, 0.00968,
      0.033 },
};

namespace
{
constexpr int initialDryBufferSize = 512;
// Samples per preroll call; it sizes two stack arrays of doubles, 2 KB each.
constexpr int prerollChunk = 256;
constexpr int svtPreampSlot = 9;
// The amplifier's middle control, which the bass preamp takes as its own too.
constexpr int middleParameter = ControlMap::coreId ("Preamp Mids");

void bind (ParameterBinder& binder, int outer, int inner)
{
    binder.bindIndex (outer, inner);
}
} // namespace

// The slot arrays are sized before anything is set into them. The dry buffer gets a first size
// here, so audio can be cut into pieces even before a block size is announced.
CorvaneCore::CorvaneCore()
    : ProgrammableSpecializedAudioProcessor<double> (String ("Corvane Core"), numParameters, 1, 1)
{
    stomps.setSize (numStompSlots);
    preampModels.setSize (numPreampSlots);
    tonestacks.setSize (numTonestackSlots);
    powerampModels.setSize (numPowerampSlots);

    dryBuffer.resize (initialDryBufferSize);
    dryBufferSize = initialDryBufferSize;
    dryBufferCapacity = dryBuffer.size();

    installLightStomps (stomps);
    installPreampModels();

    tonestacks.set (0, new TonestackSmoother (std::make_unique<FMVTonestack>()));
    tonestacks.set (1, new TonestackSmoother (std::make_unique<PVTonestack>()));
    tonestacks.set (2, new TonestackSmoother (std::make_unique<BaxandallTonestack>()));

    powerampModels.set (0, new DefaultPoweramp());

    bindParameters();

    addParameter (dryLevelParameter, String ("Direct Dry Level"), ParameterRange (0.0f, 1.0f), 0.0f);
}

CorvaneCore::~CorvaneCore() = default;

void CorvaneCore::installPreampModels()
{
    // Built in the order of the voicing table, which is not the slot order: the two Wizard
    // variants follow the 5153.
    preampModels.set (0, new BassmanPreamp());
    preampModels.set (3, new Evh5153Preamp());
    preampModels.set (1, new WizardPreamp (0));
    preampModels.set (2, new WizardPreamp (WizardPreamp::shortVariant));
    preampModels.set (4, new Ac30Preamp());
    preampModels.set (5, new UberPreamp());
    preampModels.set (6, new Pv5150Preamp());
    preampModels.set (7, new TCrownPreamp());
    preampModels.set (8, new Vh4Preamp());
    // Uses the named slot because applyParameter reaches this model by the same constant to pass
    // on the middle control.
    preampModels.set (svtPreampSlot, new SvtPreamp());
    preampModels.set (10, new VeskarPreamp());
}

// Links outer parameter ids to each block's own numbers. Ids without a control, and blocks for
// which binderOf returns null, are passed over.
void CorvaneCore::bindParameters()
{
    // In id order: the stomps share their parameter numbers, and a binder's way back keeps the last id.
    for (int id = 0; id < numParameters; ++id)
        if (const ControlMap::Control* control = ControlMap::atCore (id))
            if (ParameterBinder* binder = binderOf (control->coreBlock))
                bind (*binder, id, control->coreParameter);

    // These voicings keep their number in the FMV binder, while voicing 8 becomes entry 0 of the
    // Baxandall one. Voicing 5 is in neither list.
    for (int voicing : { 0, 1, 2, 3, 4, 6, 7 })
        bind (fmvVoicingBinder, voicing, voicing);
    bind (baxandallVoicingBinder, 8, 0);
}

// An index out of range is ignored and the earlier choice stays. The audio code indexes the slot
// arrays and ampLevelTable without checks, so it depends on this and the three setters below.
void CorvaneCore::setPreampIndex (int index)
{
    if (index >= 0 && index < numPreampSlots)
        preampIndex = index;
}

void CorvaneCore::setTonestackIndex (int index)
{
    if (index >= 0 && index < numTonestackSlots)
        tonestackIndex = index;
}

void CorvaneCore::setPowerampIndex (int index)
{
    if (index >= 0 && index < numPowerampSlots)
        powerampIndex = index;
}

void CorvaneCore::setVoicingIndex (int index)
{
    if (index >= 0 && index < numVoicings)
        voicingIndex = index;
}

ParameterBinder* CorvaneCore::binderOf (ControlMap::CoreBlock block)
{
    using ControlMap::CoreBlock;
    switch (block)
    {
        case CoreBlock::Stomp: return &stompBinder;
        case CoreBlock::PreEq: return &eqBinder;
        case CoreBlock::Preamp: return &preampBinder;
        case CoreBlock::Tonestack: return &tonestackBinder;
        case CoreBlock::Poweramp: return &powerampBinder;
        case CoreBlock::None:
        case CoreBlock::Core: break;
    }
    return nullptr;
}

// Routes one control value to the block that owns it; an id without a control does nothing.
// Preamp, tonestack and power-amp values go to every model of their kind, not just the selected
// one, so a model chosen later already has the current settings.
void CorvaneCore::applyParameter (int id, float value)
{
    const ControlMap::Control* control = ControlMap::atCore (id);
    if (control == nullptr)
        return;

    // The row names the block's own parameter (none where the block takes none).
    using ControlMap::CoreBlock;
    switch (control->coreBlock)
    {
        case CoreBlock::Core: return applyCoreControl (id, value);
        case CoreBlock::PreEq:
        {
            const int index = control->coreParameter;
            if (index >= 0)
                preEq.setParameter (index, value);
            return;
        }
        case CoreBlock::Stomp:
        {
            // Stomps share parameter numbers, so the slot from the control row decides which stomp
            // gets the value.
            const int index = control->coreParameter;
            auto* stomp = stomps[control->stompSlot];
            if (index >= 0 && stomp != nullptr)
                stomp->setParameter (index, value);
            return;
        }
        case CoreBlock::Preamp:
        {
            const int index = control->coreParameter;
            if (index < 0)
                return;
            for (auto* preamp : preampModels)
                if (preamp != nullptr)
                    preamp->setParameter (index, value);
            return;
        }
        case CoreBlock::Tonestack:
        {
            // Tonestacks differ in how many targets they have, so each takes only the indices it
            // knows.
            const int index = control->coreParameter;
            if (index >= 0)
                for (auto* tonestack : tonestacks)
                    if (tonestack != nullptr && index < tonestack->targetCount)
                        tonestack->setTarget (index, value);
            // The middle control belongs to the tonestack block, but the preamp in slot 9 has a
            // middle of its own and must follow the same knob.
            if (id == middleParameter && preampModels[svtPreampSlot] != nullptr)
                preampModels[svtPreampSlot]->setParameter (CorvanePreampModel::MidrangeParameter, value);
            return;
        }
        case CoreBlock::Poweramp:
        {
            const int index = control->coreParameter;
            if (index < 0)
                return;
            for (auto* poweramp : powerampModels)
                if (poweramp != nullptr)
                    poweramp->setParameter (index, value);
            return;
        }
        case CoreBlock::None: return; // the preamp, tonestack and power-amp switches have no action
    }
}

// The core's own switches and level.
void CorvaneCore::applyCoreControl (int id, float value)
{
    const bool on = value >= 0.5f; // a value that is not a number is off
    switch (id)
    {
        case stompsStatusParameter:
            for (auto* stomp : stomps)
                if (stomp != nullptr)
                    stomp->setProcessingState (on ? Active : Bypassed, true);
            return;
        case amplifierStatusParameter:
            // Swapping the pointer switches the whole amplifier section. When off, the pre-EQ
            // output passes on unscaled, since the level table and the final 0.025 are part of
            // processAmpPath.
            outputPath = on ? &CorvaneCore::processAmpPath : &CorvaneCore::copyThrough;
            return;
        // Maps the range 0 to 1 onto a gain of 0 to 4, so 0.25 adds the dry signal at its original
        // level.
        case dryLevelParameter: dryLevel = static_cast<double> (4.0f * value); return;
        default: return;
    }
}

// Tells whether a stomp or a model in use still has a change to work through. Stomps are asked
// even with the amplifier off, because processChunk runs them either way.
bool CorvaneCore::hasChangesWaiting() const
{
    const auto stompWaits = [] (const auto* stomp) { return stomp != nullptr && stomp->hasChangesWaiting(); };
    if (std::any_of (stomps.begin(), stomps.end(), stompWaits))
        return true;
    // Only the models in use run, so only theirs glide; the others move on once selected.
    if (! isAmplifierPathOn())
        return false;
    const CorvanePreampModel* preamp = preampModels[preampIndex];
    const TonestackSmoother* tonestack = tonestacks[tonestackIndex];
    const CorvanePowerampModel* poweramp = powerampModels[powerampIndex];
    return (preamp != nullptr && preamp->isGliding()) || (tonestack != nullptr && tonestack->gliding)
           || (poweramp != nullptr && poweramp->isGliding());
}

// Asks the stomps alone; an empty slot counts as resting.
bool CorvaneCore::isAtRest() const
{
    return std::all_of (stomps.begin(), stomps.end(),
                        [] (const auto* stomp) { return stomp == nullptr || stomp->restsOnSilence(); });
}

// Number of samples in 100 ms, rounded up: 4800 at 48000 Hz, 1103 at 11025 Hz. The negated
// comparison also catches a rate that is not a number, and a length of 0 makes preroll process
// nothing.
int CorvaneCore::computePrerollLength (float rate)
{
    const float samples = std::ceil (rate * 100.0f / 1000.0f);
    if (! (samples > 0.0f) || samples > static_cast<float> (INT_MAX))
        return 0;
    return static_cast<int> (samples);
}

void CorvaneCore::onSampleRateChanged (float newRate)
{
    for (auto* stomp : stomps)
        if (stomp != nullptr)
            stomp->setSampleRate (newRate);
    for (auto* preamp : preampModels)
        if (preamp != nullptr)
            preamp->setSampleRate (newRate);
    for (auto* tonestack : tonestacks)
        if (tonestack != nullptr)
            tonestack->setSampleRate (newRate);
    for (auto* poweramp : powerampModels)
        if (poweramp != nullptr)
            poweramp->setSampleRate (newRate);

    preEq.setSampleRate (newRate);

    // Comes last, because the models have to settle at the new rate.
    preroll (computePrerollLength (newRate));
}

// Feeds silence through each preamp and power amp and discards the output, so their start-up
// transients are over before real audio arrives. Stomps, tonestacks and the pre-EQ are not run
// here.
void CorvaneCore::preroll (int numSamples)
{
    // Silence in short chunks: the models run sample by sample, so the settled state is the same as
    // from one long block, without allocating 100 ms of buffers.
    double silence[prerollChunk] = {};
    double scratch[prerollChunk];

    auto runSilence = [&] (auto&& process)
    {
        for (int done = 0; done < numSamples;)
        {
            // 4800 samples make 18 chunks of 256 and a last one of 192.
            const int n = std::min (prerollChunk, numSamples - done);
            process (silence, scratch, n);
            done += n;
        }
    };

    for (auto* preamp : preampModels)
    {
        if (preamp == nullptr)
            continue;
        runSilence ([preamp] (const double* in, double* out, int n) { preamp->process (in, out, n); });
        // The preamp's second half, which runs after the tonestack in normal use, is settled by a
        // run of its own.
        runSilence ([preamp] (const double* in, double* out, int n) { preamp->processAfterTonestack (in, out, n); });
    }

    for (auto* poweramp : powerampModels)
    {
        if (poweramp == nullptr)
            continue;
        // Each of the five power stages gets the full stretch of silence, so changing stage later
        // does not start from an unsettled one. Selecting them overwrites the user's choice, which
        // is why it is saved here and put back afterwards.
        const int stageInUse = poweramp->getPowerStage();
        for (int stage = 0; stage < 5; ++stage)
        {
            poweramp->setPowerStage (stage);
            runSilence ([poweramp] (const double* in, double* out, int n) { poweramp->process (in, out, n); });
        }
        poweramp->setPowerStage (stageInUse);
    }
}

void CorvaneCore::onBlockSizeChanged (int newSize)
{
    // The capacity only grows: a change from 512 to 128 leaves the buffer alone. Chunking goes by
    // the capacity, not by dryBufferSize.
    if (newSize > dryBufferCapacity)
    {
        // A failed allocation keeps the smaller buffer; blocks are then processed in pieces.
        if (dryBuffer.resizeAndClear (newSize))
            dryBufferCapacity = newSize;
    }
    dryBufferSize = newSize;

    for (auto* stomp : stomps)
        if (stomp != nullptr)
            stomp->setBlockSize (newSize);
    for (auto* preamp : preampModels)
        if (preamp != nullptr)
            preamp->setBlockSize (newSize);
    for (auto* tonestack : tonestacks)
        if (tonestack != nullptr)
            tonestack->reserved(); // the tonestacks' block-size operation: nothing to size
    for (auto* poweramp : powerampModels)
        if (poweramp != nullptr)
            poweramp->setBlockSize (newSize);

    preEq.setBlockSize (newSize);
}

void CorvaneCore::onReset()
{
    for (auto* stomp : stomps)
        if (stomp != nullptr)
            stomp->reset();
    for (auto* preamp : preampModels)
        if (preamp != nullptr)
            preamp->reset();
    // The tonestacks start again on their settings: a glide from before the reset has nothing left
    // to glide from.
    for (auto* tonestack : tonestacks)
        if (tonestack != nullptr)
            tonestack->resetOnTargets();
    for (auto* poweramp : powerampModels)
        if (poweramp != nullptr)
            poweramp->reset();
    preEq.reset();
}

void CorvaneCore::processActiveDouble0 (const double* input, double* output, int numSamples)
{
    // A block longer than the dry buffer is run in buffer-sized chunks rather than overflowing it.
    for (int start = 0; start < numSamples;)
    {
        // With a capacity of 512, a block of 1200 runs as 512, 512 and 176 samples.
        const int n = std::min (dryBufferCapacity, numSamples - start);
        processChunk (input + start, output + start, n);
        start += n;
    }
}

// Handles at most dryBufferCapacity samples. The cleaned input is copied to the dry buffer before
// output is written, so input and output may be the same memory, and the copy stays untouched
// until the final mix.
void CorvaneCore::processChunk (const double* input, double* output, int numSamples)
{
    // A sample that is not a number (or infinite) would stay in the stomps' filter states until a
    // reset: the board and the dry mix take it as silence.
    double* dry = dryBuffer.data();
    for (int i = 0; i < numSamples; ++i)
        dry[i] = std::isfinite (input[i]) ? input[i] : 0.0;

    // The first stomp reads the dry copy and writes to output; the following ones work in place on
    // output. A bypassed stomp is called as well, so it has to pass its input on to output itself.
    const double* source = dry;
    for (auto* stomp : stomps)
    {
        if (stomp == nullptr)
            continue;
        stomp->processDoubleLayout0 (source, output, numSamples);
        source = output;
    }
    // True when every stomp slot is empty; output would otherwise hold no signal for the pre-EQ.
    if (source != output)
        std::memmove (output, source, static_cast<size_t> (numSamples) * sizeof (double));

    preEq.processDoubleLayout0 (output, output, numSamples);

    (this->*outputPath) (output, output, numSamples);

    // The dry signal was taken ahead of the stomps, so neither they nor the amplifier switch
    // affect it. At the default level of 0 this adds nothing.
    const double gain = dryLevel;
    for (int i = 0; i < numSamples; ++i)
        output[i] += dry[i] * gain;
}

// Runs the selected models in series. Once the preamp or the copy has filled output, each later
// step works in place, so a missing tonestack or power amp simply leaves the signal as it is.
void CorvaneCore::processAmpPath (const double* input, double* output, int numSamples)
{
    CorvanePreampModel* preamp = preampModels[preampIndex];
    TonestackSmoother* tonestack = tonestacks[tonestackIndex];
    CorvanePowerampModel* poweramp = powerampModels[powerampIndex];

    if (preamp != nullptr)
        preamp->process (input, output, numSamples);
    else
        copyThrough (input, output, numSamples);

    if (tonestack != nullptr)
        tonestack->processBlock (output, output, numSamples);

    // The preamp is split around the tonestack, so both halves have to come from the same model.
    if (preamp != nullptr)
        preamp->processAfterTonestack (output, output, numSamples);

    // Applied ahead of the power amp, so it changes how strongly that model is driven. Slot 1
    // gives 0.2 × 0.1 = 0.02 with voicing 0 and 0.561 with voicing 5.
    const double level = 0.2 * ampLevelTable[preampIndex][voicingIndex];
    for (int i = 0; i < numSamples; ++i)
        output[i] *= level;

    if (poweramp != nullptr)
        poweramp->process (output, output, numSamples);

    // Fixed scaling of the finished signal; unlike the level above, it does not change what the
    // power amp receives.
    for (int i = 0; i < numSamples; ++i)
        output[i] *= 0.025;
}

// Stands in for processAmpPath when the amplifier is off, so both need the same signature for
// outputPath. It also fills output when the preamp slot is empty.
void CorvaneCore::copyThrough (const double* input, double* output, int numSamples)
{
    // processChunk passes the same buffer twice, so there is usually nothing to copy. The count is
    // tested because a negative one would turn into a huge size_t.
    if (input != output && numSamples > 0)
        std::memmove (output, input, static_cast<size_t> (numSamples) * sizeof (double));
}

} // namespace Norvex
