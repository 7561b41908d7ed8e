/*
 * Turns the coefficients of a wrapped filter into a playing cascade. The control side copies them
 * with their sample rate into a concurrent record; processBlock takes it and calls rebuild, which
 * finds, sorts and pairs the roots, fills free pool sections, restores the overall gain,
 * transforms to digital and moves the memory across. Two banks of section pointers share the
 * pools: the pending bank receives the new cascade, then the banks swap, so during a crossfade the
 * pending bank holds the old one. A rebuild must therefore not run while a crossfade is playing.
 */
#pragma once

#include "dsp/pedals/lib/BilinearTransform.h"
#include "dsp/pedals/lib/IIRFilter.h"
#include "dsp/pedals/lib/PolynomialRoots.h"
#include "dsp/pedals/lib/TransferFunctionFilters.h"
#include "framework/core/ConcurrentObject.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>

namespace NorvexLib
{
/**
    Runs an order-N parametric circuit filter as a cascade of first- and second-order sections found
    from the zeros and poles of its analog transfer function. Coefficient changes (knobs, rate) are
    published from the control side as records; the audio side rebuilds the cascade at the start of
    its next block, carries the filter memory over, and crossfades for 10 ms from the old cascade when
    a root moved far or the zero/pole pairing changed. Publications during a crossfade wait; only the
    newest is used. A rebuild allocates nothing and takes no lock.
*/
template <typename T, typename Filter, int N>
class FilterFactorizerWrapper
{
public:
    struct CoefficientSnapshot
    {
        // Index c is the coefficient of s to the power c. The rate travels in the same record so
        // that coefficients are not transformed at a rate from another publication.
        double numerator[N + 1] = {};
        double denominator[N + 1] = {};
        float sampleRate = 44100.0f;
    };

    // The filter must not be null. It must already hold usable coefficients, because the first
    // cascade is built from them here.
    explicit FilterFactorizerWrapper (std::unique_ptr<Filter> filter) : wrappedFilter (std::move (filter))
    {
        // -1 marks a zero without a pole; the arrays' own initial value 0 would mean pole 0.
        std::fill (pairIndex, pairIndex + N, -1);
        std::fill (previousPairIndex, previousPairIndex + N, -1);
        zeroOrderSection.digitalNumerator[0] = 1.0;
        sampleRate = wrappedFilter->getSampleRate();
        // Ten milliseconds in samples, rounded up: 441 at 44100 Hz, 480 at 48000 Hz.
        crossfadeLength = (int) std::ceil (sampleRate * 10.0 / 1000.0);
        // The first record takes the same route as later ones: publish, take, rebuild. With
        // initial set, rebuild neither transfers memory nor starts a fade, as there is no earlier
        // cascade.
        publishSnapshot();
        snapshots.take();
        rebuild (true);
    }

    virtual ~FilterFactorizerWrapper() = default;

    // The bank pointers refer to sections inside this object, so copied pointers would still refer
    // to the source's pools.
    FilterFactorizerWrapper (const FilterFactorizerWrapper&) = delete;
    FilterFactorizerWrapper& operator= (const FilterFactorizerWrapper&) = delete;

    void setSampleRate (float rate)
    {
        wrappedFilter->setSampleRate (rate);
        // Recovers the fade's duration from the old length and the old rate, so it must run before
        // sampleRate is overwritten: 441 samples at 44100 Hz are 10 ms, which become 960 at 96000
        // Hz. The minimum of 1 keeps the step 1 / crossfadeLength finite.
        const double durationMs = crossfadeLength * 1000.0 / sampleRate;
        crossfadeLength = std::max (1, (int) std::ceil (rate * durationMs / 1000.0));
        sampleRate = rate;
        publishSnapshot();
    }

    /** Knob `index` of the wrapped filter; indices outside its knobs change nothing. */
    void setParameter (int index, float value)
    {
        if (index < 0 || index >= wrappedFilter->getParameterCount())
            return;
        // Holds the numerator in the first N + 1 places and the denominator behind it, as they
        // were before the knob moved.
        double before[2 * (N + 1)];
        std::copy (wrappedFilter->analogNumerator, wrappedFilter->analogNumerator + N + 1, before);
        std::copy (wrappedFilter->analogDenominator, wrappedFilter->analogDenominator + N + 1, before + N + 1);
        wrappedFilter->setParameter (index, value, true);
        // The comparison is exact, so a knob move that leaves every coefficient as it was costs
        // the audio side no rebuild.
        if (! std::equal (wrappedFilter->analogNumerator, wrappedFilter->analogNumerator + N + 1, before)
            || ! std::equal (wrappedFilter->analogDenominator, wrappedFilter->analogDenominator + N + 1,
                             before + N + 1))
            publishSnapshot();
    }

