#pragma once

#include "dsp/effects/pitch/ShortTimeFourierProcessor.h"

#include <limits>
#include <utility>
#include <vector>

namespace Norvex
{

// Pitch shifting in the frequency domain: each spectrum is split into regions around its peaks
// (one region per point of a fixed logarithmic grid, merged where several climb to the same peak;
// or, with free peak picking, one region per local maximum of the spectrum), every region is moved
// by the shift its peak needs and its phases stay locked to the peak's. The owner writes `ratio`,
// `peakMode` and `maxRegions` between blocks (audio thread); they apply from the next hop.
template <typename T>
class PhaseLockedVocoder : public FrequencySpectrumProcessor<T>
{
public:
    PhaseLockedVocoder (int frameLength, int hopLength, int paddingFactor, float sampleRate = 44100.0f);

    // How the regions are found: around the points of the logarithmic grid, or free peak picking.
    enum PeakMode
    {
        freePeaks = 0,
        gridPeaks = 1
    };

    // The regions of the last spectrum (with grid peaks, the grid's size before the first one).
    int getNumRegions() const { return regionCount; }
    const std::vector<int>& getGrid() const { return grid; }
    // The peak bin of each region and the boundaries between regions (region i spans
    // [bound i - 1, bound i)), of the last spectrum; only the first regions count.
    const std::vector<int>& getPeaks() const { return peaks; }
    const std::vector<int>& getBounds() const { return bounds; }

    T ratio = T (0.5);
    int peakMode = gridPeaks;
    bool mergeRegions = true;
    // Free peak picking keeps at most this many peaks, the loudest; set to the grid's size by every
    // set-up, and never above it (the arrays hold that many).
    int maxRegions = configuredRegions;

protected:
    void processSpectrum (const T* inReal, const T* inImag, T* outReal, T* outImag, int numBins) override;
    // The last spectrum was silent as well: its regions (found on powers of zero) stand, and only
    // the phasors turn as processSpectrum turns them, from angles kept while the ratio stays.
    void silentSpectrum (const T* zeroReal, const T* zeroImag, T* outReal, T* outImag, int numBins) override;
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
    void pickFreePeaks (int numBins);
    int climb (int bin, int numBins) const;
    void mergeRegionsTowards (bool upwards);
    T interpolatedPeak (int bin) const;
    // The peak's phasor turned by (cosine, sine), brought back to unit length on a renormalising
    // frame: played frames and skipped silent frames turn alike, so a rest changes no phase.
    std::pair<T, T> turnedPhasor (int peak, T cosine, T sine) const;

    double phaseStep = 0.0;
    int regionCount = 0;
    int frameCounter = 0;
    std::vector<T> powerSpectrum; // two zero guard cells on each side
    std::vector<int> peaks;
    std::vector<int> grid;
    std::vector<int> bounds;
    std::vector<int> candidates; // free peak picking: every local maximum of the frame
    std::vector<T> phasorReal;
    std::vector<T> phasorImag;
    std::vector<T> conjugateImag;
    // Silence: whether the last spectrum processed was all zeros, and the rotation of each of its
    // regions for the ratio it was computed at (a NaN ratio: none yet). Audio thread.
    bool lastSpectrumSilent = false;
    T silentRatio = std::numeric_limits<T>::quiet_NaN();
    std::vector<T> silentCosine, silentSine;
    std::vector<char> silentTurns;
};

extern template class PhaseLockedVocoder<double>;

} // namespace Norvex
