// The trace network's kernels over rows of frames (each channel's frames together, as the model keeps
// its histories), included at the end of TracerKernelsBody.h inside the same namespace. Each vector
// holds one channel of consecutive frames, so every lane is a frame of its own and any channel count
// fills the registers; the weights are the broadcast operand. Each element sees the operations of the
// frame-by-frame kernels above in their order (products summed low and high halves, then high + low;
// bias, taps 0 … K−1, mix-in; residual, product, bias), so both layouts give the same bits.

// Output rows worked on together and vectors of frames side by side, for layers of `channels`
// channels (0: any): the running sums of both and the layer's pre-activations stay in registers
// (three sets of rows × vectors, plus the inputs). Layers of up to 6 channels take two vectors of
// frames at once, so that enough sums run side by side (8 and 12 channels measured faster with one).
constexpr int rowsTogether (int channels)
{
    return TRACER_LANES == 16 && (channels == 0 || channels > 8) ? 8 : 4;
}
constexpr int vectorsTogether (int channels)
{
    return TRACER_LANES == 16 && channels > 0 && channels <= 6 ? 2 : 1;
}

typedef float Floats1 __attribute__ ((vector_size (4)));
typedef int32_t Ints1 __attribute__ ((vector_size (4)));
template <>
struct FloatsOfWidth<1>
{
    typedef Floats1 Type;
};
template <>
struct IntsOf<Floats1>
{
    typedef Ints1 Type;
};

// `fixedChannels` the layers' channel count where the compiler is to know it (the blocks of rows and
// the bounds of the depth are then constants), 0 for any.
template <typename Vector, int vectors, int fixedChannels = 0>
struct RowsOfFrames
{
    static constexpr int width = int (sizeof (Vector) / sizeof (float));
    static constexpr uint64_t frames = uint64_t (width) * uint64_t (vectors);
    typedef typename IntsOf<Vector>::Type Ints;

    // value in every lane, its bits as they are (one broadcast: filled lane by lane, the compiler
    // stores the lanes and loads them back as a vector, which waits on every store).
    __attribute__ ((always_inline)) static Vector everyLane (float value)
    {
        int32_t bits;
        std::memcpy (&bits, &value, sizeof (bits));
        return (Vector) (Ints {} + bits);
    }

    // product[r][v] = row r of A (a: its element (r, 0); element (r, k) at a[r + k · lda]) times the
    // frames at b (element (k, v · width + i) at b[k · ldb + v · width + i]): the order of the
    // general product, low over k < depth / 2 and high over the rest (an odd depth's last term
    // last), then high + low; the one term where the depth is 1.
    template <int rows, int fixedDepth = 0>
    __attribute__ ((always_inline)) static void product (uint64_t anyDepth, const float* a, uint64_t anyLda,
                                                         const float* b, uint64_t ldb, Vector (&result)[rows][vectors])
    {
        const uint64_t depth = fixedDepth > 0 ? uint64_t (fixedDepth) : anyDepth;
        const uint64_t lda = fixedDepth > 0 ? uint64_t (fixedDepth) : anyLda;
        const uint64_t half = depth / 2;
        Vector in[vectors], inHalf[vectors];
#pragma GCC unroll 4
        for (int v = 0; v < vectors; ++v)
            load (in[v], b + v * width);
        if (half == 0)
        {
#pragma GCC unroll 8
            for (int r = 0; r < rows; ++r)
#pragma GCC unroll 4
                for (int v = 0; v < vectors; ++v)
                    result[r][v] = in[v] * a[r];
            return;
        }
        Vector low[rows][vectors], high[rows][vectors];
#pragma GCC unroll 4
        for (int v = 0; v < vectors; ++v)
            load (inHalf[v], b + half * ldb + v * width);
#pragma GCC unroll 8
        for (int r = 0; r < rows; ++r)
#pragma GCC unroll 4
            for (int v = 0; v < vectors; ++v)
            {
                low[r][v] = in[v] * a[r];
                high[r][v] = inHalf[v] * a[r + half * lda];
            }
            // A loop: unrolled, the compiler loads ahead of the products and spills.
#pragma GCC unroll 1
        for (uint64_t k = 1; k < half; ++k)
        {
#pragma GCC unroll 4
            for (int v = 0; v < vectors; ++v)
            {
                load (in[v], b + k * ldb + v * width);
                load (inHalf[v], b + (k + half) * ldb + v * width);
            }
#pragma GCC unroll 8
            for (int r = 0; r < rows; ++r)
            {
                const float w = a[r + k * lda], wHalf = a[r + (k + half) * lda];
#pragma GCC unroll 4
                for (int v = 0; v < vectors; ++v)
                {
                    low[r][v] = low[r][v] + in[v] * w;
                    high[r][v] = high[r][v] + inHalf[v] * wHalf;
                }
            }
        }
        if (depth % 2 != 0)
        {
#pragma GCC unroll 4
            for (int v = 0; v < vectors; ++v)
                load (in[v], b + (depth - 1) * ldb + v * width);
#pragma GCC unroll 8
            for (int r = 0; r < rows; ++r)
#pragma GCC unroll 4
                for (int v = 0; v < vectors; ++v)
                    high[r][v] = high[r][v] + in[v] * a[r + (depth - 1) * lda];
        }
#pragma GCC unroll 8
        for (int r = 0; r < rows; ++r)
#pragma GCC unroll 4
            for (int v = 0; v < vectors; ++v)
                result[r][v] = high[r][v] + low[r][v];
    }