    /** Leaves the cascade as a new one built on the newest coefficients: a waiting record is taken at
        once, a running crossfade ends on the new cascade, and every memory starts from zero. What it
        played before the reset leaves no trace. */
    void reset()
    {
        // The fade has to end first: rebuild overwrites the pending bank, which holds the old
        // cascade while a fade runs.
        crossfading = false;
        crossfadePosition = 0.0;
        if (snapshots.take())
            rebuild (true);
        // Needed when no record was waiting, since the present cascade then stays and still
        // carries its memory.
        for (int i = 0; i < activeCount; ++i)
            activeSections[i]->resetState();
    }

    /** Input and output may be the same buffer. */
    void processBlock (const T* input, T* output, int count)
    {
        // The order of the test matters: during a fade take is not called, so the record keeps
        // waiting and the pending bank stays intact.
        if (! crossfading && snapshots.take())
            rebuild (false);

        // A cascade without poles has activeCount 0 but still has the zero-order section in slot
        // 0, so one section always runs.
        const int newCount = activeCount == 0 ? 1 : activeCount;
        if (! crossfading)
        {
            // The first section reads the input and the others work in place on the output, so no
            // scratch buffer is needed.
            activeSections[0]->processBlock (input, output, count);
            for (int s = 1; s < newCount; ++s)
                activeSections[s]->processBlock (output, output, count);
            return;
        }

        // Position 0 identifies the start of a fade. Mode 2 discards the memory that rebuild
        // transferred, and the new cascade fades in from silence.
        if (crossfadePosition == 0.0 && stateTransferMode == 2)
            for (int i = 0; i < activeCount; ++i)
                activeSections[i]->resetState();
        for (int n = 0; n < count; ++n)
        {
            // Both cascades must read input[n] before output[n] is written, because the two
            // buffers may be one.
            T fresh = input[n];
            for (int s = 0; s < newCount; ++s)
                fresh = activeSections[s]->processSample (fresh);
            T old = input[n];
            for (int s = 0; s < pendingCount; ++s)
                old = pendingSections[s]->processSample (old);
            double a = crossfadePosition;
            // Bends the ramp so that the old cascade dominates longer: 0 and 1 stay put, while 0.5
            // becomes 0.5 / 5 = 0.1.
            if (crossfadeMode == 2)
                a = a / (9.0 - 8.0 * a);
            output[n] = static_cast<T> (old * (1.0 - a) + fresh * a);
            // Once clamped at 1, the rest of the block plays the new cascade alone, although both
            // are still computed.
            crossfadePosition = std::min (1.0, crossfadePosition + 1.0 / crossfadeLength);
        }
        // The fade is closed at the end of a block, so a waiting record is taken by the next block
        // at the earliest.
        if (crossfadePosition >= 1.0)
        {
            crossfading = false;
            crossfadePosition = 0.0;
        }
    }

    const Filter& getWrappedFilter() const { return *wrappedFilter; }
    int getCrossfadeLength() const { return crossfadeLength; }
    bool isCrossfading() const { return crossfading; }
    bool hasWaitingCoefficients() const { return snapshots.hasPending(); }
    // Zero when the filter has no poles; getSection (0) then returns the zero-order section.
    int getSectionCount() const { return activeCount; }
    const TBaseFilter<T>& getSection (int index) const { return *activeSections[index]; }

    // 0 looks for poles of a suitable kind for a zero; any other value starts from the lowest free
    // pole and adapts to its kind.
    int pairingMode = 1;
    // 0 sorts roots by rising modulus, 1 by falling modulus; other values keep the root finder's
    // order.
    int sortMode = 0;
    // 1 leaves the new sections' memory at zero, 2 clears it when a fade starts, and other values
    // keep the transferred memory.
    int stateTransferMode = 0;
    // 0 switches without a fade, 2 uses the bent ramp, and other values fade linearly.
    int crossfadeMode = 1;
    // Change of a root's modulus, in radians per second, from which a rebuild fades; 1000
    // corresponds to about 159 Hz.
    double crossfadeThreshold = 1000.0;

private:
    using Complex = std::complex<double>;
    using Section = TBaseFilter<T>;

