/*
 * Runs a two-half reverb tank in which each half feeds the other and a pitch-shifted copy of the
 * signal is mixed back in on every pass. Each processSample call reads both tank ends, crosses
 * them over, scales them through levelControlGain and limitCrossFeed, then carries each half
 * through its filters, all-passes, lines and chains. The output getters only read what those lines
 * hold, so they belong after that step. Setters write coefficients or delay positions straight
 * into the parts. A rate change refits lines, taps and control factors and ends in reset, so a
 * ringing tail is lost.
 */
#include "dsp/reverbs/NorvexSpaceReverbV1.h"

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
    // The value is rounded to float twice although a double is returned, so plain double
    // arithmetic would give slightly different milliseconds. 1055 samples become about 30.916 ms,
    // roughly 1363 samples at 44100 Hz.
    return static_cast<double> (static_cast<float> (static_cast<float> (samples / 34125.0) * 1000.0f));
}

constexpr double unitDelayMs = 0.022675735875964165; // one sample at 44100 Hz

// Sized for 44100 Hz because the sampleRate member starts there; setSampleRate later refits these
// lines to the running rate.
template <typename T>
DelayLine<T> lineForMs (double ms)
{
    return DelayLine<T> (delaySamplesForMs (ms, 44100.0));
}

// The setters reach these elements by position through chainAllPassAt, so the order of adding
// matters: swapped, setDecay1 and setDecay2 would each drive the other's all-pass.
template <typename T>
void buildPlainChain (NestedAllPassFilterChain<T>& chain, int outerSamples, int innerSamples)
{
    using Chain = NestedAllPassFilterChain<T>;
    chain.addElement (new typename Chain::AllPassElement (designMs (innerSamples), 0.25, 0.938));
    chain.addElement (new typename Chain::AllPassElement (designMs (outerSamples), 0.406, 0.844));
}

template <typename T>
void buildModulatedChain (NestedAllPassFilterChain<T>& chain, int outerSamples, int secondSamples, int baseSamples,
                          int excursionSamples, double combGain, double combInputGain)
{
    using Chain = NestedAllPassFilterChain<T>;
    // The comb's two gains sum to 1 in both uses, 0.219 with 0.781 and 0.812 with 0.188, and
    // setChorus1 and setChorus2 keep that sum.
    chain.addElement (new typename Chain::FeedforwardCombElement (unitDelayMs, combGain, combInputGain));

    auto* modulated =
        new typename Chain::ModulatedAllPassElement (designMs (baseSamples), designMs (excursionSamples), 0.25, 0.938);
    setUpTankModulator (modulated->modulator);
    chain.addElement (modulated);

    // With these two the chain holds three all-passes, where a plain chain holds two. That is why
    // setDecay1 and setDefinition address index 2 on chain3 and chain4 alone.
    chain.addElement (new typename Chain::AllPassElement (designMs (secondSamples), 0.25, 0.938));
    chain.addElement (new typename Chain::AllPassElement (designMs (outerSamples), 0.406, 0.844));
}
} // namespace

