// The trace network's kernels, included once per instruction set inside its own namespace by
// TracerKernels*.cpp. Vectors of 8 and 16 floats hold a whole matrix column; the compiler splits them
// into the registers the instruction set has. The layer kernels of 128-bit registers instead put
// consecutive frames across the lanes; those of 256-bit registers sum each product's two halves one
// after the other. Each element sees the same operations in the same order
// in every variant (the build keeps multiplies and adds separate), so the results are bit-identical.
//
// The including file has included TracerKernels.h, <cstdint> and <cstring>, and set TRACER_LANES to
// the floats of its widest register for the element-wise loops (TRACER_WITHOUT_512_BIT_INSTRUCTIONS
// too where 16 lanes are built for narrower registers).

namespace
{
typedef float Floats8 __attribute__ ((vector_size (32)));
typedef float Floats16 __attribute__ ((vector_size (64)));
typedef float FloatsN __attribute__ ((vector_size (TRACER_LANES * 4)));
typedef int32_t IntsN __attribute__ ((vector_size (TRACER_LANES * 4)));
typedef int32_t Ints8 __attribute__ ((vector_size (32)));
typedef float Floats4 __attribute__ ((vector_size (16)));
typedef int32_t Ints4 __attribute__ ((vector_size (16)));
typedef int32_t Ints16 __attribute__ ((vector_size (64)));
typedef float Floats2 __attribute__ ((vector_size (8)));
constexpr uint64_t lanes = TRACER_LANES;

// The float vector of `width` lanes.
template <int width>
struct FloatsOfWidth;
template <>
struct FloatsOfWidth<2>
{
    typedef Floats2 Type;
};
template <>
struct FloatsOfWidth<4>
{
    typedef Floats4 Type;
};
template <>
struct FloatsOfWidth<8>
{
    typedef Floats8 Type;
};
template <>
struct FloatsOfWidth<16>
{
    typedef Floats16 Type;
};

template <typename Vector>
__attribute__ ((always_inline)) inline void load (Vector& v, const float* source)
{
    std::memcpy (&v, source, sizeof (Vector));
}

template <typename Vector>
__attribute__ ((always_inline)) inline void store (float* destination, const Vector& v)
{
    std::memcpy (destination, &v, sizeof (Vector));
}

// C(:, j) = beta · C(:, j) + product, or the product alone when beta is 0 (C is then not read).
template <typename Vector>
__attribute__ ((always_inline)) inline void finish (float* c, const Vector& product, float beta, bool readC)
{
    if (readC)
    {
        Vector old;
        load (old, c);
        store (c, old * beta + product);
    }
    else
    {
        store (c, product);
    }
}

// beta is tested once: 0 (and not a NaN) writes C without reading it.
inline bool readsC (float beta)
{
    return ! (beta == 0.0f);
}

template <typename Vector, int rows>
void outerProduct (uint64_t columns, const float* a, const float* b, float beta, float* c)
{
    const bool readC = readsC (beta);
    Vector a0;
    load (a0, a);
    for (uint64_t j = 0; j < columns; ++j)
        finish (c + j * rows, a0 * b[j], beta, readC);
}

// How far the products' loops over their depth unroll: with registers of 16 floats the compiler, given
// the whole depth unrolled, loads a group's history values as scalars ahead of the products, spills
// them and broadcasts them back from the stack, so there the loop stays a loop.
constexpr int depthUnroll = TRACER_LANES == 16 ? 1 : 8;

// K = 8 or 16: per row, low sums the terms of k = 0 … K/2 − 1 from k = 0 upwards, high those of
// k = K/2 … K − 1, and the product is high + low (for 8 × 8: ((a0 b0 + a1 b1) + a2 b2) + a3 b3 and
// the same for k = 4 … 7). Four columns go side by side so their sums do not wait on each other.
template <typename Vector, int rows, int depth>
void halvesProduct (uint64_t columns, const float* a, const float* b, float beta, float* c)
{
    constexpr int half = depth / 2;
    constexpr uint64_t group = 4;
    const bool readC = readsC (beta);
    Vector ak[depth];
    for (int k = 0; k < depth; ++k)
        load (ak[k], a + k * rows);

    uint64_t j = 0;
    for (; j + group <= columns; j += group)
    {
        const float* bj = b + j * depth;
        Vector low[group], high[group];
#pragma GCC unroll 4
        for (uint64_t g = 0; g < group; ++g)
        {
            low[g] = ak[0] * bj[g * depth];
            high[g] = ak[half] * bj[g * depth + half];
        }
        const auto step = [&](int k) __attribute__ ((always_inline))
        {
#pragma GCC unroll 4
            for (uint64_t g = 0; g < group; ++g)
            {
                low[g] = low[g] + ak[k] * bj[g * depth + k];
                high[g] = high[g] + ak[k + half] * bj[g * depth + k + half];
            }
        };
        // The 8-row products of depth 16 stay a loop with registers of 16 floats: their 16 weight
        // columns fill every register that 8-float vectors have there, and unrolled they spill. The
        // other shapes measured faster unrolled.
        if constexpr (depthUnroll == 1 && sizeof (Vector) == 32 && depth == 16)
        {
#pragma GCC unroll 1
            for (int k = 1; k < half; ++k)
                step (k);
        }
        else
        {
#pragma GCC unroll 8
            for (int k = 1; k < half; ++k)
                step (k);
        }
#pragma GCC unroll 4
        for (uint64_t g = 0; g < group; ++g)
            finish (c + (j + g) * rows, high[g] + low[g], beta, readC);
    }
    for (; j < columns; ++j)
    {
        const float* bj = b + j * depth;
        Vector low = ak[0] * bj[0];
        Vector high = ak[half] * bj[half];
        for (int k = 1; k < half; ++k)
        {
            low = low + ak[k] * bj[k];
            high = high + ak[k + half] * bj[k + half];
        }
        finish (c + j * rows, high + low, beta, readC);
    }
}

// `count` columns from j of one block of rows of C (`Vector` wide: a vector type, or float for one
// row), in the order of TracerKernels::general.
template <typename Vector, uint64_t count>
__attribute__ ((always_inline)) inline void generalColumns (uint64_t row, uint64_t j, uint64_t k, const float* a,
                                                            uint64_t lda, const float* b, uint64_t ldb, float beta,
                                                            bool readC, float* c, uint64_t ldc)
{
    const uint64_t half = k / 2;
    const float* bj = b + j * ldb;
    Vector low[count], high[count], ak, akHalf;
    load (ak, a + row);
    if (half == 0)
    {
#pragma GCC unroll 4
        for (uint64_t g = 0; g < count; ++g)
            low[g] = ak * bj[g * ldb];
    }
    else
    {
        load (akHalf, a + row + half * lda);
#pragma GCC unroll 4
        for (uint64_t g = 0; g < count; ++g)
        {
            low[g] = ak * bj[g * ldb];
            high[g] = akHalf * bj[g * ldb + half];
        }
        for (uint64_t kk = 1; kk < half; ++kk)
        {
            load (ak, a + row + kk * lda);
            load (akHalf, a + row + (kk + half) * lda);
#pragma GCC unroll 4
            for (uint64_t g = 0; g < count; ++g)
            {
                low[g] = low[g] + ak * bj[g * ldb + kk];
                high[g] = high[g] + akHalf * bj[g * ldb + kk + half];
            }
        }
        if (k % 2 != 0)
        {
            load (ak, a + row + (k - 1) * lda);
#pragma GCC unroll 4
            for (uint64_t g = 0; g < count; ++g)
                high[g] = high[g] + ak * bj[g * ldb + k - 1];
        }
#pragma GCC unroll 4
        for (uint64_t g = 0; g < count; ++g)
            low[g] = high[g] + low[g];
    }
#pragma GCC unroll 4
    for (uint64_t g = 0; g < count; ++g)
        finish (c + row + (j + g) * ldc, low[g], beta, readC);
}

// One block of rows of C for every column, four columns side by side.
template <typename Vector>
__attribute__ ((always_inline)) inline void generalRows (uint64_t row, uint64_t n, uint64_t k, const float* a,
                                                         uint64_t lda, const float* b, uint64_t ldb, float beta,
                                                         bool readC, float* c, uint64_t ldc)
{
    uint64_t j = 0;
    for (; j + 4 <= n; j += 4)
        generalColumns<Vector, 4> (row, j, k, a, lda, b, ldb, beta, readC, c, ldc);
    for (; j < n; ++j)
        generalColumns<Vector, 1> (row, j, k, a, lda, b, ldb, beta, readC, c, ldc);
}

void generalProduct (uint64_t m, uint64_t n, uint64_t k, const float* a, uint64_t lda, const float* b, uint64_t ldb,
                     float beta, float* c, uint64_t ldc)
{
    if (n == 0 || m == 0 || k == 0)
        return;
    const bool readC = readsC (beta);
    uint64_t row = 0;
    for (; row + lanes <= m; row += lanes)
        generalRows<FloatsN> (row, n, k, a, lda, b, ldb, beta, readC, c, ldc);
    if constexpr (lanes > 8)
        if (row + 8 <= m)
        {
            generalRows<Floats8> (row, n, k, a, lda, b, ldb, beta, readC, c, ldc);
            row += 8;
        }
    if constexpr (lanes > 4)
        if (row + 4 <= m)
        {
            generalRows<Floats4> (row, n, k, a, lda, b, ldb, beta, readC, c, ldc);
            row += 4;
        }
    for (; row < m; ++row)
        generalRows<float> (row, n, k, a, lda, b, ldb, beta, readC, c, ldc);
}

// M = 1, K = 8: p_i = a_i b_i + a_(i+4) b_(i+4), the product (p1 + p3) + (p0 + p2).
void rowVector (uint64_t columns, const float* a, const float* b, float beta, float* c)
{
    const bool readC = readsC (beta);
    for (uint64_t j = 0; j < columns; ++j)
    {
        const float* bj = b + j * 8;
        float p[4];
        for (int i = 0; i < 4; ++i)
            p[i] = a[i] * bj[i] + a[i + 4] * bj[i + 4];
        const float product = (p[1] + p[3]) + (p[0] + p[2]);
        c[j] = readC ? c[j] * beta + product : product;
    }
}

// a < b ? a : b, one instruction where the processor has it (its minimum is exactly that, NaNs too).
// A file that builds the 16-lane body for narrower registers defines TRACER_WITHOUT_512_BIT_INSTRUCTIONS:
// its 64-byte vectors then take the comparison, which gives the instruction's bits.
template <typename Floats>
__attribute__ ((always_inline)) inline Floats minimum (const Floats& a, const Floats& b)
{
#if defined(__x86_64__)
    if constexpr (sizeof (Floats) == 16)
        return __builtin_ia32_minps (a, b);
#if TRACER_LANES >= 8
    if constexpr (sizeof (Floats) == 32)
        return __builtin_ia32_minps256 (a, b);
#endif
#if TRACER_LANES >= 16 && ! defined(TRACER_WITHOUT_512_BIT_INSTRUCTIONS)
    if constexpr (sizeof (Floats) == 64)
#if defined(__clang__)
        return __builtin_ia32_minps512 (a, b, 4); // clang has the unmasked form only
#else
        return __builtin_ia32_minps512_mask (a, b, a, uint16_t (0xFFFF), 4);
#endif
#endif
#endif
    return a < b ? a : b;
}

// sign(x) · min(|x|, 7.7539053) in two integer minimums on the bits, for registers of 4 and 8 floats
// with 256-bit instructions: the signed one clamps the positive patterns (+NaN to the limit too) and
// leaves the negative ones, which as unsigned numbers grow with their magnitude, for the unsigned one
// with −7.7539053's pattern. Each goes to any of Zen 3's four vector pipes, where the float minimum
// takes one of the two multiply pipes that bind the activation.
#if defined(__x86_64__) && TRACER_LANES == 8
template <typename Floats>
constexpr bool clampsOnBits = sizeof (Floats) == 16 || sizeof (Floats) == 32;
#else
template <typename Floats>
constexpr bool clampsOnBits = false;
#endif

template <typename Floats, typename Ints>
__attribute__ ((always_inline)) inline Floats signedClamp (const Floats& x)
{
#if defined(__x86_64__) && TRACER_LANES == 8
    const Ints upper = Ints {} + __builtin_bit_cast(int32_t, 7.7539053f);
    const Ints lower = Ints {} + __builtin_bit_cast(int32_t, -7.7539053f);
#if defined(__clang__)
    typedef uint32_t Unsigned __attribute__ ((vector_size (sizeof (Floats))));
    return (Floats) __builtin_elementwise_min ((Unsigned) __builtin_elementwise_min ((Ints) x, upper),
                                               (Unsigned) lower);
#else
    if constexpr (sizeof (Floats) == 16)
        return (Floats) __builtin_ia32_pminud128 (__builtin_ia32_pminsd128 ((Ints) x, upper), lower);
    else
        return (Floats) __builtin_ia32_pminud256 (__builtin_ia32_pminsd256 ((Ints) x, upper), lower);
#endif
#else
    static_assert (clampsOnBits<Floats>, "called only where the clamp keeps the sign");
    return x;
#endif
}

// y = sign(x) · c · N(q) / D(q) with c = min(|x|, 7.7539053), q = c², for a vector of any width, in
// place (a reference keeps vector types out of the calling convention). Where the clamp keeps the
// sign, the sign rides through the multiply and the division instead: both round the same way either
// side of zero and N and D are positive, so the bits are those of the magnitude's form.
template <typename Floats, typename Ints>
__attribute__ ((always_inline)) inline void activateVector (Floats& x)
{
    const Floats limit = Floats {} + 7.7539053f;
    Ints signBit {};
    Floats clamped;
    if constexpr (clampsOnBits<Floats>)
        clamped = signedClamp<Floats, Ints> (x);
    else
    {
        const Ints bits = (Ints) x;
        signBit = bits & int32_t (0x80000000u);
        clamped = minimum ((Floats) (bits & int32_t (0x7FFFFFFF)), limit);
    }
    const Floats q = clamped * clamped;
    const Floats numerator = ((q * 47.517712f + 12634.8535f) * q + 560564.625f) * q + 4351839.5f;
    const Floats denominator = (((q + 1009.45343f) * q + 102790.156f) * q + 2011170.0f) * q + 4351839.5f;
    // A true division: the layers are bound by the multiply and add ports, where it is three
    // micro-operations at most. A quotient to its bit from an integer-seeded reciprocal, Newton steps
    // with fused multiply-adds and a remainder correction takes thirteen and measured about 8 %
    // slower over the whole network; a rounded reciprocal without fused steps was slower still.
    const Floats y = (clamped * numerator) / denominator;
    if constexpr (clampsOnBits<Floats>)
        x = y;
    else
        x = (Floats) ((Ints) y | signBit);
}

// activateVector for `count` vectors at once, each step taken for all of them before the next: the
// steps of one vector wait on each other (about 40 cycles from the clamp to the quotient), so the
// vectors' chains side by side keep the multiply and add ports busy. The same operations on each
// element.
template <typename Floats, typename Ints, int count>
__attribute__ ((always_inline)) inline void activateVectors (Floats (&x)[count])
{
    Ints signBit[count] = {};
    Floats clamped[count], q[count], numerator[count], denominator[count];
    const Floats limit = Floats {} + 7.7539053f;
#pragma GCC unroll 16
    for (int i = 0; i < count; ++i)
    {
        if constexpr (clampsOnBits<Floats>)
            clamped[i] = signedClamp<Floats, Ints> (x[i]);
        else
        {
            const Ints bits = (Ints) x[i];
            signBit[i] = bits & int32_t (0x80000000u);
            clamped[i] = minimum ((Floats) (bits & int32_t (0x7FFFFFFF)), limit);
        }
    }
#pragma GCC unroll 16
    for (int i = 0; i < count; ++i)
        q[i] = clamped[i] * clamped[i];
#pragma GCC unroll 16
    for (int i = 0; i < count; ++i)
    {
        numerator[i] = q[i] * 47.517712f + 12634.8535f;
        denominator[i] = q[i] + 1009.45343f;
    }
#pragma GCC unroll 16
    for (int i = 0; i < count; ++i)
    {
        numerator[i] = numerator[i] * q[i] + 560564.625f;
        denominator[i] = denominator[i] * q[i] + 102790.156f;
    }
#pragma GCC unroll 16
    for (int i = 0; i < count; ++i)
    {
        numerator[i] = numerator[i] * q[i] + 4351839.5f;
        denominator[i] = denominator[i] * q[i] + 2011170.0f;
    }
#pragma GCC unroll 16
    for (int i = 0; i < count; ++i)
        denominator[i] = denominator[i] * q[i] + 4351839.5f;
#pragma GCC unroll 16
    for (int i = 0; i < count; ++i)
    {
        const Floats y = (clamped[i] * numerator[i]) / denominator[i];
        if constexpr (clampsOnBits<Floats>)
            x[i] = y;
        else
            x[i] = (Floats) ((Ints) y | signBit[i]);
    }
}

// One vector of floats in place (pointer arguments keep vector types out of the calling convention).
__attribute__ ((always_inline)) inline void tanhRational (float* values)
{
    FloatsN x;
    load (x, values);
    activateVector<FloatsN, IntsN> (x);
    store (values, x);
}

// The fused layer. Rows go in blocks (the 16 rows of the wide layers are two blocks of 8 with
// registers of 8 floats, one block otherwise) and frames in groups; the weights are loaded per tap
// and block and reused across the group.
#if TRACER_LANES == 8
typedef Floats8 WideBlock;
#else
typedef Floats16 WideBlock;
#endif

// product[g] = A · b_g for `group` dense columns b_g of `depth` floats, A's rows `stride` floats
// apart, each summed like halvesProduct: low over k < depth / 2 and high over the rest, then high + low.
template <typename Block, int stride, int depth, uint64_t group>
__attribute__ ((always_inline)) inline void groupProduct (const float* a, const float* b, Block (&product)[group])
{
    constexpr int half = depth / 2;
    Block low[group], high[group];
    {
        Block a0, aHalf;
        load (a0, a);
        load (aHalf, a + half * stride);
#pragma GCC unroll 16
        for (uint64_t g = 0; g < group; ++g)
        {
            low[g] = a0 * b[g * depth];
            high[g] = aHalf * b[g * depth + half];
        }
    }
#pragma GCC unroll depthUnroll
    for (int k = 1; k < half; ++k)
    {
        Block ak, akHalf;
        load (ak, a + k * stride);
        load (akHalf, a + (k + half) * stride);
#pragma GCC unroll 16
        for (uint64_t g = 0; g < group; ++g)
        {
            low[g] = low[g] + ak * b[g * depth + k];
            high[g] = high[g] + akHalf * b[g * depth + k + half];
        }
    }
#pragma GCC unroll 16
    for (uint64_t g = 0; g < group; ++g)
        product[g] = high[g] + low[g];
}

// A group's pre-activations, activated and added to the head input.
template <typename Block, int channels, uint64_t group>
__attribute__ ((always_inline)) inline void layerActivations (const TracerLayerStep& s, uint64_t j)
{
    constexpr int rows = int (sizeof (Block) / sizeof (float));
    constexpr uint64_t square = uint64_t (channels) * uint64_t (channels);
    float* activated = s.activated + j * channels;
    float* head = s.headInput + j * channels;
    // A block of all the rows in one register is activated and added to the head input where it is.
    constexpr bool inRegisters = rows == channels && sizeof (Block) == sizeof (FloatsN);

    // Pre-activations, a block of rows at a time (the rows left after whole blocks in one narrower
    // block): bias, the taps in order, the mix-in.
    const auto rowBlock = [&](auto shape, int r0) __attribute__ ((always_inline))
    {
        typedef decltype (shape) Rows;
        Rows z[group];
        {
            Rows bias;
            load (bias, s.convBias + r0);
#pragma GCC unroll 16
            for (uint64_t g = 0; g < group; ++g)
                z[g] = bias;
        }
        for (uint64_t tap = 0; tap < s.taps; ++tap)
        {
            const uint64_t back = (s.taps - 1 - tap) * s.dilation;
            const float* frames = s.current + (j * channels) - (back * channels);
            Rows product[group];
            groupProduct<Rows, channels, channels, group> (s.tapWeights + tap * square + r0, frames, product);
#pragma GCC unroll 16
            for (uint64_t g = 0; g < group; ++g)
                z[g] = z[g] + product[g];
        }
        Rows mix;
        load (mix, s.mixWeight + r0);
#pragma GCC unroll 16
        for (uint64_t g = 0; g < group; ++g)
        {
            Rows x = z[g] + mix * s.condition[j + g];
            if constexpr (inRegisters)
            {
                activateVector<FloatsN, IntsN> (x);
                Rows h;
                load (h, head + g * channels);
                store (head + g * channels, h + x);
            }
            store (activated + g * channels + r0, x);
        }
    };
#pragma GCC unroll 2
    for (int r0 = 0; r0 + rows <= channels; r0 += rows)
        rowBlock (Block {}, r0);
    if constexpr (channels % rows != 0)
        rowBlock (typename FloatsOfWidth<channels % rows>::Type {}, channels - channels % rows);
    if constexpr (inRegisters)
        return;

    // Else activated a register at a time (a wider vector would have its clamp taken apart element
    // by element), and added to the head input.
    constexpr uint64_t count = group * uint64_t (channels);
    uint64_t i = 0;
#pragma GCC unroll 16
    for (; i + lanes <= count; i += lanes)
    {
        FloatsN x, h;
        load (x, activated + i);
        activateVector<FloatsN, IntsN> (x);
        store (activated + i, x);
        load (h, head + i);
        store (head + i, h + x);
    }
    if constexpr (count % lanes == 8)
    {
        Floats8 x, h;
        load (x, activated + i);
        activateVector<Floats8, Ints8> (x);
        store (activated + i, x);
        load (h, head + i);
        store (head + i, h + x);
    }
    else if constexpr (count % lanes != 0)
    {
        // The rest through one zero-padded vector: the same arithmetic per element.
        constexpr uint64_t rest = count % lanes;
        float tail[lanes] = {};
        std::memcpy (tail, activated + i, rest * sizeof (float));
        tanhRational (tail);
        std::memcpy (activated + i, tail, rest * sizeof (float));
        for (uint64_t t = 0; t < rest; ++t)
            head[i + t] = head[i + t] + tail[t];
    }
}

// The projection of a group's activated values onto the residual, a block of rows at a time:
// (residual + product) + bias.
template <typename Block, int channels, uint64_t group>
__attribute__ ((always_inline)) inline void layerProjection (const TracerLayerStep& s, uint64_t j)
{
    constexpr int rows = int (sizeof (Block) / sizeof (float));
    const float* activated = s.activated + j * channels;
    const auto rowBlock = [&](auto shape, int r0) __attribute__ ((always_inline))
    {
        typedef decltype (shape) Rows;
        Rows product[group];
        groupProduct<Rows, channels, channels, group> (s.projectionWeight + r0, activated, product);
        Rows bias;
        load (bias, s.projectionBias + r0);
#pragma GCC unroll 16
        for (uint64_t g = 0; g < group; ++g)
        {
            const uint64_t at = (j + g) * channels + uint64_t (r0);
            Rows residual;
            load (residual, s.current + at);
            store (s.output + at, (residual + product[g]) + bias);
        }
    };
#pragma GCC unroll 2
    for (int r0 = 0; r0 + rows <= channels; r0 += rows)
        rowBlock (Block {}, r0);
    if constexpr (channels % rows != 0)
        rowBlock (typename FloatsOfWidth<channels % rows>::Type {}, channels - channels % rows);
}

template <typename Block, int channels, uint64_t group>
__attribute__ ((always_inline)) inline void layerFrames (const TracerLayerStep& s, uint64_t j)
{
    layerActivations<Block, channels, group> (s, j);
    if (s.output != nullptr)
        layerProjection<Block, channels, group> (s, j);
}

// Every group's activations first, then every group's projection: the projection reads values
// stored a while before (in L1), so its products never wait on the activation's long chain.
//
// Groups of 8 frames (16 running sums with registers of 16 floats) measured fastest: each weight
// column loaded feeds 8 products, and the history's broadcasts keep the load ports busy.
template <typename Block, int channels>
void fusedLayer (const TracerLayerStep& s)
{
    constexpr uint64_t group = 8;
    const uint64_t grouped = s.columns - s.columns % group;
    for (uint64_t j = 0; j < grouped; j += group)
        layerActivations<Block, channels, group> (s, j);
    if (s.output != nullptr)
        for (uint64_t j = 0; j < grouped; j += group)
            layerProjection<Block, channels, group> (s, j);
    // What is left of short or odd blocks: four frames at a time, then one.
    uint64_t j = grouped;
    for (; j + 4 <= s.columns; j += 4)
        layerFrames<Block, channels, 4> (s, j);
    for (; j < s.columns; ++j)
        layerFrames<Block, channels, 1> (s, j);
}

#if TRACER_LANES == 16
// The 8-channel layer with registers of 16 floats: two consecutive frames to a register (their
// columns lie side by side in memory), each weight column repeated in both halves, and each
// history value spread over its frame's half by one permutation of the two frames' columns. Each
// element sees the operations of layerFrames in their order, so the bits are the same; the vectors
// are just twice as wide.
struct PairedNarrowFrames
{
    static constexpr int channels = 8;