    struct SectionPolynomials
    {
        FixedOrderPolynomial<double, 2> numerator, denominator;
    };

    void publishSnapshot()
    {
        // The record must be complete before publish, which makes it available to the audio side.
        auto& record = snapshots.getWriteRecord();
        std::copy (wrappedFilter->analogNumerator, wrappedFilter->analogNumerator + N + 1, record.numerator);
        std::copy (wrappedFilter->analogDenominator, wrappedFilter->analogDenominator + N + 1, record.denominator);
        record.sampleRate = wrappedFilter->getSampleRate();
        snapshots.publish();
    }

    // Returns the number of roots found, which is the polynomial's degree; the remaining entries
    // are zero and must not be read as roots at the origin.
    static int findRoots (FixedOrderPolynomial<double, N>& polynomial, Complex (&roots)[N])
    {
        for (auto& root : roots)
            root = Complex();
        const int degree = polynomial.getDegree();
        if (degree < 1)
            return 0;
        double scratch[2 * N] = {};
        findPolynomialRoots (polynomial.coefficients, scratch, degree);
        // The root finder's output alternates real and imaginary parts: root 1 lies in scratch[2]
        // and scratch[3].
        for (int i = 0; i < degree; ++i)
            roots[i] = Complex (scratch[2 * i], scratch[2 * i + 1]);
        return degree;
    }

    void sortRoots (Complex (&roots)[N], int count) const
    {
        if (sortMode != 0 && sortMode != 1)
            return;
        for (bool swapped = true; swapped;)
        {
            swapped = false;
            for (int i = 0; i + 1 < count; ++i)
            {
                const double here = std::abs (roots[i]), next = std::abs (roots[i + 1]);
                // The comparisons are strict, so roots of equal modulus keep their order.
                // Conjugates thus stay neighbours, which the pairing relies on, and the loop is
                // certain to end.
                if (sortMode == 0 ? next < here : next > here)
                {
                    std::swap (roots[i], roots[i + 1]);
                    swapped = true;
                }
            }
        }
    }

    // Compares each root with the one at the same sorted position in the last rebuild. A pole
    // going from modulus 5000 to 6200 moves by 1200 and reaches the default threshold. The stored
    // moduli are updated even when fading is off, so they stay current for a later change of mode.
    bool movedFar (const Complex (&roots)[N], int count, double (&moduli)[N]) const
    {
        double largest = 0.0;
        for (int i = 0; i < count; ++i)
        {
            const double modulus = std::abs (roots[i]);
            largest = std::max (largest, std::abs (modulus - moduli[i]));
            moduli[i] = modulus;
        }
        return crossfadeMode != 0 && largest >= crossfadeThreshold;
    }

    // An exact test: a real root must come with an imaginary part of precisely zero.
    static bool isComplex (Complex root) { return root.imag() != 0.0; }

