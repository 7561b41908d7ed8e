/*
 * Shifts the pitch of a spectrum frame by frame: it splits the bins into regions around peaks,
 * moves each region so that its peak lands at ratio times its position, and turns it by one phasor
 * to keep successive frames in phase. processSpectrum computes the powers, then the regions from a
 * fixed grid or from free peaks, then the output. The phasors and frameCounter carry over between
 * frames; silentSpectrum advances them cheaply through silence, using the regions of the last full
 * frame.
 */
#include "dsp/effects/pitch/PhaseLockedVocoder.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace Norvex
{

template <typename T>
PhaseLockedVocoder<T>::PhaseLockedVocoder (int frameLength, int hopLength, int paddingFactor, float sampleRate)
    : FrequencySpectrumProcessor<T> (frameLength, hopLength, paddingFactor, sampleRate)
{
    setUp();
}

template <typename T>
void PhaseLockedVocoder<T>::setUp()
{
    const int numBins = this->getNumBins();
    // Points at 20 x 1100^((k + 1) / L) Hz on a scale where the top bin stands for 22 kHz. Always
    // built from the configured count, so rebuilding after a rate change gives the same grid.
    grid.clear();
    grid.reserve (configuredRegions);
    int previous = 0;
    for (int k = 0;; ++k)
    {
        const double m = numBins * std::pow (1100.0, (k + 1.0) / configuredRegions) / 1100.0 + 0.5;
        // Rounding can put several low points on one bin; each is then pushed one further so the
        // grid strictly rises: after bin 1, a second 1 becomes 2. At k + 1 = configuredRegions, m
        // is numBins + 0.5, so the loop ends there at the latest.
        const int t = (int) m > previous ? (int) m : previous + 1;
        if (t >= numBins)
            break;
        grid.push_back (t);
        previous = t;
    }
    regionCount = (int) grid.size();
    maxRegions = regionCount;
    peaks.assign ((size_t) regionCount, 0);
    bounds.assign ((size_t) std::max (regionCount - 1, 0), 0);
    candidates.assign ((size_t) numBins, 0);
    // Bin k is stored at k + 2. The two spare zeros at each end let neighbour reads run past the
    // spectrum.
    powerSpectrum.assign ((size_t) numBins + 4, T (0));
    conjugateImag.assign ((size_t) numBins, T (0));
    phasorReal.assign ((size_t) numBins, T (1));
    phasorImag.assign ((size_t) numBins, T (0));
    // Phase turn per frame for a shift of one bin. With overlap 8 and padding 4 it is 2π / 32, so
    // a shift of 8 bins gives a quarter turn.
    phaseStep = 6.283185307179586 / (this->getOverlap() * this->getPaddingFactor());
    frameCounter = 0;
    silentCosine.assign ((size_t) regionCount, T (1));
    silentSine.assign ((size_t) regionCount, T (0));
    silentTurns.assign ((size_t) regionCount, 0);
    lastSpectrumSilent = false;
    silentRatio = std::numeric_limits<T>::quiet_NaN();
}

template <typename T>
void PhaseLockedVocoder<T>::resetState()
{
    std::fill (phasorReal.begin(), phasorReal.end(), T (1));
    std::fill (phasorImag.begin(), phasorImag.end(), T (0));
    frameCounter = 0;
    // Sends the next silent frame through processSpectrum, which rebuilds the regions before the
    // shortcut relies on them.
    lastSpectrumSilent = false;
    silentRatio = std::numeric_limits<T>::quiet_NaN();
}

template <typename T>
int PhaseLockedVocoder<T>::climb (int bin, int numBins) const
{
    // Towards the higher neighbour until a local maximum, a plateau or an end of the spectrum.
    while (bin > 0 && bin < numBins - 1)
    {
        const T left = power (bin - 1);
        const T right = power (bin + 1);
        const T centre = power (bin);
        // With two equal tops this settles on the lower bin from either side, so regions that
        // share a peak end on the same number. Powers 1, 5, 5, 2: from the second 5 it steps left,
        // then stops.
        if ((left < centre && right <= centre) || left == right)
            break;
        bin += right > left ? 1 : -1;
    }
    return bin;
}

template <typename T>
void PhaseLockedVocoder<T>::findRegions (int numBins)
{
    for (int i = 0; i < regionCount - 1; ++i)
    {
        // Each boundary is sought between the midpoints to the neighbouring grid points. For
        // points 10, 20, 30 the middle one tries j from 16 to 25, and the next window starts at
        // 26, so the searched ranges don't overlap.
        const int start = i == 0 ? 1 : (grid[(size_t) (i - 1)] + grid[(size_t) i] + 1) / 2;
        const int end = i == regionCount - 2 ? numBins - 2 : (grid[(size_t) i] + grid[(size_t) (i + 1)]) / 2;
        int bound = grid[(size_t) i];
        if (start < end)
        {
            T lowest = (T) 1e30f;
            for (int j = start + 1; j <= end; ++j)
            {
                const T sum = power (j - 1) + power (j);
                if (sum < lowest)
                {
                    lowest = sum;
                    bound = j;
                }
            }
        }
        bounds[(size_t) i] = bound;
    }
    for (int r = 0; r < regionCount; ++r)
    {
        const int lo = lowerBound (r);
        const int hi = upperBound (r, numBins - 1);
        int peak = (lo + hi) / 2;
        if (lo < hi)
        {
            peak = lo;
            for (int j = lo + 1; j < hi; ++j)
                if (power (j) > power (peak))
                    peak = j;
        }
        peaks[(size_t) r] = climb (peak, numBins);
    }
}

namespace
{
// The gaps of the Shell sort of the free peaks (4^k - 3 x 2^k + 1 and 9 x 4^k - 9 x 2^k + 1
// interleaved), enough for any spectrum the sizes allow.
constexpr int shellGaps[] = { 1,    5,    19,    41,    109,   209,    505,    929,   2161,
                              3905, 8929, 16001, 36289, 64769, 146305, 260609, 587521 };
} // namespace

template <typename T>
void PhaseLockedVocoder<T>::pickFreePeaks (int numBins)
{
    // A peak is above both neighbours on its left and not below both on its right (the guard cells
    // count as silence).
    int found = 0;
    for (int k = 0; k < numBins; ++k)
    {
        const T centre = power (k);
        if (centre > power (k - 1) && centre > power (k - 2) && centre >= power (k + 1) && centre >= power (k + 2))
            candidates[(size_t) found++] = k;
    }

    // The loudest first, by a Shell sort (its order of equal powers is part of the result).
    for (int g = (int) std::size (shellGaps) - 1; g >= 0; --g)
    {
        const int gap = shellGaps[g];
        if (gap >= found)
            continue;
        for (int i = gap; i < found; ++i)
        {
            const int moving = candidates[(size_t) i];
            int j = i;
            for (; j >= gap && power (candidates[(size_t) (j - gap)]) < power (moving); j -= gap)
                candidates[(size_t) j] = candidates[(size_t) (j - gap)];
            candidates[(size_t) j] = moving;
        }
    }

    // Silence yields no candidate, since zero isn't above zero, and leaves regionCount at 0. The
    // limit by peaks.size() keeps the writes to peaks and bounds inside their tables.
    const int kept = std::min (found, std::clamp (maxRegions, 0, (int) peaks.size()));
    // Back to ascending bins, as the boundary search below expects a < b.
    std::sort (candidates.begin(), candidates.begin() + kept);
    regionCount = kept;
    for (int r = 0; r < kept; ++r)
        peaks[(size_t) r] = candidates[(size_t) r];

    // Between two peaks, the bin where the power of it and the next is lowest (the first such).
    for (int r = 0; r + 1 < kept; ++r)
    {
        const int a = peaks[(size_t) r];
        const int b = peaks[(size_t) (r + 1)];
        T lowest = (T) 1e30f;
        int bound = (a + b) / 2;
        for (int j = a; j < b; ++j)
        {
            const T sum = power (j) + power (j + 1);
            if (sum < lowest)
            {
                lowest = sum;
                bound = j;
            }
        }
        bounds[(size_t) r] = bound;
    }
}

template <typename T>
void PhaseLockedVocoder<T>::mergeRegionsTowards (bool upwards)
{
    // An owner (a region holding its own peak) swallows the neighbours, on the pass's side, whose
    // peaks climbed to the same bin: the boundaries between them move to the outermost bound.
    const int last = this->getNumBins() - 1;
    int owner = -1;
    int remembered = 0;
    bool extended = false;
    auto swallow = [&] (int stop)
    {
        if (owner < 0 || ! extended)
            return;
        // Upwards, take regions [0, 10), [10, 20), [20, 30) with peaks 6, 6, 25: at r = 2 the
        // owner is 0 and remembered is 20, so bounds 0 and 1 both become 20. Region 0 is now [0,
        // 20) and region 1 is empty, which later loops skip.
        const int from = upwards ? owner : stop;
        const int to = upwards ? std::min (stop, regionCount - 1) : owner;
        for (int b = from; b < to; ++b)
            bounds[(size_t) b] = remembered;
    };
    for (int i = 0; i < regionCount; ++i)
    {
        const int r = upwards ? i : regionCount - 1 - i;
        const int lo = lowerBound (r);
        const int hi = upperBound (r, last);
        if (lo >= hi)
            continue;
        const int peak = peaks[(size_t) r];
        if (owner >= 0 && peak == peaks[(size_t) owner])
        {
            remembered = upwards ? hi : lo;
            extended = true;
            continue;
        }
        swallow (r);
        // A region whose peak climbed out of it can't be an owner; with owner -1 nothing merges
        // into it.
        owner = (peak >= lo && peak < hi) ? r : -1;
        extended = false;
    }
    swallow (upwards ? regionCount : 0);
}

template <typename T>
T PhaseLockedVocoder<T>::interpolatedPeak (int bin) const
{
    auto level = [this] (int j) { return std::max (T (-100), T (10) * std::log10 (power (j))); };
    const T left = level (bin - 1);
    const T centre = level (bin);
    const T right = level (bin + 1);
    // Vertex of a parabola through the three levels: -20, -10, -14 dB give bin + 0.5 x -6 / -14,
    // about bin + 0.21. Equal levels divide zero by zero, and the bin itself is returned.
    const T position = bin + T (0.5) * (left - right) / (left + right - 2 * centre);
    return std::isfinite (position) ? position : T (bin);
}

template <typename T>
void PhaseLockedVocoder<T>::processSpectrum (const T* inReal, const T* inImag, T* outReal, T* outImag, int numBins)
{
    // The regions work on the conjugate spectrum (phases counted as sine sums).
    bool silent = true;
    for (int k = 0; k < numBins; ++k)
    {
        conjugateImag[(size_t) k] = -inImag[k];
        powerSpectrum[(size_t) (k + 2)] = inReal[k] * inReal[k] + inImag[k] * inImag[k];
        silent = silent && powerSpectrum[(size_t) (k + 2)] == T (0);
    }
    lastSpectrumSilent = silent;
    silentRatio = std::numeric_limits<T>::quiet_NaN();
    if (peakMode == freePeaks)
    {
        pickFreePeaks (numBins);
    }
    else
    {
        // A frame in freePeaks mode may have left fewer regions.
        regionCount = (int) grid.size();
        findRegions (numBins);
        if (mergeRegions)
        {
            mergeRegionsTowards (true);
            mergeRegionsTowards (false);
        }
    }

    // The output is cleared before inReal is read again below, so the two must not share a buffer.
    std::fill (outReal, outReal + numBins, T (0));
    std::fill (outImag, outImag + numBins, T (0));
    for (int r = 0; r < regionCount; ++r)
    {
        const int lo = lowerBound (r);
        const int hi = upperBound (r, numBins);
        if (lo >= hi)
            continue;
        const int peak = peaks[(size_t) r];
        const T position = interpolatedPeak (peak);
        if (ratio * position <= 0)
            continue;
        // The whole region moves by its peak's shift: ratio 0.5 with the peak at 40 moves each of
        // its bins down by 20.
        const T shift = ratio * position - position;
        const T angle = (T) (-shift * phaseStep);
        const T cosine = std::cos (angle);
        const T sine = std::sin (angle);
        const auto [cr, ci] = turnedPhasor (peak, cosine, sine);
        for (int j = lo; j < hi; ++j)
        {
            const int t = (int) (j + shift + T (0.5));
            if (t < 0 || t >= numBins)
                continue;
            const T xr = inReal[j];
            const T xi = conjugateImag[(size_t) j];
            T vr = xr * cr - xi * ci;
            T vi = xr * ci + xi * cr;
            const T magnitude = std::sqrt (vr * vr + vi * vi);
            if (magnitude > 0)
            {
                // The magnitude the source position has between its two bins.
                const T source = t - shift;
                // Rounding the target loses part of the shift, so the level is read at the exact
                // place the target comes from. For j = 40 and shift -20.3, t is 20 and source
                // 40.3, so the level lies 0.3 of the way from bin 40 to 41.
                const int k = (int) source;
                const T fraction = source - k;
                const T low = std::sqrt (power (k));
                const T wanted = low + fraction * (std::sqrt (power (k + 1)) - low);
                vr *= wanted / magnitude;
                vi *= wanted / magnitude;
            }
            outReal[t] += vr;
            outImag[t] += vi;
        }
        for (int j = lo; j < hi; ++j)
        {
            // The whole region takes the peak's phasor, so the phase carries on if the peak moves
            // to another of these bins in the next frame.
            phasorReal[(size_t) j] = cr;
            phasorImag[(size_t) j] = ci;
        }
    }
    frameCounter = (frameCounter + 1) % renormalisePeriod;
    for (int k = 0; k < numBins; ++k)
        outImag[k] = -outImag[k];
}

template <typename T>
void PhaseLockedVocoder<T>::silentSpectrum (const T* zeroReal, const T* zeroImag, T* outReal, T* outImag, int numBins)
{
    // The regions and zero powers of the last full frame are reused, so that frame must have been
    // silent.
    if (! lastSpectrumSilent || regionCount > (int) silentCosine.size())
    {
        processSpectrum (zeroReal, zeroImag, outReal, outImag, numBins);
        return;
    }
    // The same steps as processSpectrum on the same regions, the output (zeros) left out.
    if (! (silentRatio == ratio))
    {
        // The turns are kept until the ratio changes; processSpectrum resets silentRatio because
        // it may move the regions they belong to.
        for (int r = 0; r < regionCount; ++r)
        {
            const T position = interpolatedPeak (peaks[(size_t) r]);
            const T shift = ratio * position - position;
            const T angle = (T) (-shift * phaseStep);
            silentTurns[(size_t) r] = ratio * position <= 0 ? 0 : 1;
            silentCosine[(size_t) r] = std::cos (angle);
            silentSine[(size_t) r] = std::sin (angle);
        }
        silentRatio = ratio;
    }
    // Same order as processSpectrum: a peak outside its own region may read a phasor written
    // earlier in this pass.
    for (int r = 0; r < regionCount; ++r)
    {
        const int lo = lowerBound (r);
        const int hi = upperBound (r, numBins);
        if (lo >= hi || silentTurns[(size_t) r] == 0)
            continue;
        const int peak = peaks[(size_t) r];
        const T cosine = silentCosine[(size_t) r];
        const T sine = silentSine[(size_t) r];
        const auto [cr, ci] = turnedPhasor (peak, cosine, sine);
        std::fill (phasorReal.begin() + lo, phasorReal.begin() + hi, cr);
        std::fill (phasorImag.begin() + lo, phasorImag.begin() + hi, ci);
    }
    frameCounter = (frameCounter + 1) % renormalisePeriod;
}

template <typename T>
std::pair<T, T> PhaseLockedVocoder<T>::turnedPhasor (int peak, T cosine, T sine) const
{
    T cr = phasorReal[(size_t) peak] * cosine - phasorImag[(size_t) peak] * sine;
    T ci = phasorReal[(size_t) peak] * sine + phasorImag[(size_t) peak] * cosine;
    // Rounding makes the length drift from 1 over many turns; once per renormalisePeriod frames it
    // is pulled back. A zero length is left as it is.
    if (frameCounter == 0)
    {
        const T length = std::sqrt (cr * cr + ci * ci);
        if (length > 0)
        {
            cr /= length;
            ci /= length;
        }
    }
    return { cr, ci };
}

// The member definitions live in this source, so double is the sample type instantiated for others
// to link against.
template class PhaseLockedVocoder<double>;

} // namespace Norvex