    // The 8 floats at `source` in both halves.
    __attribute__ ((always_inline)) static void twice (Floats16& v, const float* source)
    {
        Floats8 half;
        load (half, source);
        v = __builtin_shufflevector (half, half, 0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7);
    }

    // Value k of the first frame in the low half, of the second in the high half.
    template <int k>
    __attribute__ ((always_inline)) static void spread (Floats16& v, const Floats16& columns)
    {
        v = __builtin_shufflevector (columns, columns, k, k, k, k, k, k, k, k, 8 + k, 8 + k, 8 + k, 8 + k, 8 + k, 8 + k,
                                     8 + k, 8 + k);
    }

    template <int k, uint64_t pairs>
    __attribute__ ((always_inline)) static void accumulate (const float* a, const Floats16 (&columns)[pairs],
                                                            Floats16 (&low)[pairs], Floats16 (&high)[pairs])
    {
        constexpr int half = channels / 2;
        Floats16 ak, akHalf;
        twice (ak, a + k * channels);
        twice (akHalf, a + (k + half) * channels);
#pragma GCC unroll 16
        for (uint64_t g = 0; g < pairs; ++g)
        {
            Floats16 b, bHalf;
            spread<k> (b, columns[g]);
            spread<k + half> (bHalf, columns[g]);
            if constexpr (k == 0)
            {
                low[g] = ak * b;
                high[g] = akHalf * bHalf;
            }
            else
            {
                low[g] = low[g] + ak * b;
                high[g] = high[g] + akHalf * bHalf;
            }
        }
    }

