// Kernel bodies of the real FFT and of the spectrum products, written once over a lane count.
//
// This file has no include guard on purpose: each FFTKernels*.cpp includes it inside its own
// namespace after choosing its instruction set, so every function here is compiled once per
// kernel family and the families never share a definition. Before including it, a file includes
// <cstddef>, <cstdint>, <utility> and FFTKernels.h and defines NORVEX_KERNEL_VECTOR_BYTES (the
// widest vector of the family; sizeof (double) for plain C++).
//
// Vectors are the compiler's generic vector types; one vector holds `W` lanes of one sample type.

#define NORVEX_KERNEL inline __attribute__ ((always_inline))

// The functions between NORVEX_KERNEL_SCHEDULED_BEGIN and _END have GCC order their instructions
// before register allocation as well (keeping an eye on the registers in use), not only after it: the
// order changes, the operations do not. (clang has no such switch per function; there they are empty.)
#if defined(__GNUC__) && ! defined(__clang__)
#define NORVEX_KERNEL_SCHEDULED_BEGIN \
    _Pragma ("GCC push_options") _Pragma ("GCC optimize (\"schedule-insns\", \"sched-pressure\")")
#define NORVEX_KERNEL_SCHEDULED_END _Pragma ("GCC pop_options")
#else
#define NORVEX_KERNEL_SCHEDULED_BEGIN
#define NORVEX_KERNEL_SCHEDULED_END
#endif

// Radix of the column stages, as measured: 8 (fewer passes over the data) except for the 128-bit
// family, whose radix-8 butterfly spills too much of the 16 registers of x86-64.
constexpr int stageRadix = NORVEX_KERNEL_VECTOR_BYTES == 16 ? 4 : 8;

template <typename T, int W>
struct VectorOf
{
    using type [[gnu::vector_size (sizeof (T) * W)]] = T;
};

template <typename T>
struct VectorOf<T, 1>
{
    using type = T;
};

template <typename T, int W>
using Vec = typename VectorOf<T, W>::type;

// The same vector at the alignment of one value: loads and stores through it are plain vector
// moves that the register allocator sees as values (a memcpy into a vector can instead become a copy
// through the stack).
template <typename T, int W>
struct UnalignedVectorOf
{
    using type [[gnu::vector_size (sizeof (T) * W), gnu::aligned (sizeof (T)), gnu::may_alias]] = T;
};

template <typename T>
struct UnalignedVectorOf<T, 1>
{
    using type = T;
};

template <typename T, int W>
NORVEX_KERNEL Vec<T, W> load (const T* p)
{
    return *reinterpret_cast<const typename UnalignedVectorOf<T, W>::type*> (p);
}

template <typename T, int W>
NORVEX_KERNEL void store (T* p, Vec<T, W> v)
{
    *reinterpret_cast<typename UnalignedVectorOf<T, W>::type*> (p) = v;
}

template <typename T, int W, std::size_t... I>
NORVEX_KERNEL Vec<T, W> splatLanes (T s, std::index_sequence<I...>)
{
    return Vec<T, W> { ((void) I, s)... };
}

template <typename T, int W>
NORVEX_KERNEL Vec<T, W> splat (T s)
{
    if constexpr (W == 1)
        return s;
    else
        return splatLanes<T, W> (s, std::make_index_sequence<W> {});
}

// Lane k of the result takes a[Offset + k/2] for even k and b[Offset + k/2] for odd k.
template <int W, int Offset>
constexpr int zipIndex (int k)
{
    return (k % 2 == 0 ? 0 : W) + Offset + k / 2;
}

template <typename V, int W, int Offset, std::size_t... K>
NORVEX_KERNEL V zipLanes (V a, V b, std::index_sequence<K...>)
{
    return __builtin_shufflevector (a, b, zipIndex<W, Offset> (int (K))...);
}

// (a0, b0, a1, b1, ...) from the lower halves of a and b; zipHigh from the upper halves.
template <typename T, int W>
NORVEX_KERNEL Vec<T, W> zipLow (Vec<T, W> a, Vec<T, W> b)
{
    return zipLanes<Vec<T, W>, W, 0> (a, b, std::make_index_sequence<W> {});
}

template <typename T, int W>
NORVEX_KERNEL Vec<T, W> zipHigh (Vec<T, W> a, Vec<T, W> b)
{
    return zipLanes<Vec<T, W>, W, W / 2> (a, b, std::make_index_sequence<W> {});
}

template <typename V, std::size_t... K>
NORVEX_KERNEL V evenLanes (V a, V b, std::index_sequence<K...>)
{
    return __builtin_shufflevector (a, b, int (2 * K)...);
}

template <typename V, std::size_t... K>
NORVEX_KERNEL V oddLanes (V a, V b, std::index_sequence<K...>)
{
    return __builtin_shufflevector (a, b, int (2 * K + 1)...);
}

template <typename V, std::size_t... K>
NORVEX_KERNEL V reversedLanes (V a, std::index_sequence<K...>)
{
    return __builtin_shufflevector (a, a, int (sizeof...(K) - 1 - K)...);
}

template <typename T, int W>
NORVEX_KERNEL Vec<T, W> reversed (Vec<T, W> a)
{
    if constexpr (W == 1)
        return a;
    else
        return reversedLanes (a, std::make_index_sequence<W> {});
}

// One step of the block transpose: rows i and i + D (i without bit D) exchange their off-diagonal
// blocks of D lanes. Lane j of the new row i: row i's lane j when j lacks bit D, else row i + D's
// lane j - D; of the new row i + D: row i's lane j + D when j lacks bit D, else row i + D's lane j.
template <int W, int D, bool Second>
constexpr int blockSwapIndex (int j)
{
    if constexpr (Second)
        return (j & D) == 0 ? j + D : W + j;
    else
        return (j & D) == 0 ? j : W + j - D;
}

template <typename V, int W, int D, bool Second, std::size_t... J>
NORVEX_KERNEL V blockSwap (V a, V b, std::index_sequence<J...>)
{
    return __builtin_shufflevector (a, b, blockSwapIndex<W, D, Second> (int (J))...);
}

// A W x W block of rows becomes a block of columns in log2 (W) steps of D = 1, 2, 4, ...; each
// step's shuffles stay within blocks of 2D lanes, which the vector units do in one instruction.
template <typename T, int W, int D = 1>
NORVEX_KERNEL void transpose (Vec<T, W>* rows)
{
    if constexpr (D < W)
    {
#pragma GCC unroll 16
        for (int i = 0; i < W; ++i)
            if ((i & D) == 0)
            {
                const Vec<T, W> a = rows[i], b = rows[i + D];
                rows[i] = blockSwap<Vec<T, W>, W, D, false> (a, b, std::make_index_sequence<W> {});
                rows[i + D] = blockSwap<Vec<T, W>, W, D, true> (a, b, std::make_index_sequence<W> {});
            }
        transpose<T, W, 2 * D> (rows);
    }
}

// cos and sin of 2 pi m / 16.
constexpr long double sixteenthCos[8] = { 1.0L,
                                          0.923879532511286756128183189396788933L,
                                          0.707106781186547524400844362104849039L,
                                          0.382683432365089771728459984030398866L,
                                          0.0L,
                                          -0.382683432365089771728459984030398866L,
                                          -0.707106781186547524400844362104849039L,
                                          -0.923879532511286756128183189396788933L };
constexpr long double sixteenthSin[8] = { 0.0L,
                                          0.382683432365089771728459984030398866L,
                                          0.707106781186547524400844362104849039L,
                                          0.923879532511286756128183189396788933L,
                                          1.0L,
                                          0.923879532511286756128183189396788933L,
                                          0.707106781186547524400844362104849039L,
                                          0.382683432365089771728459984030398866L };

// One butterfly of a radix-2 step of a Len-point transform across whole vectors: the sum goes to
// `sum[K]`, the difference times e^(-2 pi i K / Len) to `difference[K]`.
template <typename T, int W, int Len, int K>
NORVEX_KERNEL void smallButterfly (const Vec<T, W>* re, const Vec<T, W>* im, Vec<T, W>* sumRe, Vec<T, W>* sumIm,
                                   Vec<T, W>* diffRe, Vec<T, W>* diffIm)
{
    constexpr int half = Len / 2;
    constexpr int m = K * 16 / Len;
    sumRe[K] = re[K] + re[K + half];
    sumIm[K] = im[K] + im[K + half];
    const Vec<T, W> dr = re[K] - re[K + half];
    const Vec<T, W> di = im[K] - im[K + half];
    if constexpr (m == 0)
    {
        diffRe[K] = dr;
        diffIm[K] = di;
    }
    else if constexpr (m == 4)
    {
        diffRe[K] = di;
        diffIm[K] = -dr;
    }
    else
    {
        const T c = T (sixteenthCos[m]);
        const T s = T (sixteenthSin[m]);
        diffRe[K] = dr * c + di * s;
        diffIm[K] = di * c - dr * s;
    }
}

template <typename T, int W, int Len, std::size_t... K>
NORVEX_KERNEL void smallButterflies (const Vec<T, W>* re, const Vec<T, W>* im, Vec<T, W>* sumRe, Vec<T, W>* sumIm,
                                     Vec<T, W>* diffRe, Vec<T, W>* diffIm, std::index_sequence<K...>)
{
    (smallButterfly<T, W, Len, int (K)> (re, im, sumRe, sumIm, diffRe, diffIm), ...);
}

// In-place forward DFT of Len (<= 16) vectors, lane by lane.
template <typename T, int W, int Len>
NORVEX_KERNEL void smallDft (Vec<T, W>* re, Vec<T, W>* im)
{
    if constexpr (Len > 1)
    {
        constexpr int half = Len / 2;
        Vec<T, W> sumRe[half], sumIm[half], diffRe[half], diffIm[half];
        smallButterflies<T, W, Len> (re, im, sumRe, sumIm, diffRe, diffIm, std::make_index_sequence<half> {});
        smallDft<T, W, half> (sumRe, sumIm);
        smallDft<T, W, half> (diffRe, diffIm);
#pragma GCC unroll 16
        for (int r = 0; r < half; ++r)
        {
            re[2 * r] = sumRe[r];
            im[2 * r] = sumIm[r];
            re[2 * r + 1] = diffRe[r];
            im[2 * r + 1] = diffIm[r];
        }
    }
}