// The halves get unequal lengths, for example 1055 against 1460 design samples in their second
// lines, so their echoes fall at different times. Members are built in the order the class
// declares them, whatever order is written here.
template <typename T>
NorvexSpaceReverbV1<T>::NorvexSpaceReverbV1()
    : inputFilterLeft (unitDelayMs, 0.188, 0.812), inputFilterRight (unitDelayMs, 0.188, 0.812), afterInputLeft (1),
      afterInputRight (1), preDelayLeft (lineForMs<T> (10.0)), preDelayRight (lineForMs<T> (10.0)),
      lineL1 (lineForMs<T> (designMs (2))), lineL2 (lineForMs<T> (designMs (1055))),
      lineL3 (lineForMs<T> (designMs (344))), lineL4 (lineForMs<T> (designMs (1572))),
      lineR1 (lineForMs<T> (designMs (1))), lineR2 (lineForMs<T> (designMs (1460))),
      lineR3 (lineForMs<T> (designMs (500))), lineR4 (lineForMs<T> (designMs (16))),
      earlyFilterLeft (OnePoleLowPass<T>::withCorner (PlateTank::earlyFilterCorner)),
      earlyFilterRight (OnePoleLowPass<T>::withCorner (PlateTank::earlyFilterCorner)),
      allPass1 (designMs (239), 0.375, 0.844), allPass2 (designMs (392), 0.312, 0.906),
      allPass3 (designMs (205), 0.375, 0.844), allPass4 (designMs (329), 0.312, 0.906)
{
    PlateTank::addEarlyReflectionTaps (earlyLeft, earlyRight);
    // The pre-delays alone ask for room beyond their present length, because setPreDelay may later
    // lengthen them up to maximumPreDelayMs.
    for (auto* line : rateLines)
        prepareDelayLineMs (*line, line == &preDelayLeft || line == &preDelayRight ? maximumPreDelayMs : 0.0);
    for (auto* line : { &afterInputLeft, &afterInputRight })
        prepareDelayLineMs (*line);

    buildPlainChain (chain1, 612, 1944);
    buildPlainChain (chain2, 368, 2032);
    buildModulatedChain (chain3, 2528, 1632, 2424, 242, 0.219, 0.781);
    buildModulatedChain (chain4, 2680, 1376, 2904, 10, 0.812, 0.188);
    updateTaps();
    // Needed before the first sample: with the member defaults both peaks would never fall
    // (factors of 1) and the gain would jump instead of gliding (factor 0).
    updateLevelControlRate();
}

// Above 4 the excess is squeezed by tanh into the remaining room of 4. An input of 6 gives 4 + 4 *
// tanh(0.5), about 5.85, and -6 gives the same with a minus sign. The slope of tanh is 1 at zero,
// so the curve joins the straight part without a kink.
template <typename T>
T NorvexSpaceReverbV1<T>::limitCrossFeed (T x)
{
    const double magnitude = std::abs (static_cast<double> (x));
    if (! (magnitude > crossFeedLinearLimit))
        return x;
    const double room = crossFeedBound - crossFeedLinearLimit;
    const double limited = crossFeedLinearLimit + room * std::tanh ((magnitude - crossFeedLinearLimit) / room);
    return static_cast<T> (x < T (0) ? -limited : limited);
}

