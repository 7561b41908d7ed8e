/*
 * Finds the pitch of a signal from overlapping windows and gives it in cycles per sample. push
 * slides samples into the buffer and calls analyse each time a window is due; analyse runs detect
 * and stores its result in an atomic. detect fills the autocorrelation and two energy tables, a
 * search picks a lag from them, and the lag is turned into a frequency. The searches read these
 * member tables, so autocorrelate has to run first and a detector can work on one window at a
 * time. A search that finds nothing returns -1 or the end of its range, which comes out as 0.
 */
#include "dsp/effects/pitch/PitchDetector.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Norvex
{

// Nothing is analysed until length samples have arrived, since fill starts at 0. hop has to lie
// between 1 and length, because push moves the window by up to hop samples at a time and takes hop
// off fill after each analysis.
template <typename T, typename R>
BufferedAccumulator<T, R>::BufferedAccumulator (int windowLength, int hopLength)
    : buffer ((size_t) windowLength, T (0)), length (windowLength), hop (hopLength)
{
}

template <typename T, typename R>
void BufferedAccumulator<T, R>::reset()
{
    totalSamples = 0;
    analysisCount = 0;
    fill = 0;
    std::fill (buffer.begin(), buffer.end(), T (0));
    this->onReset();
}

template <typename T, typename R>
int64_t BufferedAccumulator<T, R>::getLastWindowEnd() const
{
    // Windows end at length, length + hop and so on: after 3 analyses of 4096 samples with a hop
    // of 1024, the end is 2 * 1024 + 4096 = 6144.
    return analysisCount == 0 ? 0 : (analysisCount - 1) * hop + length;
}

// The newest samples sit at the end of the buffer, so a due window is contiguous and in time
// order. With 4096 and 1024, the first analysis comes after 4096 samples; fill then drops to 3072
// and the next comes 1024 samples later.
template <typename T, typename R>
void BufferedAccumulator<T, R>::push (const T* samples, int count)
{
    while (count > 0)
    {
        // The cap at length - fill makes fill land exactly on length, so a large block cannot run
        // past a sample where an analysis is due.
        const int k = std::min ({ count, hop, length - fill });
        T* window = buffer.data();
        std::memmove (window, window + k, (size_t) (length - k) * sizeof (T));
        std::memcpy (window + length - k, samples, (size_t) k * sizeof (T));
        fill += k;
        samples += k;
        count -= k;
        if (fill >= length)
        {
            this->analyse (window, length);
            totalSamples += length;
            ++analysisCount;
            fill -= hop;
        }
    }
}

// Repeats the stepping of push but leaves the buffer alone and does not call analyse, so the last
// result stands. The two loops have to change together, or the next analysis would fall on a
// different sample after a rest.
template <typename T, typename R>
void BufferedAccumulator<T, R>::skipSilence (int count)
{
    while (count > 0)
    {
        const int k = std::min ({ count, hop, length - fill });
        fill += k;
        count -= k;
        if (fill >= length)
        {
            totalSamples += length;
            ++analysisCount;
            fill -= hop;
        }
    }
}

template <typename T, typename R>
bool BufferedAccumulator<T, R>::windowHoldsOnlyZeros() const
{
    return std::all_of (buffer.begin(), buffer.end(), [] (T x) { return x == T (0); });
}

template <typename T>
PitchDetector<T>::PitchDetector (int length)
    : windowLength (length), work (4 * length + 2), headEnergy (length / 2), tailEnergy (length / 2),
      weightedDifference (length / 2), normalisedDifference (length / 2)
{
    fft.setSize ((uint64_t) (2 * length));
}

template <typename T>
void PitchDetector<T>::autocorrelate (const T* window)
{
    const int n = windowLength;
    double* w = work.data();
    for (int i = 0; i < n; ++i)
        w[i] = (double) window[i];
    // The n zeros keep the end of the window from wrapping round onto its start in the circular
    // correlation of 2n points. The two extra cells belong to the n + 1 complex bins of the
    // spectrum.
    std::fill (w + n, w + 2 * n + 2, 0.0);

    // The power spectrum of the zero-padded window transforms back to the linear autocorrelation.
    fft.forwardInPlaceDouble (w);
    for (int k = 0; k <= n; ++k)
    {
        const double re = w[2 * k];
        const double im = w[2 * k + 1];
        w[2 * k] = re * re + im * im;
        w[2 * k + 1] = 0.0;
    }
    fft.inverseInPlaceDouble (w);

    double energy = 0.0;
    for (int i = 0; i < n; ++i)
        energy += (double) window[i] * (double) window[i];
    double head = energy;
    double tail = energy;
    // At lag t, head is the energy of the first n - t samples and tail that of the last n - t, the
    // two stretches multiplied in work[t]. For n = 4 and t = 1 they cover samples 0 to 2 and 1 to
    // 3. Each step drops one sample from either sum instead of adding up again.
    for (int t = 0; t < n / 2; ++t)
    {
        if (t > 0)
        {
            head -= (double) window[n - t] * (double) window[n - t];
            tail -= (double) window[t - 1] * (double) window[t - 1];
        }
        headEnergy[t] = head;
        tailEnergy[t] = tail;
    }
}

// Needs t of at least 1. The strict test on the left and the loose one on the right count a flat
// top of two equal values once, at its left lag.
template <typename T>
bool PitchDetector<T>::isPeak (int t) const
{
    return work[t] > 0.0 && work[t] > work[t - 1] && work[t] >= work[t + 1];
}

// Height of the parabola through three neighbouring lags. Call it only where isPeak holds: the
// divisor is then below zero. For 2, 4, 3 the slope is 0.25 and the divisor -1.5, which gives
// about 4.04.
template <typename T>
T PitchDetector<T>::peakHeight (int t) const
{
    const double previous = work[t - 1];
    const double current = work[t];
    const double next = work[t + 1];
    const double slope = (next - previous) / 4.0;
    return (T) (current - slope * slope / ((previous + next) / 2.0 - current));
}

// Sum of (x[j] - x[j + t])^2, expanded into the two energies less twice the correlation. It nears
// 0 where the window repeats after t samples.
template <typename T>
T PitchDetector<T>::difference (int t) const
{
    return (T) (headEnergy[t] + tailEnergy[t] - 2.0 * work[t]);
}

// Starting here skips the wide peak around lag 0, which would otherwise win every search. Without
// a negative value the result is half, which leaves the peak searches nothing to visit and ends as
// no pitch.
template <typename T>
int PitchDetector<T>::firstNegativeLag() const
{
    const int half = windowLength / 2;
    for (int t = 1; t < half; ++t)
        if (work[t] < 0.0)
            return t;
    return half;
}

template <typename T>
template <typename Visit>
void PitchDetector<T>::forEachPeak (int from, int to, Visit&& visit) const
{
    for (int t = from; t < to;)
    {
        if (! isPeak (t))
        {
            ++t;
            continue;
        }
        if (! visit (t))
            return;
        // The lag after a peak cannot be a peak too, as it would have to be strictly higher than
        // this one.
        t += 2;
    }
}

namespace
{
// A ratio compared by cross products, never divided (the denominators may be zero).
struct Score
{
    double numerator = 0.0;
    double denominator = 1.0;

    // The cross product keeps the order of the two ratios only while neither denominator is
    // negative.
    bool beats (const Score& other) const { return numerator * other.denominator > other.numerator * denominator; }
};
} // namespace

template <typename T>
int PitchDetector<T>::searchFirstStrongPeak() const
{
    const int half = windowLength / 2;
    int selected = firstNegativeLag();
    Score best;
    bool found = false;
    bool strong = false;
    forEachPeak (selected, half,
                 [&] (int t)
                 {
                     const double p = peakHeight (t);
                     const Score score { p * p, headEnergy[t] * tailEnergy[t] };
                     if (found && ! score.beats (best))
                         return true;
                     found = true;
                     selected = t;
                     best = score;
                     // The score is a squared correlation, so 0.5 is tested as 0.25. Squaring
                     // hides no sign, because isPeak admits only positive values.
                     strong = score.numerator > 0.25 * score.denominator; // correlation above 0.5
                     return ! strong;
                 });
    if (! strong)
        return selected;

    // A multiple of the period may still fit better; later peaks weigh less.
    const int first = selected;
    // For first = 100 the step is 0.001 and the search ends near lag 602, or at half if that comes
    // sooner. The weight drops per peak visited, not per lag, so the third peak's height is scaled
    // by 0.997.
    const double step = 0.1 / first;
    double weight = 1.0;
    forEachPeak (first + 2, std::min (half, first + 2 + (int) (0.5 / step)),
                 [&] (int t)
                 {
                     weight -= step;
                     const double p = peakHeight (t) * weight;
                     const Score score { p * p, headEnergy[t] * tailEnergy[t] };
                     if (score.beats (best))
                     {
                         selected = t;
                         best = score;
                     }
                     return true;
                 });
    return selected;
}

template <typename T>
int PitchDetector<T>::searchBestPeak (bool byCorrelation) const
{
    int selected = firstNegativeLag();
    Score best;
    bool found = false;
    forEachPeak (selected, windowLength / 2,
                 [&] (int t)
                 {
                     const double p = peakHeight (t);
                     // The second score ranks lags as difference (t) / (headEnergy + tailEnergy)
                     // would, lowest first, because that quotient equals 1 - 2 * work[t] /
                     // (headEnergy + tailEnergy).
                     const Score score = byCorrelation ? Score { p * p, headEnergy[t] * tailEnergy[t] }
                                                       : Score { p, headEnergy[t] + tailEnergy[t] };
                     if (! found || score.beats (best))
                     {
                         found = true;
                         selected = t;
                         best = score;
                     }
                     return true;
                 });
    return selected;
}

template <typename T>
int PitchDetector<T>::searchNormalisedDifference (int from)
{
    const int half = windowLength / 2;
    double* weighted = weightedDifference.data();
    double* normalised = normalisedDifference.data();
    weighted[0] = difference (0);
    normalised[0] = 1.0;
    double running = 0.0;
    for (int t = 1; t < half; ++t)
    {
        // At lag t the difference sums only n - t terms, and the weight makes up for it by staying
        // close to n / (n - t): about 1.330 against 1.333 at u = 0.5, and 2 at u = 1.
        const double u = (double) t / half;
        const double weight = 1.0 + (double) 0.5528f * u - (double) 0.0152f * u * u + (double) 0.4624f * u * u * u;
        weighted[t] = difference (t) * weight;
        running += weighted[t];
        // Divides by the mean of the weighted values from lag 1 to t, so small lags do not win
        // merely by being small. A silent window gives 1 throughout, hence no minimum and -1.
        normalised[t] = running > 0.0 ? weighted[t] * t / running : 1.0;
    }

    int selected = -1;
    double lowest = 0.0;
    // Stops one short of the table's end because each step reads normalised[t + 1].
    int end = half - 1;
    for (int t = std::max (from, 1); t < end;)
    {
        const double previous = normalised[t - 1];
        const double current = normalised[t];
        const double next = normalised[t + 1];
        if (! (previous > current && current <= next))
        {
            ++t;
            continue;
        }
        const double slope = (next - previous) / 4.0;
        const double curvature = (previous + next) / 2.0 - current;
        const double value = curvature != 0.0 ? current - slope * slope / curvature : current;
        if (selected < 0 || value < lowest)
        {
            selected = t;
            lowest = value;
            // After a minimum below 0.1, only lags up to a fifth longer may still beat it, which
            // keeps multiples of the period out. For t = 200 the last lag tried is 240.
            if (value < (double) 0.1f)
                end = std::min (end, t + 1 + t / 5);
        }
        t += 2;
    }
    return selected;
}

template <typename T>
T PitchDetector<T>::refinedResult (int lag, const double* curve) const
{
    // The refinement needs both neighbours inside the energy tables; a lag at the end of the
    // search (a silent or aperiodic window) carries no period.
    if (lag < 1 || lag >= windowLength / 2 - 1)
        return T (0);
    double before = 0.0, at = 0.0, after = 0.0;
    if (curve != nullptr)
    {
        before = curve[lag - 1];
        at = curve[lag];
        after = curve[lag + 1];
    }
    else
    {
        before = difference (lag - 1);
        at = difference (lag);
        after = difference (lag + 1);
    }
    const double h = (after - before) / 4.0;
    const double l = (after + before) / 2.0 - at;
    // The offset is the bottom of the parabola, kept within one lag of the centre; the test also
    // rules out dividing by zero. For 3, 1, 2 around lag 100, h is -0.25 and l is 1.5, so the
    // period becomes about 100.17.
    const double offset = std::abs (h) < std::abs (l) ? -h / l : 0.0;
    return (T) (1.0 / (lag + offset));
}

template <typename T>
T PitchDetector<T>::detect (const T* window, int mode)
{
    autocorrelate (window);
    switch (mode)
    {
        case BestPeakMode: return refinedResult (searchBestPeak (false), nullptr);
        case BestCorrelationMode: return refinedResult (searchBestPeak (true), nullptr);
        case FirstStrongPeakMode: return refinedResult (searchFirstStrongPeak(), nullptr);
        // The parabola runs through the weighted difference rather than the normalised curve that
        // chose the lag. The weighted table is filled by the search, so it is valid only once that
        // call has returned.
        case NormalisedDifferenceMode: return refinedResult (searchNormalisedDifference (1), weightedDifference.data());
        default:
        {
            // From the first negative lag, without refinement.
            const int lag = searchNormalisedDifference (firstNegativeLag());
            return lag >= 1 && lag < windowLength / 2 - 1 ? (T) (1.0 / lag) : T (0);
        }
    }
}

template <typename T>
PitchAccumulator<T>::PitchAccumulator (int windowLength, int hopLength, int detectionMode)
    : BufferedAccumulator<T, T> (windowLength, hopLength), detector (windowLength), mode (detectionMode)
{
}

template <typename T>
void PitchAccumulator<T>::analyse (const T* window, int length)
{
    lastWindowSilent = std::all_of (window, window + length, [] (T x) { return x == T (0); });
    // Relaxed order is enough because the reader takes this one value and relies on no other data
    // written with it.
    lastResult.store (detector.detect (window, mode), std::memory_order_relaxed);
}

// The templates are defined in this source file, so another sample type needs its own
// instantiation here to link.
template class BufferedAccumulator<double, double>;
template class PitchDetector<double>;
template class PitchAccumulator<double>;

} // namespace Norvex