// Whether reading interleaved pairs leaves the lanes of each vector in the order (0, 2, 1, 3): the
// 256-bit family in double splits four pairs into real and imaginary parts with one in-lane shuffle
// each instead of three. Every column stage works lane by lane, so only the lane stage sees the order
// (its twiddles follow forwardLaneOrder, and it takes the transposed vectors 1 and 2 swapped).
template <typename T, int W>
constexpr bool swapsMiddleLanes = NORVEX_KERNEL_VECTOR_BYTES == 32 && sizeof (T) == 8 && W == 4;

constexpr unsigned char middleLanesSwapped[4] = { 0, 2, 1, 3 };

// The real and imaginary parts of the W pairs in a and b (in the lane order above where it applies).
template <typename T, int W>
NORVEX_KERNEL void splitPairs (Vec<T, W> a, Vec<T, W> b, Vec<T, W>& outRe, Vec<T, W>& outIm)
{
    if constexpr (swapsMiddleLanes<T, W>)
    {
        outRe = __builtin_shufflevector (a, b, 0, 4, 2, 6);
        outIm = __builtin_shufflevector (a, b, 1, 5, 3, 7);
    }
    else
    {
        outRe = evenLanes (a, b, std::make_index_sequence<W> {});
        outIm = oddLanes (a, b, std::make_index_sequence<W> {});
    }
}

// Complex element `index` (W lanes) of split arrays, or of interleaved (re, im) pairs in `re`.
template <typename T, int W, bool Interleaved>
NORVEX_KERNEL void loadComplex (const T* re, const T* im, std::size_t index, Vec<T, W>& outRe, Vec<T, W>& outIm)
{
    if constexpr (! Interleaved)
    {
        outRe = load<T, W> (re + index);
        outIm = load<T, W> (im + index);
    }
    else if constexpr (W == 1)
    {
        outRe = re[2 * index];
        outIm = re[2 * index + 1];
    }
    else
    {
        splitPairs<T, W> (load<T, W> (re + 2 * index), load<T, W> (re + 2 * index + W), outRe, outIm);
    }
}

// One complex element of W lanes held in two registers.
template <typename T, int W>
struct ComplexVec
{
    Vec<T, W> re, im;
};

// The radix-8 stage of the 256-bit family (butterflyEight, frugalStageEight) is scheduled (see
// NORVEX_KERNEL_SCHEDULED_BEGIN): its chains of dependent steps then overlap better (the 256-bit
// inverse in double ran 3 % faster at 1024 points and 1 % at 2048 on a Zen 3 core; the forward, at
// 2048 points and up, about 1 %). Scheduling the other passes made them slower or no faster.
NORVEX_KERNEL_SCHEDULED_BEGIN

// A radix-8 butterfly that keeps few values alive at once, for vector units with sixteen registers:
// the even outputs from the sums x[k] + x[k + 4], then the odd outputs from the differences, each
// half reading its inputs again (cheap, from cache) instead of keeping all sixteen vectors of the
// eight inputs alive. `get (k)` loads input k; `put (r, value)` takes output r, and must not write
// where `get` reads: the inputs are read again after the first outputs.
template <typename T, int W, typename Get, typename Put>
NORVEX_KERNEL void butterflyEight (Get&& get, Put&& put)
{
    using C = ComplexVec<T, W>;
    using V = Vec<T, W>;
    auto sum = [] (C a, C b) { return C { a.re + b.re, a.im + b.im }; };
    auto difference = [] (C a, C b) { return C { a.re - b.re, a.im - b.im }; };
    // The 4-point transform of (a, b, c, d) given as a + c, a - c, b + d, b - d: outputs 0 .. 3.
    auto fourPoint = [&] (C s0, C d0, C s1, C d1, int first, int step)
    {
        put (first, sum (s0, s1));
        put (first + 2 * step, difference (s0, s1));
        put (first + step, C { d0.re + d1.im, d0.im - d1.re });     // d0 - i d1
        put (first + 3 * step, C { d0.re - d1.im, d0.im + d1.re }); // d0 + i d1
    };
    {
        const C a0 = sum (get (0), get (4)), a2 = sum (get (2), get (6));
        const C s0 = sum (a0, a2), d0 = difference (a0, a2);
        const C a1 = sum (get (1), get (5)), a3 = sum (get (3), get (7));
        fourPoint (s0, d0, sum (a1, a3), difference (a1, a3), 0, 2);
    }
    {
        const C b0 = difference (get (0), get (4));
        const C c2 = difference (get (2), get (6));
        const C b2 { c2.im, -c2.re }; // times e^(-i pi / 2)
        const C s0 = sum (b0, b2), d0 = difference (b0, b2);
        // The factor 1/sqrt 2 of the odd eighth roots is left out of (x1 - x5) and (x3 - x7) and
        // applied where their sum and difference meet s0 and d0, in fused multiply-adds: four adds
        // fewer, in a butterfly bound by its adds (this stage ran about 8 % faster on a Zen 3 core).
        // sqrt 2 e^(-i pi / 4) (x1 - x5) = (p1, q1); sqrt 2 e^(-3 i pi / 4) (x3 - x7) = (q3, -p3).
        const V h = splat<T, W> (T (sixteenthCos[2]));
        const C c1 = difference (get (1), get (5));
        const V p1 = c1.re + c1.im, q1 = c1.im - c1.re;
        const C c3 = difference (get (3), get (7));
        const V p3 = c3.re + c3.im, q3 = c3.im - c3.re;
        const C e { p1 + q3, q1 - p3 }, v { p1 - q3, q1 + p3 }; // sqrt 2 times their sum, difference
        put (1, C { s0.re + h * e.re, s0.im + h * e.im });
        put (5, C { s0.re - h * e.re, s0.im - h * e.im });
        put (3, C { d0.re + h * v.im, d0.im - h * v.re }); // d0 - i (difference)
        put (7, C { d0.re - h * v.im, d0.im + h * v.re }); // d0 + i (difference)
    }
}

// Whether a family's radix-8 stages use butterflyEight: the 256-bit family, whose sixteen vector
// registers the generic butterfly overflows. The others keep the generic one and its results.
constexpr bool registerFrugalEight = NORVEX_KERNEL_VECTOR_BYTES == 32;

// radixStage of radix 8 through butterflyEight, from split arrays. In the first stage (s = 1) the
// eight outputs of a butterfly are whole vectors side by side, addressed from one place. FixedS > 0:
// s is FixedS, known when compiled, so that the short loop over the s columns of each butterfly
// unrolls (s = 4, after a first stage of radix 4: the forward at 2048 points about 1.5 % faster in
// double and 2 % in float, 4096 points in float 2 %, on a Zen 3 core); the operations are the same.
template <typename T, int W, bool FirstStage, std::size_t FixedS = 0>
void frugalStageEight (const T* xr, const T* xi, T* yr, T* yi, std::size_t s, std::size_t m, const T* twiddles)
{
    using V = Vec<T, W>;
    if constexpr (FixedS > 0)
        s = FixedS;
    const std::size_t stride = FirstStage ? std::size_t (W) : s * W;
    const std::size_t span = s * m * W;
    for (std::size_t p = 0; p < m; ++p, twiddles += 14)
    {
        // Four moving addresses, the eight inputs and outputs at multiples of span and stride from
        // them: few enough registers that none of them is kept on the stack.
        const T* inR = xr + p * stride;
        const T* inI = xi + p * stride;
        T* outR = yr + 8 * p * stride;
        T* outI = yi + 8 * p * stride;
        const T* const end = inR + stride;
        for (; inR != end; inR += W, inI += W, outR += W, outI += W)
        {
            auto get = [&] (int k)
            {
                const std::size_t at = std::size_t (k) * span;
                return ComplexVec<T, W> { load<T, W> (inR + at), load<T, W> (inI + at) };
            };
            auto put = [&] (int r, ComplexVec<T, W> y)
            {
                if (r == 0)
                {
                    store<T, W> (outR, y.re);
                    store<T, W> (outI, y.im);
                    return;
                }
                const V wr = splat<T, W> (twiddles[2 * (r - 1)]), wi = splat<T, W> (twiddles[2 * (r - 1) + 1]);
                store<T, W> (outR + std::size_t (r) * stride, wr * y.re - wi * y.im);
                store<T, W> (outI + std::size_t (r) * stride, wr * y.im + wi * y.re);
            };
            butterflyEight<T, W> (get, put);
        }
    }
}

NORVEX_KERNEL_SCHEDULED_END

// radixStage of radix 4 from split arrays past the first stage, addressed as frugalStageEight is: four
// moving addresses, the inputs and outputs at multiples of span and stride from them, and the stage's
// three twiddles per column set broadcast once. The general stage's eight input and eight output
// addresses overflow the general registers and reload from the stack on every step (at 2048 points
// this pass ran about a quarter faster this way on a Zen 3 core); the operations are the same.
// InPlace (y = x): output r of each butterfly goes where its input r came from, y[q + s (p + r m)],
// instead of to its sorted place y[q + s (4 p + r)], so no second pair of arrays comes into the caches;
// the stages after it read the rows from there (folded rows).
template <typename T, int W, bool InPlace = false>
void movingStageFour (const T* xr, const T* xi, T* yr, T* yi, std::size_t s, std::size_t m, const T* twiddles)
{
    using V = Vec<T, W>;
    const std::size_t stride = s * W;
    const std::size_t span = s * m * W;
    const std::size_t outStride = InPlace ? span : stride;
    for (std::size_t p = 0; p < m; ++p, twiddles += 6)
    {
        const T* inR = xr + p * stride;
        const T* inI = xi + p * stride;
        T* outR = yr + (InPlace ? 1 : 4) * p * stride;
        T* outI = yi + (InPlace ? 1 : 4) * p * stride;
        const T* const end = inR + stride;
        const V w1r = splat<T, W> (twiddles[0]), w1i = splat<T, W> (twiddles[1]);
        const V w2r = splat<T, W> (twiddles[2]), w2i = splat<T, W> (twiddles[3]);
        const V w3r = splat<T, W> (twiddles[4]), w3i = splat<T, W> (twiddles[5]);
        for (; inR != end; inR += W, inI += W, outR += W, outI += W)
        {
            V re[4], im[4];
#pragma GCC unroll 4
            for (int k = 0; k < 4; ++k)
            {
                re[k] = load<T, W> (inR + std::size_t (k) * span);
                im[k] = load<T, W> (inI + std::size_t (k) * span);
            }
            smallDft<T, W, 4> (re, im);
            store<T, W> (outR, re[0]);
            store<T, W> (outI, im[0]);
            store<T, W> (outR + outStride, w1r * re[1] - w1i * im[1]);
            store<T, W> (outI + outStride, w1r * im[1] + w1i * re[1]);
            store<T, W> (outR + 2 * outStride, w2r * re[2] - w2i * im[2]);
            store<T, W> (outI + 2 * outStride, w2r * im[2] + w2i * re[2]);
            store<T, W> (outR + 3 * outStride, w3r * re[3] - w3i * im[3]);
            store<T, W> (outI + 3 * outStride, w3r * im[3] + w3i * re[3]);
        }
    }
}

