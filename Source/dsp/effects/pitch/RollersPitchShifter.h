#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace Norvex
{

// Four single-precision lanes, one band each.
typedef float RollersLanes __attribute__ ((vector_size (16)));

// Four band-pass sections side by side, one band per lane: w = x - a1 w1 - a2 w2, y = b0 (w - w2).
struct RollersBandPassQuad
{
    void design (float rate);
    void reset();

    RollersLanes step (RollersLanes x)
    {
        const RollersLanes w = x - a1 * w1 - a2 * w2;
        const RollersLanes y = b0 * (w - w2);
        w2 = w1;
        w1 = w;
        return y;
    }

    float sampleRate = 44100.0f;
    std::array<float, 4> centre {};
    std::array<float, 4> bandwidth {};
    RollersLanes b0 {}, a1 {}, a2 {};
    RollersLanes w1 {}, w2 {};
};

// 196 bands: 84 of 37 Hz from 6 Hz to 3114 Hz, then 112 logarithmically spaced up to about
// 11757 Hz; each band a cascade of four identical band-pass sections, four bands per group.
class RollersFilterBank
{
public:
    static constexpr int bandCount = 196;
    static constexpr int groupCount = 49;
    static constexpr int stages = 4;

    RollersFilterBank();

    void setSampleRate (float rate);
    void reset();
    // One sample of group g's four bands through their cascades.
    RollersLanes step (int group, RollersLanes x)
    {
        for (auto& section : sections[(std::size_t) group])
            x = section.step (x);
        return x;
    }

    float getCentre (int band) const { return centres[(std::size_t) band]; }
    float getLowerEdge (int band) const { return lowerEdges[(std::size_t) band]; }
    float getUpperEdge (int band) const { return upperEdges[(std::size_t) band]; }

private:
    std::array<float, bandCount> centres {};
    std::array<float, bandCount> lowerEdges {};
    std::array<float, bandCount> upperEdges {};
    std::array<std::array<RollersBandPassQuad, stages>, groupCount> sections {};
};

// Single-sideband shift of four bands: out = t cos phi + u sin phi upwards, u cos phi + t sin phi
// downwards; a change of direction keeps the output continuous.
class RollersFrequencyShifter
{
public:
    void setShifts (const std::array<float, 4>& hz);
    void setSampleRate (float rate);
    void update();
    void restartCountdown() { countdown = 2147483647; }
    // Back to the phase and direction a new shifter has, then on its shifts: what follows a reset
    // never depends on what was shifted before it.
    void restart();
    // One sample of the four shifted bands (band parts t and u), summed over the lanes.
    float step (RollersLanes t, RollersLanes u)
    {
        const RollersLanes out = (t * positive + u * negative) * cosPhi + (u * positive + t * negative) * sinPhi;
        advance();
        return out[0] + out[1] + out[2] + out[3];
    }

    // What one sample of step does to the phase and the phasors, bit for bit, without the bands.
    void advance()
    {
        phi += omega;
        const RollersLanes s = sinPhi * cosOmega + cosPhi * sinOmega;
        const RollersLanes c = cosPhi * cosOmega - sinPhi * sinOmega;
        sinPhi = s;
        cosPhi = c;
        if (--countdown < 1)
            resynchronise();
    }

private:
    // Wraps the phases and recomputes the phasors from them, against drift of the rotation.
    void resynchronise();

    float sampleRate = 44100.0f;
    int countdown = 2147483647;
    std::array<float, 4> shift {};
    RollersLanes omega {}, phi {}, sinPhi {}, cosPhi { 1, 1, 1, 1 }, sinOmega {}, cosOmega {};
    RollersLanes negative {}, positive { 1, 1, 1, 1 };
};

// Pitch shifting without frame latency: an all-pass pair makes the input analytic, 196 bands are
// each moved in frequency so that their centres are multiplied by the ratio, and summed. Single
// precision; blocks longer than the prepared size run in prepared-size chunks.
class RollersPitchShifter
{
public:
    RollersPitchShifter();

    void process (const float* input, float* output, int numSamples);
    // Skipped on silence (its bands holding only what can no longer be heard): the bands are
    // flushed once and every band's oscillator moves on as numSamples of processing would move it.
    // Audio thread.
    void skipSilence (int numSamples);
    void setRatio (float newRatio);
    float getRatio() const { return ratio; }
    void reset();
    void setSampleRate (float rate);
    // Grows the buffers when needed; call off the audio thread.
    void setBlockSize (int numSamples);

    const RollersFilterBank& getFilterBank() const { return realBank; }
    // The analytic pair of one sample: chain A delayed by one sample, chain B.
    void analytic (float x, float& real, float& imaginary);

private:
    static constexpr int sections = 8;
    struct AllPassChain
    {
        std::array<float, sections> a {};
        std::array<float, sections> x1 {}, x2 {}, y1 {}, y2 {};
        float run (float x);
        void reset();
    };

    void processChunk (const float* input, float* output, int numSamples);

    float ratio = 0.5f;
    int blockSize = 256;
    AllPassChain chainA;
    AllPassChain chainB;
    float delayA = 0.0f;
    RollersFilterBank realBank;
    RollersFilterBank imaginaryBank;
    std::array<RollersFrequencyShifter, RollersFilterBank::groupCount> shifters;
    std::vector<float> real, imaginary, accumulator;
    bool flushedForSilence = false; // audio thread: since the last block processed
};

} // namespace Norvex