    // Fills pairIndex so that entry i names the pole that shares a section with zero i. A pole is
    // given away once, and the pairing of the last rebuild is kept for comparison.
    void pairRoots (const Complex (&zeros)[N], int nz, const Complex (&poles)[N], int np)
    {
        if (! std::equal (pairIndex, pairIndex + N, previousPairIndex))
            std::copy (pairIndex, pairIndex + N, previousPairIndex);
        std::fill (pairIndex, pairIndex + N, -1);
        bool poleUsed[N] = {};
        const auto take = [&] (int zero, int pole)
        {
            // Indices outside the roots and partners already taken are ignored, so callers may
            // pass i + 1 or j + 1 unchecked.
            if (zero >= 0 && zero < nz && pole >= 0 && pole < np && pairIndex[zero] < 0 && ! poleUsed[pole])
            {
                pairIndex[zero] = pole;
                poleUsed[pole] = true;
            }
        };
        const auto lowestFreePole = [&] (auto accept)
        {
            for (int j = 0; j < np; ++j)
                if (! poleUsed[j] && accept (j))
                    return j;
            return -1;
        };
        // Two free neighbours of one kind, both complex or both real, which can form one
        // second-order denominator.
        const auto freePair = [&] (int j) {
            return j + 1 < np && ! poleUsed[j] && ! poleUsed[j + 1] && isComplex (poles[j]) == isComplex (poles[j + 1]);
        };

        for (int i = 0; i < nz; ++i)
        {
            if (pairIndex[i] >= 0)
                continue;
            if (pairingMode == 0)
            {
                if (isComplex (zeros[i]))
                {
                    const int j = lowestFreePole (freePair);
                    take (i, j);
                    take (i + 1, j + 1);
                }
                else if (i + 1 < nz)
                {
                    for (int j = 0; j < np; ++j)
                    {
                        if (poleUsed[j])
                            continue;
                        if (isComplex (poles[j]))
                        {
                            // A complex pole needs its conjugate in the same section, so it is
                            // used here only if the next zero is also real and free; the two zeros
                            // then share the pole pair.
                            if (! isComplex (zeros[i + 1]) && pairIndex[i + 1] < 0 && j + 1 < np)
                            {
                                take (i, j);
                                take (i + 1, j + 1);
                                break;
                            }
                        }
                        else
                        {
                            take (i, j);
                            break;
                        }
                    }
                }
                else
                {
                    // The last zero has no successor to share a complex pair with, so it looks for
                    // a real pole.
                    take (i, lowestFreePole ([&] (int j) { return ! isComplex (poles[j]); }));
                }
                continue;
            }

            const int j = lowestFreePole ([] (int) { return true; });
            if (j < 0)
                break;
            if (isComplex (zeros[i]) && isComplex (poles[j]))
            {
                take (i, j);
                take (i + 1, j + 1);
            }
            else if (isComplex (zeros[i]))
            {
                // The lowest free pole is real, so a second real pole is sought;
                // buildSectionPolynomials later merges the two into one section under the
                // conjugate zeros.
                const int r = lowestFreePole ([&] (int k) { return k != j && ! isComplex (poles[k]); });
                if (r >= 0)
                {
                    take (i, j);
                    take (i + 1, r);
                }
                else
                {
                    // Pole j has no real partner left. The zeros look for a complex pair instead,
                    // and j stays free for a later zero.
                    const int c = lowestFreePole ([&] (int k) { return isComplex (poles[k]) && freePair (k); });
                    take (i, c);
                    take (i + 1, c + 1);
                }
            }
            else if (! isComplex (poles[j]))
            {
                take (i, j);
            }
            else
            {
                int other = -1;
                // A real zero facing a complex pole needs a second real zero to fill the section.
                // Without one, it is left to the closing pass.
                for (int m = 0; m < nz && other < 0; ++m)
                    if (m != i && pairIndex[m] < 0 && ! isComplex (zeros[m]))
                        other = m;
                if (other >= 0)
                {
                    take (i, j);
                    take (other, j + 1);
                }
            }
        }
        // Whatever is still unpaired takes the lowest free pole of either kind, so with at least
        // as many poles as zeros no zero stays without one.
        for (int i = 0; i < nz; ++i)
            if (pairIndex[i] < 0)
                take (i, lowestFreePole ([] (int) { return true; }));
    }

    // Expands (s - u)(s - v) for two conjugate or two real roots. For -3 + 4i and -3 - 4i the
    // result is 25 + 6 s + s^2.
    static void quadratic (FixedOrderPolynomial<double, 2>& p, Complex u, Complex v)
    {
        p.coefficients[0] = (u * v).real();
        p.coefficients[1] = -(u.real() + v.real());
        p.coefficients[2] = 1.0;
    }

    // The monic factor s - u. Its zero top coefficient is what makes rebuild choose a first-order
    // section when this is a denominator.
    static void linear (FixedOrderPolynomial<double, 2>& p, Complex u)
    {
        p.coefficients[0] = -u.real();
        p.coefficients[1] = 1.0;
        p.coefficients[2] = 0.0;
    }

    static void unity (FixedOrderPolynomial<double, 2>& p)
    {
        p.coefficients[0] = 1.0;
        p.coefficients[1] = p.coefficients[2] = 0.0;
    }

    int zeroPairedWith (int pole, int nz) const
    {
        for (int i = 0; i < nz; ++i)
            if (pairIndex[i] == pole)
                return i;
        return -1;
    }