// One autosorting stage of radix R and sub-length L = R m over elements of W lanes (W values
// apart): y[q + s (R p + r)] = w_L^(rp) * sum over k of x[q + s (p + k m)] w_R^(rk). With
// FromInterleaved, x is read as interleaved (re, im) pairs from xr (xi is not used).
template <typename T, int W, int R, bool FromInterleaved, bool FirstStage = false>
void radixStage (const T* xr, const T* xi, T* yr, T* yi, std::size_t s, std::size_t m, const T* twiddles)
{
    // The first stage (s = 1) of the 256-bit double family from interleaved pairs, compiled apart: with
    // one butterfly per twiddle set known, its addresses are few and move by whole steps.
    if constexpr (FromInterleaved && swapsMiddleLanes<T, W> && ! FirstStage)
    {
        if (s == 1)
        {
            radixStage<T, W, R, true, true> (xr, xi, yr, yi, s, m, twiddles);
            return;
        }
    }
    // From interleaved pairs, reading every input twice costs more shuffles than the spills it saves.
    if constexpr (R == 8 && registerFrugalEight && ! FromInterleaved)
    {
        if (s == 1)
            frugalStageEight<T, W, true> (xr, xi, yr, yi, s, m, twiddles);
        else if (s == 4)
            frugalStageEight<T, W, false, 4> (xr, xi, yr, yi, s, m, twiddles);
        else
            frugalStageEight<T, W, false> (xr, xi, yr, yi, s, m, twiddles);
        return;
    }
    if constexpr (R == 4 && registerFrugalEight && ! FromInterleaved)
    {
        if (s > 1)
        {
            movingStageFour<T, W> (xr, xi, yr, yi, s, m, twiddles);
            return;
        }
    }
    using V = Vec<T, W>;
    const std::size_t stride = FirstStage ? std::size_t (W) : s * W; // one step of q, in values
    const std::size_t span = s * m * W;                              // distance between the R inputs
    for (std::size_t p = 0; p < m; ++p, twiddles += 2 * (R - 1))
    {
        T* outR = yr + R * p * stride;
        T* outI = yi + R * p * stride;
        for (std::size_t q = 0; q < stride; q += W)
        {
            V re[R], im[R];
#pragma GCC unroll 16
            for (int k = 0; k < R; ++k)
                loadComplex<T, W, FromInterleaved> (xr, xi, p * stride + q + std::size_t (k) * span, re[k], im[k]);
            smallDft<T, W, R> (re, im);
            store<T, W> (outR + q, re[0]);
            store<T, W> (outI + q, im[0]);
#pragma GCC unroll 16
            for (int r = 1; r < R; ++r)
            {
                const V wr = splat<T, W> (twiddles[2 * (r - 1)]), wi = splat<T, W> (twiddles[2 * (r - 1) + 1]);
                store<T, W> (outR + std::size_t (r) * stride + q, wr * re[r] - wi * im[r]);
                store<T, W> (outI + std::size_t (r) * stride + q, wr * im[r] + wi * re[r]);
            }
        }
    }
}

// The last stage (sub-length R, every twiddle 1): in place, s = M/R. LaneTwiddled: followed in the
// same pass by the lane stage's row-and-lane twiddles (laneCos, laneSin at each row's place), so the
// lane stage after it only transposes and transforms (laneStage with RowsTwiddled); the operations
// are the lane stage's, so the results are the same.
template <typename T, int W, int R, bool LaneTwiddled = false>
void lastStage (T* xr, T* xi, std::size_t s, const T* laneCos = nullptr, const T* laneSin = nullptr)
{
    using V = Vec<T, W>;
    const std::size_t span = s * W;
    for (std::size_t q = 0; q < span; q += W)
    {
        V re[R], im[R];
#pragma GCC unroll 16
        for (int k = 0; k < R; ++k)
        {
            re[k] = load<T, W> (xr + q + std::size_t (k) * span);
            im[k] = load<T, W> (xi + q + std::size_t (k) * span);
        }
        smallDft<T, W, R> (re, im);
#pragma GCC unroll 16
        for (int k = 0; k < R; ++k)
        {
            const std::size_t at = q + std::size_t (k) * span;
            if constexpr (LaneTwiddled)
            {
                const V a = re[k], b = im[k];
                const V c = load<T, W> (laneCos + at), sn = load<T, W> (laneSin + at);
                store<T, W> (xr + at, a * c - b * sn);
                store<T, W> (xi + at, a * sn + b * c);
            }
            else
            {
                store<T, W> (xr + at, re[k]);
                store<T, W> (xi + at, im[k]);
            }
        }
    }
}

// Whether the inverse's lane stage takes the rows of each block in the order (0, 2, 1, 3) (the
// 256-bit family in double): its results then hold their samples in that order, which one in-lane
// shuffle per vector interleaves into natural order.
template <typename T, int W, bool ToInterleavedSwapped>
constexpr bool interleavesInLanes = ToInterleavedSwapped&& swapsMiddleLanes<T, W>;

// Whether the inverse's split scales its results (the 256-bit family, with W > 1, from 512 points on):
// the inverse's lane stage then writes its samples unscaled (Unscaled), a multiply fewer per value.
// Below 512 points the split's extra steps cost more than they save (64 points: 4-8 % slower).
template <int W>
constexpr bool splitScalesInverse = NORVEX_KERNEL_VECTOR_BYTES == 32 && W > 1;
constexpr std::size_t scaledSplitFrom = 256; // complex values (n/2)

// Row t of a block, as the lane stage takes them.
template <typename T, int W, bool ToInterleavedSwapped>
constexpr std::size_t blockRow (int t)
{
    return std::size_t (interleavesInLanes<T, W, ToInterleavedSwapped> ? middleLanesSwapped[t] : t);
}

// Rows block .. block + W - 1 of the column transforms (in re, im), times the row-and-lane
// twiddles, transposed and transformed across the lanes, stored as Z[k2 + M k1] in natural order.
// With ToInterleavedSwapped, Z is written times `factor` (not scaled with Unscaled: the split has
// scaled it) as interleaved pairs (Im Z, Re Z) to zr
// (zi is not used): the samples of an inverse transform computed with real and imaginary parts
// exchanged.
// The forward transform's rows come from interleaved input split by splitPairs, so where that swaps
// the middle lanes they hold their columns in the order (0, 2, 1, 3) (see swapsMiddleLanes); the
// inverse's rows come from split arrays in natural order. With RowsTwiddled the rows carry their
// twiddles already (lastStage with LaneTwiddled).
template <typename T, int W, bool ToInterleavedSwapped, bool Unscaled = false, bool RowsTwiddled = false>
NORVEX_KERNEL void laneBlock (Vec<T, W>* re, Vec<T, W>* im, std::size_t block, T* zr, T* zi, std::size_t rows,
                              const T* laneCos, const T* laneSin, Vec<T, W> factor)
{
    using V = Vec<T, W>;
#pragma GCC unroll 16
    for (int t = 0; t < (RowsTwiddled ? 0 : W); ++t)
    {
        const std::size_t at = (block + blockRow<T, W, ToInterleavedSwapped> (t)) * W;
        const V a = re[t], b = im[t];
        const V c = load<T, W> (laneCos + at), s = load<T, W> (laneSin + at);
        re[t] = a * c - b * s;
        im[t] = a * s + b * c;
    }
    transpose<T, W> (re);
    transpose<T, W> (im);
    if constexpr (swapsMiddleLanes<T, W> && ! ToInterleavedSwapped)
    {
        std::swap (re[1], re[2]);
        std::swap (im[1], im[2]);
    }
    smallDft<T, W, W> (re, im);
#pragma GCC unroll 16
    for (int k = 0; k < W; ++k)
    {
        const std::size_t at = std::size_t (k) * rows + block;
        if constexpr (ToInterleavedSwapped)
        {
            const V first = Unscaled ? im[k] : im[k] * factor;
            const V second = Unscaled ? re[k] : re[k] * factor;
            if constexpr (interleavesInLanes<T, W, ToInterleavedSwapped>)
            {
                store<T, W> (zr + 2 * at, __builtin_shufflevector (first, second, 0, 4, 2, 6));
                store<T, W> (zr + 2 * at + W, __builtin_shufflevector (first, second, 1, 5, 3, 7));
            }
            else
            {
                store<T, W> (zr + 2 * at, zipLow<T, W> (first, second));
                store<T, W> (zr + 2 * at + W, zipHigh<T, W> (first, second));
            }
        }
        else
        {
            store<T, W> (zr + at, re[k]);
            store<T, W> (zi + at, im[k]);
        }
    }
}

// Folded rows { s, radix, m }: where row n of the column transforms lies after a middle stage of radix
// `radix` run in place (movingStageFour with InPlace, s rows apart, m the last stage's radix):
// n = q + s r + s radix j (q < s, r < radix, j < m) lies at q + s (j + m r).

