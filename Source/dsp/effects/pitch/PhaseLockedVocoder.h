#pragma once

#include "dsp/effects/pitch/ShortTimeFourierProcessor.h"

#include <vector>

namespace Norvex
{

// Pitch shifting in the frequency domain: each spectrum is split into regions around its peaks
// (one region per point of a fixed logarithmic grid, merged where several climb to the same peak),
// every region is moved by the shift its peak needs and its phases stay locked to the peak's.
// The owner writes `ratio` between blocks; it applies from the next hop.
template <typename T>
class PhaseLockedVocoder : public FrequencySpectrumProcessor<T>
{
public:
    PhaseLockedVocoder (int frameLength, int hopLength, int paddingFactor, float sampleRate = 44100.0f);

    int getNumRegions() const { return regionCount; }
    const std::vector<int>& getGrid() const { return grid; }

    T ratio = T (0.5);
    bool mergeRegions = true;

protected:
    void processSpectrum (const T* inReal, const T* inImag, T* outReal, T* outImag, int numBins) override;
    void resetState() override;
    void sizesChanged (int, int, int) override { setUp(); }

private:
    static constexpr int configuredRegions = 500;
    static constexpr int renormalisePeriod = 20;

    void setUp();
    T power (int bin) const { return powerSpectrum[(size_t) (bin + 2)]; }
    int lowerBound (int region) const { return region == 0 ? 0 : bounds[(size_t) (region - 1)]; }
    int upperBound (int region, int last) const { return region == regionCount - 1 ? last : bounds[(size_t) region]; }
    void findRegions (int numBins);
    int climb (int bin, int numBins) const;
    void mergeRegionsTowards (bool upwards);
    T interpolatedPeak (int bin) const;

    double phaseStep = 0.0;
    int regionCount = 0;
    int frameCounter = 0;
    std::vector<T> powerSpectrum; // two zero guard cells on each side
    std::vector<int> peaks;
    std::vector<int> grid;
    std::vector<int> bounds;
    std::vector<T> phasorReal;
    std::vector<T> phasorImag;
    std::vector<T> conjugateImag;
};

extern template class PhaseLockedVocoder<double>;

} // namespace Norvex