    // product[g] = A · (the two columns at b + 16 g), summed like groupProduct.
    template <uint64_t pairs>
    __attribute__ ((always_inline)) static void product (const float* a, const float* b, Floats16 (&result)[pairs])
    {
        Floats16 columns[pairs], low[pairs], high[pairs];
#pragma GCC unroll 16
        for (uint64_t g = 0; g < pairs; ++g)
            load (columns[g], b + g * 2 * channels);
        accumulate<0> (a, columns, low, high);
        accumulate<1> (a, columns, low, high);
        accumulate<2> (a, columns, low, high);
        accumulate<3> (a, columns, low, high);
#pragma GCC unroll 16
        for (uint64_t g = 0; g < pairs; ++g)
            result[g] = high[g] + low[g];
    }

    template <uint64_t pairs>
    __attribute__ ((always_inline)) static void frames (const TracerLayerStep& s, uint64_t j)
    {
        constexpr uint64_t square = uint64_t (channels) * uint64_t (channels);
        float* activated = s.activated + j * channels;
        float* head = s.headInput + j * channels;
        Floats16 z[pairs];
        {
            Floats16 bias;
            twice (bias, s.convBias);
#pragma GCC unroll 16
            for (uint64_t g = 0; g < pairs; ++g)
                z[g] = bias;
        }
        for (uint64_t tap = 0; tap < s.taps; ++tap)
        {
            const uint64_t back = (s.taps - 1 - tap) * s.dilation;
            Floats16 taken[pairs];
            product<pairs> (s.tapWeights + tap * square, s.current + (j * channels) - (back * channels), taken);
#pragma GCC unroll 16
            for (uint64_t g = 0; g < pairs; ++g)
                z[g] = z[g] + taken[g];
        }
        Floats16 mix;
        twice (mix, s.mixWeight);
#pragma GCC unroll 16
        for (uint64_t g = 0; g < pairs; ++g)
        {
            const float first = s.condition[j + 2 * g], second = s.condition[j + 2 * g + 1];
            const Floats16 condition { first,  first,  first,  first,  first,  first,  first,  first,
                                       second, second, second, second, second, second, second, second };
            Floats16 x = z[g] + mix * condition;
            activateVector<Floats16, Ints16> (x);
            store (activated + g * 2 * channels, x);
            Floats16 h;
            load (h, head + g * 2 * channels);
            store (head + g * 2 * channels, h + x);
        }

        if (s.output == nullptr)
            return;
        Floats16 projected[pairs], bias;
        product<pairs> (s.projectionWeight, activated, projected);
        twice (bias, s.projectionBias);
#pragma GCC unroll 16
        for (uint64_t g = 0; g < pairs; ++g)
        {
            const uint64_t at = (j + 2 * g) * channels;
            Floats16 residual;
            load (residual, s.current + at);
            store (s.output + at, (residual + projected[g]) + bias);
        }
    }
};

// Sixteen frames at a time (eight pairs) measured fastest: each weight column feeds more products.
void pairedNarrowLayer (const TracerLayerStep& s)
{
    constexpr uint64_t pairs = 8;
    uint64_t j = 0;
    for (; j + 2 * pairs <= s.columns; j += 2 * pairs)
        PairedNarrowFrames::frames<pairs> (s, j);
    for (; j + 8 <= s.columns; j += 8)
        PairedNarrowFrames::frames<4> (s, j);
    for (; j + 2 <= s.columns; j += 2)
        PairedNarrowFrames::frames<1> (s, j);
    for (; j < s.columns; ++j)
        layerFrames<Floats8, 8, 1> (s, j);
}
#endif

// The integer vector of a float vector's width, for masks and the activation's sign bits.
template <typename Floats>
struct IntsOf;
template <>
struct IntsOf<Floats4>
{
    typedef Ints4 Type;
};
template <>
struct IntsOf<Floats8>
{
    typedef Ints8 Type;
};
template <>
struct IntsOf<Floats16>
{
    typedef Ints16 Type;
};

template <typename Vector>
__attribute__ ((always_inline)) inline Vector splat (float value)
{
    Vector v;
    for (size_t i = 0; i < sizeof (Vector) / sizeof (float); ++i)
        v[i] = value;
    return v;
}

// Two vectors' lanes picked by constant indices into both. GCC takes the indices as a vector of
// integers; clang has no such form and takes them as constant arguments.
#if defined(__clang__)
#define TRACER_SHUFFLE(a, b, ...) __builtin_shufflevector (a, b, __VA_ARGS__)
#else
#define TRACER_SHUFFLE(a, b, ...) __builtin_shuffle (a, b, Ints { __VA_ARGS__ })
#endif

// A square of rows of floats becomes its transpose, in registers.
template <typename Vector>
__attribute__ ((always_inline)) inline void transpose (Vector (&rows)[sizeof (Vector) / sizeof (float)])
{
    constexpr int width = int (sizeof (Vector) / sizeof (float));
    if constexpr (width == 4)
    {
        // Two rounds of interleaving, the unpack instructions of 128-bit registers.
        [[maybe_unused]] typedef typename IntsOf<Vector>::Type Ints;
#pragma GCC unroll 2
        for (int round = 0; round < 2; ++round)
        {
            const Vector a = rows[0], b = rows[1], c = rows[2], d = rows[3];
            rows[0] = TRACER_SHUFFLE (a, c, 0, 4, 1, 5);
            rows[1] = TRACER_SHUFFLE (a, c, 2, 6, 3, 7);
            rows[2] = TRACER_SHUFFLE (b, d, 0, 4, 1, 5);
            rows[3] = TRACER_SHUFFLE (b, d, 2, 6, 3, 7);
        }
        return;
    }
    if constexpr (width == 8)
    {
        // Interleaving within the 128-bit halves, pairs of pairs, then the halves: one instruction
        // each with 256-bit registers.
        [[maybe_unused]] typedef typename IntsOf<Vector>::Type Ints;
        Vector pairs[8], quads[8];
#pragma GCC unroll 4
        for (int i = 0; i < 8; i += 2)
        {
            pairs[i] = TRACER_SHUFFLE (rows[i], rows[i + 1], 0, 8, 1, 9, 4, 12, 5, 13);
            pairs[i + 1] = TRACER_SHUFFLE (rows[i], rows[i + 1], 2, 10, 3, 11, 6, 14, 7, 15);
        }
#pragma GCC unroll 2
        for (int i = 0; i < 8; i += 4)
#pragma GCC unroll 2
            for (int k = 0; k < 2; ++k)
            {
                quads[i + 2 * k] = TRACER_SHUFFLE (pairs[i + k], pairs[i + k + 2], 0, 1, 8, 9, 4, 5, 12, 13);
                quads[i + 2 * k + 1] = TRACER_SHUFFLE (pairs[i + k], pairs[i + k + 2], 2, 3, 10, 11, 6, 7, 14, 15);
            }
#pragma GCC unroll 4
        for (int i = 0; i < 4; ++i)
        {
            rows[i] = TRACER_SHUFFLE (quads[i], quads[i + 4], 0, 1, 2, 3, 8, 9, 10, 11);
            rows[i + 4] = TRACER_SHUFFLE (quads[i], quads[i + 4], 4, 5, 6, 7, 12, 13, 14, 15);
        }
        return;
    }
    static_assert (width == 4 || width == 8, "no transpose for this width");
}
#undef TRACER_SHUFFLE

// The fused layer with frames across the vector lanes: each vector holds one channel of `width`
// consecutive frames, so the weights are the broadcast operand and the history is loaded a vector at
// a time (transposed in registers from its frame-by-frame storage). A group of frames takes the
// taps one after the other into z, then the mix-in, the activation, the head input and the
// projection, without a pass over memory in between. Each element still sees bias, taps 0 … K−1
// (each product summed as halvesProduct does), mix-in; residual, product, bias: the same bits as the
// kernels above. `rowsAtOnce` output rows of `vectorsAtOnce` vectors of frames share the loads.
template <typename Vector, int channels, int rowsAtOnce, int vectorsAtOnce, uint64_t copies>
struct FramesAcrossLanes
{
    static_assert (copies == 1 || copies == sizeof (Vector) / sizeof (float));