// The lane transforms of the column transforms' rows (yr, yi): see laneBlock.
template <typename T, int W, bool ToInterleavedSwapped, bool Unscaled = false, bool RowsTwiddled = false>
void laneStage (const T* yr, const T* yi, T* zr, T* zi, std::size_t rows, const T* laneCos, const T* laneSin, T scale)
{
    using V = Vec<T, W>;
    const V factor = splat<T, W> (scale);
    for (std::size_t block = 0; block < rows; block += W)
    {
        V re[W], im[W];
#pragma GCC unroll 16
        for (int t = 0; t < W; ++t)
        {
            const std::size_t at = (block + blockRow<T, W, ToInterleavedSwapped> (t)) * W;
            re[t] = load<T, W> (yr + at);
            im[t] = load<T, W> (yi + at);
        }
        laneBlock<T, W, ToInterleavedSwapped, Unscaled, RowsTwiddled> (re, im, block, zr, zi, rows, laneCos, laneSin,
                                                                       factor);
    }
}

// laneStage for rows placed as folded rows { S, Radix, M } (S a multiple of W), a shape known
// when compiled: the rows are read in the order they lie in, each block written where its rows belong
// (reading them in their own order measured slower). With the shape known, the loops over it and every
// offset are constants (at 2048 points in double on a Zen 3 core the whole inverse ran 2-3 % faster
// than with the shape read at run time); the operations are the same.
template <typename T, int W, bool ToInterleavedSwapped, bool Unscaled, std::size_t S, std::size_t Radix, std::size_t M>
void foldedLaneStage (const T* yr, const T* yi, T* zr, T* zi, const T* laneCos, const T* laneSin, T scale)
{
    static_assert (S % std::size_t (W) == 0);
    constexpr std::size_t rows = S * Radix * M;
    using V = Vec<T, W>;
    const V factor = splat<T, W> (scale);
    const T* fromR = yr;
    const T* fromI = yi;
    for (std::size_t r = 0; r < Radix; ++r)
        for (std::size_t j = 0; j < M; ++j, fromR += S * W, fromI += S * W)
        {
            for (std::size_t q = 0; q < S; q += W)
            {
                const std::size_t block = q + S * (r + Radix * j);
                V re[W], im[W];
#pragma GCC unroll 16
                for (int t = 0; t < W; ++t)
                {
                    const std::size_t at = (q + blockRow<T, W, ToInterleavedSwapped> (t)) * W;
                    re[t] = load<T, W> (fromR + at);
                    im[t] = load<T, W> (fromI + at);
                }
                laneBlock<T, W, ToInterleavedSwapped, Unscaled> (re, im, block, zr, zi, rows, laneCos, laneSin, factor);
            }
        }
}

// Output r of the last column stage (radix R of 2 or 4, every twiddle 1; the same operations as
// lastStage) for the row at `at`, its inputs `span` values apart.
template <typename T, int W, int R>
NORVEX_KERNEL void lastStageOutput (const T* xr, const T* xi, std::size_t at, std::size_t span, int r, Vec<T, W>& re,
                                    Vec<T, W>& im)
{
    using V = Vec<T, W>;
    const V r0 = load<T, W> (xr + at), i0 = load<T, W> (xi + at);
    const V r1 = load<T, W> (xr + at + span), i1 = load<T, W> (xi + at + span);
    if constexpr (R == 2)
    {
        re = r == 0 ? r0 + r1 : r0 - r1;
        im = r == 0 ? i0 + i1 : i0 - i1;
    }
    else
    {
        static_assert (R == 4);
        const V r2 = load<T, W> (xr + at + 2 * span), i2 = load<T, W> (xi + at + 2 * span);
        const V r3 = load<T, W> (xr + at + 3 * span), i3 = load<T, W> (xi + at + 3 * span);
        if (r % 2 == 0)
        {
            const V sr0 = r0 + r2, si0 = i0 + i2, sr1 = r1 + r3, si1 = i1 + i3;
            re = r == 0 ? sr0 + sr1 : sr0 - sr1;
            im = r == 0 ? si0 + si1 : si0 - si1;
        }
        else
        {
            // (x0 - x2) and (x1 - x3) times -i, then their sum (output 1) or difference (output 3).
            const V dr0 = r0 - r2, di0 = i0 - i2, dr1 = i1 - i3, di1 = -(r1 - r3);
            re = r == 1 ? dr0 + dr1 : dr0 - dr1;
            im = r == 1 ? di0 + di1 : di0 - di1;
        }
    }
}

// The last column stage (radix 2 or 4, s = M/R rows apart, s a multiple of W) and the lane stage in
// one pass: each block of W rows of the last stage's outputs is computed where the lane stage needs
// it, instead of being stored and read again.
template <typename T, int W, int R, bool ToInterleavedSwapped, bool Unscaled = false>
void lastAndLaneStage (const T* yr, const T* yi, T* zr, T* zi, std::size_t rows, const T* laneCos, const T* laneSin,
                       T scale)
{
    using V = Vec<T, W>;
    const V factor = splat<T, W> (scale);
    const std::size_t s = rows / R;
    const std::size_t span = s * W;
    for (std::size_t q = 0; q < s; q += W)
    {
        if constexpr (swapsMiddleLanes<T, W> && R == 4)
        {
            // All four outputs of each row at once, from one set of loads: the blocks wait in a local
            // array (in the first-level cache) instead of being recomputed per output. (For radix 2,
            // recomputing measured faster.)
            V re[R][W], im[R][W];
#pragma GCC unroll 16
            for (int t = 0; t < W; ++t)
#pragma GCC unroll 4
                for (int r = 0; r < R; ++r)
                    lastStageOutput<T, W, R> (yr, yi, (q + blockRow<T, W, ToInterleavedSwapped> (t)) * W, span, r,
                                              re[r][t], im[r][t]);
#pragma GCC unroll 4
            for (int r = 0; r < R; ++r)
                laneBlock<T, W, ToInterleavedSwapped, Unscaled> (re[r], im[r], q + std::size_t (r) * s, zr, zi, rows,
                                                                 laneCos, laneSin, factor);
        }
        else
        {
#pragma GCC unroll 4
            for (int r = 0; r < R; ++r)
            {
                V re[W], im[W];
#pragma GCC unroll 16
                for (int t = 0; t < W; ++t)
                    lastStageOutput<T, W, R> (yr, yi, (q + blockRow<T, W, ToInterleavedSwapped> (t)) * W, span, r,
                                              re[t], im[t]);
                laneBlock<T, W, ToInterleavedSwapped, Unscaled> (re, im, q + std::size_t (r) * s, zr, zi, rows, laneCos,
                                                                 laneSin, factor);
            }
        }
    }
}

template <typename T, int W>
void deinterleave (const T* input, T* re, T* im, std::size_t count)
{
    for (std::size_t j = 0; j < count; j += W)
    {
        if constexpr (W == 1)
        {
            re[j] = input[2 * j];
            im[j] = input[2 * j + 1];
        }
        else
        {
            Vec<T, W> r, i;
            splitPairs<T, W> (load<T, W> (input + 2 * j), load<T, W> (input + 2 * j + W), r, i);
            store<T, W> (re + j, r);
            store<T, W> (im + j, i);
        }
    }
}

template <typename T, int W>
void interleaveScaled (const T* re, const T* im, T* output, std::size_t count, T scale)
{
    const Vec<T, W> factor = splat<T, W> (scale);
    for (std::size_t j = 0; j < count; j += W)
    {
        const Vec<T, W> a = load<T, W> (re + j) * factor, b = load<T, W> (im + j) * factor;
        if constexpr (W == 1)
        {
            output[2 * j] = a;
            output[2 * j + 1] = b;
        }
        else
        {
            store<T, W> (output + 2 * j, zipLow<T, W> (a, b));
            store<T, W> (output + 2 * j + W, zipHigh<T, W> (a, b));
        }
    }
}

// One stage of columnStages: radix R, from interleaved pairs in xr when FromInterleaved.
template <typename T, int W, int R>
void columnStage (bool fromInterleaved, const T* xr, const T* xi, T* yr, T* yi, std::size_t s, std::size_t m,
                  const T* twiddles)
{
    if (fromInterleaved)
        radixStage<T, W, R, true> (xr, nullptr, yr, yi, s, m, twiddles);
    else
        radixStage<T, W, R, false> (xr, xi, yr, yi, s, m, twiddles);
}

// The column transforms (M = n/2 / W points over whole vectors) of the n/2 points in (re0, im0),
// or in `interleaved` as (re, im) pairs when it is not null; (re1, im1) is scratch. The result's
// arrays (one of the two pairs) are returned through outRe, outIm. When the plan leaves its last
// stage (radix 2 or 4) to the lanes (laneStages), its radix is returned; otherwise 1.
template <typename T, int W>
int columnStages (const RealFFTTables<T>& tables, const RealFFTStagePlan& plan, const T* twiddles, const T* interleaved,
                  T* re0, T* im0, T* re1, T* im1, T*& outRe, T*& outIm)
{
    const std::size_t rows = tables.size / 2 / W;
    std::size_t length = rows;
    if (interleaved != nullptr && plan.stages == 0)
        deinterleave<T, W> (interleaved, re0, im0, tables.size / 2);
    for (std::size_t i = 0; i < plan.stages; ++i)
    {
        const std::size_t radix = plan.radices[i];
        const std::size_t m = length / radix;
        const bool first = interleaved != nullptr && i == 0;
        const T* fromRe = first ? interleaved : re0;
        if (radix == 8)
            columnStage<T, W, 8> (first, fromRe, im0, re1, im1, rows / length, m, twiddles);
        else
            columnStage<T, W, 4> (first, fromRe, im0, re1, im1, rows / length, m, twiddles);
        twiddles += 2 * (radix - 1) * m;
        length = m;
        std::swap (re0, re1);
        std::swap (im0, im1);
    }
    outRe = re0;
    outIm = im0;
    if (plan.lastWithLanes)
        return int (length);
    if (length == 8)
        lastStage<T, W, 8> (re0, im0, rows / 8);
    else if (length == 4)
        lastStage<T, W, 4> (re0, im0, rows / 4);
    else if (length == 2)
        lastStage<T, W, 2> (re0, im0, rows / 2);
    return 1;
}

