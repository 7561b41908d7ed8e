// Body of the convolution kernels of one instruction set, included inside a namespace by each
// ggml-conv-small-*.cpp with the GGML_CONV_ sizes set. Output values are computed in register tiles of a few
// channels by a few vectors along time; every value sums its taps in order 0..K-1 (input or output
// channels inside a tap), so the split among threads never changes a result.

typedef float vf __attribute__ ((vector_size (GGML_CONV_LANES * sizeof (float))));

constexpr int lanes = GGML_CONV_LANES;
// Rows of a register tile and input channels of a filter-gradient tile: as many as the registers hold.
constexpr int rowBlock = GGML_CONV_ROW_BLOCK;
constexpr int filterChannelBlock = GGML_CONV_FILTER_CHANNELS;
constexpr int timeVectors = GGML_CONV_TIME_VECTORS;
constexpr int64_t tileWidth = int64_t (timeVectors) * lanes;

inline vf load (const float* p)
{
    vf v;
    __builtin_memcpy (&v, p, sizeof (v));
    return v;
}

inline void store (float* p, vf v)
{
    __builtin_memcpy (p, &v, sizeof (v));
}

inline vf broadcast (float x)
{
    return vf {} + x;
}

// The starting value of y[o][t]: bias plus injected signal, each when present.
inline float startValue (const ggml_conv_small_args& a, int o, int64_t t)
{
    const float bias = a.bias != nullptr ? a.bias[o * a.ldBias] : 0.0f;
    return a.inject != nullptr ? bias + a.inject[o * a.ldInject + t] : bias;
}

inline vf startVector (const ggml_conv_small_args& a, int o, int64_t t)
{
    const vf bias = broadcast (a.bias != nullptr ? a.bias[o * a.ldBias] : 0.0f);
    return a.inject != nullptr ? bias + load (a.inject + o * a.ldInject + t) : bias;
}

// y[o][t0 + i] (o < OB) = the starting value plus, tap by tap, the sum over c of w[o, c, k] * x[c][t0 + i + k*d].
template <int OB>
inline void forwardTile (const ggml_conv_small_args& a, float* y, const float* x, int64_t t0)
{
    vf acc[OB][timeVectors];
    for (int o = 0; o < OB; ++o)
        for (int v = 0; v < timeVectors; ++v)
            acc[o][v] = startVector (a, o, t0 + v * lanes);
    for (int64_t k = 0; k < a.K; ++k)
        for (int64_t c = 0; c < a.inner; ++c)
        {
            const float* xr = x + c * a.ldx + k * a.dilation + t0;
            vf xv[timeVectors];
            for (int v = 0; v < timeVectors; ++v)
                xv[v] = load (xr + v * lanes);
            const float* w = a.w + c * a.ldwInner + k * a.ldwTap;
            for (int o = 0; o < OB; ++o)
            {
                const vf wv = broadcast (w[o * a.ldwOuter]);
                for (int v = 0; v < timeVectors; ++v)
                    acc[o][v] += wv * xv[v];
            }
        }
    for (int o = 0; o < OB; ++o)
        for (int v = 0; v < timeVectors; ++v)
            store (y + o * a.ldy + t0 + v * lanes, acc[o][v]);
}

template <int OB>
inline void forwardScalar (const ggml_conv_small_args& a, float* y, const float* x, int64_t t0, int64_t t1)
{
    for (int o = 0; o < OB; ++o)
        for (int64_t t = t0; t < t1; ++t)
        {
            float sum = startValue (a, o, t);
            for (int64_t k = 0; k < a.K; ++k)
                for (int64_t c = 0; c < a.inner; ++c)
                    sum += a.w[o * a.ldwOuter + c * a.ldwInner + k * a.ldwTap] * x[c * a.ldx + k * a.dilation + t];
            y[o * a.ldy + t] = sum;
        }
}

