#pragma once

#include "framework/core/Uncopyable.h"
#include "framework/dsp/AlignedBuffer.h"
#include "framework/dsp/OouraFFTProcessor.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace Norvex
{

// Collects samples and hands fixed-length analysis windows to a subclass.
template <typename T, typename R>
class Accumulator
{
public:
    virtual ~Accumulator() = 0;
    // Clears the counters and the collected samples, then the subclass's own state.
    virtual void reset() = 0;
    // The sample index just past the last analysed window; 0 before any analysis.
    virtual int64_t getLastWindowEnd() const = 0;
    virtual void push (const T* samples, int count) = 0;
    virtual R getResult() const = 0;
    virtual void analyse (const T* window, int length) = 0;

protected:
    virtual void onReset() {}
};

template <typename T, typename R>
Accumulator<T, R>::~Accumulator() = default;

// Sliding window of `length` samples analysed every `hop` samples once it is full.
template <typename T, typename R>
class BufferedAccumulator : public Accumulator<T, R>
{
public:
    BufferedAccumulator (int windowLength, int hopLength);

    void reset() override;
    int64_t getLastWindowEnd() const override;
    void push (const T* samples, int count) override;

    // What pushing count exact zeros does to a window that holds only zeros: the counters and the
    // place of the next analysis move on (each analysis of those zeros would give what the last did).
    void skipSilence (int count);
    bool windowHoldsOnlyZeros() const;

    int64_t getAnalysisCount() const { return analysisCount; }
    int getLength() const { return length; }
    int getHop() const { return hop; }

protected:
    int64_t totalSamples = 0;
    int64_t analysisCount = 0;
    std::vector<T> buffer;
    int length;
    int hop;
    int fill = 0;
};

// Fundamental period of a window by autocorrelation (computed through one FFT pair of twice the
// window length) and a normalised difference function, refined by a parabola.
template <typename T>
class PitchDetector : private Uncopyable
{
public:
    enum Mode
    {
        BestPeakMode = 0,            // best peak over head + tail energy
        BestCorrelationMode = 1,     // best normalised correlation, no threshold
        FirstStrongPeakMode = 2,     // first peak correlating above 0.5, checked against its multiples
        NormalisedDifferenceMode = 3 // lowest cumulative-mean normalised difference
    };

    explicit PitchDetector (int windowLength = 4096);

    // Period search over `windowLength` samples: cycles per sample, 0 when no pitch is found
    // (silence, or no period shorter than half the window).
    T detect (const T* window, int mode);

    // Lag t of the last window's autocorrelation, sum of x[j] x[j + t], for t below the window length.
    T getAutocorrelation (int lag) const { return work[lag]; }
    int getWindowLength() const { return windowLength; }

private:
    void autocorrelate (const T* window);
    bool isPeak (int lag) const;
    T peakHeight (int lag) const;
    T difference (int lag) const;
    int firstNegativeLag() const;
    // Calls visit(lag) for each autocorrelation peak from `from` below `to`, stepping 2 lags after
    // a peak; visit returns false to stop.
    template <typename Visit>
    void forEachPeak (int from, int to, Visit&& visit) const;
    int searchFirstStrongPeak() const;
    int searchBestPeak (bool byCorrelation) const;
    // Lowest minimum of the cumulative-mean normalised difference from `from`; -1 when none.
    int searchNormalisedDifference (int from);
    // 1 / (lag + parabola offset through `curve` around lag); 0 (no pitch) at the end of the search.
    T refinedResult (int lag, const double* curve) const;

    OouraFFTProcessor fft;
    float sampleRate = 44100.0f;
    int windowLength;
    AlignedBuffer<double> work;
    AlignedBuffer<double> headEnergy;
    AlignedBuffer<double> tailEnergy;
    AlignedBuffer<double> weightedDifference;
    AlignedBuffer<double> normalisedDifference;
};

// The tuner's accumulator: 4096-sample windows every 1024 samples; the last detected frequency in
// cycles per sample is readable from any thread.
template <typename T>
class PitchAccumulator : public BufferedAccumulator<T, T>
{
public:
    PitchAccumulator (int windowLength = 4096, int hopLength = 1024, int detectionMode = 2);

    T getResult() const override { return lastResult.load (std::memory_order_relaxed); }
    void analyse (const T* window, int length) override;
    // The window and the last one analysed hold only zeros (of either sign): more zeros change
    // nothing but the counters (skipSilence). Reads the whole window: ask rarely. Audio thread.
    bool holdsOnlySilence() const { return lastWindowSilent && this->windowHoldsOnlyZeros(); }
    bool lastAnalysisWasSilent() const { return lastWindowSilent; }

    PitchDetector<T> detector;
    int mode;

protected:
    void onReset() override
    {
        lastResult.store (0, std::memory_order_relaxed);
        lastWindowSilent = false;
    }

private:
    std::atomic<T> lastResult { 0 };
    bool lastWindowSilent = false; // audio thread
};

extern template class BufferedAccumulator<double, double>;
extern template class PitchDetector<double>;
extern template class PitchAccumulator<double>;

} // namespace Norvex