// columnStages for a plan of radix R1, 4 and a last 8 with the radix-4 stage in place, then the last
// stage in place on each of the four groups it leaves (their rows R1 apart): the result, in (re1, im1),
// has its rows where folded rows { R1, 4, 8 } say.
template <typename T, int W>
void foldedColumnStages (const RealFFTTables<T>& tables, const RealFFTStagePlan& plan, const T* twiddles, T* re0,
                         T* im0, T* re1, T* im1)
{
    const std::size_t rows = tables.size / 2 / W;
    const std::size_t first = plan.radices[0];
    const std::size_t m = rows / first;
    if (first == 8)
        columnStage<T, W, 8> (false, re0, im0, re1, im1, 1, m, twiddles);
    else
        columnStage<T, W, 4> (false, re0, im0, re1, im1, 1, m, twiddles);
    twiddles += 2 * (first - 1) * m;
    movingStageFour<T, W, true> (re1, im1, re1, im1, first, m / 4, twiddles);
    const std::size_t group = first * (m / 4) * W;
    for (std::size_t r = 0; r < 4; ++r)
        lastStage<T, W, 8> (re1 + r * group, im1 + r * group, first);
}

// The family's plan of column stages for `rows` rows of W lanes: stages of stageRadix while more than
// stageRadix points remain, then a last stage of the rest. The 256-bit family fuses a last stage of
// radix 2 or 4 with the lanes (where it measured faster), and only while the arrays stay in the
// first-level cache: beyond, the fused pass's many streams a power of two apart evict each other.
template <typename T, int W>
RealFFTStagePlan uniformStagePlan (std::size_t rows)
{
    RealFFTStagePlan plan;
    std::size_t length = rows;
    for (; length > std::size_t (stageRadix); length /= std::size_t (stageRadix))
        plan.radices[plan.stages++] = (unsigned char) stageRadix;
    plan.last = (unsigned char) length;
    const bool fitsFirstLevelCache = 2 * rows * W * sizeof (T) <= 32 * 1024;
    plan.lastWithLanes = registerFrugalEight && W > 1 && (length == 2 || length == 4)
                         && (rows / length) % std::size_t (W) == 0 && fitsFirstLevelCache;
    return plan;
}

// The lane stage after columnStages, with the last column stage it left (radix `lastRadix`; 0: the rows
// carry their twiddles already).
template <typename T, int W, bool ToInterleavedSwapped, bool Unscaled = false>
void laneStages (int lastRadix, const T* yr, const T* yi, T* zr, T* zi, std::size_t rows, const T* laneCos,
                 const T* laneSin, T scale)
{
    if (lastRadix == 2)
        lastAndLaneStage<T, W, 2, ToInterleavedSwapped, Unscaled> (yr, yi, zr, zi, rows, laneCos, laneSin, scale);
    else if (lastRadix == 4)
        lastAndLaneStage<T, W, 4, ToInterleavedSwapped, Unscaled> (yr, yi, zr, zi, rows, laneCos, laneSin, scale);
    else if (ToInterleavedSwapped && lastRadix == 0)
    {
        if constexpr (ToInterleavedSwapped) // only the inverse's last stage applies the lane twiddles
            laneStage<T, W, true, Unscaled, true> (yr, yi, zr, zi, rows, laneCos, laneSin, scale);
    }
    else
        laneStage<T, W, ToInterleavedSwapped, Unscaled> (yr, yi, zr, zi, rows, laneCos, laneSin, scale);
}

// Lane 0 of `above`, then lanes W - 1 .. 1 of `below`.
template <typename V, std::size_t... L>
NORVEX_KERNEL V mirrorLanes (V below, V above, std::index_sequence<L...>)
{
    constexpr int W = int (sizeof...(L));
    return __builtin_shufflevector (below, above, int (L == 0 ? W : W - int (L))...);
}

// Lane 0 of `above`, then lanes W - 1 .. 1 of `below` (mirrorLanes for whole vectors).
template <typename T, int W>
NORVEX_KERNEL Vec<T, W> joinedMirror (Vec<T, W> below, Vec<T, W> above)
{
    return mirrorLanes (below, above, std::make_index_sequence<W> {});
}

// Values N - k, N - k - 1, .. N - k - W + 1 (the mirrors of k .. k + W - 1, reversed) from the two
// whole vectors around them, so that every load stays on vector boundaries when k does.
template <typename T, int W>
NORVEX_KERNEL Vec<T, W> mirrored (const T* values, std::size_t k, std::size_t count)
{
    if constexpr (W == 1)
        return values[count - k];
    else
    {
        // Bin N stands for bin 0 (the spectrum of the pairs repeats after N), so the first block
        // takes its lane 0 from bin 0; for the bins of the real spectrum, bin 0 is the caller's.
        const Vec<T, W> below = load<T, W> (values + count - k - W);
        const Vec<T, W> above = load<T, W> (k == 0 ? values : values + count - k);
        return mirrorLanes (below, above, std::make_index_sequence<W> {});
    }
}

// Bins k .. k + W - 1 of the real signal's spectrum from the complex spectrum Z of its even/odd
// pairs: X[k] = E + w^k O with E = (Z[k] + conj Z[N - k]) / 2, O = (Z[k] - conj Z[N - k]) / 2i.
template <typename T, int W>
NORVEX_KERNEL void splitForwardStep (const T* zr, const T* zi, T* real, T* imag, std::size_t k, std::size_t count,
                                     const T* rotationCos, const T* rotationSin)
{
    using V = Vec<T, W>;
    const V half = splat<T, W> (T (0.5));
    const V ar = load<T, W> (zr + k), ai = load<T, W> (zi + k);
    const V br = mirrored<T, W> (zr, k, count), bi = mirrored<T, W> (zi, k, count);
    const V er = (ar + br) * half, ei = (ai - bi) * half;
    const V orr = (ai + bi) * half, oi = (br - ar) * half;
    const V c = load<T, W> (rotationCos + k), s = load<T, W> (rotationSin + k);
    store<T, W> (real + k, er + (c * orr + s * oi));
    store<T, W> (imag + k, ei + (c * oi - s * orr));
}

// E = (er, ei) and O = (orr, oi) of the inverse split, times 2, from a = X[k], b = X[N - k] and the
// rotation (c, s) of bin k.
template <typename T, int W>
struct InverseHalves
{
    Vec<T, W> er, ei, orr, oi;
};

template <typename T, int W>
NORVEX_KERNEL InverseHalves<T, W> inverseHalves (Vec<T, W> ar, Vec<T, W> ai, Vec<T, W> br, Vec<T, W> bi, Vec<T, W> c,
                                                 Vec<T, W> s)
{
    const Vec<T, W> dr = ar - br, di = ai + bi;
    return { ar + br, ai - bi, dr * c - di * s, dr * s + di * c };
}

// The inverse of splitForwardStep, times 2: Z[k] = E + i O with E, O from X[k] and X[N - k].
template <typename T, int W>
NORVEX_KERNEL void splitInverseStep (const T* real, const T* imag, T* zr, T* zi, std::size_t k, std::size_t count,
                                     const T* rotationCos, const T* rotationSin)
{
    const InverseHalves<T, W> h = inverseHalves<T, W> (load<T, W> (real + k), load<T, W> (imag + k),
                                                       mirrored<T, W> (real, k, count), mirrored<T, W> (imag, k, count),
                                                       load<T, W> (rotationCos + k), load<T, W> (rotationSin + k));
    store<T, W> (zr + k, h.er - h.oi);
    store<T, W> (zi + k, h.ei + h.orr);
}

// Bins 0 .. N - 1 (1 .. N - 1 without vectors), W at a time; the caller then sets bins 0 and N.
template <typename T, int W, bool Inverse>
void splitInnerBins (const T* fromRe, const T* fromIm, T* toRe, T* toIm, std::size_t count, const T* rotationCos,
                     const T* rotationSin)
{
    for (std::size_t k = W > 1 ? 0 : 1; k < count; k += W)
    {
        if constexpr (Inverse)
            splitInverseStep<T, W> (fromRe, fromIm, toRe, toIm, k, count, rotationCos, rotationSin);
        else
            splitForwardStep<T, W> (fromRe, fromIm, toRe, toIm, k, count, rotationCos, rotationSin);
    }
}

// Whether a family's split passes take the bins as mirrored pairs: the 256-bit family. Bins k and
// N - k come from the same sums and differences, so one pass over k = 1 .. N/2 computes both, with
// unshuffled loads and stores, half the arithmetic and no blends. (With the rotation table's exact
// symmetry, the results came out the same to the bit as the single steps'; the other families keep
// the single steps (pairs are not yet measured there).)
constexpr bool pairedSplit = NORVEX_KERNEL_VECTOR_BYTES == 32;

// Bins k .. k + W - 1 and their mirrors N - k .. N - k - W + 1 (stored reversed from `mirror` =
// N - k - W + 1 on) of the real signal's spectrum from Z: X[k] = E + w^k O as in splitForwardStep, and
// X[N - k] = conj (E - w^k O).
template <typename T, int W>
NORVEX_KERNEL void splitForwardPair (const T* zr, const T* zi, T* real, T* imag, std::size_t k, std::size_t mirror,
                                     const T* rotationCos, const T* rotationSin)
{
    using V = Vec<T, W>;
    const V half = splat<T, W> (T (0.5));
    const V ar = load<T, W> (zr + k), ai = load<T, W> (zi + k);
    const V br = reversed<T, W> (load<T, W> (zr + mirror)), bi = reversed<T, W> (load<T, W> (zi + mirror));
    // 2E = (sr, di), 2O = (orr, oi), 2 w^k O = (tr, ti).
    const V sr = ar + br, di = ai - bi, orr = ai + bi, oi = br - ar;
    const V c = load<T, W> (rotationCos + k), s = load<T, W> (rotationSin + k);
    const V tr = c * orr + s * oi, ti = c * oi - s * orr;
    store<T, W> (real + k, (sr + tr) * half);
    store<T, W> (imag + k, (di + ti) * half);
    store<T, W> (real + mirror, reversed<T, W> ((sr - tr) * half));
    store<T, W> (imag + mirror, reversed<T, W> ((ti - di) * half));
}

