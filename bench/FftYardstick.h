#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "SmokeRun.h"

#if CORVANE_BENCH_HAVE_FFTW
#include <fftw3.h>
#endif

// The transform benchmarks' signal, and FFTW's measured plans as their yardstick (when the bench is
// built with Debian's libfftw3-dev).
namespace corvane::bench
{
template <typename T>
std::vector<T> benchSignal (std::size_t n)
{
    std::vector<T> x (n);
    for (std::size_t i = 0; i < n; ++i)
        x[i] = T (std::sin (0.37 * double (i)) + 0.1 * double (i % 5));
    return x;
}

#if CORVANE_BENCH_HAVE_FFTW
// FFTW measures its plans (a smoke run only estimates them: measuring the large ones takes seconds).
inline unsigned planning()
{
    return isSmokeRun() ? FFTW_ESTIMATE : FFTW_MEASURE;
}

// FFTW's most searched plans short of trying every algorithm (FFTW_EXHAUSTIVE): seconds per size to plan.
inline unsigned patientPlanning()
{
    return isSmokeRun() ? FFTW_ESTIMATE : FFTW_PATIENT;
}

// FFTW's plans for one transform, forward or inverse: its split-array plan (the form ours uses) and its
// interleaved plan (its usual form), measured unless other planning flags are given.
template <typename T>
struct FftwPlans;

template <>
struct FftwPlans<double>
{
    FftwPlans (std::size_t n, bool inverse, unsigned flags = planning())
        : in (fftw_alloc_real (n)), re (fftw_alloc_real (n / 2 + 1)), im (fftw_alloc_real (n / 2 + 1)),
          out (fftw_alloc_complex (n / 2 + 1))
    {
        fftw_iodim dim { int (n), 1, 1 };
        split = inverse ? fftw_plan_guru_split_dft_c2r (1, &dim, 0, nullptr, re, im, in, flags)
                        : fftw_plan_guru_split_dft_r2c (1, &dim, 0, nullptr, in, re, im, flags);
        interleaved =
            inverse ? fftw_plan_dft_c2r_1d (int (n), out, in, flags) : fftw_plan_dft_r2c_1d (int (n), in, out, flags);
        // Planning overwrote the arrays. The inverse plans may overwrite their input: the values do
        // not change the time.
        const auto x = benchSignal<double> (n);
        std::copy (x.begin(), x.end(), in);
        std::copy (x.begin(), x.begin() + long (n / 2 + 1), re);
        std::copy (x.begin(), x.begin() + long (n / 2 + 1), im);
        std::copy (x.begin(), x.begin() + long (n / 2 + 1), &out[0][0]);
    }
    ~FftwPlans()
    {
        fftw_destroy_plan (split);
        fftw_destroy_plan (interleaved);
        fftw_free (in);
        fftw_free (re);
        fftw_free (im);
        fftw_free (out);
    }
    void executeSplit() { fftw_execute (split); }
    void executeInterleaved() { fftw_execute (interleaved); }

    double *in, *re, *im;
    fftw_complex* out;
    fftw_plan split, interleaved;
};

template <>
struct FftwPlans<float>
{
    FftwPlans (std::size_t n, bool inverse, unsigned flags = planning())
        : in (fftwf_alloc_real (n)), re (fftwf_alloc_real (n / 2 + 1)), im (fftwf_alloc_real (n / 2 + 1)),
          out (fftwf_alloc_complex (n / 2 + 1))
    {
        fftwf_iodim dim { int (n), 1, 1 };
        split = inverse ? fftwf_plan_guru_split_dft_c2r (1, &dim, 0, nullptr, re, im, in, flags)
                        : fftwf_plan_guru_split_dft_r2c (1, &dim, 0, nullptr, in, re, im, flags);
        interleaved =
            inverse ? fftwf_plan_dft_c2r_1d (int (n), out, in, flags) : fftwf_plan_dft_r2c_1d (int (n), in, out, flags);
        const auto x = benchSignal<float> (n);
        std::copy (x.begin(), x.end(), in);
        std::copy (x.begin(), x.begin() + long (n / 2 + 1), re);
        std::copy (x.begin(), x.begin() + long (n / 2 + 1), im);
        std::copy (x.begin(), x.begin() + long (n / 2 + 1), &out[0][0]);
    }
    ~FftwPlans()
    {
        fftwf_destroy_plan (split);
        fftwf_destroy_plan (interleaved);
        fftwf_free (in);
        fftwf_free (re);
        fftwf_free (im);
        fftwf_free (out);
    }
    void executeSplit() { fftwf_execute (split); }
    void executeInterleaved() { fftwf_execute (interleaved); }

    float *in, *re, *im;
    fftwf_complex* out;
    fftwf_plan split, interleaved;
};
#endif

} // namespace corvane::bench