    // Walks the poles and consumes one or two per section, so the section orders add up to np and
    // N entries are enough. The factors are monic; rebuild restores the gain afterwards.
    int buildSectionPolynomials (const Complex (&zeros)[N], int nz, const Complex (&poles)[N], int np,
                                 SectionPolynomials (&out)[N]) const
    {
        bool poleDone[N] = {};
        int count = 0;
        for (int k = 0; k < np; ++k)
        {
            if (poleDone[k])
                continue;
            auto& section = out[count++];
            const int z = zeroPairedWith (k, nz);
            poleDone[k] = true;
            if (isComplex (poles[k]) && k + 1 < np)
            {
                quadratic (section.denominator, poles[k], poles[k + 1]);
                // The conjugate is the next entry after sorting; marking it done keeps it from
                // opening a section of its own.
                poleDone[k + 1] = true;
                const int second = zeroPairedWith (k + 1, nz);
                if (z < 0)
                    unity (section.numerator);
                else if (second >= 0)
                    quadratic (section.numerator, zeros[z], zeros[second]);
                else
                    linear (section.numerator, zeros[z]);
            }
            else if (z >= 0 && isComplex (zeros[z]))
            {
                int conjugate = -1;
                // A complex zero on a real pole needs its exact conjugate, since only the product
                // of both has real coefficients. The conjugate's real pole joins this section:
                // poles -10 and -20 give 200 + 30 s + s^2.
                for (int i = 0; i < nz; ++i)
                    if (zeros[i].real() == zeros[z].real() && zeros[i].imag() == -zeros[z].imag())
                        conjugate = i;
                const int other = conjugate >= 0 ? pairIndex[conjugate] : -1;
                if (conjugate >= 0 && other >= 0 && other != k && ! poleDone[other])
                {
                    quadratic (section.numerator, zeros[z], zeros[conjugate]);
                    quadratic (section.denominator, poles[k], poles[other]);
                    poleDone[other] = true;
                }
                else
                {
                    linear (section.numerator, zeros[z]);
                    linear (section.denominator, poles[k]);
                }
            }
            else
            {
                if (z >= 0)
                    linear (section.numerator, zeros[z]);
                else
                    unity (section.numerator);
                linear (section.denominator, poles[k]);
            }
        }
        return count;
    }

    bool isActive (const Section* section) const
    {
        for (int i = 0; i < activeCount; ++i)
            if (activeSections[i] == section)
                return true;
        return false;
    }

    // Returns a section used neither by the active bank nor by the first `assigned` entries of the
    // pending one. The pool sizes suffice: two cascades need at most 2 N first-order sections, or
    // N second-order ones because each of those uses up two poles.
    template <typename Pool, int Size>
    Section* takeFromPool (Pool (&pool)[Size], int assigned) const
    {
        for (auto& candidate : pool)
        {
            bool taken = isActive (&candidate);
            for (int i = 0; i < assigned && ! taken; ++i)
                taken = pendingSections[i] == &candidate;
            if (! taken)
                return &candidate;
        }
        return nullptr;
    }