template <int OB>
inline void forwardRows (const ggml_conv_small_args& a, float* y, const float* x)
{
    int64_t t = 0;
    for (; t + tileWidth <= a.length; t += tileWidth)
        forwardTile<OB> (a, y, x, t);
    forwardScalar<OB> (a, y, x, t, a.length);
}

// The products of one batch item: rows of y (a.outer of them, a.length long, a.ldy apart) accumulate
// sum over taps k and inner channels c of w[o, c, k] * x[c][t + k*dilation].
void convolveBatchItem (const ggml_conv_small_args& a, float* y, const float* x)
{
    ggml_conv_small_args rows = a;
    for (int64_t o = 0; o < a.outer;)
    {
        rows.w = a.w + o * a.ldwOuter;
        rows.bias = a.bias != nullptr ? a.bias + o * a.ldBias : nullptr;
        rows.inject = a.inject != nullptr ? a.inject + o * a.ldInject : nullptr;
        const int64_t left = a.outer - o;
        const int block = left >= rowBlock ? rowBlock : left >= 4 ? 4 : 1;
        if (block == rowBlock)
            forwardRows<rowBlock> (rows, y + o * a.ldy, x);
        else if (block == 4)
            forwardRows<4> (rows, y + o * a.ldy, x);
        else
            forwardRows<1> (rows, y + o * a.ldy, x);
        o += block;
    }
}

// Sum over i < n of g[i] * x[i] for OB rows of g (ldg apart) and CB rows of x (ldx apart), into
// sums[o][c], each in the same order of lanes.
template <int OB, int CB>
inline void dotTile (const float* g, int64_t ldg, const float* x, int64_t ldx, int64_t n, float sums[OB][CB])
{
    vf acc[OB][CB] = {};
    int64_t i = 0;
    for (; i + lanes <= n; i += lanes)
    {
        vf xv[CB];
        for (int c = 0; c < CB; ++c)
            xv[c] = load (x + c * ldx + i);
        for (int o = 0; o < OB; ++o)
        {
            const vf gv = load (g + o * ldg + i);
            for (int c = 0; c < CB; ++c)
                acc[o][c] += gv * xv[c];
        }
    }
    for (int o = 0; o < OB; ++o)
        for (int c = 0; c < CB; ++c)
        {
            float lane[lanes];
            store (lane, acc[o][c]);
            float sum = 0.0f;
            for (int l = 0; l < lanes; ++l)
                sum += lane[l];
            for (int64_t t = i; t < n; ++t)
                sum += g[o * ldg + t] * x[c * ldx + t];
            sums[o][c] = sum;
        }
}

// dw[o + c*ldw] (= or +=) sum over t of g[o][t] * x[c][t], for all outer channels o and inner channels c.
template <int OB, int CB>
inline void filterBlock (const float* g, int64_t ldg, const float* x, int64_t ldx, int64_t n, float* dw, int64_t ldw,
                         bool overwrite)
{
    float sums[OB][CB];
    dotTile<OB, CB> (g, ldg, x, ldx, n, sums);
    for (int o = 0; o < OB; ++o)
        for (int c = 0; c < CB; ++c)
        {
            float& target = dw[o + c * ldw];
            target = overwrite ? sums[o][c] : target + sums[o][c];
        }
}

void filterGradientTap (const float* g, int64_t ldg, int64_t OC, const float* x, int64_t ldx, int64_t IC, int64_t n,
                        float* dw, int64_t ldw, bool overwrite)
{
    int64_t o = 0;
    for (; o + 4 <= OC; o += 4)
    {
        int64_t c = 0;
        for (; c + filterChannelBlock <= IC; c += filterChannelBlock)
            filterBlock<4, filterChannelBlock> (g + o * ldg, ldg, x + c * ldx, ldx, n, dw + o + c * ldw, ldw,
                                                overwrite);
        for (; c < IC; ++c)
            filterBlock<4, 1> (g + o * ldg, ldg, x + c * ldx, ldx, n, dw + o + c * ldw, ldw, overwrite);
    }
    for (; o < OC; ++o)
        for (int64_t c = 0; c < IC; ++c)
            filterBlock<1, 1> (g + o * ldg, ldg, x + c * ldx, ldx, n, dw + o + c * ldw, ldw, overwrite);
}