    __attribute__ ((always_inline)) static uint64_t channelCount (const TracerRowsLayer& s)
    {
        return fixedChannels > 0 ? uint64_t (fixedChannels) : s.channels;
    }

    // Rows r0 … r0 + rows − 1 of C at frames t … of a general product (see TracerKernels::rowsProduct).
    template <int rows>
    __attribute__ ((always_inline)) static void productRows (const TracerRowsProduct& p, uint64_t r0, uint64_t t)
    {
        Vector result[rows][vectors];
        product<rows> (p.depth, p.a + r0, p.rows, p.b + t, p.ldb, result);
#pragma GCC unroll 8
        for (int r = 0; r < rows; ++r)
#pragma GCC unroll 4
            for (int v = 0; v < vectors; ++v)
                storeProduct (p, r0 + uint64_t (r), t + uint64_t (v * width), result[r][v]);
    }

    // Row `row` of C at frames t … := x, after the old values where accumulating, then the row's bias
    // where there is one.
    __attribute__ ((always_inline)) static void storeProduct (const TracerRowsProduct& p, uint64_t row, uint64_t t,
                                                              Vector x)
    {
        float* at = p.c + row * p.ldc + t;
        if (p.accumulate)
        {
            Vector old;
            load (old, at);
            x = old + x;
        }
        if (p.bias != nullptr)
            x = x + p.bias[row];
        store (at, x);
    }

    // A depth-8 row vector, p_i = a_i b_i + a_(i+4) b_(i+4), the product (p1 + p3) + (p0 + p2): the
    // order of TracerKernels::rowVector.
    __attribute__ ((always_inline)) static void rowVectorFrames (const TracerRowsProduct& p, uint64_t t)
    {
#pragma GCC unroll 4
        for (int v = 0; v < vectors; ++v)
        {
            const float* b = p.b + t + uint64_t (v * width);
            Vector sums[4];
#pragma GCC unroll 4
            for (int i = 0; i < 4; ++i)
            {
                Vector x, y;
                load (x, b + uint64_t (i) * p.ldb);
                load (y, b + uint64_t (i + 4) * p.ldb);
                sums[i] = p.a[i] * x + p.a[i + 4] * y;
            }
            Vector product = (sums[1] + sums[3]) + (sums[0] + sums[2]);
            float* at = p.c + t + uint64_t (v * width);
            if (p.accumulate)
            {
                Vector old;
                load (old, at);
                product = old + product;
            }
            if (p.bias != nullptr)
                product = product + p.bias[0];
            store (at, product);
        }
    }

    static void productFrames (const TracerRowsProduct& p, uint64_t t)
    {
        if (p.rows == 1 && p.depth == 8)
        {
            rowVectorFrames (p, t);
            return;
        }
        forRowBlocks (
            p.rows, [&](auto rows, uint64_t r0)
                        __attribute__ ((always_inline)) { productRows<decltype (rows)::value> (p, r0, t); });
    }

    // visit (rows, r0) for blocks of rowsTogether rows, then the rows left in blocks of 4, 2 and 1
    // (rows an integral constant).
    template <typename Visit>
    __attribute__ ((always_inline)) static void forRowBlocks (uint64_t anyCount, Visit&& visit)
    {
        constexpr int together = rowsTogether (fixedChannels);
        // A known count of more than `together` rows that splits into equal blocks of at most that
        // many takes those (measured faster than full blocks and a short one; a single block of 6
        // rows measured slower than blocks of 4 and 2).
        constexpr int blocks = (fixedChannels + together - 1) / together;
        if constexpr (fixedChannels > 0 && blocks > 1 && fixedChannels % blocks == 0
                      && blocks * together != fixedChannels)
        {
            constexpr int rows = fixedChannels / blocks;
#pragma GCC unroll 8
            for (int b = 0; b < blocks; ++b)
                visit (std::integral_constant<int, rows> {}, uint64_t (b * rows));
            return;
        }
        const uint64_t count = fixedChannels > 0 ? uint64_t (fixedChannels) : anyCount;
        uint64_t r0 = 0;
#pragma GCC unroll 8
        for (; r0 + together <= count; r0 += together)
            visit (std::integral_constant<int, together> {}, r0);
        static_assert (together <= 8);
        if constexpr (together > 4)
            if (r0 + 4 <= count)
            {
                visit (std::integral_constant<int, 4> {}, r0);
                r0 += 4;
            }
        if (r0 + 2 <= count)
        {
            visit (std::integral_constant<int, 2> {}, r0);
            r0 += 2;
        }
        if (r0 < count)
            visit (std::integral_constant<int, 1> {}, r0);
    }