// splitForwardPair with the rotation halved ((c, s) / 2 from the halved table): X[k] = E + w^k O as
// (sr / 2 + t / 2), where each 1/2 rides on a multiply that is there anyway, so the four multiplies
// by 1/2 go. Halving is exact, so the results are the same to the bit (but for numbers near the
// smallest normal ones); alone and in the cache, the pass ran 6-15 % faster on a Zen 3 core.
template <typename T, int W>
NORVEX_KERNEL void splitForwardHalvedPair (const T* zr, const T* zi, T* real, T* imag, std::size_t k,
                                           std::size_t mirror, const T* halfCos, const T* halfSin)
{
    using V = Vec<T, W>;
    const V half = splat<T, W> (T (0.5));
    const V ar = load<T, W> (zr + k), ai = load<T, W> (zi + k);
    const V br = reversed<T, W> (load<T, W> (zr + mirror)), bi = reversed<T, W> (load<T, W> (zi + mirror));
    // 2E = (sr, di), 2O = (orr, oi), w^k O = (tr, ti).
    const V sr = ar + br, di = ai - bi, orr = ai + bi, oi = br - ar;
    const V c = load<T, W> (halfCos + k), s = load<T, W> (halfSin + k);
    const V tr = c * orr + s * oi, ti = c * oi - s * orr;
    store<T, W> (real + k, sr * half + tr);
    store<T, W> (imag + k, di * half + ti);
    store<T, W> (real + mirror, reversed<T, W> (sr * half - tr));
    store<T, W> (imag + mirror, reversed<T, W> (ti - di * half));
}

// The inverse of splitForwardPair, times 2: Z[k] = E + i O and Z[N - k] = conj (E - i O), with E and
// O as in splitInverseStep.
template <typename T, int W>
NORVEX_KERNEL void splitInversePair (const T* real, const T* imag, T* zr, T* zi, std::size_t k, std::size_t mirror,
                                     const T* rotationCos, const T* rotationSin)
{
    const InverseHalves<T, W> h = inverseHalves<T, W> (
        load<T, W> (real + k), load<T, W> (imag + k), reversed<T, W> (load<T, W> (real + mirror)),
        reversed<T, W> (load<T, W> (imag + mirror)), load<T, W> (rotationCos + k), load<T, W> (rotationSin + k));
    store<T, W> (zr + k, h.er - h.oi);
    store<T, W> (zi + k, h.ei + h.orr);
    store<T, W> (zr + mirror, reversed<T, W> (h.er + h.oi));
    store<T, W> (zi + mirror, reversed<T, W> (h.orr - h.ei));
}

// Bins 1 .. N - 1 as pairs, W of each at a time; bin N/2 is its own mirror and is written twice. N/2
// is a multiple of W (rows >= lanes), and neither bin 0 nor bin N is read.
template <typename T, int W, bool Inverse>
void splitPairedBins (const T* fromRe, const T* fromIm, T* toRe, T* toIm, std::size_t count, const T* rotationCos,
                      const T* rotationSin)
{
    // Two steps per turn of the loop measured faster.
#pragma GCC unroll 2
    for (std::size_t j = 0; j < count / 2; j += W)
    {
        if constexpr (Inverse)
            splitInversePair<T, W> (fromRe, fromIm, toRe, toIm, j + 1, count - j - W, rotationCos, rotationSin);
        else
            splitForwardPair<T, W> (fromRe, fromIm, toRe, toIm, j + 1, count - j - W, rotationCos, rotationSin);
    }
}

// Whether the forward split of `count` complex values runs on the halved rotation: the 256-bit family
// above 64 points (at 64 points, where the 512-bit family hands over to it, it keeps the steps that
// family's own code matches).
template <int W>
constexpr bool halvedForwardSplit (std::size_t count)
{
    return pairedSplit && W > 1 && count >= 64;
}

template <typename T, int W>
void splitForward (const T* zr, const T* zi, T* real, T* imag, std::size_t count, const T* rotationCos,
                   const T* rotationSin, const T* halfCos, const T* halfSin)
{
    const T z0r = zr[0], z0i = zi[0];
    if (halvedForwardSplit<W> (count))
    {
        // Bins 1 .. N - 1 as pairs, as splitPairedBins.
#pragma GCC unroll 2
        for (std::size_t j = 0; j < count / 2; j += W)
            splitForwardHalvedPair<T, W> (zr, zi, real, imag, j + 1, count - j - W, halfCos, halfSin);
    }
    else if constexpr (pairedSplit)
        splitPairedBins<T, W, false> (zr, zi, real, imag, count, rotationCos, rotationSin);
    else
        splitInnerBins<T, W, false> (zr, zi, real, imag, count, rotationCos, rotationSin);
    real[0] = z0r + z0i;
    imag[0] = T (0);
    real[count] = z0r - z0i;
    imag[count] = T (0);
}

template <typename T, int W>
void splitInverse (const T* real, const T* imag, T* zr, T* zi, std::size_t count, const T* rotationCos,
                   const T* rotationSin)
{
    // The imaginary parts of bins 0 and N are not used.
    const T x0 = real[0], xN = real[count];
    if constexpr (pairedSplit)
        splitPairedBins<T, W, true> (real, imag, zr, zi, count, rotationCos, rotationSin);
    else
        splitInnerBins<T, W, true> (real, imag, zr, zi, count, rotationCos, rotationSin);
    zr[0] = x0 + xN;
    zi[0] = x0 - xN;
}

// splitInversePair times `factor`, for Z[k] .. Z[k + W - 1] from a = X[k] .. X[k + W - 1] and b their
// mirrors X[N - k] .. X[N - k - W + 1] (lane j: bin N - k - j), with (c, s) the rotation of bins k ..:
// the factor rides on the rotation and on E. The mirrors' results (Z[N - k - j] in lane j) come in
// mirrorRe, mirrorIm. With Prescaled, (c, s) are the rotation times the factor already.
template <typename T, int W>
struct ScaledInversePair
{
    Vec<T, W> re, im, mirrorRe, mirrorIm;
};

template <typename T, int W, bool Prescaled>
NORVEX_KERNEL ScaledInversePair<T, W> scaledInversePair (Vec<T, W> ar, Vec<T, W> ai, Vec<T, W> br, Vec<T, W> bi,
                                                         Vec<T, W> c, Vec<T, W> s, Vec<T, W> factor)
{
    const InverseHalves<T, W> h = Prescaled ? inverseHalves<T, W> (ar, ai, br, bi, c, s)
                                            : inverseHalves<T, W> (ar, ai, br, bi, c * factor, s * factor);
    const Vec<T, W> er = h.er * factor, ei = h.ei * factor;
    return { er - h.oi, ei + h.orr, er + h.oi, h.orr - ei };
}

// splitInverse times `scale` with whole-vector pairs from bin 0 on: bins 0 .. N/2 - 1 and their
// mirrors, then bin N/2 (its own mirror: E = (2 Re X, 0), O = (0, 2 Im X), w^(N/2) = i). Past the
// first pair every load and store is a whole vector on a vector boundary: the mirrors one past a
// boundary are put together from the two vectors around them with one shuffle each (as `mirrored`
// does), each vector read once and kept for the next pair, and each aligned block of mirrored
// results is stored when the next pair has its first value. Unaligned loads and stores across cache
// lines cost more (1-3 % of the whole inverse at 512 to 2048 points on a Zen 3 core); the values are
// the same. With Prescaled, the rotation comes times `scale` (scaledRotationCos, scaledRotationSin).
template <typename T, int W, bool Prescaled>
void splitInverseScaled (const T* real, const T* imag, T* zr, T* zi, std::size_t count, const T* rotationCos,
                         const T* rotationSin, T scale)
{
    using V = Vec<T, W>;
    const V factor = splat<T, W> (scale);
    // Bins 0 .. W - 1: the imaginary parts of bins 0 and N, which are not read, count as zero.
    V ai = load<T, W> (imag), bi = reversed<T, W> (load<T, W> (imag + count - W + 1));
    ai[0] = T (0);
    bi[0] = T (0);
    ScaledInversePair<T, W> pair =
        scaledInversePair<T, W, Prescaled> (load<T, W> (real), ai, reversed<T, W> (load<T, W> (real + count - W + 1)),
                                            bi, load<T, W> (rotationCos), load<T, W> (rotationSin), factor);
    store<T, W> (zr, pair.re);
    store<T, W> (zi, pair.im);
    // The vectors at N - k (the upper neighbours of the next mirrors) and the previous pair's mirrored
    // results (Z[N - k + W - j] in lane j; Z[N] of the first pair is not needed).
    V aboveRe = load<T, W> (real + count - W), aboveIm = load<T, W> (imag + count - W);
    V previousRe = pair.mirrorRe, previousIm = pair.mirrorIm;
    for (std::size_t k = W; k < count / 2; k += W)
    {
        const V belowRe = load<T, W> (real + count - k - W), belowIm = load<T, W> (imag + count - k - W);
        pair = scaledInversePair<T, W, Prescaled> (
            load<T, W> (real + k), load<T, W> (imag + k), joinedMirror<T, W> (belowRe, aboveRe),
            joinedMirror<T, W> (belowIm, aboveIm), load<T, W> (rotationCos + k), load<T, W> (rotationSin + k), factor);
        store<T, W> (zr + k, pair.re);
        store<T, W> (zi + k, pair.im);
        // Z[N - k] .. Z[N - k + W - 1]: lane 0 from this pair, the others from the previous one.
        store<T, W> (zr + count - k, joinedMirror<T, W> (previousRe, pair.mirrorRe));
        store<T, W> (zi + count - k, joinedMirror<T, W> (previousIm, pair.mirrorIm));
        aboveRe = belowRe;
        aboveIm = belowIm;
        previousRe = pair.mirrorRe;
        previousIm = pair.mirrorIm;
    }
    // Z[N/2 + 1] .. Z[N/2 + W - 1] from the last pair, then Z[N/2].
    const std::size_t half = count / 2;
    store<T, W> (zr + half, joinedMirror<T, W> (previousRe, previousRe));
    store<T, W> (zi + half, joinedMirror<T, W> (previousIm, previousIm));
    zr[half] = T (2) * real[half] * scale;
    zi[half] = -(T (2) * imag[half]) * scale;
}

