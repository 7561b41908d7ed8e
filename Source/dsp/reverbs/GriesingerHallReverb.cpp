/*
 * Runs a stereo reverb tank one sample at a time: two halves of all-passes, plain lines and nested
 * chains, each fed by the end of the other. Construction sets lengths for 44100 Hz, and
 * setSampleRate refits them to another rate and resets the state. While playing, tick advances the
 * whole tank, and outputLeft and outputRight pick the sound from inside its lines at the positions
 * cached in taps, advancing nothing. The early-reflection lines are built, refitted and cleared
 * here but take no part in tick. getVoicing and setVoicing copy gains and modulation out and in
 * and leave the line lengths alone.
 */
#include "dsp/reverbs/GriesingerHallReverb.h"

#include "dsp/reverbs/PlateTank.h"

#include <algorithm>
#include <cmath>

namespace Norvex
{

namespace
{
// Milliseconds of a length the design gives in samples at its own rate, as the design stores them.
constexpr double designMs (int samples)
{
    // For example, 1055 samples give about 30.916 ms, which is about 1363.4 samples at 44100 Hz
    // before conversion to a whole line length.
    return static_cast<double> (static_cast<float> (samples * 1000.0 / 34125.0));
}

constexpr double unitDelayMs = 0.0226757359; // one sample at 44100 Hz

struct ModulatedElementDesign
{
    double outerGain, outerDelayedGain;
    int outerSamples;
    double secondGain, secondDelayedGain;
    int secondSamples;
    double modulatedGain, modulatedDelayedGain;
    int baseSamples, excursionSamples;
    double combGain, combInputGain;
};

// The inner element is added first, yet the voicing methods address index 0 as the outer and index
// 1 as the inner. A change in the order or number of elements here must be matched there.
template <typename T>
void buildPlainChain (NestedAllPassFilterChain<T>& chain, int innerSamples, int outerSamples)
{
    using Chain = NestedAllPassFilterChain<T>;
    chain.addElement (new typename Chain::AllPassElement (designMs (innerSamples), 0.25, 0.938));
    chain.addElement (new typename Chain::AllPassElement (designMs (outerSamples), 0.406, 0.844));
}

template <typename T>
void buildModulatedChain (NestedAllPassFilterChain<T>& chain, const ModulatedElementDesign& d)
{
    using Chain = NestedAllPassFilterChain<T>;
    chain.addElement (new typename Chain::FeedforwardCombElement (unitDelayMs, d.combGain, d.combInputGain));

    // The pointer is kept only to set up the modulator before the chain receives the element. For
    // chainC the base is about 35.5 ms and the excursion about 3.5 ms.
    auto* modulated = new typename Chain::ModulatedAllPassElement (
        designMs (d.baseSamples), designMs (d.excursionSamples), d.modulatedGain, d.modulatedDelayedGain);
    setUpTankModulator (modulated->modulator);
    chain.addElement (modulated);

    chain.addElement (new
                      typename Chain::AllPassElement (designMs (d.secondSamples), d.secondGain, d.secondDelayedGain));
    chain.addElement (new typename Chain::AllPassElement (designMs (d.outerSamples), d.outerGain, d.outerDelayedGain));
}

// Setting appears only as the return type and cannot be deduced, so callers name both template
// arguments. The braces rely on gain being its first member and delayedGain its second.
template <typename T, typename Setting>
Setting allPassSetting (const AllPassFilter<T>& filter)
{
    return { filter.gain, filter.delayedGain };
}

// Changes the two gains only; the filter's line keeps its length and contents, so sound already in
// it continues under the new gains.
template <typename T, typename Setting>
void setAllPass (AllPassFilter<T>& filter, const Setting& setting)
{
    filter.gain = setting.gain;
    filter.delayedGain = setting.delayedGain;
}

int lineSamples (double ms)
{
    return delaySamplesForMs (ms, 44100.0);
}
} // namespace

// The halves share their gains but not their line lengths: 2, 1055, 344 and 1572 design samples on
// the left against 1, 1460, 500 and 16 on the right.
template <typename T>
GriesingerHallReverb<T>::GriesingerHallReverb()
    : inputFilterLeft (unitDelayMs, 0.188, 0.812), inputFilterRight (unitDelayMs, 0.188, 0.812),
      allPassLeft1 (designMs (239), 0.375, 0.844), allPassLeft2 (designMs (392), 0.312, 0.906),
      allPassRight1 (designMs (205), 0.375, 0.844), allPassRight2 (designMs (329), 0.312, 0.906),
      earlyFilterLeft (OnePoleLowPass<T>::withCorner (PlateTank::earlyFilterCorner)),
      earlyFilterRight (OnePoleLowPass<T>::withCorner (PlateTank::earlyFilterCorner)),
      preDelayLeft (lineSamples (10.0)), preDelayRight (lineSamples (10.0)), unitDelayLeft (1), unitDelayRight (1),
      tankLeft1 (lineSamples (designMs (2))), tankLeft2 (lineSamples (designMs (1055))),
      tankLeft3 (lineSamples (designMs (344))), tankLeft4 (lineSamples (designMs (1572))),
      tankRight1 (lineSamples (designMs (1))), tankRight2 (lineSamples (designMs (1460))),
      tankRight3 (lineSamples (designMs (500))), tankRight4 (lineSamples (designMs (16)))
{
    PlateTank::addEarlyReflectionTaps (earlyLeft, earlyRight);
    // Only the pre-delay lines are prepared with a maximum, because setPreDelay can lengthen them
    // later up to maximumPreDelayMs.
    for (auto* line : lines)
        prepareDelayLineMs (*line, line == &preDelayLeft || line == &preDelayRight ? maximumPreDelayMs : 0.0);

    buildPlainChain (chainA, 1944, 612);
    buildPlainChain (chainB, 2032, 368);
    buildModulatedChain (chainC, { 0.406, 0.844, 1264, 0.25, 0.938, 816, 0.25, 0.938, 1212, 121, 0.219, 0.781 });
    buildModulatedChain (chainD, { 0.406, 0.844, 1340, 0.25, 0.938, 688, 0.25, 0.938, 1452, 5, 0.812, 0.188 });
    updateTaps();
}

// Reads one side, and chainA and chainC, for every setting that setVoicing writes to both sides
// alike. Only the comb gains are kept per chain.
template <typename T>
typename GriesingerHallReverb<T>::Voicing GriesingerHallReverb<T>::getVoicing() const
{
    using Setting = typename Voicing::AllPass;
    Voicing v {};
    v.inputFeedback = inputFilterLeft.gain;
    v.inputGain = inputFilterLeft.inputGain;
    v.mixGain = mixLowPassLeft.a;
    v.mixFeedback = mixLowPassLeft.b;
    v.tankAllPass1 = allPassSetting<T, Setting> (allPassLeft1);
    v.tankAllPass2 = allPassSetting<T, Setting> (allPassLeft2);
    v.plainOuter = allPassSetting<T, Setting> (chainAllPassAt (chainA, 0));
    v.plainInner = allPassSetting<T, Setting> (chainAllPassAt (chainA, 1));
    v.modulatedOuter = allPassSetting<T, Setting> (chainAllPassAt (chainC, 0));
    v.modulatedSecond = allPassSetting<T, Setting> (chainAllPassAt (chainC, 1));
    v.modulated = allPassSetting<T, Setting> (chainModulatedAllPass (chainC));
    v.modulationDepth = chainModulatedAllPass (chainC).modulator.depth;
    v.modulationRate = chainModulatedAllPass (chainC).modulator.frequency;
    // Index 0 is chainC and index 1 chainD, the same order as in setVoicing. As built, their comb
    // gains are 0.219 and 0.812.
    const NestedAllPassFilterChain<T>* modulatedChains[2] = { &chainC, &chainD };
    for (int i = 0; i < 2; ++i)
    {
        v.combGain[i] = chainComb (*modulatedChains[i]).gain;
        v.combInputGain[i] = chainComb (*modulatedChains[i]).inputGain;
    }
    v.alternativeOutputs = alternativeOutputs;
    return v;
}

template <typename T>
void GriesingerHallReverb<T>::setVoicing (const Voicing& v)
{
    for (auto* filter : { &inputFilterLeft, &inputFilterRight })
    {
        filter->gain = v.inputFeedback;
        filter->inputGain = v.inputGain;
    }
    for (auto* mix : { &mixLowPassLeft, &mixLowPassRight })
    {
        mix->a = v.mixGain;
        mix->b = v.mixFeedback;
    }
    setAllPass (allPassLeft1, v.tankAllPass1);
    setAllPass (allPassRight1, v.tankAllPass1);
    setAllPass (allPassLeft2, v.tankAllPass2);
    setAllPass (allPassRight2, v.tankAllPass2);
    for (auto* chain : { &chainA, &chainB })
    {
        setAllPass (chainAllPassAt (*chain, 0), v.plainOuter);
        setAllPass (chainAllPassAt (*chain, 1), v.plainInner);
    }
    NestedAllPassFilterChain<T>* modulatedChains[2] = { &chainC, &chainD };
    for (int i = 0; i < 2; ++i)
    {
        auto& chain = *modulatedChains[i];
        setAllPass (chainAllPassAt (chain, 0), v.modulatedOuter);
        setAllPass (chainAllPassAt (chain, 1), v.modulatedSecond);
        auto& modulated = chainModulatedAllPass (chain);
        setAllPass (modulated, v.modulated);
        modulated.modulator.depth = v.modulationDepth;
        // A rate that gives no period is not taken.
        if (v.modulationRate > 0.0 && std::isfinite (v.modulationRate)
            && modulated.modulator.frequency != v.modulationRate)
        {
            // The frequency is stored before setSampleRate is called with the element's unchanged
            // rate, so what the modulator derives from the two uses the new value. An equal
            // frequency skips the call.
            modulated.modulator.frequency = v.modulationRate;
            modulated.modulator.setSampleRate (modulated.sampleRate);
        }
        chainComb (chain).gain = v.combGain[i];
        chainComb (chain).inputGain = v.combInputGain[i];
    }
    alternativeOutputs = v.alternativeOutputs;
}

template <typename T>
void GriesingerHallReverb<T>::tick (T left, T right)
{
    tankWrites.mark();
    // The ends of both halves as they left the previous tick: the cross-feed is one tick old.
    const T feedLeft = crossFeedBlockerLeft.processSample (static_cast<T> (decayFactor * endRight));
    // Both feeds must be taken before either half runs, since runHalf's result overwrites endLeft.
    // The minus sign inverts this one crossing, so a trip through both halves is scaled by minus
    // decayFactor squared, besides the gains within the halves.
    const T feedRight = crossFeedBlockerRight.processSample (static_cast<T> (-decayFactor * endLeft));

    // Each input passes its pre-delay, input filter and one-sample line, and is halved before it
    // joins the feed.
    const T inLeft = static_cast<T> (
        0.5 * stepTankLine (unitDelayLeft, inputFilterLeft.processSample (stepTankLine (preDelayLeft, left))));
    const T inRight = static_cast<T> (
        0.5 * stepTankLine (unitDelayRight, inputFilterRight.processSample (stepTankLine (preDelayRight, right))));

    // Captures nothing: all state comes in by reference, so both halves run the same path on their
    // own filters, lines and chains.
    auto runHalf = [] (T feed, T in, OnePoleLowPass<T>& shelf, OnePoleLowPass<T>& mix, AllPassFilter<T>& allPass1,
                       DelayLine<T>& line1, AllPassFilter<T>& allPass2, DelayLine<T>& line2,
                       NestedAllPassFilterChain<T>& firstChain, DelayLine<T>& line3,
                       NestedAllPassFilterChain<T>& secondChain, DelayLine<T>& line4)
    {
        const T s = shelf.processSample (feed);
        // What the shelf filter passes unchanged returns at 0.344 + 0.156 = 0.5 of the feed, and
        // what it removes at 0.344, so high frequencies die away faster.
        T x = mix.processSample (static_cast<T> (0.344 * feed + 0.156 * s + in));
        x = stepTankLine (line1, allPass1.processSample (x));
        x = stepTankLine (line2, allPass2.processSample (x));
        x = stepTankLine (line3, firstChain.process (x));
        return stepTankLine (line4, secondChain.process (x));
    };
    endLeft = runHalf (feedLeft, inLeft, shelfLeft, mixLowPassLeft, allPassLeft1, tankLeft1, allPassLeft2, tankLeft2,
                       chainA, tankLeft3, chainC, tankLeft4);
    endRight = runHalf (feedRight, inRight, shelfRight, mixLowPassRight, allPassRight1, tankRight1, allPassRight2,
                        tankRight2, chainB, tankRight3, chainD, tankRight4);
}

template <typename T>
T GriesingerHallReverb<T>::outputLeft()
{
    // The plain output is a single tap at a gain of 1.1725; the alternative one sums four taps,
    // mostly from the right half.
    if (! alternativeOutputs)
        return static_cast<T> (1.25 * 0.938 * readDelayLine (tankLeft3, taps[0]));
    return static_cast<T> (0.438 * readDelayLine (tankRight3, taps[1]) + 0.938 * readDelayLine (tankRight2, taps[2])
                           - 0.438 * readDelayLine (tankLeft3, taps[3]) + 0.125 * readDelayLine (tankLeft4, taps[4]));
}

template <typename T>
T GriesingerHallReverb<T>::outputRight()
{
    if (! alternativeOutputs)
        return static_cast<T> (1.25 * 0.938 * readDelayLine (tankRight3, taps[5])
                               + 1.25 * 0.469 * readDelayLine (tankLeft4, taps[6]));
    // The fixed position 1.0 is one sample at any rate, so it needs no entry in taps.
    return static_cast<T> (0.438 * readDelayLine (tankLeft3, taps[7]) + 0.938 * readDelayLine (tankLeft2, 1.0)
                           - 0.438 * readDelayLine (tankRight3, taps[8]) + 0.125 * readDelayLine (tankLeft4, taps[9]));
}

// Keeps the requested time in preDelayMs as given, while the line length is capped at the maximum
// the lines were prepared for.
template <typename T>
void GriesingerHallReverb<T>::setPreDelay (double ms)
{
    preDelayMs = ms;
    const int samples = delaySamplesForMs (std::min (ms, maximumPreDelayMs), sampleRate);
    setDelayLineSamples (preDelayLeft, samples);
    setDelayLineSamples (preDelayRight, samples);
}

// Maps 0 to 1.0, 0.5 to 2.2 and 1 to 3.4, worked out in float and then widened. At 2.2 the direct
// share of the feed in tick is 0.344 * 2.2, about 0.757.
template <typename T>
void GriesingerHallReverb<T>::setTime (double value)
{
    decayFactor = static_cast<double> (1.0f + 2.4f * static_cast<float> (value));
}

template <typename T>
void GriesingerHallReverb<T>::reset()
{
    earlyLeft.reset();
    earlyRight.reset();
    // Taken once and shared by the tank lines and all-pass lines, because taking the mark also
    // clears it: a second call would report nothing written.
    const bool written = tankWrites.take();
    for (auto* line : lines)
        clearDelayLine (*line, written);
    inputFilterLeft.reset();
    inputFilterRight.reset();
    for (auto* allPass : allPasses)
        clearDelayLine (allPass->line, written);
    for (auto* filter :
         { &shelfLeft, &shelfRight, &mixLowPassLeft, &mixLowPassRight, &earlyFilterLeft, &earlyFilterRight })
        filter->reset();
    crossFeedBlockerLeft.reset();
    crossFeedBlockerRight.reset();
    for (auto* chain : chains)
        chain->reset();
    // Without this the first tick after a reset would feed the old ends back into the cleared
    // tank.
    endLeft = endRight = T (0);
}

// Only the chains are told of the skipped samples; the other lines, the filters and the two ends
// stay as they are.
template <typename T>
void GriesingerHallReverb<T>::moveOnOverSilence (int n)
{
    for (auto* chain : chains)
        chain->moveOnOverSilence (n);
}

template <typename T>
void GriesingerHallReverb<T>::setSampleRate (float newRate)
{
    earlyLeft.setSampleRate (newRate);
    earlyRight.setSampleRate (newRate);
    for (auto* line : lines)
        changeDelayLineRate (*line, newRate, line == &preDelayLeft || line == &preDelayRight ? maximumPreDelayMs : 0.0);
    inputFilterLeft.setSampleRate (newRate);
    inputFilterRight.setSampleRate (newRate);
    for (auto* allPass : allPasses)
        allPass->setSampleRate (newRate);
    for (auto* filter :
         { &shelfLeft, &shelfRight, &mixLowPassLeft, &mixLowPassRight, &earlyFilterLeft, &earlyFilterRight })
        filter->setSampleRate (newRate);
    crossFeedBlockerLeft.setSampleRate (newRate);
    crossFeedBlockerRight.setSampleRate (newRate);
    for (auto* chain : chains)
        chain->setSampleRate (newRate);
    // updateTaps reads sampleRate, so the new rate is stored first. The reset comes last, so that
    // playing resumes with cleared filters and ends.
    sampleRate = newRate;
    updateTaps();
    reset();
}

// Entries 0 to 4 serve outputLeft and 5 to 9 outputRight. They are positions in samples, so they
// must be worked out again whenever sampleRate changes.
template <typename T>
void GriesingerHallReverb<T>::updateTaps()
{
    for (int i = 0; i < numOutputTaps; ++i)
        taps[i] = TankDesign::outputTapAt (i, sampleRate);
}

// The member definitions live in this source file, so another sample type needs its own
// instantiation here to link.
template class GriesingerHallReverb<double>;

} // namespace Norvex