    // Needs a taken record and no running fade. It works in the pending bank until the swap, so
    // the active cascade stays readable as the source of the memory transfer.
    void rebuild (bool initial)
    {
        const auto& record = snapshots.getReadRecord();
        std::copy (record.numerator, record.numerator + N + 1, numerator.coefficients);
        std::copy (record.denominator, record.denominator + N + 1, denominator.coefficients);
        // The leading coefficients are read before findRoots, which gets the polynomials by
        // mutable reference; the gain correction needs them later.
        const double numeratorLead = numerator.coefficients[numerator.getDegree()];
        const double denominatorLead = denominator.coefficients[denominator.getDegree()];
        const int t = denominator.getDegree();

        Complex zeros[N], poles[N];
        const int nz = findRoots (numerator, zeros);
        const int np = findRoots (denominator, poles);
        sortRoots (zeros, nz);
        sortRoots (poles, np);
        bool startFade = movedFar (zeros, nz, zeroModuli);
        // movedFar stands on the left of the || so that the pole moduli are updated even when the
        // zeros have already asked for a fade.
        startFade = movedFar (poles, np, poleModuli) || startFade;
        pairRoots (zeros, nz, poles, np);
        if (crossfadeMode != 0 && ! std::equal (pairIndex, pairIndex + N, previousPairIndex))
            startFade = true;

        SectionPolynomials polynomials[N];
        const int count = buildSectionPolynomials (zeros, nz, poles, np, polynomials);

        std::fill (pendingSections, pendingSections + N, nullptr);
        for (int s = 0; s < count; ++s)
        {
            const auto& poly = polynomials[s];
            Section* section = poly.denominator.coefficients[2] != 0.0 ? takeFromPool (secondOrderPool, s)
                                                                       : takeFromPool (firstOrderPool, s);
            // A pool section may still hold coefficients and memory from an earlier cascade.
            section->clear();
            section->resetState();
            for (int c = 0; c <= section->order; ++c)
            {
                section->analogNumerator[c] = c <= poly.numerator.getDegree() ? poly.numerator.coefficients[c] : 0.0;
                section->analogDenominator[c] =
                    c <= poly.denominator.getDegree() ? poly.denominator.coefficients[c] : 0.0;
            }
            pendingSections[s] = section;
        }
        pendingCount = count;

        double numeratorProduct = 1.0, denominatorProduct = 1.0;
        for (int s = 0; s < count; ++s)
        {
            auto* section = pendingSections[s];
            const double gain = section->getGain();
            for (int c = 0; c <= section->order; ++c)
                section->analogNumerator[c] /= gain;
            // Finds the highest nonzero numerator coefficient. It is measured after the division
            // by the section's gain, so that division is compensated in g as well.
            for (int c = section->order; c >= 0; --c)
                if (section->analogNumerator[c] != 0.0)
                {
                    numeratorProduct *= section->analogNumerator[c];
                    break;
                }
            denominatorProduct *= section->analogDenominator[section->order];
        }
        // g is the factor still missing between the cascade and the original transfer function. It
        // is spread by order: for g = -8 and t = 3, k is 2, a second-order section gets 4 and a
        // first-order one 2, together 8, and the first section takes the sign.
        const double g = (numeratorLead / numeratorProduct) / (denominatorLead / denominatorProduct);
        const double k = t > 0 ? std::pow (std::abs (g), 1.0 / t) : 1.0;
        for (int s = 0; s < count; ++s)
        {
            auto* section = pendingSections[s];
            double factor = std::pow (k, section->order);
            if (s == 0 && g < 0.0)
                factor = -factor;
            for (int c = 0; c <= section->order; ++c)
                section->analogNumerator[c] *= factor;
            bilinearTransform (section->analogDenominator.get(), section->analogNumerator.get(),
                               section->digitalDenominator.get(), section->digitalNumerator.get(), section->order,
                               record.sampleRate);
        }

        // Must follow the transform, whose digital coefficients the transfer uses, and precede the
        // swap, while the active bank is still the old cascade.
        if (! initial && stateTransferMode != 1)
            transferState();

        std::swap (activeSections, pendingSections);
        std::swap (activeCount, pendingCount);
        if (activeCount == 0)
        {
            // Without poles there is nothing to factorize; the output is the input times the ratio
            // of the constant terms.
            zeroOrderSection.digitalNumerator[0] = record.numerator[0] / record.denominator[0];
            activeSections[0] = &zeroOrderSection;
        }
        if (! initial && startFade)
        {
            crossfading = true;
            crossfadePosition = 0.0;
        }
    }