constexpr std::size_t splitInPlaceUpTo = 1024; // complex values (n/2)

template <typename T, int W>
void forwardReal (const RealFFTTables<T>& tables, const T* input, T* real, T* imag)
{
    const std::size_t count = tables.size / 2;
    T *zr, *zi;
    [[maybe_unused]] const int lastRadix =
        columnStages<T, W> (tables, tables.forwardPlan, tables.forwardStageTwiddles, input, tables.work[0],
                            tables.work[1], tables.work[2], tables.work[3], zr, zi);
    if constexpr (W > 1)
    {
        // The paired split reads each pair of bins before it writes them, so it can run in place: up
        // to 2048 points the lane stage writes Z into the spectrum's own arrays (the input has been
        // read by then) and the split rewrites them where they are, still in the first-level cache,
        // instead of reading one pair of arrays and writing another (with the halved split, 2048
        // points ran 3-5 % faster on a Zen 3 core; from 8192 points on, where the arrays outgrow that
        // cache, in place measured slower).
        const bool inPlaceSplit = pairedSplit && count <= splitInPlaceUpTo;
        T* toRe = inPlaceSplit ? real : zr == tables.work[0] ? tables.work[2] : tables.work[0];
        T* toIm = inPlaceSplit ? imag : zi == tables.work[1] ? tables.work[3] : tables.work[1];
        laneStages<T, W, false> (lastRadix, zr, zi, toRe, toIm, count / W, tables.forwardLaneCos, tables.forwardLaneSin,
                                 T (1));
        zr = toRe;
        zi = toIm;
    }
    splitForward<T, W> (zr, zi, real, imag, count, tables.rotationCos, tables.rotationSin, tables.halfRotationCos,
                        tables.halfRotationSin);
}

// Whether the 256-bit family's inverse uses its output as scratch (see inverseReal).
template <int W>
constexpr bool outputAsScratch = NORVEX_KERNEL_VECTOR_BYTES == 32 && W > 1;

// Whether the arrays of `a` values at a and `b` values at b share memory.
template <typename T>
NORVEX_KERNEL bool overlaps (const T* a, std::size_t aCount, const T* b, std::size_t bCount)
{
    const auto first = reinterpret_cast<std::uintptr_t> (a), second = reinterpret_cast<std::uintptr_t> (b);
    return first < second + bCount * sizeof (T) && second < first + aCount * sizeof (T);
}

// Whether the 256-bit family's inverse applies the lane stage's twiddles in its last column stage
// (where the lane stage does not take that stage over): up to 512 points, where it measured faster
// (256 points 8-10 %, 64 points 6 %, on a Zen 3 core), and where a measured plan asks for it. At 2048
// and 4096 points it gained nothing, and from 8192 points on, the tables read beside the data in that
// pass made it 20-30 % slower.
template <int W>
constexpr bool twiddlesInLastStage = NORVEX_KERNEL_VECTOR_BYTES == 32 && W > 1;
// Whether the 256-bit family's inverse in double runs a plan of radix R1, 4 and a last 8 with its radix-4
// stage in place (foldedColumnStages, folded rows), where the output can be scratch for the split: 2048
// points ran 1-2 % faster on a Zen 3 core (the radix-4 stage about a quarter faster, the lane stage a little
// slower); the results are the same. (Float at 4096 points gained nothing.)
template <typename T, int W>
constexpr bool foldsMiddleStage = NORVEX_KERNEL_VECTOR_BYTES == 32 && W > 1 && sizeof (T) == sizeof (double);
constexpr std::size_t twiddledLastStageUpTo = 256; // complex values (n/2)

template <typename T, int W>
void inverseReal (const RealFFTTables<T>& tables, const T* real, const T* imag, T* output, T scale)
{
    const std::size_t count = tables.size / 2;
    // The split writes Z to (re, im); the column stages alternate between that pair and (otherRe,
    // otherIm) and end in the scratch pair, which the lane stage reads.
    T* re = tables.work[0];
    T* im = tables.work[1];
    T* otherRe = tables.work[2];
    T* otherIm = tables.work[3];
    const RealFFTStagePlan& chosen = tables.inversePlan;
    const bool foldMiddle =
        foldsMiddleStage<T, W> && chosen.stages == 2 && chosen.radices[0] == 8 && chosen.radices[1] == 4
        && chosen.last == 8 && ! chosen.lastWithLanes && ! chosen.lastWithLaneTwiddles && count > twiddledLastStageUpTo
        && ! overlaps (output, 2 * count, real, count + 1) && ! overlaps (output, 2 * count, imag, count + 1);
    if constexpr (outputAsScratch<W>)
    {
        // The output's n values serve as scratch until the lane stage writes them: fewer arrays in
        // the caches (16384 points ran 7-8 % faster, 1024 points 4-5 %, on a Zen 3 core). Which
        // pair uses the output follows from the parity of the stages, so that the last stage still
        // ends in tables.work. With an odd number of stages the split itself writes there, so only
        // an output apart from the input qualifies (the split reads the input to its end); then the
        // real parts go to the output and the imaginary parts to scratch (as measured).
        if (foldMiddle)
        {
            // One exchange of arrays, as for an odd number of stages, but both parts in the output: one
            // array fewer to bring into the caches (against FFTW's measured plans, timed in turn with
            // them, up to 1 % faster than the imaginary parts in scratch).
            otherRe = re;
            otherIm = im;
            re = output;
            im = output + count;
        }
        else if (tables.inversePlan.stages % 2 == 0)
        {
            otherRe = output;
            otherIm = output + count;
        }
        else if (! overlaps (output, 2 * count, real, count + 1) && ! overlaps (output, 2 * count, imag, count + 1))
        {
            otherRe = re;
            otherIm = im;
            re = output;
            im = tables.work[2];
        }
    }
    const bool scaledSplit = splitScalesInverse<W> && count >= scaledSplitFrom;
    if constexpr (splitScalesInverse<W>)
        if (scaledSplit)
        {
            // At the scale 2/n the rotation times the factor comes from the tables: two multiplies fewer
            // per step of the split (1024 and 2048 points about 1 % faster on a Zen 3 core).
            const T factor = scale * T (0.5);
            if (factor == tables.inverseRotationScale)
                splitInverseScaled<T, W, true> (real, imag, re, im, count, tables.scaledRotationCos,
                                                tables.scaledRotationSin, factor);
            else
                splitInverseScaled<T, W, false> (real, imag, re, im, count, tables.rotationCos, tables.rotationSin,
                                                 factor);
        }
    if (! scaledSplit)
        splitInverse<T, W> (real, imag, re, im, count, tables.rotationCos, tables.rotationSin);
    // The inverse DFT is the forward one with real and imaginary parts exchanged on the way in
    // and out: pass the arrays swapped and read the result swapped. splitInverse left a factor 2 in,
    // which the lane stage's scale takes out (splitInverseScaled has applied the whole scale).
    T *viewRe, *viewIm;
    // With the lane twiddles in the last stage, the column stages leave that stage to it as they would
    // leave it to the lanes.
    RealFFTStagePlan plan = tables.inversePlan;
    const bool twiddledLast = twiddlesInLastStage<W> && (count <= twiddledLastStageUpTo || plan.lastWithLaneTwiddles)
                              && ! plan.lastWithLanes && plan.last >= 2;
    plan.lastWithLanes = plan.lastWithLanes || twiddledLast;
    if constexpr (foldsMiddleStage<T, W>)
        if (foldMiddle)
        {
            foldedColumnStages<T, W> (tables, plan, tables.inverseStageTwiddles, im, re, otherIm, otherRe);
            // The rows lie as folded rows { 8, 4, 8 }.
            if (scaledSplit)
                foldedLaneStage<T, W, true, true, 8, 4, 8> (otherIm, otherRe, output, nullptr, tables.laneCos,
                                                            tables.laneSin, T (1));
            else
                foldedLaneStage<T, W, true, false, 8, 4, 8> (otherIm, otherRe, output, nullptr, tables.laneCos,
                                                             tables.laneSin, scale * T (0.5));
            return;
        }
    [[maybe_unused]] int lastRadix = columnStages<T, W> (tables, plan, tables.inverseStageTwiddles, nullptr, im, re,
                                                         otherIm, otherRe, viewRe, viewIm);
    if constexpr (twiddlesInLastStage<W>)
        if (twiddledLast)
        {
            const std::size_t rows = count / W;
            if (lastRadix == 8)
                lastStage<T, W, 8, true> (viewRe, viewIm, rows / 8, tables.laneCos, tables.laneSin);
            else if (lastRadix == 4)
                lastStage<T, W, 4, true> (viewRe, viewIm, rows / 4, tables.laneCos, tables.laneSin);
            else
                lastStage<T, W, 2, true> (viewRe, viewIm, rows / 2, tables.laneCos, tables.laneSin);
            lastRadix = 0;
        }
    if constexpr (W > 1)
    {
        if (scaledSplit)
            laneStages<T, W, true, splitScalesInverse<W>> (lastRadix, viewRe, viewIm, output, nullptr, count / W,
                                                           tables.laneCos, tables.laneSin, T (1));
        else
            laneStages<T, W, true> (lastRadix, viewRe, viewIm, output, nullptr, count / W, tables.laneCos,
                                    tables.laneSin, scale * T (0.5));
    }
    else
        interleaveScaled<T, W> (viewIm, viewRe, output, count, scale * T (0.5));
}

// A plan of the 256-bit family: the stages' radices from the full length down, whether the lane
// stage takes over the last stage, and whether the inverse's last stage applies the lane twiddles.
struct MeasuredStagePlan
{
    const char* radices;
    bool lastWithLanes;
    bool lastWithLaneTwiddles = false;
};