template <typename T>
void NorvexSpaceReverbV1<T>::processSample (T left, T right)
{
    tankWrites.mark();
    // Both tank ends as they left the previous step: the cross-feed is one step old.
    const T endLeft = lineL4.buffer[lineL4.readIndex];
    // Both ends are read before either half runs. The left half writes and advances lineL4, so a
    // later read would hand the right half a value one step newer than the one the left half got.
    const T endRight = lineR4.buffer[lineR4.readIndex];

    const T inLeft = stepTankLine (afterInputLeft, inputFilterLeft.processSample (stepTankLine (preDelayLeft, left)));
    const T inRight =
        stepTankLine (afterInputRight, inputFilterRight.processSample (stepTankLine (preDelayRight, right)));

    auto runHalf = [this] (T feed, T in, OnePoleLowPass<T>& feedbackLowPass, OnePoleLowPass<T>& damping,
                           DcBlocker<T>& dcBlocker, ShimmerShifter<T>& shifter, AllPassFilter<T>& firstAllPass,
                           DelayLine<T>& line1, AllPassFilter<T>& secondAllPass, DelayLine<T>& line2,
                           NestedAllPassFilterChain<T>& firstChain, DelayLine<T>& line3,
                           NestedAllPassFilterChain<T>& secondChain, DelayLine<T>& end)
    {
        const T lowPassed = feedbackLowPass.processSample (feed);
        // The three weights add up to 1. Once the low-pass has settled on a steady feed, the feed
        // counts 0.344 + 0.156 = 0.5, as much as the new input.
        const T damped = damping.processSample (static_cast<T> (0.344 * feed + 0.156 * lowPassed + 0.5 * in));
        const T blocked = dcBlocker.processSample (damped);
        // The shifter is fed ahead of the DC blocker, and its output is added to the blocked
        // signal rather than replacing it.
        const T shifted = shifter.process (damped);
        T x = firstAllPass.processSample (static_cast<T> (shifted * shimmerLevel + blocked));
        x = secondAllPass.processSample (stepTankLine (line1, x));
        x = firstChain.process (stepTankLine (line2, x));
        x = secondChain.process (stepTankLine (line3, x));
        // The last line is written and advanced by hand because its output was already taken at
        // the top of the step, for the other half.
        end.buffer[end.writeIndex] = x;
        advanceDelayLine (end);
    };
    T feedLeft = static_cast<T> (endRight * regeneration);
    // One crossing is inverted and the other is not, so a signal that has been through both halves
    // comes back with its sign flipped once.
    T feedRight = static_cast<T> (-endLeft * regeneration);
    // The feeds are measured after regeneration but before the gain and the soft limit, so the
    // control sees what the loop asks for, not what it was allowed. One gain for both keeps the
    // balance between the halves.
    loopGain = levelControlGain (left, right, feedLeft, feedRight);
    if (loopGain != 1.0)
    {
        feedLeft = static_cast<T> (feedLeft * loopGain);
        feedRight = static_cast<T> (feedRight * loopGain);
    }
    runHalf (limitCrossFeed (feedLeft), inLeft, feedbackLowPassLeft, dampingLeft, dcBlockerLeft, shifterLeft, allPass1,
             lineL1, allPass2, lineL2, chain1, lineL3, chain3, lineL4);
    runHalf (limitCrossFeed (feedRight), inRight, feedbackLowPassRight, dampingRight, dcBlockerRight, shifterRight,
             allPass3, lineR1, allPass4, lineR2, chain2, lineR3, chain4, lineR4);
}

// The glide starts from the loopGain member, so a caller must store the result there, as both
// callers do. With an input peak of 0.5 and a loop peak of 0.8 the ceiling is 0.5 and the wanted
// gain 0.5 / 0.8 = 0.625.
template <typename T>
double NorvexSpaceReverbV1<T>::levelControlGain (T left, T right, T feedLeft, T feedRight)
{
    // Peaks jump up at once and fall back slowly; far below any sound they are let go to zero.
    constexpr double negligible = 1.0e-30;
    const double inputNow = std::max (std::abs (static_cast<double> (left)), std::abs (static_cast<double> (right)));
    inputPeak = std::max (inputNow, sustaining ? inputPeak : inputPeak * inputPeakFall);
    // This is 600 dB below a peak of 1, which at 3 dB per second takes 200 seconds to reach.
    if (inputPeak < negligible)
        inputPeak = 0.0;
    const double feedNow =
        std::max (std::abs (static_cast<double> (feedLeft)), std::abs (static_cast<double> (feedRight)));
    loopPeak = std::max (feedNow, loopPeak * loopPeakFall);
    if (loopPeak < negligible)
        loopPeak = 0.0;
    // The gain glides towards what the ceiling asks, so that it rides the level without shaping the wave;
    // once it is back within a hair of 1 it is exactly 1 again.
    const double ceiling = loopLevelPerInput * inputPeak;
    // The division happens only when loopPeak exceeds a ceiling that is never negative, so
    // loopPeak cannot be zero there. With no input peak left, any remaining cross-feed asks for a
    // gain of 0.
    const double wanted = loopPeak > ceiling ? ceiling / loopPeak : 1.0;
    if (wanted == 1.0 && loopGain == 1.0)
        return 1.0;
    const double glided = wanted + (loopGain - wanted) * loopGainGlide;
    return glided > 1.0 - 1.0e-9 ? 1.0 : glided;
}