    // Rows r0 … of the layer's pre-activations at frames t …: bias, the taps in order, the mix-in;
    // activated, stored and added to the head input.
    template <int rows>
    __attribute__ ((always_inline)) static void activationRows (const TracerRowsLayer& s, uint64_t r0, uint64_t t)
    {
        const uint64_t channels = fixedChannels > 0 ? uint64_t (fixedChannels) : s.channels;
        const uint64_t square = channels * channels;
        Vector z[rows][vectors];
#pragma GCC unroll 8
        for (int r = 0; r < rows; ++r)
#pragma GCC unroll 4
            for (int v = 0; v < vectors; ++v)
                z[r][v] = everyLane (s.convBias[r0 + uint64_t (r)]);
        for (uint64_t tap = 0; tap < s.taps; ++tap)
        {
            const uint64_t back = (s.taps - 1 - tap) * s.dilation;
            Vector taken[rows][vectors];
            product<rows, fixedChannels> (channels, s.tapWeights + tap * square + r0, channels, s.current + t - back,
                                          s.currentStride, taken);
#pragma GCC unroll 8
            for (int r = 0; r < rows; ++r)
#pragma GCC unroll 4
                for (int v = 0; v < vectors; ++v)
                    z[r][v] = z[r][v] + taken[r][v];
        }
        Vector condition[vectors];
#pragma GCC unroll 4
        for (int v = 0; v < vectors; ++v)
            load (condition[v], s.condition + t + uint64_t (v * width));
#pragma GCC unroll 8
        for (int r = 0; r < rows; ++r)
        {
            const float mix = s.mixWeight[r0 + uint64_t (r)];
            float* activated = s.activated + (r0 + uint64_t (r)) * s.blockStride + t;
            float* head = s.headInput + (r0 + uint64_t (r)) * s.blockStride + t;
#pragma GCC unroll 4
            for (int v = 0; v < vectors; ++v)
            {
                Vector x = z[r][v] + mix * condition[v];
                activateVector<Vector, Ints> (x);
                store (activated + v * width, x);
                Vector h;
                load (h, head + v * width);
                store (head + v * width, h + x);
            }
        }
    }

    // Rows r0 … of the layer's output at frames t …: (residual + projection · activated) + bias.
    template <int rows>
    __attribute__ ((always_inline)) static void projectionRows (const TracerRowsLayer& s, uint64_t r0, uint64_t t)
    {
        Vector projected[rows][vectors];
        product<rows, fixedChannels> (s.channels, s.projectionWeight + r0, s.channels, s.activated + t, s.blockStride,
                                      projected);
#pragma GCC unroll 8
        for (int r = 0; r < rows; ++r)
        {
            const uint64_t row = r0 + uint64_t (r);
            const float bias = s.projectionBias[row];
#pragma GCC unroll 4
            for (int v = 0; v < vectors; ++v)
            {
                Vector residual;
                load (residual, s.current + row * s.currentStride + t + uint64_t (v * width));
                store (s.output + row * s.outputStride + t + uint64_t (v * width), (residual + projected[r][v]) + bias);
            }
        }
    }

    // The whole layer at frames t …: every row's activation, then every row's projection (which
    // reads all the rows just activated).
    static void layerFrames (const TracerRowsLayer& s, uint64_t t)
    {
        forRowBlocks (
            s.channels, [&](auto rows, uint64_t r0)
                            __attribute__ ((always_inline)) { activationRows<decltype (rows)::value> (s, r0, t); });
        if (s.output == nullptr)
            return;
        forRowBlocks (
            s.channels, [&](auto rows, uint64_t r0)
                            __attribute__ ((always_inline)) { projectionRows<decltype (rows)::value> (s, r0, t); });
    }
};

