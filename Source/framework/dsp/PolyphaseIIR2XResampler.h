#pragma once

#include "framework/dsp/AlignedBuffer.h"
#include "framework/dsp/InstructionSet.h"

#include <cstdint>
#include <vector>

namespace Norvex
{
// One half-band stage as its owner describes it: transition bandwidth (fraction of the stage's
// high sampling rate, 0 .. 0.5), stop-band attenuation in dB, and all-pass sections per chain
// (0: derive the count from the attenuation).
struct PolyphaseIIRStageSpecification
{
    double transition = 0.0;
    double attenuation = 0.0;
    int32_t coefficientsPerPath = 0;
};

// Elliptic half-band design for two parallel chains of first-order all-pass sections in z^2.
// chain0 receives the odd-numbered coefficients, chain1 the even-numbered ones, each
// coefficientsPerPath long (the count is derived when 0 is given; never less than 1).
void designPolyphaseCoefficients (double transition, double attenuation, int32_t coefficientsPerPath,
                                  std::vector<double>& chain0, std::vector<double>& chain1);

template <typename T>
class BasePolyphaseIIR2XResampler
{
public:
    virtual ~BasePolyphaseIIR2XResampler() = default;
    virtual void reset() = 0;
    virtual void clearCoefficients() = 0;
    virtual void setBlockSize (int32_t) = 0;
};

// Coefficients and states of the two chains, interleaved by section (2j: chain 0, 2j + 1: chain 1),
// with separate left and right states. The latency (group delay near DC, in samples of the high
// rate) follows from the coefficients.
template <typename T, InstructionSet Set>
class PolyphaseIIR2XResampler : public BasePolyphaseIIR2XResampler<T>
{
public:
    PolyphaseIIR2XResampler (const double* chain0, const double* chain1, int32_t n);

    PolyphaseIIR2XResampler (const PolyphaseIIR2XResampler&) = delete;
    PolyphaseIIR2XResampler& operator= (const PolyphaseIIR2XResampler&) = delete;

    void reset() override;
    void clearCoefficients() override;
    void setBlockSize (int32_t) override {}

    float getLatency() const { return latency; }
    int32_t getPairCount() const { return pairCount; }
    const double* getCoefficients() const { return coefficients.data(); }

    // Group delay of A0(z^2) + z^-1 A1(z^2) at 2 pi 1e-4 rad/sample, in high-rate samples.
    static float computeLatency (const double* chain0, const double* chain1, int32_t n);

protected:
    float latency = 0.0f;
    int32_t pairCount = 0;
    AlignedBuffer<double> coefficients;
    AlignedBuffer<double> xStateLeft;
    AlignedBuffer<double> yStateLeft;
    AlignedBuffer<double> xStateRight;
    AlignedBuffer<double> yStateRight;
};

// Doubles the rate: each input sample feeds both chains; chain 0 gives the even output, chain 1 the odd.
template <typename T, InstructionSet Set>
class PolyphaseIIR2XUpsampler : public PolyphaseIIR2XResampler<T, Set>
{
public:
    using PolyphaseIIR2XResampler<T, Set>::PolyphaseIIR2XResampler;
    ~PolyphaseIIR2XUpsampler() override = default;

    // n inputs -> 2n outputs; channel 0 uses the left states, 1 the right states.
    void process (const T* input, T* output, int32_t n, int32_t channel);
    // Both channels at once (the same results as two process calls, computed side by side).
    void processStereo (const T* inLeft, const T* inRight, T* outLeft, T* outRight, int32_t n);
};

// Halves the rate: chain 0 filters the even inputs, chain 1 the odd ones; each output averages
// chain 0's newest value and chain 1's value one high-rate sample earlier.
template <typename T, InstructionSet Set>
class PolyphaseIIR2XDownsampler : public PolyphaseIIR2XResampler<T, Set>
{
public:
    using PolyphaseIIR2XResampler<T, Set>::PolyphaseIIR2XResampler;
    ~PolyphaseIIR2XDownsampler() override = default;

    // 2n inputs -> n outputs; input may alias output.
    void process (const T* input, T* output, int32_t n, int32_t channel);
    // Both channels at once (the same results as two process calls, computed side by side).
    void processStereo (const T* inLeft, const T* inRight, T* outLeft, T* outRight, int32_t n);
};

extern template class PolyphaseIIR2XResampler<double, InstructionSet::TwoLaneVector>;
extern template class PolyphaseIIR2XUpsampler<double, InstructionSet::TwoLaneVector>;
extern template class PolyphaseIIR2XDownsampler<double, InstructionSet::TwoLaneVector>;
} // namespace Norvex
