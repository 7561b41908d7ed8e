// The body of the vector tanh, included once per instruction set inside its own namespace with
// GGML_TANH_LANES set to the vector width in floats. The arithmetic is the same for every width, so
// every instruction set gives the same results.
//
// |x| < 0.9: tanh(x) = x + x·z·P(z), z = x², P fitted on [0, 0.81] (error below 0.1 unit in the last place).
// Otherwise: 1 − 2 / (e^(2|x|) + 1) with |x| limited to 10, where the result is 1 exactly; e^y as
// 2^n · e^r, r = y − n·ln 2 in two parts, e^r = 1 + r + r²·Q(r) (error below 0.2 units). The sign is put
// back last; NaN passes.

// The including file has <cstdint> and <cstring> (included through ggml-tanh.h).

typedef float TanhFloats __attribute__ ((vector_size (GGML_TANH_LANES * 4)));
typedef int32_t TanhInts __attribute__ ((vector_size (GGML_TANH_LANES * 4)));
// The same vector at any float's address, for plain unaligned loads and stores.
typedef float TanhFloatsAnywhere __attribute__ ((vector_size (GGML_TANH_LANES * 4), aligned (4), may_alias));

namespace
{
__attribute__ ((always_inline)) inline TanhFloats splat (float value)
{
    TanhFloats v;
    for (int i = 0; i < GGML_TANH_LANES; ++i)
        v[i] = value;
    return v;
}

__attribute__ ((always_inline)) inline TanhInts splat (int32_t value)
{
    TanhInts v;
    for (int i = 0; i < GGML_TANH_LANES; ++i)
        v[i] = value;
    return v;
}

__attribute__ ((always_inline)) inline TanhFloats tanhVector (TanhFloats x)
{
    const TanhInts bits = (TanhInts) x;
    const TanhInts signBit = bits & splat (int32_t (0x80000000u));
    const TanhFloats ax = (TanhFloats) (bits & splat (int32_t (0x7FFFFFFF)));

    const TanhFloats z = ax * ax;
    TanhFloats p = splat (-0.0005203526866811161f);
    p = p * z + splat (0.0027591192528801153f);
    p = p * z + splat (-0.00845087252132309f);
    p = p * z + splat (0.021759409782635554f);
    p = p * z + splat (-0.0539538895188734f);
    p = p * z + splat (0.13333261841456281f);
    p = p * z + splat (-0.3333333274440367f);
    const TanhFloats small = ax + ax * (z * p);

    const TanhFloats limited = ax < splat (10.0f) ? ax : splat (10.0f);
    const TanhFloats y = limited + limited;
    const TanhInts n = __builtin_convertvector(y * splat (1.44269504088896341f) + splat (0.5f), TanhInts);
    const TanhFloats nf = __builtin_convertvector(n, TanhFloats);
    const TanhFloats r = (y - nf * splat (0.693359375f)) - nf * splat (-2.12194440e-4f);
    TanhFloats q = splat (0.0013926176120140237f);
    q = q * r + splat (0.008363173074517234f);
    q = q * r + splat (0.04166655466204811f);
    q = q * r + splat (0.16666577025597942f);
    q = q * r + splat (0.5f);
    const TanhFloats er = splat (1.0f) + (r + (r * r) * q);
    const TanhFloats e = er * (TanhFloats) ((n + splat (int32_t (127))) << 23);
    const TanhFloats large = splat (1.0f) - splat (2.0f) / (e + splat (1.0f));

    // NaN fails the comparison and takes the polynomial, which keeps it NaN.
    const TanhFloats magnitude = ax >= splat (0.9f) ? large : small;
    return (TanhFloats) ((TanhInts) magnitude | signBit);
}
} // namespace

void tanhRow (float* y, const float* x, int n)
{
    int i = 0;
    // Two vectors per step keep both dependency chains in flight.
    for (; i + 2 * GGML_TANH_LANES <= n; i += 2 * GGML_TANH_LANES)
    {
        const TanhFloats a = tanhVector (*reinterpret_cast<const TanhFloatsAnywhere*> (x + i));
        const TanhFloats b = tanhVector (*reinterpret_cast<const TanhFloatsAnywhere*> (x + i + GGML_TANH_LANES));
        *reinterpret_cast<TanhFloatsAnywhere*> (y + i) = a;
        *reinterpret_cast<TanhFloatsAnywhere*> (y + i + GGML_TANH_LANES) = b;
    }
    for (; i + GGML_TANH_LANES <= n; i += GGML_TANH_LANES)
        *reinterpret_cast<TanhFloatsAnywhere*> (y + i) =
            tanhVector (*reinterpret_cast<const TanhFloatsAnywhere*> (x + i));
    if (i < n)
    {
        TanhFloats v = splat (0.0f);
        std::memcpy (&v, x + i, sizeof (float) * size_t (n - i));
        v = tanhVector (v);
        std::memcpy (y + i, &v, sizeof (float) * size_t (n - i));
    }
}