// visit (kernel, t) over the frames 0 … columns − 1: groups of vectors side by side, single vectors,
// then narrower vectors down to single frames, each frame once (those for any channel count: short
// and odd blocks only reach them).
template <template <typename, int, int> class Frames, int fixedChannels, typename Visit>
__attribute__ ((always_inline)) inline void forFrames (uint64_t columns, Visit&& visit)
{
    uint64_t t = 0;
    typedef Frames<FloatsN, vectorsTogether (fixedChannels), fixedChannels> Together;
    for (; t + Together::frames <= columns; t += Together::frames)
        visit (Together {}, t);
    if constexpr (vectorsTogether (fixedChannels) > 1)
        for (; t + lanes <= columns; t += lanes)
            visit (Frames<FloatsN, 1, fixedChannels> {}, t);
    if constexpr (lanes > 8)
        if (t + 8 <= columns)
        {
            visit (Frames<Floats8, 1, 0> {}, t);
            t += 8;
        }
    if constexpr (lanes > 4)
        if (t + 4 <= columns)
        {
            visit (Frames<Floats4, 1, 0> {}, t);
            t += 4;
        }
    for (; t < columns; ++t)
        visit (Frames<Floats1, 1, 0> {}, t);
}

#if TRACER_LANES == 8
typedef float UnalignedFloats8 __attribute__ ((vector_size (32), aligned (4), may_alias));

// Rows r0 … r0 + rows − 1 of C at the 8 · vectors frames from t, with registers of 8 floats: each half
// of the depth (2 or more) summed to its end before the other starts, as the layers of RowsInTurn sum
// theirs, so only one set of running sums is live and each broadcast feeds every vector of frames
// (RowsOfFrames runs both halves at once on one vector and broadcasts once per product). The order of
// RowsOfFrames::productRows, so the same bits.
template <int rows, int vectors>
__attribute__ ((always_inline)) inline void productInTurn (const TracerRowsProduct& p, uint64_t r0, uint64_t t)
{
    const float* a = p.a + r0;
    const float* b = p.b + t;
    const auto terms = [&](uint64_t from, uint64_t to, Floats8 (&sums)[rows][vectors]) __attribute__ ((always_inline))
    {
        const auto term = [&](uint64_t k, bool first) __attribute__ ((always_inline))
        {
            Floats8 in[vectors];
#pragma GCC unroll 4
            for (int v = 0; v < vectors; ++v)
            {
                in[v] = *reinterpret_cast<const UnalignedFloats8*> (b + k * p.ldb + uint64_t (v * 8));
                // In a register: folded into each product, the value is loaded once per row.
                asm("" : "+x"(in[v]));
            }
#pragma GCC unroll 4
            for (int r = 0; r < rows; ++r)
            {
                const float w = a[uint64_t (r) + k * p.rows];
#pragma GCC unroll 4
                for (int v = 0; v < vectors; ++v)
                    sums[r][v] = first ? in[v] * w : sums[r][v] + in[v] * w;
            }
        };
        term (from, true);
#pragma GCC unroll 1
        for (uint64_t k = from + 1; k < to; ++k)
            term (k, false);
    };
    const uint64_t half = p.depth / 2;
    Floats8 low[rows][vectors], result[rows][vectors];
    terms (0, half, low);
    terms (half, p.depth, result);
#pragma GCC unroll 4
    for (int r = 0; r < rows; ++r)
#pragma GCC unroll 4
        for (int v = 0; v < vectors; ++v)
            RowsOfFrames<Floats8, 1>::storeProduct (p, r0 + uint64_t (r), t + uint64_t (v * 8),
                                                    result[r][v] + low[r][v]);
}

// The frames of p in groups, the rows in blocks (a depth of 2 or more, not the row vector of depth 8);
// returns the frames done. Enough sums side by side to hide each other's latency, no more than the
// registers hold: a single row four vectors of frames at a time, two rows four, a multiple of four
// rows in blocks of 4 × 2, the others in blocks of 3 × 2 and the 2 or 1 rows left. On a Zen 3 core,
// against one row or two in blocks of 1 or 2 × 2 and every count in blocks of 3 × 2 with the product's
// fields read from memory after every store: 1 × 6 and 1 × 9 (the heads of Light and 18/9) 0.55 to
// 0.75 of the time, 2 × 4 0.7, 4 × 8 0.55, 6 × 12 and 9 × 18 0.75 to 0.8.
uint64_t productInGroups (const TracerRowsProduct& any)
{
    // A copy the stores cannot reach (they go through memcpy), so its fields stay in registers.
    const TracerRowsProduct p = any;
    uint64_t t = 0;
    if (p.rows <= 2)
    {
        for (; t + 32 <= p.columns; t += 32)
            if (p.rows == 1)
                productInTurn<1, 4> (p, 0, t);
            else
                productInTurn<2, 4> (p, 0, t);
    }
    else if (p.rows % 4 == 0)
        for (; t + 16 <= p.columns; t += 16)
            for (uint64_t r0 = 0; r0 < p.rows; r0 += 4)
                productInTurn<4, 2> (p, r0, t);
    for (; t + 16 <= p.columns; t += 16)
    {
        uint64_t r0 = 0;
        for (; r0 + 3 <= p.rows; r0 += 3)
            productInTurn<3, 2> (p, r0, t);
        if (r0 + 2 <= p.rows)
        {
            productInTurn<2, 2> (p, r0, t);
            r0 += 2;
        }
        if (r0 < p.rows)
            productInTurn<1, 2> (p, r0, t);
    }
    return t;
}