// The input gradient: rows y (a.outer input channels, span positions u) accumulate, tap by tap, the sum
// over output channels c of w[o, c, k] * g[c][u - k*dilation] where 0 <= u - k*dilation < a.length.
template <int OB>
inline void backInputScalar (const ggml_conv_small_args& a, float* y, const float* g, int64_t u0, int64_t u1)
{
    for (int o = 0; o < OB; ++o)
        for (int64_t u = u0; u < u1; ++u)
        {
            float sum = y[o * a.ldy + u];
            for (int64_t k = 0; k < a.K; ++k)
            {
                const int64_t t = u - k * a.dilation;
                if (t < 0 || t >= a.length)
                    continue;
                for (int64_t c = 0; c < a.inner; ++c)
                    sum += a.w[o * a.ldwOuter + c * a.ldwInner + k * a.ldwTap] * g[c * a.ldx + t];
            }
            y[o * a.ldy + u] = sum;
        }
}

template <int OB>
inline void backInputTile (const ggml_conv_small_args& a, float* y, const float* g, int64_t u0)
{
    const int64_t u1 = u0 + tileWidth;
    for (int64_t k = 0; k < a.K; ++k)
    {
        const int64_t first = k * a.dilation, end = first + a.length;
        if ((u0 < first && u1 > first) || (u0 < end && u1 > end))
        {
            backInputScalar<OB> (a, y, g, u0, u1); // a tap reaches part of the tile
            return;
        }
    }
    vf acc[OB][timeVectors];
    for (int o = 0; o < OB; ++o)
        for (int v = 0; v < timeVectors; ++v)
            acc[o][v] = load (y + o * a.ldy + u0 + v * lanes);
    for (int64_t k = 0; k < a.K; ++k)
    {
        const int64_t first = k * a.dilation;
        if (u0 < first || u1 > first + a.length)
            continue;
        for (int64_t c = 0; c < a.inner; ++c)
        {
            const float* gr = g + c * a.ldx + (u0 - first);
            vf gv[timeVectors];
            for (int v = 0; v < timeVectors; ++v)
                gv[v] = load (gr + v * lanes);
            const float* w = a.w + c * a.ldwInner + k * a.ldwTap;
            for (int o = 0; o < OB; ++o)
            {
                const vf wv = broadcast (w[o * a.ldwOuter]);
                for (int v = 0; v < timeVectors; ++v)
                    acc[o][v] += wv * gv[v];
            }
        }
    }
    for (int o = 0; o < OB; ++o)
        for (int v = 0; v < timeVectors; ++v)
            store (y + o * a.ldy + u0 + v * lanes, acc[o][v]);
}

template <int OB>
inline void backInputRows (const ggml_conv_small_args& a, float* y, const float* g, int64_t span)
{
    int64_t u = 0;
    for (; u + tileWidth <= span; u += tileWidth)
        backInputTile<OB> (a, y, g, u);
    backInputScalar<OB> (a, y, g, u, span);
}

void backInputBatchItem (const ggml_conv_small_args& a, float* y, const float* g, int64_t span)
{
    ggml_conv_small_args rows = a;
    for (int64_t o = 0; o < a.outer;)
    {
        rows.w = a.w + o * a.ldwOuter;
        const int64_t left = a.outer - o;
        const int block = left >= rowBlock ? rowBlock : left >= 4 ? 4 : 1;
        if (block == rowBlock)
            backInputRows<rowBlock> (rows, y + o * a.ldy, g, span);
        else if (block == 4)
            backInputRows<4> (rows, y + o * a.ldy, g, span);
        else
            backInputRows<1> (rows, y + o * a.ldy, g, span);
        o += block;
    }
}