    // Fills the memory of the pending bank from the active one so that the new cascade continues the
    // old one's output.
    void transferState()
    {
        Section** fresh = pendingSections;
        Section* const* old = activeSections;
        const int freshCount = pendingCount, oldCount = activeCount;
        // Reordering the new sections invalidates the matches made so far, so the pass starts
        // again with clear marks. The limit bounds the work on the audio side.
        for (int restarts = 0; restarts <= 4 * N; ++restarts)
        {
            bool freshTaken[N] = {}, oldTaken[N] = {};
            bool restart = false;
            for (int i = 0; i < freshCount && ! restart; ++i)
            {
                int j = 0;
                while (j < oldCount && oldTaken[j])
                    ++j;
                // This new section keeps the zero memory it got in rebuild when no old section is
                // left.
                if (j >= oldCount || freshTaken[i])
                    continue;
                Section* target = fresh[i];
                const Section* source = old[j];
                if (target->order == source->order)
                {
                    target->copyStateFrom (*source);
                    freshTaken[i] = oldTaken[j] = true;
                }
                else if (target->order == 2)
                {
                    if (j == oldCount - 1)
                        continue;
                    // Two old first-order sections become one of second order: the first one's
                    // input history and the second one's output history are the ends of the merged
                    // section.
                    int k = j + 1;
                    while (k < oldCount && (oldTaken[k] || old[k]->order != source->order))
                        ++k;
                    if (k < oldCount)
                    {
                        for (int h = 1; h <= 2; ++h)
                        {
                            target->inputHistory[h] = source->inputHistory[h];
                            target->outputHistory[h] = old[k]->outputHistory[h];
                        }
                        freshTaken[i] = oldTaken[j] = oldTaken[k] = true;
                        continue;
                    }
                    // With no first-order partner left, an old second-order section further on
                    // supplies the memory. The new section then trades places with its successor,
                    // if their orders differ, to follow the old sequence.
                    int c = j + 1;
                    while (c < oldCount && (oldTaken[c] || old[c]->order != 2))
                        ++c;
                    if (c < oldCount)
                    {
                        target->copyStateFrom (*old[c]);
                        freshTaken[i] = oldTaken[c] = true;
                        if (i + 1 < freshCount && fresh[i + 1]->order != target->order)
                        {
                            std::swap (fresh[i], fresh[i + 1]);
                            restart = true;
                        }
                    }
                }
                else
                {
                    // One old second-order section splits into two new first-order ones, so a
                    // second free first-order section is sought.
                    int m = i + 1;
                    while (m < freshCount && (freshTaken[m] || fresh[m]->order != target->order))
                        ++m;
                    if (m >= freshCount)
                        continue;
                    Section* next = fresh[m];
                    const double x1 = source->inputHistory[1], x2 = source->inputHistory[2];
                    const double y1 = source->outputHistory[1], y2 = source->outputHistory[2];
                    const double b0 = target->digitalNumerator[0], b1 = target->digitalNumerator[1];
                    const double a1 = target->digitalDenominator[1];
                    const double c0 = next->digitalNumerator[0], c1 = next->digitalNumerator[1];
                    const double d1 = next->digitalDenominator[1];
                    // The signal between the two sections did not exist before. It is solved from
                    // s1 = b0 x1 + b1 x2 - a1 s2 and y1 = c0 s1 + c1 s2 - d1 y2. With b0 = c0 = 1,
                    // b1 = c1 = d1 = 0, a1 = -0.5, x1 = 1, x2 = 0 and y1 = 2, both s1 and s2 are
                    // 2, and 1 + 0.5 * 2 gives y1 again.
                    const double s1 = -(b0 * x1 * c1 + b1 * c1 * x2 - a1 * (y1 + d1 * y2)) / (a1 * c0 - c1);
                    const double s2 = (b0 * c0 * x1 + b1 * c0 * x2 - y1 - d1 * y2) / (c0 * a1 - c1);
                    target->inputHistory[1] = x1;
                    target->inputHistory[2] = x2;
                    next->outputHistory[1] = y1;
                    next->outputHistory[2] = y2;
                    // The first section's output is the second one's input, so both histories must
                    // hold the same values.
                    target->outputHistory[1] = next->inputHistory[1] = s1;
                    target->outputHistory[2] = next->inputHistory[2] = s2;
                    freshTaken[i] = freshTaken[m] = oldTaken[j] = true;
                    if (m != i + 1)
                    {
                        // The solved signal assumes that the two sections are adjacent. The
                        // rotation brings the second one directly behind the first and keeps the
                        // order of those between.
                        std::rotate (fresh + i + 1, fresh + m, fresh + m + 1);
                        restart = true;
                    }
                }
            }
            if (! restart)
                return;
        }
    }

    std::unique_ptr<Filter> wrappedFilter;
    TZeroOrderFilter<T> zeroOrderSection;
    // The pools own the sections; the two banks below only point into them or at zeroOrderSection.
    TBilinearFilterExtended<T> firstOrderPool[2 * N];
    TBiquadraticFilter<T> secondOrderPool[N];
    int activeCount = 0;
    int pendingCount = 0;
    Section* activeSections[N] = {};
    Section* pendingSections[N] = {};
    FixedOrderPolynomial<double, N> numerator, denominator;
    // Pole index for each zero, or -1; compared with the previous rebuild's pairing to decide on a
    // fade.
    int pairIndex[N] = {};
    int previousPairIndex[N] = {};
    double zeroModuli[N] = {};
    double poleModuli[N] = {};
    bool crossfading = false;
    int crossfadeLength = 441;
    float sampleRate = 44100.0f;
    // Runs from 0 to 1 during a fade and is the new cascade's share before any bending.
    double crossfadePosition = 0.0;
    Norvex::ConcurrentObject<CoefficientSnapshot> snapshots;
};
} // namespace NorvexLib