// C := A · B for a depth of 1, the frames in groups of 16: every row one product per frame, then the
// old value where accumulating and the bias where there is one (the order of RowsOfFrames::product
// and storeProduct); returns the frames done. With accumulating and the bias known to the compiler,
// the first stages' 1 → 12 and 1 → 18 (Light, 18/9) took 0.45 to 0.55 of RowsOfFrames' time.
template <bool accumulate, bool withBias>
uint64_t productOfDepthOne (const TracerRowsProduct& any)
{
    const TracerRowsProduct p = any;
    uint64_t t = 0;
    for (; t + 16 <= p.columns; t += 16)
    {
        Floats8 in[2];
#pragma GCC unroll 2
        for (int v = 0; v < 2; ++v)
            in[v] = *reinterpret_cast<const UnalignedFloats8*> (p.b + t + uint64_t (v * 8));
        for (uint64_t r = 0; r < p.rows; ++r)
        {
            const float w = p.a[r];
            float* at = p.c + r * p.ldc + t;
#pragma GCC unroll 2
            for (int v = 0; v < 2; ++v)
            {
                Floats8 x = in[v] * w;
                if constexpr (accumulate)
                {
                    Floats8 old;
                    load (old, at + v * 8);
                    x = old + x;
                }
                if constexpr (withBias)
                    x = x + p.bias[r];
                store (at + v * 8, x);
            }
        }
    }
    return t;
}

// The row vector of depth 8 (RowsOfFrames::rowVectorFrames' order) in groups of 16 frames, its
// weights broadcast once (RowsOfFrames loads them again after every store: half the time); returns
// the frames done.
uint64_t rowVectorInGroups (const TracerRowsProduct& any)
{
    const TracerRowsProduct p = any;
    Floats8 w[8];
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i)
        w[i] = RowsOfFrames<Floats8, 1>::everyLane (p.a[i]);
    const float bias = p.bias != nullptr ? p.bias[0] : 0.0f;
    uint64_t t = 0;
    for (; t + 16 <= p.columns; t += 16)
#pragma GCC unroll 2
        for (int v = 0; v < 2; ++v)
        {
            const float* b = p.b + t + uint64_t (v * 8);
            Floats8 sums[4];
#pragma GCC unroll 4
            for (int i = 0; i < 4; ++i)
            {
                const Floats8 x = *reinterpret_cast<const UnalignedFloats8*> (b + uint64_t (i) * p.ldb);
                const Floats8 y = *reinterpret_cast<const UnalignedFloats8*> (b + uint64_t (i + 4) * p.ldb);
                sums[i] = w[i] * x + w[i + 4] * y;
            }
            Floats8 product = (sums[1] + sums[3]) + (sums[0] + sums[2]);
            float* at = p.c + t + uint64_t (v * 8);
            if (p.accumulate)
            {
                Floats8 old;
                load (old, at);
                product = old + product;
            }
            if (p.bias != nullptr)
                product = product + bias;
            store (at, product);
        }
    return t;
}
#endif

void productOverRows (const TracerRowsProduct& any)
{
    if (any.rows == 0 || any.depth == 0)
        return;
    // A copy the stores cannot reach (they go through memcpy), so its fields stay in registers (a depth
    // of 1 measured twice as fast).
    TracerRowsProduct p = any;
#if TRACER_LANES == 8
    uint64_t done;
    if (p.depth == 1)
        done = p.accumulate
                   ? (p.bias != nullptr ? productOfDepthOne<true, true> (p) : productOfDepthOne<true, false> (p))
                   : (p.bias != nullptr ? productOfDepthOne<false, true> (p) : productOfDepthOne<false, false> (p));
    else if (p.rows == 1 && p.depth == 8)
        done = rowVectorInGroups (p);
    else
        done = productInGroups (p);
    p.b += done;
    p.c += done;
    p.columns -= done;
#endif
    forFrames<RowsOfFrames, 0> (p.columns, [&] (auto kernel, uint64_t t) { decltype (kernel)::productFrames (p, t); });
}

