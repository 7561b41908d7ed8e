#pragma once

#include "dsp/reverbs/PlateTank.h"
#include "framework/dsp/SampleTypeProcessors.h"

namespace Norvex
{

/**
    The long plate: a figure-of-eight plate tank (bandwidth filter, four input diffusers, two
    cross-coupled halves of modulated all-pass, delay, damping, decay all-pass and delay) whose eight
    all-pass lengths are the design's sample counts taken as milliseconds times a size factor, so the
    tail is long. Settings change by kind (setParameter), the way its crossfading owner hands them
    over. Every buffer is allocated for size 1 and a 200 ms pre-delay when the reverb is built or the
    rate changes; settings only move read positions inside that room.
*/
template <typename T>
class DattorroReverb : public SpecializedAudioProcessor<T>, public PlateTank::SharedParts<T>
{
public:
    enum Kind
    {
        PreDelayKind = 0,
        EarlyReflectionLevelKind,
        BandwidthKind,
        DecayKind,
        DampingKind,
        DecayDiffusionKind,
        SizeKind,
        ModulationDepthKind,
        DryGainKind,
        WetGainKind,
        numKinds
    };

    enum StageIndex
    {
        ID1 = 0,
        ID2,
        ID3,
        ID4,
        M1,
        E1,
        M2,
        E2,
        numStages
    };

    using Parts = PlateTank::SharedParts<T>;
    static constexpr double maximumSize = 1.0;

    DattorroReverb();

    /** Stores the value of a kind 0 to 9 and applies it; other kinds are ignored. */
    void setParameter (int kind, double value);
    /** The stored value of a kind 0 to 9, 0 for any other kind. */
    double getParameter (int kind) const;

    /** Stage lengths, output taps and excursion for a size factor, limited to 0 .. 1 (the room the
        buffers were built for). */
    void setSize (double factor);

    /** What numSamples of silence move on in a tank that holds only its floor (its owner rests):
        the modulator's steps and every line's positions, exactly as processing them would; the
        filters and the lines' contents stay. Audio thread. */
    void moveOnOverSilence (int numSamples);
    /** Whether every line the tank plays holds nothing above floor in magnitude. */
    bool holdsNothingAbove (double floor) const;

    /** One sample through the tank; the outputs are read afterwards. */
    void tick (T left, T right);
    T outputLeft() const { return taps.read (0, tankLines, outputGain); }
    T outputRight() const { return taps.read (1, tankLines, outputGain); }

    /** An all-pass stage: a delay line, its coefficient and its design length in milliseconds at
        size 1. */
    struct Stage
    {
        Stage (float base, double k) : line (delaySamplesForMs (base, 44100.0)), coefficient (k), baseLength (base)
        {
            prepareDelayLineMs (line);
        }

        /** y = k x + d, w = x - k y goes into the line: (k + z^-N) / (1 + k z^-N). */
        T process (T x)
        {
            const T y = static_cast<T> (coefficient * x + line.buffer[line.readIndex]);
            line.buffer[line.writeIndex] = static_cast<T> (x - coefficient * y);
            advanceDelayLine (line);
            return y;
        }

        DelayLine<T> line;
        double coefficient;
        float baseLength;
        double ms = baseLength;
    };

    Stage stages[numStages] = { { 211.0f, -0.75 }, { 159.0f, -0.75 }, { 562.0f, 0.625 }, { 411.0f, 0.625 },
                                { 1020.0f, 0.7f }, { 2668.0f, 0.5 },  { 1370.0f, 0.7f }, { 3936.0f, 0.5 } };
    double values[numKinds] = { 10.0, 0.0, 0.9995, 0.5, 0.0005, 0.7f, 1.0, 1.0, 1.0, 0.5 };
    double outputGain = 0.6;
    int excursion = 24;
    PlateTank::OutputTaps<T> taps;

protected:
    void onSampleRateChangedFrom (float oldRate, float newRate) override;
    void onReset() override;

    void processActiveDouble0 (const double* input, double* output, int numSamples) override;
    void processActiveDouble2 (const double* input, double* left, double* right, int numSamples) override;
    void processActiveDouble3 (const double* inLeft, const double* inRight, double* left, double* right,
                               int numSamples) override;

private:
    /** Visits every line the tank runs (the pre-delay, the four tank lines, both early-reflection
        lines, each stage's line) until visit says false; whether it never did. */
    template <typename Self, typename Visit>
    static bool everyLine (Self& self, Visit&& visit);

    /** The body of tick, inlined into the block loops. */
    __attribute__ ((always_inline)) inline void step (T left, T right);

    DelayLine<T>* const tankLines[PlateTank::numLines] = { &this->lineA, &this->lineB,     &this->lineC,
                                                           &this->lineD, &stages[E1].line, &stages[E2].line };
};

extern template class DattorroReverb<double>;

} // namespace Norvex