    // Weight `index` of a matrix in every lane.
    __attribute__ ((always_inline)) static Vector weight (const float* a, int index)
    {
        if constexpr (copies == 1)
            return splat<Vector> (a[index]);
        Vector w;
        load (w, a + uint64_t (index) * copies);
        return w;
    }

    static constexpr int width = int (sizeof (Vector) / sizeof (float));
    static constexpr uint64_t frames = uint64_t (width) * uint64_t (vectorsAtOnce);
    static_assert (channels % width == 0 && channels % rowsAtOnce == 0);
    typedef Vector Channels[channels][vectorsAtOnce];

    // visit (v, c0) for every square of the group: frames v · width … by channels c0 … .
    template <typename Visit>
    __attribute__ ((always_inline)) static void forEachSquare (Visit&& visit)
    {
#pragma GCC unroll 4
        for (int v = 0; v < vectorsAtOnce; ++v)
#pragma GCC unroll 4
            for (int c0 = 0; c0 < channels; c0 += width)
                visit (v, c0);
    }

    template <typename Pointer>
    __attribute__ ((always_inline)) static Pointer frameAt (Pointer columns, int v, int i, int c0)
    {
        return columns + uint64_t (v * width + i) * channels + uint64_t (c0);
    }

    // values[c][v] = channel c of the group's frames v · width … from the columns at `columns`.
    __attribute__ ((always_inline)) static void gather (const float* columns, Channels& values)
    {
        forEachSquare ([&](int v, int c0) __attribute__ ((always_inline)) {
            Vector rows[width];
#pragma GCC unroll 16
            for (int i = 0; i < width; ++i)
                load (rows[i], frameAt (columns, v, i, c0));
            transpose (rows);
#pragma GCC unroll 16
            for (int i = 0; i < width; ++i)
                values[c0 + i][v] = rows[i];
        });
    }

    // The columns at `columns` become values (or have them added), frame by frame.
    template <bool add>
    __attribute__ ((always_inline)) static void scatter (float* columns, const Channels& values)
    {
        forEachSquare ([&](int v, int c0) __attribute__ ((always_inline)) {
            Vector rows[width];
#pragma GCC unroll 16
            for (int i = 0; i < width; ++i)
                rows[i] = values[c0 + i][v];
            transpose (rows);
#pragma GCC unroll 16
            for (int i = 0; i < width; ++i)
            {
                Vector old {};
                if constexpr (add)
                    load (old, frameAt (columns, v, i, c0));
                store (frameAt (columns, v, i, c0), add ? old + rows[i] : rows[i]);
            }
        });
    }

    // product[r][v] = row r0 + r of A (column-major, `channels` rows) times the inputs, low over
    // k < channels / 2 and high over the rest, then high + low.
    __attribute__ ((always_inline)) static void rowsProduct (const float* a, const Channels& inputs,
                                                             Vector (&product)[rowsAtOnce][vectorsAtOnce])
    {
        constexpr int half = channels / 2;
        Vector low[rowsAtOnce][vectorsAtOnce], high[rowsAtOnce][vectorsAtOnce];
#pragma GCC unroll 8
        for (int r = 0; r < rowsAtOnce; ++r)
        {
            const Vector w0 = weight (a, r), wHalf = weight (a, half * channels + r);
#pragma GCC unroll 4
            for (int v = 0; v < vectorsAtOnce; ++v)
            {
                low[r][v] = inputs[0][v] * w0;
                high[r][v] = inputs[half][v] * wHalf;
            }
        }
#pragma GCC unroll 8
        for (int k = 1; k < half; ++k)
#pragma GCC unroll 8
            for (int r = 0; r < rowsAtOnce; ++r)
            {
                const Vector wk = weight (a, k * channels + r), wkHalf = weight (a, (k + half) * channels + r);
#pragma GCC unroll 4
                for (int v = 0; v < vectorsAtOnce; ++v)
                {
                    low[r][v] = low[r][v] + inputs[k][v] * wk;
                    high[r][v] = high[r][v] + inputs[k + half][v] * wkHalf;
                }
            }
#pragma GCC unroll 8
        for (int r = 0; r < rowsAtOnce; ++r)
#pragma GCC unroll 4
            for (int v = 0; v < vectorsAtOnce; ++v)
                product[r][v] = high[r][v] + low[r][v];
    }