#if TRACER_LANES == 8
// The layer over rows of frames with registers of 8 floats, for channel counts from 2: `rowsAtOnce` rows
// of `vectors` vectors of frames at a time, every row block's pre-activations of a group of frames
// before the next group's (the group's history values stay in the first-level cache), then the
// block's activations in one pass, then the projection the same way. A product sums its low half
// (k < channels / 2) to the end before its high half starts, so only one set of running sums is live
// and each weight broadcast feeds `vectors` products: on Zen 3 a broadcast takes a slot of the
// multiply and add ports that a plain load does not (RowsOfFrames broadcasts once per product here).
// 2 rows of 4 vectors measured 1.15 to 1.24 times as fast as RowsOfFrames (Light, Feather, 4/2 and
// 18/9), 3 and 4 rows of 2 vectors faster still (rowsLayerFor); the rows a count leaves go in a block
// of 2 and one of 1; the pre-activations may take blocks of `preRowsAtOnce` rows instead. Each element
// sees the operations of the kernels above in their order (bias, taps 0 … K−1, mix-in; residual,
// product, bias), so the bits are the same.
template <int channels, int rowsAtOnce, int vectors, int preRowsAtOnce = rowsAtOnce>
struct RowsInTurn
{
    static constexpr int half = channels / 2;
    // The tap count whose loop the pre-activations unroll (0: none): a layer of 9 channels and 3 taps
    // measured 1.01 to 1.02 times as fast so; the other widths untried.
    static constexpr int unrolledTaps = channels == 9 ? 3 : 0;
    static constexpr uint64_t frames = uint64_t (8 * vectors);
    static constexpr bool knownEnd = channels >= 8 && channels <= 18;

    // sums[r][v] = the terms k = from … to − 1 of rows r of A (a at the first of them, column-major,
    // `channels` rows) times the frames at b (row k at b + k · ldb), from the first upwards.
    template <int rows>
    __attribute__ ((always_inline)) static void terms (const float* a, const float* b, uint64_t ldb, int from, int to,
                                                       Floats8 (&sums)[rows][vectors])
    {
        const auto term = [&](int k, bool first) __attribute__ ((always_inline))
        {
            Floats8 in[vectors];
#pragma GCC unroll 4
            for (int v = 0; v < vectors; ++v)
            {
                // Read as a vector: copied in, the frames at the start of a half went to the stack and
                // back before the first product could start.
                in[v] = *reinterpret_cast<const UnalignedFloats8*> (b + uint64_t (k) * ldb + uint64_t (v * 8));
                // In a register: folded into each product, the value is loaded once per row.
                asm("" : "+x"(in[v]));
            }
#pragma GCC unroll 4
            for (int r = 0; r < rows; ++r)
            {
                const float w = a[r + k * channels];
#pragma GCC unroll 4
                for (int v = 0; v < vectors; ++v)
                    sums[r][v] = first ? in[v] * w : sums[r][v] + in[v] * w;
            }
        };
        term (from, true);
        // A loop the compiler cannot unroll (its end hidden from it), so it keeps the sums in registers;
        // from 8 to 18 channels its end known to it measured faster (1.03 times), under 8 slower.
        int end = to;
        if constexpr (! knownEnd)
            asm("" : "+r"(end));
#pragma GCC unroll 1
        for (int k = from + 1; k < end; ++k)
            term (k, false);
    }

    // result[r][v] = high + low of rows r0 … of A times the frames at b.
    template <int rows>
    __attribute__ ((always_inline)) static void product (const float* a, const float* b, uint64_t ldb,
                                                         Floats8 (&result)[rows][vectors])
    {
        Floats8 low[rows][vectors];
        terms<rows> (a, b, ldb, 0, half, low);
        terms<rows> (a, b, ldb, half, channels, result);
#pragma GCC unroll 4
        for (int r = 0; r < rows; ++r)
#pragma GCC unroll 4
            for (int v = 0; v < vectors; ++v)
                result[r][v] = result[r][v] + low[r][v];
    }

    // z[r][v] += rows r0 … of tap `tap`'s product at frames t … (the newest of `taps` at t).
    template <int rows>
    __attribute__ ((always_inline)) static void addTap (const TracerRowsLayer& s, uint64_t r0, uint64_t t, uint64_t tap,
                                                        uint64_t taps, Floats8 (&z)[rows][vectors])
    {
        constexpr uint64_t square = uint64_t (channels) * uint64_t (channels);
        const uint64_t back = (taps - 1 - tap) * s.dilation;
        Floats8 taken[rows][vectors];
        product<rows> (s.tapWeights + tap * square + r0, s.current + t - back, s.currentStride, taken);
#pragma GCC unroll 4
        for (int r = 0; r < rows; ++r)
#pragma GCC unroll 4
            for (int v = 0; v < vectors; ++v)
                z[r][v] = z[r][v] + taken[r][v];
    }