// Must run again whenever sampleRate changes, since the factors apply once per sample. At 44100 Hz
// the loop peak keeps about 0.99977 and the gain distance about 0.99774 of its value each step.
template <typename T>
void NorvexSpaceReverbV1<T>::updateLevelControlRate()
{
    const double rate = static_cast<double> (sampleRate);
    inputPeakFall = std::pow (10.0, -inputPeakFallDbPerSecond / (20.0 * rate));
    loopPeakFall = std::exp (-1.0 / (loopPeakRelease * rate));
    loopGainGlide = std::exp (-1.0 / (loopGainGlideSeconds * rate));
}

template <typename T>
T NorvexSpaceReverbV1<T>::getLeftOutput()
{
    const double* p = outputTaps;
    // Set 0 uses entries 0, 5 and 6 of outputTaps, and the other set uses 1 to 4 and 7 to 9. All
    // are kept up to date, so switching outputTapSet needs no recalculation.
    if (outputTapSet == 0)
        return static_cast<T> (readDelayLine (lineL3, p[0]) * 1.25 * 0.938);
    return static_cast<T> (0.438 * readDelayLine (lineR3, p[1]) + 0.938 * readDelayLine (lineR2, p[2])
                           - 0.438 * readDelayLine (lineL3, p[3]) + 0.125 * readDelayLine (lineL4, p[4]));
}

template <typename T>
T NorvexSpaceReverbV1<T>::getRightOutput()
{
    const double* p = outputTaps;
    if (outputTapSet == 0)
        return static_cast<T> (readDelayLine (lineR3, p[5]) * 1.25 * 0.938
                               + readDelayLine (lineL4, p[6]) * 1.25 * 0.469);
    // The lineL2 read sits at a fixed position of 1.0 and has no entry in outputTaps, so it does
    // not scale with the rate.
    return static_cast<T> (0.438 * readDelayLine (lineL3, p[7]) + 0.938 * readDelayLine (lineL2, 1.0)
                           - 0.438 * readDelayLine (lineR3, p[8]) + 0.125 * readDelayLine (lineL4, p[9]));
}

template <typename T>
void NorvexSpaceReverbV1<T>::reset()
{
    earlyLeft.reset();
    earlyRight.reset();
    inputFilterLeft.reset();
    inputFilterRight.reset();
    afterInputLeft.reset();
    afterInputRight.reset();
    for (auto* filter : onePoles)
        filter->reset();
    dcBlockerLeft.reset();
    dcBlockerRight.reset();
    // One answer serves the rate lines and the all-passes, because processSample sets the mark
    // before it touches either.
    const bool written = tankWrites.take();
    for (auto* line : rateLines)
        clearDelayLine (*line, written);
    for (auto* allPass : allPasses)
        clearDelayLine (allPass->line, written);
    for (auto* chain : chains)
        chain->reset();
    shifterLeft.reset();
    shifterRight.reset();
    // Clearing the peaks and the gain stops an earlier loud passage from turning down the next
    // sound. The sustaining flag and the per-sample factors stay as set.
    inputPeak = 0.0;
    loopPeak = 0.0;
    loopGain = 1.0;
}

template <typename T>
bool NorvexSpaceReverbV1<T>::holdsNothingAbove (double floor) const
{
    // The namespace must be spelled out: inside the class the member of the same name hides the
    // free function.
    const auto quiet = [floor] (const DelayLine<T>& line) { return Norvex::holdsNothingAbove (line, floor); };
    return std::all_of (std::begin (rateLines), std::end (rateLines),
                        [&] (const DelayLine<T>* l) { return quiet (*l); })
           && std::all_of (std::begin (allPasses), std::end (allPasses),
                           [&] (const AllPassFilter<T>* a) { return quiet (a->line); })
           && shifterLeft.holdsNothingAbove (floor) && shifterRight.holdsNothingAbove (floor);
}