    static void group (const TracerLayerStep& s, uint64_t j)
    {
        typedef typename IntsOf<Vector>::Type Ints;
        constexpr uint64_t square = uint64_t (channels) * uint64_t (channels);
        Channels inputs, z;
#pragma GCC unroll 16
        for (int r = 0; r < channels; ++r)
#pragma GCC unroll 4
            for (int v = 0; v < vectorsAtOnce; ++v)
                z[r][v] = splat<Vector> (s.convBias[r]);

        // The last tap reads the group's own frames: its inputs stay for the residual. There is at
        // least one tap (layerAcrossLanes sees to it).
        uint64_t tap = 0;
        do
        {
            const uint64_t back = (s.taps - 1 - tap) * s.dilation;
            gather (s.current + (j * channels) - (back * channels), inputs);
            for (int r0 = 0; r0 < channels; r0 += rowsAtOnce)
            {
                Vector product[rowsAtOnce][vectorsAtOnce];
                rowsProduct (s.tapWeightCopies + (tap * square + uint64_t (r0)) * copies, inputs, product);
#pragma GCC unroll 8
                for (int r = 0; r < rowsAtOnce; ++r)
#pragma GCC unroll 4
                    for (int v = 0; v < vectorsAtOnce; ++v)
                        z[r0 + r][v] = z[r0 + r][v] + product[r][v];
            }
        } while (++tap < s.taps);

        Vector condition[vectorsAtOnce];
#pragma GCC unroll 4
        for (int v = 0; v < vectorsAtOnce; ++v)
            load (condition[v], s.condition + j + uint64_t (v * width));
#pragma GCC unroll 16
        for (int r = 0; r < channels; ++r)
#pragma GCC unroll 4
            for (int v = 0; v < vectorsAtOnce; ++v)
            {
                z[r][v] = z[r][v] + condition[v] * s.mixWeight[r];
                activateVector<Vector, Ints> (z[r][v]);
            }
        scatter<true> (s.headInput + j * channels, z);

        if (s.output == nullptr)
            return;
        // The projection onto the residual, which takes the residual's place: (residual + product) + bias.
        for (int r0 = 0; r0 < channels; r0 += rowsAtOnce)
        {
            Vector product[rowsAtOnce][vectorsAtOnce];
            rowsProduct (s.projectionWeightCopies + uint64_t (r0) * copies, z, product);
#pragma GCC unroll 8
            for (int r = 0; r < rowsAtOnce; ++r)
#pragma GCC unroll 4
                for (int v = 0; v < vectorsAtOnce; ++v)
                    inputs[r0 + r][v] = (inputs[r0 + r][v] + product[r][v]) + s.projectionBias[r0 + r];
        }
        scatter<false> (s.output + j * channels, inputs);
    }
};

#if TRACER_LANES == 8
// values[i] := the activation of values[i], added to head[i], over `count` floats (whole registers): a
// pass of its own after the block's pre-activations. One vector's steps wait on each other (about 45
// cycles from the clamp to the sign); four vectors' steps side by side, with nothing else waiting
// beside them, kept the ports busiest (Zen 3, the standard network about 1.03 times as fast as eight
// vectors after each group's products; two or eight measured slower).
__attribute__ ((always_inline)) inline void activateAndAddToHead (float* values, float* head, uint64_t count)
{
    constexpr int side = 4;
    uint64_t i = 0;
    for (; i + side * lanes <= count; i += side * lanes)
    {
        FloatsN x[side];
#pragma GCC unroll 4
        for (int n = 0; n < side; ++n)
            load (x[n], values + i + n * lanes);
        activateVectors<FloatsN, IntsN, side> (x);
#pragma GCC unroll 4
        for (int n = 0; n < side; ++n)
        {
            FloatsN h;
            store (values + i + n * lanes, x[n]);
            load (h, head + i + n * lanes);
            store (head + i + n * lanes, h + x[n]);
        }
    }
    for (; i + lanes <= count; i += lanes)
    {
        FloatsN x, h;
        load (x, values + i);
        activateVector<FloatsN, IntsN> (x);
        store (values + i, x);
        load (h, head + i);
        store (head + i, h + x);
    }
}

// The float at `source` in every lane, broadcast as the integer of its bits: Zen 3 takes the integer
// broadcast from memory in the load unit alone, where the float one also takes a slot of a vector
// pipe that the products' multiplies and adds need (the 16-channel step measured 5.8 cycles against
// 4.1). The same bits either way.
template <typename Floats>
__attribute__ ((always_inline)) inline Floats broadcastBits (const float* source)
{
    typedef typename IntsOf<Floats>::Type Ints;
    int32_t bits;
    std::memcpy (&bits, source, sizeof (bits));
    Ints spread = Ints {} + bits;
    // Kept an integer broadcast: the compiler would otherwise fold it into the float one.
    asm("" : "+x"(spread));
    return (Floats) spread;
}

// term (k, first) for k = from … to − 1, the first with first set, in a loop the compiler cannot
// unroll (its end hidden from it): unrolled, the frames' values are broadcast ahead of the products
// and spilled, and each sum is taken as one chain after another.
template <typename Term>
__attribute__ ((always_inline)) inline void termsInTurn (int from, int to, const Term& term)
{
    term (from, true);
    int end = to;
    asm("" : "+r"(end));
#pragma GCC unroll 1
    for (int k = from + 1; k < end; ++k)
        term (k, false);
}

// A layer of `Groups` (preActivations and projection of a group of `frames` frames from a frame on):
// every group's pre-activations, their activations in one pass, every group's projection, then the
// frames left over one at a time.
template <typename Groups, int channels, int frames>
void layerInGroups (const TracerLayerStep& step)
{
    // A copy the stores cannot reach (they go through memcpy, which may write anywhere the caller's
    // step could be), so its pointers stay in registers.
    const TracerLayerStep s = step;
    const uint64_t grouped = s.columns - s.columns % frames;
    for (uint64_t j = 0; j < grouped; j += frames)
        Groups::preActivations (s, j);
    activateAndAddToHead (s.activated, s.headInput, grouped * channels);
    if (s.output != nullptr)
        for (uint64_t j = 0; j < grouped; j += frames)
            Groups::projection (s, j);
    for (uint64_t j = grouped; j < s.columns; ++j)
        layerFrames<Floats8, channels, 1> (s, j);
}

// The fused layer of channel counts of whole registers of 8 floats (and 4 more), channels across the
// lanes: a group of `frames` frames takes `blocksAtOnce` blocks of 8 rows at a time (the 4 rows left
// where the count is 8 m + 4 in a pass of their own, registers of 4 floats), each weight column loaded
// once and multiplied by each frame's value broadcast. A product sums its low half (k < channels / 2)
// to the end before its high half starts, so only one set of running sums is live: the low sums wait
// in memory (the registers of 8 floats hold one set beside the weights, not two), and the product is
// high + low as groupProduct gives it. Each element sees the operations of layerFrames in their order
// (bias, taps 0 … K−1, mix-in; residual, product, bias), so the bits are the same. Every group's
// pre-activations come first, then their activations in one pass, then every group's projection,
// which reads values stored a while before.
template <int channels, int frames, int blocksAtOnce>
struct HalvesInTurn
{
    static_assert ((channels % 8 == 0 || channels % 8 == 4) && (channels / 8) % blocksAtOnce == 0);
    static constexpr int blocks = channels / 8;
    static constexpr int half = channels / 2;
    static constexpr uint64_t square = uint64_t (channels) * uint64_t (channels);

    // sums[b][f] = the terms k = from … to − 1 of row block b of A (column-major, `channels` rows) times
    // frame f of x (its channels together, frames `channels` apart), from the first upwards.
    template <typename Rows, int count, int from, int to>
    __attribute__ ((always_inline)) static void terms (const float* a, const float* x, Rows (&sums)[count][frames])
    {
        constexpr int width = int (sizeof (Rows) / sizeof (float));
        // Term k of every sum: the first sets it, the others are added to it.
        const auto term = [&](int k, bool first) __attribute__ ((always_inline))
        {
            if constexpr (count > 2)
            {
                // Three blocks of three frames: the broadcasts first, then a block at a time (about
                // 1.05 times as fast as a frame at a time here).
                Rows xk[frames];
#pragma GCC unroll 8
                for (int f = 0; f < frames; ++f)
                    xk[f] = broadcastBits<Rows> (x + f * channels + k);
#pragma GCC unroll 4
                for (int b = 0; b < count; ++b)
                {
                    Rows w;
                    load (w, a + k * channels + b * width);
#pragma GCC unroll 8
                    for (int f = 0; f < frames; ++f)
                        sums[b][f] = first ? w * xk[f] : sums[b][f] + w * xk[f];
                }
            }
            else
            {
                // A frame at a time: the 8 frames of 8 channels keep one broadcast live beside their
                // 8 sums, where 8 of them first would spill.
                Rows w[count];
#pragma GCC unroll 4
                for (int b = 0; b < count; ++b)
                    load (w[b], a + k * channels + b * width);
#pragma GCC unroll 8
                for (int f = 0; f < frames; ++f)
                {
                    const Rows xk = broadcastBits<Rows> (x + f * channels + k);
#pragma GCC unroll 4
                    for (int b = 0; b < count; ++b)
                        sums[b][f] = first ? w[b] * xk : sums[b][f] + w[b] * xk;
                }
            }
        };
        termsInTurn (from, to, term);
    }

    // product[b][f] = high + low of `count` row blocks (a at the first of them).
    template <typename Rows, int count>
    __attribute__ ((always_inline)) static void product (const float* a, const float* x, Rows (&result)[count][frames])
    {
        Rows low[count][frames];
        terms<Rows, count, 0, half> (a, x, low);
        terms<Rows, count, half, channels> (a, x, result);
#pragma GCC unroll 4
        for (int b = 0; b < count; ++b)
#pragma GCC unroll 8
            for (int f = 0; f < frames; ++f)
                result[b][f] = result[b][f] + low[b][f];
    }

    // visit (Rows {}, count, r0) for the blocks of 8 rows, `blocksAtOnce` at a time, then the 4 rows
    // left (count an integral constant).
    template <typename Visit>
    __attribute__ ((always_inline)) static void forRowBlocks (Visit&& visit)
    {
#pragma GCC unroll 1
        for (int b0 = 0; b0 < blocks; b0 += blocksAtOnce)
            visit (Floats8 {}, std::integral_constant<int, blocksAtOnce> {}, b0 * 8);
        if constexpr (channels % 8 != 0)
            visit (Floats4 {}, std::integral_constant<int, 1> {}, channels - 4);
    }

    // The group's pre-activations from frame j: bias, the taps in order, the mix-in, stored (the layer
    // activates them and adds them to the head input in a pass of its own).
    __attribute__ ((always_inline)) static void preActivations (const TracerLayerStep& s, uint64_t j)
    {
        float* activated = s.activated + j * channels;
        forRowBlocks ([&](auto shape, auto blockCount, int r0) __attribute__ ((always_inline)) {
            typedef decltype (shape) Rows;
            constexpr int count = decltype (blockCount)::value;
            constexpr int width = int (sizeof (Rows) / sizeof (float));
            Rows z[count][frames];
#pragma GCC unroll 4
            for (int b = 0; b < count; ++b)
            {
                Rows bias;
                load (bias, s.convBias + r0 + b * width);
#pragma GCC unroll 8
                for (int f = 0; f < frames; ++f)
                    z[b][f] = bias;
            }
            for (uint64_t tap = 0; tap < s.taps; ++tap)
            {
                const uint64_t back = (s.taps - 1 - tap) * s.dilation;
                Rows taken[count][frames];
                product<Rows, count> (s.tapWeights + tap * square + uint64_t (r0),
                                      s.current + (j * channels) - (back * channels), taken);
#pragma GCC unroll 4
                for (int b = 0; b < count; ++b)
#pragma GCC unroll 8
                    for (int f = 0; f < frames; ++f)
                        z[b][f] = z[b][f] + taken[b][f];
            }
#pragma GCC unroll 4
            for (int b = 0; b < count; ++b)
            {
                Rows mix;
                load (mix, s.mixWeight + r0 + b * width);
#pragma GCC unroll 8
                for (int f = 0; f < frames; ++f)
                    z[b][f] = z[b][f] + mix * s.condition[j + uint64_t (f)];
            }
#pragma GCC unroll 4
            for (int b = 0; b < count; ++b)
#pragma GCC unroll 8
                for (int f = 0; f < frames; ++f)
                    store (activated + f * channels + r0 + b * width, z[b][f]);
        });
    }