    // Rows r0 … of the pre-activations at frames t …: bias, the taps in order, the mix-in, stored
    // (`knownTaps` the layer's taps where the compiler is to know them, 0 for any).
    template <int rows, int knownTaps = 0>
    __attribute__ ((always_inline)) static void preActivations (const TracerRowsLayer& s, uint64_t r0, uint64_t t)
    {
        Floats8 z[rows][vectors];
#pragma GCC unroll 4
        for (int r = 0; r < rows; ++r)
#pragma GCC unroll 4
            for (int v = 0; v < vectors; ++v)
                z[r][v] = RowsOfFrames<Floats8, 1, channels>::everyLane (s.convBias[r0 + uint64_t (r)]);
        if constexpr (knownTaps > 0)
        {
#pragma GCC unroll 4
            for (int tap = 0; tap < knownTaps; ++tap)
                addTap<rows> (s, r0, t, uint64_t (tap), uint64_t (knownTaps), z);
        }
        else
            for (uint64_t tap = 0; tap < s.taps; ++tap)
                addTap<rows> (s, r0, t, tap, s.taps, z);
        Floats8 condition[vectors];
#pragma GCC unroll 4
        for (int v = 0; v < vectors; ++v)
            load (condition[v], s.condition + t + uint64_t (v * 8));
#pragma GCC unroll 4
        for (int r = 0; r < rows; ++r)
        {
            const float mix = s.mixWeight[r0 + uint64_t (r)];
            float* activated = s.activated + (r0 + uint64_t (r)) * s.blockStride + t;
#pragma GCC unroll 4
            for (int v = 0; v < vectors; ++v)
                store (activated + v * 8, z[r][v] + mix * condition[v]);
        }
    }

    // Rows r0 … of the output at frames t …: (residual + projection · activated) + bias.
    template <int rows>
    __attribute__ ((always_inline)) static void projection (const TracerRowsLayer& s, uint64_t r0, uint64_t t)
    {
        // The residual's frames asked for before the product: the pre-activations' newest tap read them
        // last, before the activation pass, and they have mostly left the first-level cache by now (the
        // even widths from 8, in blocks of 4 rows, 1.01 to 1.02 times as fast; 6 and 9 channels as fast
        // without). The frames span two lines where they start mid-line.
        if constexpr (rowsAtOnce == 4)
#pragma GCC unroll 4
            for (int r = 0; r < rows; ++r)
            {
                const float* residual = s.current + (r0 + uint64_t (r)) * s.currentStride + t;
                __builtin_prefetch (residual, 0, 3);
                __builtin_prefetch (residual + frames - 1, 0, 3);
            }
        Floats8 projected[rows][vectors];
        product<rows> (s.projectionWeight + r0, s.activated + t, s.blockStride, projected);
#pragma GCC unroll 4
        for (int r = 0; r < rows; ++r)
        {
            const uint64_t row = r0 + uint64_t (r);
            const float bias = s.projectionBias[row];
#pragma GCC unroll 4
            for (int v = 0; v < vectors; ++v)
            {
                Floats8 residual;
                load (residual, s.current + row * s.currentStride + t + uint64_t (v * 8));
                store (s.output + row * s.outputStride + t + uint64_t (v * 8), (residual + projected[r][v]) + bias);
            }
        }
    }

    // visit (rows, r0) for the blocks of blockRows rows, then the rows left in a block of 2 and one of
    // 1 (rows an integral constant).
    template <int blockRows, typename Visit>
    __attribute__ ((always_inline)) static void forRowBlocks (Visit&& visit)
    {
        static_assert (blockRows >= 2 && blockRows <= 4);
        for (uint64_t r0 = 0; r0 + blockRows <= uint64_t (channels); r0 += blockRows)
            visit (std::integral_constant<int, blockRows> {}, r0);
        constexpr int left = channels % blockRows;
        if constexpr (left >= 2)
            visit (std::integral_constant<int, 2> {}, uint64_t (channels - left));
        if constexpr (left % 2 != 0)
            visit (std::integral_constant<int, 1> {}, uint64_t (channels - 1));
    }