// The level control is stepped sample by sample but stops early once it has settled. While
// sustaining is set, a nonzero input peak never falls, so all n steps run.
template <typename T>
void NorvexSpaceReverbV1<T>::moveOnOverSilence (int n)
{
    for (auto* chain : chains)
        chain->moveOnOverSilence (n);
    shifterLeft.moveOnOverSilence (n);
    shifterRight.moveOnOverSilence (n);
    // Silence lets the peaks fall and the gain glide back to exactly 1, where nothing moves any more.
    for (int i = 0; i < n && (inputPeak != 0.0 || loopPeak != 0.0 || loopGain != 1.0); ++i)
        loopGain = levelControlGain (T (0), T (0), T (0), T (0));
}

template <typename T>
void NorvexSpaceReverbV1<T>::setSampleRate (float newRate)
{
    earlyLeft.setSampleRate (newRate);
    earlyRight.setSampleRate (newRate);
    inputFilterLeft.setSampleRate (newRate);
    inputFilterRight.setSampleRate (newRate);
    for (auto* line : rateLines)
        changeDelayLineRate (*line, newRate, line == &preDelayLeft || line == &preDelayRight ? maximumPreDelayMs : 0.0);
    for (auto* allPass : allPasses)
        allPass->setSampleRate (newRate);
    for (auto* filter : onePoles)
        filter->setSampleRate (newRate);
    dcBlockerLeft.setSampleRate (newRate);
    dcBlockerRight.setSampleRate (newRate);
    // The modulators derive their period from the speed: give a held one a speed for the rate change.
    for (auto* chain : { &chain3, &chain4 })
        chainModulatedAllPass (*chain).modulator.frequency = modulationSpeed > 0.0 ? modulationSpeed : 1.0;
    // Must follow the frequency set just above and precede setModulationSpeed, which puts a held
    // speed of 0 back and stops the phase again.
    for (auto* chain : chains)
        chain->setSampleRate (newRate);
    setModulationSpeed (modulationSpeed);
    // Stored before the next two calls, which both read this member; the other way round they
    // would work for the old rate.
    sampleRate = newRate;
    updateTaps();
    updateLevelControlRate();
    shifterLeft.setSampleRate (newRate);
    shifterRight.setSampleRate (newRate);
    reset();
}

template <typename T>
void NorvexSpaceReverbV1<T>::updateTaps()
{
    for (int i = 0; i < numOutputTaps; ++i)
        outputTaps[i] = TankDesign::outputTapAt (i, sampleRate);
}

// Both channels get the same length and stay aligned. A request of 250 ms is cut to 200 ms, 8820
// samples at 44100 Hz.
template <typename T>
void NorvexSpaceReverbV1<T>::setPreDelay (double ms)
{
    const int samples = delaySamplesForMs (std::min (ms, maximumPreDelayMs), sampleRate);
    setDelayLineSamples (preDelayLeft, samples);
    setDelayLineSamples (preDelayRight, samples);
}

template <typename T>
void NorvexSpaceReverbV1<T>::setBandwidth (double v)
{
    for (auto* filter : { &inputFilterLeft, &inputFilterRight })
    {
        filter->inputGain = v;
        filter->gain = 1.0 - v;
    }
}

// The two coefficients always sum to 1; 0.312 gives 0.688 and 0.312, the values the filters start
// with.
template <typename T>
void NorvexSpaceReverbV1<T>::setDamping (double v)
{
    for (auto* filter : { &dampingLeft, &dampingRight })
    {
        filter->a = 1.0 - v;
        filter->b = v;
    }
}

template <typename T>
void NorvexSpaceReverbV1<T>::setDecay1 (double v)
{
    for (auto* chain : chains)
        chainAllPassAt (*chain, 1).delayedGain = v;
    for (auto* chain : { &chain3, &chain4 })
        chainAllPassAt (*chain, 2).delayedGain = v;
}

