/*
 * Runs first- and second-order filter sections sample by sample and works out their gain and
 * magnitude response. Gains come from the analog coefficients, while responses and samples use the
 * digital ones. Each sample reads the two histories and then shifts them, so samples must arrive
 * in order, and a section can continue from another's histories once they are copied over.
 */
#include "dsp/pedals/lib/TransferFunctionFilters.h"

#include "dsp/pedals/lib/PolynomialRoots.h"

#include <algorithm>
#include <cmath>

namespace NorvexLib
{
namespace
{
// One element more than the order, because index k means k samples back; the trailing () zeroes
// the array.
std::unique_ptr<double[]> zeroedHistory (int stateOrder)
{
    return std::unique_ptr<double[]> (new double[static_cast<size_t> (stateOrder + 1)]());
}

// A root is a pair of doubles, real part then imaginary part.
double magnitude (const double* root)
{
    return std::hypot (root[0], root[1]);
}
} // namespace

// A negative stateOrderToUse means the filter's own order. The histories are sized from
// stateOrder, so that member must stay declared before them.
template <typename T>
TBaseFilter<T>::TBaseFilter (int order, int stateOrderToUse)
    : TFilterCoefficients<T> (order), stateOrder (stateOrderToUse < 0 ? order : stateOrderToUse),
      inputHistory (zeroedHistory (stateOrder)), outputHistory (zeroedHistory (stateOrder))
{
}

template <typename T>
String TBaseFilter<T>::toAnalogString() const
{
    return toAnalogString (fromDouble (getGain()));
}

template <typename T>
void TBaseFilter<T>::resetState()
{
    std::fill (inputHistory.get(), inputHistory.get() + stateOrder + 1, 0.0);
    std::fill (outputHistory.get(), outputHistory.get() + stateOrder + 1, 0.0);
}

template <typename T>
void TBaseFilter<T>::copyStateFrom (const TBaseFilter& other)
{
    // The shorter history sets the count; older elements of a longer target keep their values.
    const int count = std::min (stateOrder, other.stateOrder) + 1;
    std::copy (other.inputHistory.get(), other.inputHistory.get() + count, inputHistory.get());
    std::copy (other.outputHistory.get(), other.outputHistory.get() + count, outputHistory.get());
}

template <typename T>
double TBaseFilter<T>::getMagnitudeResponse (bool, double) const
{
    return 0.0;
}

template <typename T>
T TBaseFilter<T>::processBlock (const T* input, T* output, int count)
{
    T last = T (0);
    // Each input is read before its output is written, which is what lets both be one buffer.
    for (int i = 0; i < count; ++i)
        last = output[i] = processSample (input[i]);
    return last;
}

//==============================================================================
template <typename T>
double TBilinearFilter<T>::getGain() const
{
    double gain = 0.0;
    for (int i = 0; i <= this->order; ++i)
    {
        // Ratio 0 is the gain at DC, ratio 1 the gain at infinite frequency. For (2 - 5s) / (1 +
        // s) they are 2 and -5, so the result is -5; on a tie the DC gain stays.
        const double ratio = this->analogNumerator[i] / this->analogDenominator[i];
        if (std::fabs (ratio) > std::fabs (gain))
            gain = ratio;
    }
    return gain;
}

template <typename T>
double TBilinearFilter<T>::getMagnitudeResponse (bool inDecibels, double omega) const
{
    const double a0 = this->digitalDenominator[0];
    const double a1 = this->digitalDenominator[1] / a0;
    const double b0 = this->digitalNumerator[0] / a0;
    const double b1 = this->digitalNumerator[1] / a0;
    const double c = std::cos (omega);
    // Squared magnitude of (b0 + b1 z^-1) / (1 + a1 z^-1) on the unit circle. With b0 = b1 = 0.5
    // and a1 = 0 it is 1 at omega 0 and 0 at pi.
    const double squared = (b0 * b0 + b1 * b1 + 2.0 * b0 * b1 * c) / (1.0 + a1 * a1 + 2.0 * a1 * c);
    const double level = squared < 0.0 ? -std::sqrt (-squared) : std::sqrt (squared);
    return inDecibels ? 20.0 * std::log10 (level) : level;
}

template <typename T>
T TBilinearFilter<T>::processSample (T x)
{
    const double* b = this->digitalNumerator.get();
    const double* a = this->digitalDenominator.get();
    double* xs = this->inputHistory.get();
    double* ys = this->outputHistory.get();
    const double in = static_cast<double> (x);
    // a[0] is not applied here, so the coefficients must already be scaled to a[0] = 1.
    const double y = b[0] * in + b[1] * xs[1] - a[1] * ys[1];
    // Not read by this recursion, but kept current for a second-order section that copies the
    // state.
    xs[2] = xs[1];
    xs[1] = in;
    ys[2] = ys[1];
    ys[1] = y;
    return static_cast<T> (y);
}

//==============================================================================
template <typename T>
double TBiquadraticFilter<T>::getGain() const
{
    const double* numerator = this->analogNumerator.get();
    if (numerator[1] == 0.0 && numerator[2] == 0.0)
        return numerator[0] / this->analogDenominator[0];

    // Copies: the search may rewrite the coefficients it is given.
    double zerosPolynomial[3] = { numerator[0], numerator[1], numerator[2] };
    double polesPolynomial[3] = { this->analogDenominator[0], this->analogDenominator[1], this->analogDenominator[2] };
    const unsigned numeratorDegree = numerator[2] != 0.0 ? 2u : 1u;
    double zeros[4];
    double poles[4];
    getPolynomialRoots (zerosPolynomial, numeratorDegree, zeros);
    getPolynomialRoots (polesPolynomial, 2u, poles);

    // A real factor (s + z) / (s + p) has gain |z| / |p| at DC and 1 at infinity, so the larger is
    // taken per root pair. Zero magnitudes 4 and 1 over pole magnitudes 2 and 2 give 2 and 1,
    // hence 2 before the scaling by numerator[2].
    const double first = std::max (1.0, magnitude (zeros) / magnitude (poles));
    const double second = numeratorDegree == 2 ? std::max (1.0, magnitude (zeros + 2) / magnitude (poles + 2)) : 1.0;
    const double gain = first * second;
    return numerator[2] != 0.0 ? gain * numerator[2] : gain;
}

template <typename T>
double TBiquadraticFilter<T>::getMagnitudeResponse (bool inDecibels, double omega) const
{
    const double a0 = this->digitalDenominator[0];
    const double a1 = this->digitalDenominator[1] / a0;
    const double a2 = this->digitalDenominator[2] / a0;
    const double b0 = this->digitalNumerator[0] / a0;
    const double b1 = this->digitalNumerator[1] / a0;
    const double b2 = this->digitalNumerator[2] / a0;
    const double s = std::sin (omega / 2.0);
    // Equals 2 - 2 cos(omega), but keeps its precision at low frequencies, where the cosine is
    // close to 1. At omega 0 it vanishes and only the squared coefficient sums remain.
    const double phi = 4.0 * s * s;
    const double numerator = (b0 + b1 + b2) * (b0 + b1 + b2) + phi * (b0 * b2 * phi - 4.0 * b0 * b2 - b1 * (b0 + b2));
    const double denominator = (1.0 + a1 + a2) * (1.0 + a1 + a2) + phi * (a2 * phi - 4.0 * a2 - a1 * (1.0 + a2));
    // The inputs are squared magnitudes, hence the factor 10 rather than 20; the 0.05 below turns
    // decibels back into amplitude.
    const double level = 10.0 * std::log10 (numerator) - 10.0 * std::log10 (denominator);
    return inDecibels ? level : std::pow (10.0, 0.05 * level);
}

template <typename T>
T TBiquadraticFilter<T>::processSample (T x)
{
    const double* b = this->digitalNumerator.get();
    const double* a = this->digitalDenominator.get();
    double* xs = this->inputHistory.get();
    double* ys = this->outputHistory.get();
    const double in = static_cast<double> (x);
    const double y = b[0] * in + b[1] * xs[1] + b[2] * xs[2] - a[1] * ys[1] - a[2] * ys[2];
    // The older element must move first, or both would end up holding the current sample.
    xs[2] = xs[1];
    xs[1] = in;
    ys[2] = ys[1];
    ys[1] = y;
    return static_cast<T> (y);
}

// The member bodies live here and the header declares these instantiations extern, so another
// sample type needs its own lines here to link.
template class TBaseFilter<double>;
template class TBilinearFilter<double>;
template class TBiquadraticFilter<double>;
} // namespace NorvexLib
