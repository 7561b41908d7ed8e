/*
 * Runs a plate reverb tank in which two halves feed each other through modulated all-passes, fed
 * by one diffused signal made from both inputs. Each tick filters and diffuses the input, then
 * steps both halves from line ends read beforehand. Lengths come from the constant settings block,
 * scaled by size and converted at sampleRate, so whatever changes either value must also refresh
 * the taps, excursion and modulated bases through updateSizeDependents.
 */
#include "dsp/reverbs/PlateReverb.h"

#include <algorithm>

namespace Norvex
{

namespace
{
// The lengths of the plate's all-passes in the order ID1 .. ID4, M1, E1, M2, E2.
double allPassMs (const PlateReverb::Settings& s, int index)
{
    // The index must match the order of the allPasses array: 6 gives tankAllPassMs[2], the
    // 31.04733 ms of m2.
    return index < 4 ? s.diffuserMs[index] : s.tankAllPassMs[index - 4];
}

std::array<int, 4> tankSamples (const PlateReverb::Settings& s)
{
    return { delaySamplesForMs (s.tankMs[0], 44100.0), delaySamplesForMs (s.tankMs[1], 44100.0),
             delaySamplesForMs (s.tankMs[2], 44100.0), delaySamplesForMs (s.tankMs[3], 44100.0) };
}
} // namespace

// The base class is built before the settings member exists, so its arguments come from temporary
// Settings objects. The all-passes can use the member because the class declares it ahead of them.
PlateReverb::PlateReverb()
    : SharedParts<double> (Settings().preDelayMs, tankSamples (Settings()), 0.1 * Settings().rate, Settings().depth,
                           // a corner at half the rate: w = pi
                           OnePoleLowPass<double>::withCorner (22050.0), { 0.0005, 0.9995, 0.0, 44100.0f }),
      id1 (settings.diffuserMs[0], settings.diffuserCoefficients[0]),
      id2 (settings.diffuserMs[1], settings.diffuserCoefficients[1]),
      id3 (settings.diffuserMs[2], settings.diffuserCoefficients[2]),
      id4 (settings.diffuserMs[3], settings.diffuserCoefficients[3]),
      m1 (settings.tankAllPassMs[0], settings.tankAllPassCoefficients[0]),
      e1 (settings.tankAllPassMs[1], settings.tankAllPassCoefficients[1]),
      m2 (settings.tankAllPassMs[2], settings.tankAllPassCoefficients[2]),
      e2 (settings.tankAllPassMs[3], settings.tankAllPassCoefficients[3]), outputGain (settings.outputGain),
      preDelayMs (settings.preDelayMs)
{
    modulator.waveform = settings.waveform;
    updateSizeDependents();
}

void PlateReverb::tick (double left, double right)
{
    const double m = modulator.getNextValue();

    double diffused = dcBlocker.processSample (bandwidthFilter.processSample (pushPreDelay (left, right)));
    diffused = id4.processSample (id3.processSample (id2.processSample (id1.processSample (diffused))));

    // Both ends are taken before either half runs, as the first half advances lineB and the second
    // would otherwise see a newer value.
    const double fromD = lineD.buffer[lineD.readIndex];
    const double fromB = lineB.buffer[lineB.readIndex];

    auto runHalf = [&] (double fromOtherHalf, AllPassFilter<double>& modulated, int modulatedBase,
                        DelayLine<double>& first, OnePoleLowPass<double>& damping, AllPassFilter<double>& decayStage,
                        DelayLine<double>& second)
    {
        // Decay acts here and again after the damping, so twice per half: at 0.5 a half scales by
        // 0.25 and the full loop by 0.0625, before the filters' own effect.
        const double x = diffused + decay * fromOtherHalf;
        auto& line = modulated.line;
        // The feedback uses the line's fixed read position, while the output below is read at a
        // moving one.
        line.buffer[line.writeIndex] = x - modulated.gain * line.buffer[line.readIndex];
        advanceDelayLine (line);
        const double swept = readDelayLine (line, modulatedBase + excursion * m);

        const double out = first.buffer[first.readIndex];
        first.buffer[first.writeIndex] = swept;
        advanceDelayLine (first);

        second.buffer[second.writeIndex] = decayStage.processSample (damping.processSample (out) * decay);
        advanceDelayLine (second);
    };
    runHalf (fromD, m1, modulatedBaseM1, lineA, dampingLeft, e1, lineB);
    runHalf (fromB, m2, modulatedBaseM2, lineC, dampingRight, e2, lineD);
}

void PlateReverb::reset()
{
    // The all-passes' lines are written by the same steps as the tank's.
    const bool written = SharedParts<double>::clearParts();
    for (auto* allPass : allPasses)
        clearDelayLine (allPass->line, written);
    dcBlocker.reset();
}

// The floor is applied here, so 2 ms becomes 5. NaN also becomes 5, since std::max returns its
// first argument when the comparison fails.
void PlateReverb::setPreDelay (double ms)
{
    preDelayMs = std::max (minimumPreDelayMs, ms);
    setDelayLineSamples (preDelay, delaySamplesForMs (preDelayMs, sampleRate));
}

// Lengths are worked out from the settings each time, so repeated changes do not add up. The four
// main tank lines keep their length.
void PlateReverb::setSize (double factor)
{
    size = std::clamp (factor, 0.0, maximumSize);
    for (int i = 0; i < 8; ++i)
        setDelayLineSamples (allPasses[i]->line, delaySamplesForMs (allPassMs (settings, i) * size, sampleRate));
    updateSizeDependents();
}

void PlateReverb::setSampleRate (float newRate)
{
    SharedParts<double>::changePartsRate (newRate);
    for (int i = 0; i < 8; ++i)
    {
        allPasses[i]->sampleRate = newRate;
        // Room is requested for maximumSize, so a later setSize needs no new buffer.
        changeDelayLineRate (allPasses[i]->line, newRate, allPassMs (settings, i) * maximumSize);
    }
    dcBlocker.setSampleRate (newRate);
    sampleRate = newRate;
    updateSizeDependents();
    reset();
}

void PlateReverb::updateSizeDependents()
{
    taps.update (size, sampleRate, tankLines);
    excursion = PlateTank::excursionSamples (size, sampleRate);
    // Subtracting the excursion keeps the sweep inside the line: with base 996 and excursion 24, a
    // modulator value of 1 reads at 1020, the full length. The excursion must therefore be updated
    // first.
    modulatedBaseM1 = delaySamplesForMs (settings.tankAllPassMs[0] * size, sampleRate) - excursion;
    modulatedBaseM2 = delaySamplesForMs (settings.tankAllPassMs[2] * size, sampleRate) - excursion;
}

} // namespace Norvex