// Drives the first all-pass of each half and index 0 of every chain; setDecay3 takes the second
// all-pass of each half.
template <typename T>
void NorvexSpaceReverbV1<T>::setDecay2 (double v)
{
    for (auto* chain : chains)
        chainAllPassAt (*chain, 0).delayedGain = v;
    allPass1.delayedGain = v;
    allPass3.delayedGain = v;
}

template <typename T>
void NorvexSpaceReverbV1<T>::setDecay3 (double v)
{
    allPass2.delayedGain = v;
    allPass4.delayedGain = v;
}

// Stores the negated setting, as the diffusion and definition setters do, while the decay setters
// keep the sign in delayedGain. Index 0 of chain1 and chain2 is not touched by any of them.
template <typename T>
void NorvexSpaceReverbV1<T>::setDecayDiffusion (double v)
{
    for (auto* chain : { &chain3, &chain4 })
        chainAllPassAt (*chain, 0).gain = -v;
}

// Despite the number, this reaches the second all-pass of each half, and setDiffusion2 reaches the
// first.
template <typename T>
void NorvexSpaceReverbV1<T>::setDiffusion1 (double v)
{
    allPass2.gain = -v;
    allPass4.gain = -v;
}

template <typename T>
void NorvexSpaceReverbV1<T>::setDiffusion2 (double v)
{
    allPass1.gain = -v;
    allPass3.gain = -v;
}

template <typename T>
void NorvexSpaceReverbV1<T>::setDefinition (double v)
{
    for (auto* chain : chains)
        chainAllPassAt (*chain, 1).gain = -v;
    for (auto* chain : { &chain3, &chain4 })
        chainAllPassAt (*chain, 2).gain = -v;
}

template <typename T>
void NorvexSpaceReverbV1<T>::setChorus1 (double v)
{
    chainComb (chain3).gain = v;
    chainComb (chain3).inputGain = 1.0 - v;
}

template <typename T>
void NorvexSpaceReverbV1<T>::setChorus2 (double v)
{
    chainComb (chain4).gain = v;
    chainComb (chain4).inputGain = 1.0 - v;
}

template <typename T>
void NorvexSpaceReverbV1<T>::setModulationDepth (double v)
{
    for (auto* chain : { &chain3, &chain4 })
        chainModulatedAllPass (*chain).modulator.depth = v;
}

// Negative, infinite and NaN speeds all become 0, which holds the phase. For a running speed the
// frequency is written first, then the oscillator is set up again at its own rate to pick it up.
template <typename T>
void NorvexSpaceReverbV1<T>::setModulationSpeed (double hz)
{
    modulationSpeed = hz > 0.0 && std::isfinite (hz) ? hz : 0.0;
    for (auto* chain : { &chain3, &chain4 })
    {
        auto& lfo = chainModulatedAllPass (*chain).modulator;
        lfo.frequency = modulationSpeed;
        // A speed without a period holds the phase (the oscillator's set-up divides by it).
        if (modulationSpeed > 0.0)
            lfo.setSampleRate (lfo.sampleRate);
        else
            lfo.increment = 0.0;
    }
}

// Unequal windows keep the two shifters from sweeping in step: 100 ms gives 100 on the left and 90
// on the right. After a rate change call this again to keep the same time, because the windows
// keep their samples.
template <typename T>
void NorvexSpaceReverbV1<T>::setShimmerWindowMs (double ms)
{
    const double networkRate = static_cast<double> (earlyLeft.sampleRate);
    shifterLeft.setWindowMs (ms, networkRate);
    shifterRight.setWindowMs (0.9 * ms, networkRate);
}

// The member bodies live in this source file, so only the double version can be linked; another
// sample type needs its own line here.
template class NorvexSpaceReverbV1<double>;

} // namespace Norvex