    // The group's projection onto the residual from frame j: (residual + product) + bias.
    __attribute__ ((always_inline)) static void projection (const TracerLayerStep& s, uint64_t j)
    {
        forRowBlocks ([&](auto shape, auto blockCount, int r0) __attribute__ ((always_inline)) {
            typedef decltype (shape) Rows;
            constexpr int count = decltype (blockCount)::value;
            constexpr int width = int (sizeof (Rows) / sizeof (float));
            Rows projected[count][frames];
            product<Rows, count> (s.projectionWeight + r0, s.activated + j * channels, projected);
#pragma GCC unroll 4
            for (int b = 0; b < count; ++b)
            {
                Rows bias;
                load (bias, s.projectionBias + r0 + b * width);
#pragma GCC unroll 8
                for (int f = 0; f < frames; ++f)
                {
                    const uint64_t at = (j + uint64_t (f)) * channels + uint64_t (r0 + b * width);
                    Rows residual;
                    load (residual, s.current + at);
                    store (s.output + at, (residual + projected[b][f]) + bias);
                }
            }
        });
    }

    static void layer (const TracerLayerStep& step)
    {
        layerInGroups<HalvesInTurn, channels, frames> (step);
    }
};

// HalvesInTurn for channel counts of 8 m + 4 with every block of 8 rows in one pass and the 4 rows
// left beside them, two frames to a register: rows 8 m … 8 m + 3 of frame 2 p in the low half of
// register p and those of frame 2 p + 1 in the high half, each weight column's 4 rows in both
// halves, and each pair of history values, already broadcast for the blocks of 8, blended into
// their halves. The 4 rows then share the broadcasts and take whole registers instead of a pass of
// their own at half width. Each element sees the operations of HalvesInTurn in their order, so the
// bits are the same.
template <int channels, int frames>
struct HalvesWithPairedRest
{
    static_assert (channels % 8 == 4 && frames % 2 == 0);
    static constexpr int blocks = channels / 8;
    static constexpr int pairs = frames / 2;
    static constexpr int rest = channels - 4; // the first of the 4 rows left
    static constexpr int half = channels / 2;
    static constexpr uint64_t square = uint64_t (channels) * uint64_t (channels);

    // The 4 floats at `source` in both halves of a register.
    __attribute__ ((always_inline)) static Floats8 twice (const float* source)
    {
        Floats4 four;
        load (four, source);
        return __builtin_shufflevector (four, four, 0, 1, 2, 3, 0, 1, 2, 3);
    }

    // The low half of a, the high half of b.
    __attribute__ ((always_inline)) static Floats8 halves (const Floats8& a, const Floats8& b)
    {
        return __builtin_shufflevector (a, b, 0, 1, 2, 3, 12, 13, 14, 15);
    }

    __attribute__ ((always_inline)) static Floats8 splat (float e) { return Floats8 { e, e, e, e, e, e, e, e }; }

    // sums = the terms k = from … to − 1 of A (column-major, `channels` rows) times the group's
    // frames of x (frames `channels` apart), from the first upwards.
    template <int from, int to>
    __attribute__ ((always_inline)) static void terms (const float* a, const float* x, Floats8 (&sums)[blocks][frames],
                                                       Floats8 (&restSums)[pairs])
    {
        const auto term = [&](int k, bool first) __attribute__ ((always_inline))
        {
            Floats8 w[blocks];
#pragma GCC unroll 4
            for (int b = 0; b < blocks; ++b)
                load (w[b], a + k * channels + b * 8);
            const Floats8 wRest = twice (a + k * channels + rest);
#pragma GCC unroll 8
            for (int p = 0; p < pairs; ++p)
            {
                Floats8 even = splat (x[(2 * p) * channels + k]);
                Floats8 odd = splat (x[(2 * p + 1) * channels + k]);
                // Kept as they are: the compiler would otherwise broadcast each value twice more
                // into halves to insert instead of blending the two broadcasts.
                asm("" : "+x"(even), "+x"(odd));
#pragma GCC unroll 4
                for (int b = 0; b < blocks; ++b)
                {
                    sums[b][2 * p] = first ? w[b] * even : sums[b][2 * p] + w[b] * even;
                    sums[b][2 * p + 1] = first ? w[b] * odd : sums[b][2 * p + 1] + w[b] * odd;
                }
                const Floats8 both = halves (even, odd);
                restSums[p] = first ? wRest * both : restSums[p] + wRest * both;
            }
        };
        termsInTurn (from, to, term);
    }

    // result = high + low.
    __attribute__ ((always_inline)) static void
    product (const float* a, const float* x, Floats8 (&result)[blocks][frames], Floats8 (&restResult)[pairs])
    {
        Floats8 low[blocks][frames], restLow[pairs];
        terms<0, half> (a, x, low, restLow);
        terms<half, channels> (a, x, result, restResult);
        addTo (result, restResult, low, restLow);
    }

    // to := to + from, the blocks' registers and the rest's.
    __attribute__ ((always_inline)) static void addTo (Floats8 (&to)[blocks][frames], Floats8 (&restTo)[pairs],
                                                       const Floats8 (&from)[blocks][frames],
                                                       const Floats8 (&restFrom)[pairs])
    {
#pragma GCC unroll 4
        for (int b = 0; b < blocks; ++b)
#pragma GCC unroll 8
            for (int f = 0; f < frames; ++f)
                to[b][f] = to[b][f] + from[b][f];
#pragma GCC unroll 8
        for (int p = 0; p < pairs; ++p)
            restTo[p] = restTo[p] + restFrom[p];
    }

    // The group's pre-activations from frame j: bias, the taps in order, the mix-in, stored.
    __attribute__ ((always_inline)) static void preActivations (const TracerLayerStep& s, uint64_t j)
    {
        float* activated = s.activated + j * channels;
        Floats8 z[blocks][frames], zRest[pairs];
#pragma GCC unroll 4
        for (int b = 0; b < blocks; ++b)
        {
            Floats8 bias;
            load (bias, s.convBias + b * 8);
#pragma GCC unroll 8
            for (int f = 0; f < frames; ++f)
                z[b][f] = bias;
        }
        {
            const Floats8 bias = twice (s.convBias + rest);
#pragma GCC unroll 8
            for (int p = 0; p < pairs; ++p)
                zRest[p] = bias;
        }
        for (uint64_t tap = 0; tap < s.taps; ++tap)
        {
            const uint64_t back = (s.taps - 1 - tap) * s.dilation;
            Floats8 taken[blocks][frames], restTaken[pairs];
            product (s.tapWeights + tap * square, s.current + (j * channels) - (back * channels), taken, restTaken);
            addTo (z, zRest, taken, restTaken);
        }
#pragma GCC unroll 4
        for (int b = 0; b < blocks; ++b)
        {
            Floats8 mix;
            load (mix, s.mixWeight + b * 8);
#pragma GCC unroll 8
            for (int f = 0; f < frames; ++f)
                z[b][f] = z[b][f] + mix * s.condition[j + uint64_t (f)];
        }
        {
            const Floats8 mix = twice (s.mixWeight + rest);
#pragma GCC unroll 8
            for (int p = 0; p < pairs; ++p)
            {
                const Floats8 condition =
                    halves (splat (s.condition[j + uint64_t (2 * p)]), splat (s.condition[j + uint64_t (2 * p + 1)]));
                zRest[p] = zRest[p] + mix * condition;
            }
        }
#pragma GCC unroll 4
        for (int b = 0; b < blocks; ++b)
#pragma GCC unroll 8
            for (int f = 0; f < frames; ++f)
                store (activated + f * channels + b * 8, z[b][f]);
#pragma GCC unroll 8
        for (int p = 0; p < pairs; ++p)
        {
            store (activated + (2 * p) * channels + rest,
                   Floats4 { zRest[p][0], zRest[p][1], zRest[p][2], zRest[p][3] });
            store (activated + (2 * p + 1) * channels + rest,
                   Floats4 { zRest[p][4], zRest[p][5], zRest[p][6], zRest[p][7] });
        }
    }

    // The group's projection onto the residual from frame j: (residual + product) + bias.
    __attribute__ ((always_inline)) static void projection (const TracerLayerStep& s, uint64_t j)
    {
        Floats8 projected[blocks][frames], restProjected[pairs];
        product (s.projectionWeight, s.activated + j * channels, projected, restProjected);
#pragma GCC unroll 4
        for (int b = 0; b < blocks; ++b)
        {
            Floats8 bias;
            load (bias, s.projectionBias + b * 8);
#pragma GCC unroll 8
            for (int f = 0; f < frames; ++f)
            {
                const uint64_t at = (j + uint64_t (f)) * channels + uint64_t (b * 8);
                Floats8 residual;
                load (residual, s.current + at);
                store (s.output + at, (residual + projected[b][f]) + bias);
            }
        }
        const Floats8 bias = twice (s.projectionBias + rest);
#pragma GCC unroll 8
        for (int p = 0; p < pairs; ++p)
        {
            const uint64_t even = (j + uint64_t (2 * p)) * channels + uint64_t (rest);
            const uint64_t odd = even + uint64_t (channels);
            Floats4 residualEven, residualOdd;
            load (residualEven, s.current + even);
            load (residualOdd, s.current + odd);
            const Floats8 residual = __builtin_shufflevector (residualEven, residualOdd, 0, 1, 2, 3, 4, 5, 6, 7);
            const Floats8 result = (residual + restProjected[p]) + bias;
            store (s.output + even, Floats4 { result[0], result[1], result[2], result[3] });
            store (s.output + odd, Floats4 { result[4], result[5], result[6], result[7] });
        }
    }