// The 256-bit family's plans for 16 .. 2048 rows (entry log2 (rows) - 4), forward and inverse: the
// fastest of every order of radix-4 and radix-8 stages with each last stage, fused with the lanes or
// not, timed side by side on a Zen 3 core (thread CPU time, the fastest of 40 rounds). Against the
// uniform plan they gained up to 20 % (double 8192 and 16384 points, float 512, 4096 and 16384
// points); where none was faster beyond the noise the uniform plan stays. Fewer rows (64 points and
// below) and more keep the uniform plan. The double inverse at 1024 points was measured again with the
// lane twiddles in its last stage: radices 8 and 4 so, against FFTW's measured plans on a Zen 3 core,
// 0.83-0.86 of its time where 8, 8 with the lanes took 0.85-0.92.
constexpr MeasuredStagePlan measuredDoublePlans[2][8] = {
    {
        // forward
        { "4", true },    // 128 points
        { "4", false },   // 256 points
        { "8", false },   // 512 points
        { "44", false },  // 1024 points
        { "48", false },  // 2048 points
        { "88", false },  // 4096 points
        { "844", false }, // 8192 points
        { "884", false }, // 16384 points
    },
    {
        // inverse
        { "8", true },         // 128 points
        { "8", false },        // 256 points
        { "8", false },        // 512 points
        { "84", false, true }, // 1024 points
        { "84", false },       // 2048 points
        { "88", false },       // 4096 points
        { "844", false },      // 8192 points
        { "884", false },      // 16384 points
    },
};
constexpr MeasuredStagePlan measuredFloatPlans[2][7] = {
    {
        // forward
        { "4", false },   // 256 points
        { "4", false },   // 512 points
        { "8", false },   // 1024 points
        { "48", false },  // 2048 points
        { "48", false },  // 4096 points
        { "444", false }, // 8192 points
        { "484", false }, // 16384 points
    },
    {
        // inverse
        { "8", true },    // 256 points
        { "8", false },   // 512 points
        { "8", false },   // 1024 points
        { "88", true },   // 2048 points
        { "84", false },  // 4096 points
        { "88", false },  // 8192 points
        { "844", false }, // 16384 points
    },
};

template <typename T, int W>
RealFFTStagePlan stagePlanOf (std::size_t rows, bool inverse)
{
    if constexpr (NORVEX_KERNEL_VECTOR_BYTES == 32)
    {
        constexpr bool isDouble = sizeof (T) == sizeof (double);
        const MeasuredStagePlan* plans = isDouble ? measuredDoublePlans[inverse] : measuredFloatPlans[inverse];
        const std::size_t planCount = isDouble ? std::size_t (8) : std::size_t (7);
        std::size_t index = 0;
        while ((std::size_t (16) << index) < rows)
            ++index;
        if (W == int (NORVEX_KERNEL_VECTOR_BYTES / sizeof (T)) && (std::size_t (16) << index) == rows
            && index < planCount)
        {
            RealFFTStagePlan plan;
            std::size_t length = rows;
            for (const char* r = plans[index].radices; *r != 0; ++r)
            {
                plan.radices[plan.stages++] = (unsigned char) (*r - '0');
                length /= std::size_t (*r - '0');
            }
            plan.last = (unsigned char) length;
            plan.lastWithLanes = plans[index].lastWithLanes;
            plan.lastWithLaneTwiddles = plans[index].lastWithLaneTwiddles;
            return plan;
        }
    }
    else
    {
        (void) inverse;
    }
    return uniformStagePlan<T, W> (rows);
}

template <typename T, int W>
constexpr RealFFTKernels<T> realKernelsOf { std::size_t (W), &stagePlanOf<T, W>,
                                            swapsMiddleLanes<T, W> ? middleLanesSwapped : nullptr, &forwardReal<T, W>,
                                            &inverseReal<T, W> };

// The widest lanes the family has for which the lane transform fits (rows >= lanes).
template <typename T>
const RealFFTKernels<T>& chooseRealKernels (std::size_t complexCount)
{
    constexpr std::size_t maxLanes =
        NORVEX_KERNEL_VECTOR_BYTES / sizeof (T) > 0 ? NORVEX_KERNEL_VECTOR_BYTES / sizeof (T) : 1;
    if constexpr (maxLanes >= 16)
        if (complexCount >= 256)
            return realKernelsOf<T, 16>;
    if constexpr (maxLanes >= 8)
        if (complexCount >= 64)
            return realKernelsOf<T, 8>;
    if constexpr (maxLanes >= 4)
        if (complexCount >= 16)
            return realKernelsOf<T, 4>;
    if constexpr (maxLanes >= 2)
        if (complexCount >= 4)
            return realKernelsOf<T, 2>;
    return realKernelsOf<T, 1>;
}

// sum += a x b per bin for one pair, W bins at a time. Restrict-qualified parameters tell the
// compiler the sum is stored apart from the spectra it reads, so that it may vectorise even the
// plain C++ form.
template <typename T, int W>
NORVEX_KERNEL void accumulatePair (T* __restrict sumRe, T* __restrict sumIm, const T* __restrict ar,
                                   const T* __restrict ai, const T* __restrict br, const T* __restrict bi, int bins)
{
    using V = Vec<T, W>;
    for (int k = 0; k < bins; k += W)
    {
        const V xr = load<T, W> (ar + k), xi = load<T, W> (ai + k), yr = load<T, W> (br + k), yi = load<T, W> (bi + k);
        store<T, W> (sumRe + k, load<T, W> (sumRe + k) + xr * yr - xi * yi);
        store<T, W> (sumIm + k, load<T, W> (sumIm + k) + xr * yi + xi * yr);
    }
}

// The same for four pairs at once: one pass over the sum instead of four.
template <typename T, int W>
NORVEX_KERNEL void accumulateFourPairs (T* __restrict sumRe, T* __restrict sumIm, const T* const* aRe,
                                        const T* const* aIm, const T* const* bRe, const T* const* bIm, int bins)
{
    using V = Vec<T, W>;
    const T* __restrict a0r = aRe[0];
    const T* __restrict a1r = aRe[1];
    const T* __restrict a2r = aRe[2];
    const T* __restrict a3r = aRe[3];
    const T* __restrict a0i = aIm[0];
    const T* __restrict a1i = aIm[1];
    const T* __restrict a2i = aIm[2];
    const T* __restrict a3i = aIm[3];
    const T* __restrict b0r = bRe[0];
    const T* __restrict b1r = bRe[1];
    const T* __restrict b2r = bRe[2];
    const T* __restrict b3r = bRe[3];
    const T* __restrict b0i = bIm[0];
    const T* __restrict b1i = bIm[1];
    const T* __restrict b2i = bIm[2];
    const T* __restrict b3i = bIm[3];
    for (int k = 0; k < bins; k += W)
    {
        V re = load<T, W> (sumRe + k), im = load<T, W> (sumIm + k);
        re = re + load<T, W> (a0r + k) * load<T, W> (b0r + k) - load<T, W> (a0i + k) * load<T, W> (b0i + k);
        im = im + load<T, W> (a0r + k) * load<T, W> (b0i + k) + load<T, W> (a0i + k) * load<T, W> (b0r + k);
        re = re + load<T, W> (a1r + k) * load<T, W> (b1r + k) - load<T, W> (a1i + k) * load<T, W> (b1i + k);
        im = im + load<T, W> (a1r + k) * load<T, W> (b1i + k) + load<T, W> (a1i + k) * load<T, W> (b1r + k);
        re = re + load<T, W> (a2r + k) * load<T, W> (b2r + k) - load<T, W> (a2i + k) * load<T, W> (b2i + k);
        im = im + load<T, W> (a2r + k) * load<T, W> (b2i + k) + load<T, W> (a2i + k) * load<T, W> (b2r + k);
        re = re + load<T, W> (a3r + k) * load<T, W> (b3r + k) - load<T, W> (a3i + k) * load<T, W> (b3i + k);
        im = im + load<T, W> (a3r + k) * load<T, W> (b3i + k) + load<T, W> (a3i + k) * load<T, W> (b3r + k);
        store<T, W> (sumRe + k, re);
        store<T, W> (sumIm + k, im);
    }
}

template <typename T, int W>
void multiplyAccumulate (T* sumRe, T* sumIm, const T* const* aRe, const T* const* aIm, const T* const* bRe,
                         const T* const* bIm, int pairs, int bins, bool accumulate)
{
    const int padded = paddedBinCount (bins);
    if (! accumulate)
    {
        __builtin_memset (sumRe, 0, std::size_t (padded) * sizeof (T));
        __builtin_memset (sumIm, 0, std::size_t (padded) * sizeof (T));
    }
    int j = 0;
    for (; j + 4 <= pairs; j += 4)
        accumulateFourPairs<T, W> (sumRe, sumIm, aRe + j, aIm + j, bRe + j, bIm + j, padded);
    for (; j < pairs; ++j)
        accumulatePair<T, W> (sumRe, sumIm, aRe[j], aIm[j], bRe[j], bIm[j], padded);
}

template <typename T>
constexpr std::size_t spectrumLanes()
{
    constexpr std::size_t lanes = NORVEX_KERNEL_VECTOR_BYTES / sizeof (T);
    return lanes > 0 ? lanes : 1;
}

template <typename T>
constexpr SpectrumKernels<T> spectrumKernelsOf { &multiplyAccumulate<T, int (spectrumLanes<T>())> };

const RealFFTKernels<double>& realKernelsDouble (std::size_t complexCount)
{
    return chooseRealKernels<double> (complexCount);
}

const RealFFTKernels<float>& realKernelsFloat (std::size_t complexCount)
{
    return chooseRealKernels<float> (complexCount);
}

const SpectrumKernels<double>& spectrumKernelsDouble()
{
    return spectrumKernelsOf<double>;
}

const SpectrumKernels<float>& spectrumKernelsFloat()
{
    return spectrumKernelsOf<float>;
}

#undef NORVEX_KERNEL
