/*
 * Prepares the tables and work arrays for real transforms of a power-of-two length and passes each
 * transform to a set of kernels chosen for the processor, the length and the rounding mode.
 * setSize must succeed once before forward or inverse has any effect. It builds everything in
 * local objects and installs it at the end, so a refused length or a failed allocation leaves the
 * previous setup usable. The tables hold raw pointers into two storage blocks owned by the object,
 * which have to be replaced together with them.
 */
#include "framework/dsp/RealFFT.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace Norvex
{
namespace
{
struct UnitRoot
{
    long double cos, sin;
};

// cos and sin of 2 pi k / n, folded into the first octant so that quarter turns are exact and the
// table is symmetric.
UnitRoot unitRoot (std::size_t k, std::size_t n)
{
    // With n = 16 and k = 7 the quadrant is 1 and r = 3, past the octant. The angle is then taken
    // from the other side, 22.5 degrees, with cos and sin swapped to (0.383, 0.924), and the
    // quadrant turns this into (-0.924, 0.383).
    k %= n;
    if (n % 4 != 0)
        return { k == 0 ? 1.0L : -1.0L, 0.0L }; // n = 2
    const std::size_t quarter = n / 4;
    const std::size_t quadrant = k / quarter;
    const std::size_t r = k % quarter;
    UnitRoot base;
    if (2 * r <= quarter)
    {
        const long double angle = 2.0L * std::numbers::pi_v<long double> * (long double) r / (long double) n;
        base = { std::cos (angle), std::sin (angle) };
    }
    else
    {
        const long double angle =
            2.0L * std::numbers::pi_v<long double> * (long double) (quarter - r) / (long double) n;
        base = { std::sin (angle), std::cos (angle) };
    }
    switch (quadrant)
    {
        case 1: return { -base.sin, base.cos };
        case 2: return { -base.cos, -base.sin };
        case 3: return { base.sin, -base.cos };
        default: return base;
    }
}

// Arrays inside one block start on 64-byte boundaries.
constexpr std::size_t rounded (std::size_t count)
{
    // Rounds up to a multiple of 16 values, 64 bytes of float or 128 of double: 17 becomes 32, and
    // 0 stays 0, so an absent table takes no room.
    return (count + 15) / 16 * 16;
}

// Whether two plans run the same stages with twiddles (then they share their table).
bool sameStages (const RealFFTStagePlan& a, const RealFFTStagePlan& b)
{
    // The order of the radices counts too, since each stage's twiddles depend on the length left
    // by the stages before it.
    if (a.stages != b.stages)
        return false;
    for (std::size_t i = 0; i < a.stages; ++i)
        if (a.radices[i] != b.radices[i])
            return false;
    return true;
}

// The values of a plan's stage twiddles for `rows` rows.
std::size_t stageValueCount (const RealFFTStagePlan& plan, std::size_t rows)
{
    std::size_t values = 0;
    // length is divided by the current radix before i moves on. For 64 rows and radices 4, 4, 4
    // the stages add 96, 24 and 6, which makes 126 values.
    for (std::size_t i = 0, length = rows; i < plan.stages; length /= plan.radices[i], ++i)
        values += 2 * (plan.radices[i] - 1u) * (length / plan.radices[i]);
    return values;
}

// Each stage of sub-length L and radix R: W_L^(rp) for p = 0 .. L/R - 1 and r = 1 .. R - 1, as
// (cos, -sin) pairs.
template <typename T>
void writeStageTwiddles (const RealFFTStagePlan& plan, std::size_t rows, T* at)
{
    // Must write exactly as many values as stageValueCount returns, as the next table starts right
    // behind. The pairs for p = 0 are written too, though they are plain ones.
    for (std::size_t i = 0, length = rows; i < plan.stages; length /= plan.radices[i], ++i)
        for (std::size_t p = 0, radix = plan.radices[i]; p < length / radix; ++p)
            for (std::size_t r = 1; r < radix; ++r)
            {
                const UnitRoot w = unitRoot (r * p, length);
                *at++ = T (w.cos);
                *at++ = T (-w.sin);
            }
}

// The scratch arrays start a quarter of a 4 KB page apart from each other: at a power-of-two
// distance, the same-index streams of all four would share one first-level cache set.
template <typename T>
constexpr std::size_t workStagger = 1024 / sizeof (T);
} // namespace

template <typename T>
bool RealFFT<T>::setSize (std::size_t n, FFTRounding wantedRounding)
{
    // The lower bound also keeps out 0, which would pass the bit test.
    const bool powerOfTwo = n >= 2 && (n & (n - 1)) == 0 && n <= (std::size_t (1) << 30);
    if (! powerOfTwo)
        return false;
    const bool sameBits = wantedRounding == FFTRounding::SameOnEveryProcessor;
    const SimdVariant wanted = SimdDispatch::active();
    // Same-bits rounding comes first, then a forced variant is taken as it is; only otherwise may
    // the length decide which family runs.
    const SimdVariant runs = sameBits                   ? sameBitsFamily (wanted)
                             : SimdDispatch::isForced() ? wanted
                                                        : fasterRealFFTFamily<T> (wanted, n);
    if (n == tables.size && wanted == variant && runs == family && wantedRounding == rounding)
        return true;

    // The tables serve a complex transform of half the length, laid out as rows of lanes: n = 1024
    // with 4 lanes gives count = 512 and 128 rows.
    const std::size_t count = n / 2;
    const RealFFTKernels<T>& chosen =
        sameBits ? getSameBitsRealFFTKernels<T> (wanted, count) : getRealFFTKernels<T> (runs, count);
    const std::size_t lanes = chosen.lanes;
    const std::size_t rows = count / lanes;

    const RealFFTStagePlan forwardPlan = chosen.stagePlan (rows, false);
    const RealFFTStagePlan inversePlan = chosen.stagePlan (rows, true);
    const bool sharedTwiddles = sameStages (forwardPlan, inversePlan);
    const std::size_t forwardStageValues = stageValueCount (forwardPlan, rows);
    const std::size_t inverseStageValues = sharedTwiddles ? 0 : stageValueCount (inversePlan, rows);
    const std::size_t laneValues = lanes > 1 ? count : 0;
    const std::size_t forwardLaneValues = chosen.forwardLaneOrder != nullptr ? laneValues : 0;
    const std::size_t rotationValues = count;
    const std::size_t halfRotationValues = count / 2 + 1;
    const std::size_t scaledRotationValues = count / 2;
    // These terms must match the walk of the pointer below, table by table and with the same
    // rounding. For n = 64, 4 lanes, shared stages of 14 values and no lane order: 16 + 64 + 64 +
    // 64 + 32 = 240.
    const std::size_t total = rounded (forwardStageValues) + rounded (inverseStageValues) + 2 * rounded (laneValues)
                              + 2 * rounded (forwardLaneValues) + 2 * rounded (rotationValues)
                              + 2 * rounded (halfRotationValues) + 2 * rounded (scaledRotationValues);

    const std::size_t workSpan = rounded (count) + workStagger<T>;
    AlignedBuffer<T> newTables, newWork;
    if (! newTables.resize (int (total)) || ! newWork.resize (int (4 * workSpan)))
        return false;

    T* at = newTables.data();
    RealFFTTables<T> t;
    t.size = n;
    t.lanes = lanes;
    t.forwardPlan = forwardPlan;
    t.inversePlan = inversePlan;
    t.forwardStageTwiddles = at;
    writeStageTwiddles (forwardPlan, rows, at);
    at += rounded (forwardStageValues);
    // With equal stages the inverse reads the forward table, and the pointer then advances by 0.
    t.inverseStageTwiddles = sharedTwiddles ? t.forwardStageTwiddles : at;
    if (! sharedTwiddles)
        writeStageTwiddles (inversePlan, rows, at);
    at += rounded (inverseStageValues);
    T* laneCos = at;
    T* laneSin = at + rounded (laneValues);
    for (std::size_t row = 0; row < (lanes > 1 ? rows : 0); ++row)
        for (std::size_t lane = 0; lane < lanes; ++lane)
        {
            // row * lane stays below count, so the angle never wraps. The sine is negated as in
            // the stage twiddles, while the rotations further down keep it positive.
            const UnitRoot w = unitRoot (row * lane, count);
            laneCos[row * lanes + lane] = T (w.cos);
            laneSin[row * lanes + lane] = T (-w.sin);
        }
    t.laneCos = laneCos;
    t.laneSin = laneSin;
    // Without a lane order the forward transform reads the common lane table.
    t.forwardLaneCos = laneCos;
    t.forwardLaneSin = laneSin;
    at = laneSin + rounded (laneValues);
    if (forwardLaneValues > 0)
    {
        T* forwardCos = at;
        T* forwardSin = at + rounded (forwardLaneValues);
        for (std::size_t row = 0; row < rows; ++row)
            for (std::size_t lane = 0; lane < lanes; ++lane)
            {
                // An entry of 2 for lane 1 puts the twiddle of column 2 into slot 1 of every row.
                const std::size_t column = chosen.forwardLaneOrder[lane];
                forwardCos[row * lanes + lane] = laneCos[row * lanes + column];
                forwardSin[row * lanes + lane] = laneSin[row * lanes + column];
            }
        t.forwardLaneCos = forwardCos;
        t.forwardLaneSin = forwardSin;
        at = forwardSin + rounded (forwardLaneValues);
    }
    T* rotationCos = at;
    T* rotationSin = rotationCos + rounded (rotationValues);
    for (std::size_t k = 0; k < rotationValues; ++k)
    {
        const UnitRoot w = unitRoot (k, n);
        rotationCos[k] = T (w.cos);
        rotationSin[k] = T (w.sin);
    }
    t.rotationCos = rotationCos;
    t.rotationSin = rotationSin;
    // Halving is exact: these are the rotations above, halved.
    T* halfCos = rotationSin + rounded (rotationValues);
    T* halfSin = halfCos + rounded (halfRotationValues);
    // One entry more than count / 2, so the quarter turn is included: n = 8 gives k = 0, 1, 2, the
    // last being exactly (0, 0.5).
    for (std::size_t k = 0; k < halfRotationValues; ++k)
    {
        const UnitRoot w = unitRoot (k, n);
        halfCos[k] = T (w.cos) * T (0.5);
        halfSin[k] = T (w.sin) * T (0.5);
    }
    t.halfRotationCos = halfCos;
    t.halfRotationSin = halfSin;
    // The same multiplies as the inverse split's by the scale it is given, so the results are the same.
    const T rotationScale = T (2.0 / double (n)) * T (0.5);
    T* scaledCos = halfSin + rounded (halfRotationValues);
    T* scaledSin = scaledCos + rounded (scaledRotationValues);
    for (std::size_t k = 0; k < scaledRotationValues; ++k)
    {
        // Built from the rotations already rounded to T, so rotationCos and rotationSin must be
        // filled first. The scale comes to 1 / n, 0.125 for n = 8.
        scaledCos[k] = rotationCos[k] * rotationScale;
        scaledSin[k] = rotationSin[k] * rotationScale;
    }
    t.scaledRotationCos = scaledCos;
    t.scaledRotationSin = scaledSin;
    t.inverseRotationScale = rotationScale;
    for (std::size_t i = 0; i < 4; ++i)
        t.work[i] = newWork.data() + i * workSpan;

    // t already points into these blocks, so the moves have to hand over the storage itself rather
    // than copy it.
    tableStorage = std::move (newTables);
    workStorage = std::move (newWork);
    tables = t;
    kernels = &chosen;
    variant = wanted;
    family = runs;
    rounding = wantedRounding;
    return true;
}

template <typename T>
void RealFFT<T>::forward (const T* input, T* real, T* imag)
{
    // Before the first successful setSize this returns with the outputs untouched.
    if (kernels != nullptr)
        kernels->forward (tables, input, real, imag);
}

template <typename T>
void RealFFT<T>::inverse (const T* real, const T* imag, T* output, T scale)
{
    // The scale goes straight to the kernel; no normalisation is added here.
    if (kernels != nullptr)
        kernels->inverse (tables, real, imag, output, scale);
}

// The member templates are defined in this source, so another sample type needs its own
// instantiation here.
template class RealFFT<float>;
template class RealFFT<double>;
} // namespace Norvex