    static void layer (const TracerLayerStep& step)
    {
        layerInGroups<HalvesWithPairedRest, channels, frames> (step);
    }
};
#endif

// The shapes that measured fastest: registers of 4 floats take 4 rows of one vector of frames and
// read their weights as whole vectors. With registers of 8 floats the layers of 8, 12, 16, 24 and 32
// channels sum their halves in turn (HalvesInTurn, above: about 1.4 times as fast as 8 rows of one
// vector of frames here for 16 channels); with registers of 16 floats the fused layer above (channels across the
// lanes) stays faster: a 16 × 16 transpose costs more there than the broadcasts it saves.
#if TRACER_LANES == 4
constexpr uint64_t weightCopies = 4;
typedef FramesAcrossLanes<Floats4, 16, 4, 1, weightCopies> WideAcross;
typedef FramesAcrossLanes<Floats4, 8, 4, 1, weightCopies> NarrowAcross;
#else
constexpr uint64_t weightCopies = 1;
#endif

// Groups of frames across the lanes, the frames left over one at a time through layerFrames.
template <typename Across, typename Block, int channels>
void layerAcrossLanes (const TracerLayerStep& s)
{
    uint64_t j = 0;
    if (s.taps > 0)
        for (; j + Across::frames <= s.columns; j += Across::frames)
            Across::group (s, j);
    for (; j < s.columns; ++j)
        layerFrames<Block, channels, 1> (s, j);
}

void activate (float* data, uint64_t count)
{
    uint64_t i = 0;
    for (; i + lanes <= count; i += lanes)
        tanhRational (data + i);
    if (i < count)
    {
        // The tail through one zero-padded vector: the same arithmetic per element.
        float tail[TRACER_LANES] = {};
        std::memcpy (tail, data + i, (count - i) * sizeof (float));
        tanhRational (tail);
        std::memcpy (data + i, tail, (count - i) * sizeof (float));
    }
}

void add (float* destination, const float* source, uint64_t count)
{
    uint64_t i = 0;
    for (; i + lanes <= count; i += lanes)
    {
        FloatsN d, s;
        load (d, destination + i);
        load (s, source + i);
        store (destination + i, d + s);
    }
    for (; i < count; ++i)
        destination[i] += source[i];
}

void scale (float* data, uint64_t count, float gain)
{
    uint64_t i = 0;
    for (; i + lanes <= count; i += lanes)
    {
        FloatsN d;
        load (d, data + i);
        store (data + i, d * gain);
    }
    for (; i < count; ++i)
        data[i] *= gain;
}

// The row blocks of the fused layer of other channel counts: the widest vector the registers hold
// (8 floats with registers of 4 where it divides them, split in two, as for 16), the rows left after
// whole blocks in one block of 2, 4 or 8.
constexpr int blockWidth (int channels)
{
    const int rest16 = channels % 16, rest8 = channels % 8;
    if (lanes >= 16 && channels >= 16 && (rest16 == 0 || rest16 == 2 || rest16 == 4 || rest16 == 8))
        return 16;
    if (channels >= 8 && (rest8 == 0 || rest8 == 2 || rest8 == 4) && (lanes >= 8 || rest8 == 0))
        return 8;
    return channels >= 4 ? 4 : 2;
}

template <int channels>
void blockedLayer (const TracerLayerStep& s)
{
    fusedLayer<typename FloatsOfWidth<blockWidth (channels)>::Type, channels> (s);
}

#if ! defined(__clang__)
constexpr int greatestCommonDivisor (int a, int b)
{
    while (b != 0)
    {
        const int rest = a % b;
        a = b;
        b = rest;
    }
    return a;
}

// The fused layer for channel counts that do not fill a register: whole frames, one after the
// other as they lie in memory, packed into the lanes (a period of `vectors` registers holds `frames`
// frames exactly), so every lane does useful work. Lane i of register p holds channel c of frame f
// (p · width + i = f · channels + c); its products take each input value of frame f spread into
// place by one two-register permutation and the weights of its row as a prepared vector. The taps
// run one after the other over the whole block (z waits in the activated buffer between them), then
// the mix-in, activation and head input, then the projection. Each element sees bias, taps 0 … K−1
// (each summed like groupProduct), mix-in; residual, product, bias: the bits of the kernels above.
// GCC only: the permutations take their lanes from a table (clang keeps these channel counts on
// the row blocks, with the same bits).
template <typename Vector, int channels>
struct PeriodicFrames
{
    typedef typename IntsOf<Vector>::Type Ints;
    static constexpr int width = int (sizeof (Vector) / sizeof (float));
    static constexpr int period = channels / greatestCommonDivisor (channels, width) * width;
    static constexpr int vectors = period / width;
    static constexpr int frames = period / channels;
    static constexpr int half = channels / 2;
    // Periods side by side, as the registers allow.
    static constexpr int periods = width >= 16 ? (vectors == 1 ? 4 : 2) : (vectors == 1 ? 2 : 1);

    static constexpr int firstFrame (int p) { return p * width / channels; }
    static constexpr int lastFrame (int p) { return (p * width + width - 1) / channels; }

    // Whether every register's frames lie within the two registers read from its first frame on.
    static constexpr bool fits()
    {
        for (int p = 0; p < vectors; ++p)
            if ((lastFrame (p) - firstFrame (p) + 1) * channels > 2 * width)
                return false;
        return true;
    }

    struct Lanes
    {
        int32_t input[vectors][channels][width]; // where input channel k of the lane's frame lies
        int32_t frame[vectors][width];           // the lane's frame in the period
        int32_t channel[vectors][width];         // the lane's channel
    };
    static constexpr Lanes lanes = []
    {
        Lanes l {};
        for (int p = 0; p < vectors; ++p)
            for (int i = 0; i < width; ++i)
            {
                const int element = p * width + i, f = element / channels;
                l.frame[p][i] = f;
                l.channel[p][i] = element % channels;
                for (int k = 0; k < channels; ++k)
                    l.input[p][k][i] = (f - firstFrame (p)) * channels + k;
            }
        return l;
    }();

    __attribute__ ((always_inline)) static Ints indices (const int32_t (&values)[width])
    {
        Ints v;
        std::memcpy (&v, values, sizeof (v));
        return v;
    }

    // pattern[p] = the value of each lane's channel in `row` (channels values), spread from one
    // copy of the row by a permutation per register.
    // `available` floats from the row on may be read (read whole where two registers' worth are,
    // else through a padded copy).
    __attribute__ ((always_inline)) static void rowPattern (const float* row, Vector (&pattern)[vectors],
                                                            uint64_t available = 0)
    {
        static_assert (channels <= 2 * width);
        Vector first, second;
        if (available >= uint64_t (2 * width))
        {
            load (first, row);
            load (second, row + width);
        }
        else
        {
            float values[2 * width] = {};
            std::memcpy (values, row, sizeof (float) * channels);
            load (first, values);
            load (second, values + width);
        }
#pragma GCC unroll 4
        for (int p = 0; p < vectors; ++p)
            pattern[p] = __builtin_shuffle (first, second, indices (lanes.channel[p]));
    }

    // weights[k][p] = column k of the square matrix A (column-major) for each lane's row.
    // `available` floats from a on may be read.
    __attribute__ ((always_inline)) static void matrixPattern (const float* a, Vector (&weights)[channels][vectors],
                                                               uint64_t available)
    {
#pragma GCC unroll 4
        for (int k = 0; k < channels; ++k)
            rowPattern (a + k * channels, weights[k], available - uint64_t (k * channels));
    }

    // product[g][p] = A · the frames at `in` (`groups` periods after each other), summed like
    // groupProduct.
    template <int groups>
    __attribute__ ((always_inline)) static void product (const float* in, const Vector (&weights)[channels][vectors],
                                                         Vector (&result)[groups][vectors])
    {
        Vector sources[groups][vectors][2];
#pragma GCC unroll 4
        for (int g = 0; g < groups; ++g)
#pragma GCC unroll 4
            for (int p = 0; p < vectors; ++p)
            {
                const float* first = in + g * period + firstFrame (p) * channels;
                load (sources[g][p][0], first);
                load (sources[g][p][1], first + width);
            }
        Vector low[groups][vectors], high[groups][vectors];
        const auto term = [&](int k, int g, int p) __attribute__ ((always_inline))
        {
            return weights[k][p] * __builtin_shuffle (sources[g][p][0], sources[g][p][1], indices (lanes.input[p][k]));
        };
#pragma GCC unroll 4
        for (int g = 0; g < groups; ++g)
#pragma GCC unroll 4
            for (int p = 0; p < vectors; ++p)
            {
                low[g][p] = term (0, g, p);
                high[g][p] = term (half, g, p);
            }
#pragma GCC unroll 16
        for (int k = 1; k < half; ++k)
#pragma GCC unroll 4
            for (int g = 0; g < groups; ++g)
#pragma GCC unroll 4
                for (int p = 0; p < vectors; ++p)
                {
                    low[g][p] = low[g][p] + term (k, g, p);
                    high[g][p] = high[g][p] + term (k + half, g, p);
                }
        if constexpr (channels % 2 != 0)
#pragma GCC unroll 4
            for (int g = 0; g < groups; ++g)
#pragma GCC unroll 4
                for (int p = 0; p < vectors; ++p)
                    high[g][p] = high[g][p] + term (channels - 1, g, p);
#pragma GCC unroll 4
        for (int g = 0; g < groups; ++g)
#pragma GCC unroll 4
            for (int p = 0; p < vectors; ++p)
                result[g][p] = high[g][p] + low[g][p];
    }

    // A period's pre-activations at z become activated values, added to the head. `conditions` holds
    // a register's worth of values where `whole`, else the period's frames' alone.
    __attribute__ ((always_inline)) static void activatePeriod (float* z, float* head, const float* conditions,
                                                                bool whole, const Vector (&mix)[vectors])
    {
        Vector condition;
        if (whole)
            load (condition, conditions);
        else
        {
            float padded[width] = {};
            std::memcpy (padded, conditions, sizeof (float) * frames);
            load (condition, padded);
        }
#pragma GCC unroll 4
        for (int p = 0; p < vectors; ++p)
        {
            Vector x, h;
            load (x, z + p * width);
            x = x + mix[p] * __builtin_shuffle (condition, indices (lanes.frame[p]));
            activateVector<Vector, Ints> (x);
            store (z + p * width, x);
            load (h, head + p * width);
            store (head + p * width, h + x);
        }
    }

    // z (at `groups` periods) := (the bias, or z where the tap is not the first) + this tap's product.
    template <int groups>
    __attribute__ ((always_inline)) static void addTap (const float* in, const Vector (&weights)[channels][vectors],
                                                        const Vector (&bias)[vectors], bool first, float* z)
    {
        Vector taken[groups][vectors];
        product<groups> (in, weights, taken);
#pragma GCC unroll 4
        for (int g = 0; g < groups; ++g)
#pragma GCC unroll 4
            for (int p = 0; p < vectors; ++p)
            {
                float* at = z + g * period + p * width;
                Vector old = bias[p];
                if (! first)
                    load (old, at);
                store (at, old + taken[g][p]);
            }
    }