    static void layer (const TracerRowsLayer& layer)
    {
        // A copy the stores cannot reach (they go through memcpy), so its pointers stay in registers.
        const TracerRowsLayer s = layer;
        const uint64_t grouped = s.columns - s.columns % frames;
        if (grouped > 0)
        {
            // The unrolled taps under `if constexpr`, so that the other widths compile as before.
            if constexpr (unrolledTaps > 0)
                if (s.taps == uint64_t (unrolledTaps))
                    for (uint64_t t = 0; t < grouped; t += frames)
                        forRowBlocks<preRowsAtOnce> ([&](auto rows, uint64_t r0) __attribute__ ((always_inline)) {
                            preActivations<decltype (rows)::value, unrolledTaps> (s, r0, t);
                        });
            if (unrolledTaps == 0 || s.taps != uint64_t (unrolledTaps))
                for (uint64_t t = 0; t < grouped; t += frames)
                    forRowBlocks<preRowsAtOnce> ([&](auto rows, uint64_t r0) __attribute__ ((always_inline)) {
                        preActivations<decltype (rows)::value> (s, r0, t);
                    });
            for (uint64_t c = 0; c < uint64_t (channels); ++c)
                activateAndAddToHead (s.activated + c * s.blockStride, s.headInput + c * s.blockStride, grouped);
            if (s.output != nullptr)
                for (uint64_t t = 0; t < grouped; t += frames)
                    forRowBlocks<rowsAtOnce> ([&](auto rows, uint64_t r0) __attribute__ ((always_inline)) {
                        projection<decltype (rows)::value> (s, r0, t);
                    });
        }
        // The frames left: single vectors, then narrower ones down to single frames.
        uint64_t t = grouped;
        for (; t + 8 <= s.columns; t += 8)
            RowsOfFrames<Floats8, 1, channels>::layerFrames (s, t);
        if (t + 4 <= s.columns)
        {
            RowsOfFrames<Floats4, 1, 0>::layerFrames (s, t);
            t += 4;
        }
        for (; t < s.columns; ++t)
            RowsOfFrames<Floats1, 1, 0>::layerFrames (s, t);
    }
};
#endif

// The layer of `fixedChannels` channels (0: any).
template <int fixedChannels>
void layerOverRowsOf (const TracerRowsLayer& s)
{
    forFrames<RowsOfFrames, fixedChannels> (s.columns,
                                            [&] (auto kernel, uint64_t t) { decltype (kernel)::layerFrames (s, t); });
}

// Even channel counts up to 32 (the trainer's widths and those of common captures) with their
// depth known to the compiler, the others through one kernel for any; with registers of 8 floats
// every count from 2 to 32 sums its rows in turn.
template <int channels>
constexpr void (*rowsLayerFor()) (const TracerRowsLayer&)
{
#if TRACER_LANES == 8
    // Four rows of two vectors of frames at a time for the even counts from 8 (eight running sums, so
    // each one's adds wait less on each other: 10, 16, 20, 22, 28 and 32 channels 1.04 to 1.07 times
    // as fast as three rows, 14, 24, 26 and 30 1.02 to 1.04, 8, 12 and 18 1.01 to 1.02; the odd counts
    // as fast or slower); three rows of two vectors for the others from 3 (with the rows' stride
    // clear of 4 KiB aliases: 18 channels 1.09, 3 channels 2.1, 6, 9, 12 and 32 1.03 to 1.10 times as
    // fast as two rows of four vectors); 2 and 4 channels in two rows of two vectors (1.1 times as
    // fast as four). 6 channels take their pre-activations in blocks of 4 and 2 rows (fewer weight
    // broadcasts per product, which bind there more than the sums GCC keeps on the stack: the
    // pre-activations 1.03 times, the layer about 1.01 times as fast; the projection in blocks of 4,
    // and the odd counts' pre-activations, measured slower).
    if constexpr (channels == 2 || channels == 4)
        return RowsInTurn<channels, 2, 2>::layer;
    else if constexpr (channels >= 8 && channels % 2 == 0)
        return RowsInTurn<channels, 4, 2>::layer;
    else if constexpr (channels == 6)
        return RowsInTurn<channels, 3, 2, 4>::layer;
    else if constexpr (channels > 2)
        return RowsInTurn<channels, 3, 2>::layer;
#endif
    if constexpr (channels % 2 == 0 && channels > 0)
        return layerOverRowsOf<channels>;
    else
        return layerOverRowsOf<0>;
}
template <int... counts>
constexpr std::array<void (*) (const TracerRowsLayer&), sizeof...(counts)>
layersOfCounts (std::integer_sequence<int, counts...>)
{
    return { rowsLayerFor<counts>()... };
}
constexpr auto layersOverRows = layersOfCounts (std::make_integer_sequence<int, 33> {});

void layerOverRows (const TracerRowsLayer& s)
{
    if (s.channels == 0 || s.taps == 0)
        return;
    (s.channels < layersOverRows.size() ? layersOverRows[s.channels] : layerOverRowsOf<0>) (s);
}