    // output (at `groups` periods) := (residual + projection · activated) + bias.
    template <int groups>
    __attribute__ ((always_inline)) static void project (const float* activated, const float* residual,
                                                         const Vector (&weights)[channels][vectors],
                                                         const Vector (&bias)[vectors], float* output)
    {
        Vector projected[groups][vectors];
        product<groups> (activated, weights, projected);
#pragma GCC unroll 4
        for (int g = 0; g < groups; ++g)
#pragma GCC unroll 4
            for (int p = 0; p < vectors; ++p)
            {
                const int at = g * period + p * width;
                Vector r;
                load (r, residual + at);
                store (output + at, (r + projected[g][p]) + bias[p]);
            }
    }

    static void layer (const TracerLayerStep& s)
    {
        constexpr uint64_t step = uint64_t (frames) * uint64_t (periods);
        // The second register read for a period's last frames reaches past it: whole groups of
        // periods run in place where that stays within the block, the last frames a period at a
        // time on copies padded to whole periods, so nothing is read past the block.
        constexpr uint64_t reach = uint64_t ((width + channels - 1) / channels);
        constexpr int most = int (reach / uint64_t (frames)) + 2; // periods left at most
        constexpr int room = period + 2 * width;
        constexpr uint64_t square = uint64_t (channels) * uint64_t (channels);
        if (s.taps == 0)
        {
            typedef typename FloatsOfWidth<blockWidth (channels)>::Type Block;
            for (uint64_t j = 0; j < s.columns; ++j)
                layerFrames<Block, channels, 1> (s, j);
            return;
        }
        // Groups of periods, then single periods in place, then the copies.
        const uint64_t grouped = s.columns >= step + reach ? (s.columns - reach) / step * step : uint64_t (0);
        const uint64_t covered =
            s.columns >= grouped + frames + reach ? grouped + (s.columns - reach - grouped) / frames * frames : grouped;
        const uint64_t left = s.columns - covered;
        const int lastPeriods = int ((left + uint64_t (frames) - 1) / uint64_t (frames));
        float in[room], z[most][room], head[most][room];
        const auto countAt = [&] (int t)
        {
            const uint64_t from = uint64_t (t) * uint64_t (frames);
            return left - from < uint64_t (frames) ? left - from : uint64_t (frames);
        };

        Vector weights[channels][vectors], bias[vectors];
        rowPattern (s.convBias, bias);
        for (uint64_t tap = 0; tap < s.taps; ++tap)
        {
            matrixPattern (s.tapWeights + tap * square, weights, (s.taps - tap) * square);
            const float* frameAt = s.current - (s.taps - 1 - tap) * s.dilation * channels;
            for (uint64_t j = 0; j < grouped; j += step)
                addTap<periods> (frameAt + j * channels, weights, bias, tap == 0, s.activated + j * channels);
            for (uint64_t j = grouped; j < covered; j += frames)
                addTap<1> (frameAt + j * channels, weights, bias, tap == 0, s.activated + j * channels);
            for (int t = 0; t < lastPeriods; ++t)
            {
                const uint64_t j = covered + uint64_t (t) * uint64_t (frames);
                std::memset (in, 0, sizeof (in));
                std::memcpy (in, frameAt + j * channels, countAt (t) * channels * sizeof (float));
                addTap<1> (in, weights, bias, tap == 0, z[t]);
            }
        }

        Vector mix[vectors];
        rowPattern (s.mixWeight, mix);
        for (uint64_t j = 0; j < covered; j += frames)
            activatePeriod (s.activated + j * channels, s.headInput + j * channels, s.condition + j,
                            j + uint64_t (width) <= s.columns, mix);
        for (int t = 0; t < lastPeriods; ++t)
        {
            const uint64_t j = covered + uint64_t (t) * uint64_t (frames), values = countAt (t) * channels;
            float conditions[frames] = {};
            std::memcpy (conditions, s.condition + j, countAt (t) * sizeof (float));
            std::memcpy (head[t], s.headInput + j * channels, values * sizeof (float));
            activatePeriod (z[t], head[t], conditions, false, mix);
            std::memset (z[t] + values, 0, (room - values) * sizeof (float));
            std::memcpy (s.activated + j * channels, z[t], values * sizeof (float));
            std::memcpy (s.headInput + j * channels, head[t], values * sizeof (float));
        }

        if (s.output == nullptr)
            return;
        matrixPattern (s.projectionWeight, weights, square);
        rowPattern (s.projectionBias, bias);
        for (uint64_t j = 0; j < grouped; j += step)
            project<periods> (s.activated + j * channels, s.current + j * channels, weights, bias,
                              s.output + j * channels);
        for (uint64_t j = grouped; j < covered; j += frames)
            project<1> (s.activated + j * channels, s.current + j * channels, weights, bias, s.output + j * channels);
        for (int t = 0; t < lastPeriods; ++t)
        {
            const uint64_t j = covered + uint64_t (t) * uint64_t (frames), values = countAt (t) * channels;
            std::memcpy (in, s.current + j * channels, values * sizeof (float));
            project<1> (z[t], in, weights, bias, head[t]);
            std::memcpy (s.output + j * channels, head[t], values * sizeof (float));
        }
    }
};
#endif

// The fused layer of a channel count without a kernel of its own: frames packed into the lanes
// where they fit and the channels do not fill whole registers, else row blocks.
template <int channels>
void packedOrBlockedLayer (const TracerLayerStep& s)
{
#if TRACER_LANES == 4
    // Registers of 4 floats hold too few row blocks of the wide layers for a group of frames: frames
    // across the lanes, as for 16 channels.
    if constexpr (channels % 4 == 0 && channels > 8)
    {
        typedef typename FloatsOfWidth<blockWidth (channels)>::Type Block;
        layerAcrossLanes<FramesAcrossLanes<Floats4, channels, 4, 1, weightCopies>, Block, channels> (s);
        return;
    }
#endif
#if ! defined(__clang__)
    typedef PeriodicFrames<FloatsN, channels> Packed;
    if constexpr (Packed::fits() && channels % Packed::width != 0)
    {
        Packed::layer (s);
        return;
    }
#endif
    blockedLayer<channels> (s);
}

// With registers of 8 floats, the groups that measured fastest: 8 frames for 8 channels, 4 frames of
// both row blocks for 16, 4 frames two row blocks at a time for 32 (6 or 12 frames, or 2 frames of
// all four blocks, measured slower), 4 frames for 12 with its last 4 rows paired beside the block of
// 8 (Heavy about 1.02 times as fast as 8 frames a block at a time, 6 or 8 frames no faster), 3 frames of all three blocks
// for 24 (each history value's broadcast, which takes a slot of the multiply and add ports on Zen 3,
// feeds three products: Heavy about 1.07 times as fast as 8 frames a block at a time; 2 or 4 frames
// of all three blocks measured slower).
constexpr TracerKernels::LayerKernel narrowLayer =
#if TRACER_LANES == 16
    pairedNarrowLayer;
#elif TRACER_LANES == 8
    HalvesInTurn<8, 8, 1>::layer;
#else
    layerAcrossLanes<NarrowAcross, Floats8, 8>;
#endif
constexpr TracerKernels::LayerKernel wideLayer =
#if TRACER_LANES == 16
    fusedLayer<WideBlock, 16>;
#elif TRACER_LANES == 8
    HalvesInTurn<16, 4, 2>::layer;
#else
    layerAcrossLanes<WideAcross, WideBlock, 16>;
#endif
constexpr TracerKernels::LayerKernel widestLayer =
#if TRACER_LANES == 8
    HalvesInTurn<32, 4, 2>::layer;
#else
    packedOrBlockedLayer<32>;
#endif
constexpr TracerKernels::LayerKernel twentyFourChannelLayer =
#if TRACER_LANES == 8
    HalvesInTurn<24, 3, 3>::layer;
#else
    packedOrBlockedLayer<24>;
#endif
constexpr TracerKernels::LayerKernel twelveChannelLayer =
#if TRACER_LANES == 8
    HalvesWithPairedRest<12, 4>::layer;
#else
    packedOrBlockedLayer<12>;
#endif
#include "zezida_voradi/network/TracerRowKernelsBody.h"

// With registers of 4 floats the fused layers of every even width up to 32 played faster than rows
// of frames; with wider registers those of 8, 16 and 32 channels, and with registers of 8 floats
// those of 12 and 24 channels too (their halves in turn: the Heavy network about 1.2 times as fast).
constexpr uint64_t frameByFrameWidths = []
{
    uint64_t widths = 0;
    for (uint64_t channels = 2; channels <= TracerKernels::mostFusedChannels; channels += 2)
        if (lanes == 4 || channels == 8 || channels == 16 || channels == 32
            || (lanes == 8 && (channels == 12 || channels == 24)))
            widths |= uint64_t (1) << channels;
    return widths;
}();
} // namespace

const TracerKernels kernels { outerProduct<Floats8, 8>,
                              outerProduct<Floats16, 16>,
                              halvesProduct<Floats8, 8, 8>,
                              rowVector,
                              halvesProduct<Floats8, 8, 16>,
                              halvesProduct<Floats16, 16, 16>,
                              generalProduct,
                              { nullptr,
                                nullptr,
                                packedOrBlockedLayer<2>,
                                nullptr,
                                packedOrBlockedLayer<4>,
                                nullptr,
                                packedOrBlockedLayer<6>,
                                nullptr,
                                narrowLayer,
                                nullptr,
                                packedOrBlockedLayer<10>,
                                nullptr,
                                twelveChannelLayer,
                                nullptr,
                                packedOrBlockedLayer<14>,
                                nullptr,
                                wideLayer,
                                nullptr,
                                packedOrBlockedLayer<18>,
                                nullptr,
                                packedOrBlockedLayer<20>,
                                nullptr,
                                packedOrBlockedLayer<22>,
                                nullptr,
                                twentyFourChannelLayer,
                                nullptr,
                                packedOrBlockedLayer<26>,
                                nullptr,
                                packedOrBlockedLayer<28>,
                                nullptr,
                                packedOrBlockedLayer<30>,
                                nullptr,
                                widestLayer },
                              weightCopies,
                              productOverRows,
                              layerOverRows,
                              frameByFrameWidths,
                              activate,
                              add,
                              scale };
