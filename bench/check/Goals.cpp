// The goals of every width, and which of them a processor judges.
#include "check/Goals.h"

namespace corvane::bench
{
namespace
{
// The 512-bit goals, set again from 25 runs on a Zen 5 server core (AVX-512), 19 of them with a busy
// loop sharing it, while other programs loaded the rest of the machine; the coarse tier's from 30 runs,
// 20 of them busy. Of the FFT ({size, forward mean, inverse mean, double forward, double inverse, float
// forward, float inverse}): a mean's goal stands as far above its highest reading as below 1.5 times
// its lowest (what a transform 1.5 times slower reads at least); a precision's as far above its
// highest as below twice its lowest. The network's, the trainer's and the architectures' the same way
// as the means: unchanged code read 0.059-0.071 (network), 0.485-0.605 (trainer), Light 0.513-0.637,
// Feather 0.289-0.372, 4/2 0.138-0.160, Heavy 1.966-2.327, Deep 1.533-1.763. The goals before (from 71
// runs of an older tree on an AVX-512 server core, when the network read 0.120-0.164) stood over what
// a network 1.5 times slower reads now. The coarse tier's, judged as the test suite judges (a smoke
// run): as far above the highest reading as below twice the lowest (network and trainer: 0.055-0.079
// and 0.457-0.603).
const WidthGoals avx512Goals {
    Norvex::SimdVariant::Avx512,
    "512-bit",
    false,
    true,
    {
        { 64, 0.640, 0.594, 0.788, 0.735, 0.726, 0.663 },
        { 128, 0.708, 0.746, 0.920, 0.811, 0.766, 0.958 },
        { 256, 0.642, 0.803, 0.669, 0.728, 0.821, 1.243 },
        { 512, 0.553, 0.660, 0.720, 0.774, 0.608, 0.795 },
        { 1024, 0.542, 0.549, 0.732, 0.815, 0.549, 0.517 },
        { 2048, 0.605, 0.610, 0.997, 1.068, 0.497, 0.487 },
        { 4096, 0.650, 0.674, 0.994, 1.075, 0.603, 0.596 },
        { 8192, 0.559, 0.529, 0.850, 0.744, 0.510, 0.534 },
        { 16384, 0.558, 0.578, 0.776, 0.832, 0.552, 0.564 },
    },
    { { 256, 0.766, 0.966 }, { 4096, 0.776, 0.796 } },
    0.080,
    0.095,
    0.666,
    0.758,
    { { "Light", 0.703 }, { "Feather", 0.403 }, { "4/2", 0.183 }, { "Heavy", 2.638 }, { "Deep", 2.031 } },
    {},
};

// The 256-bit and 128-bit goals of processors that also run 512-bit kernels, their kernels forced,
// against the same yardsticks as on other processors, set the same way from the same runs on the
// Zen 5 core. Such a core runs them in other proportions than one whose widest vectors are 256 bits:
// there the 128-bit transforms of 128 points read 0.74-0.85 of FFTW's and the 64-point ones up to
// 1.06, over the goals set on a Zen 3 core (0.730, 0.748 and 1.037), while the 256-bit network read
// 0.101-0.132 against its goal of 0.122 there. Unchanged code read, at 256 bits: the network
// 0.101-0.132 (coarse tier 0.101-0.157), the trainer 0.244-0.308 (coarse 0.233-0.289), Light
// 0.482-0.598, Feather 0.263-0.327, 4/2 0.115-0.143, Heavy 2.024-2.464, Deep 1.569-1.821; at 128 bits:
// the network 0.274-0.334 (coarse 0.271-0.364), the trainer 0.391-0.455 (coarse 0.375-0.491), Light
// 0.524-0.607, Feather 0.254-0.292, 4/2 0.116-0.135, Heavy 2.052-2.337, Deep 1.516-1.612. The shares
// of the 256-bit multiply-add loop are printed, not judged, on such a core: in the same runs they read
// 0.40-0.67 (Deep), 0.40-0.72 (32/16) and 0.41-0.67 (Heavy), as the loop's own rate moved with the load
// on the machine, so no bound stood both under every reading of unchanged code and over what a network
// 1.5 times slower reads.
const WidthGoals avx2GoalsOnWideProcessors {
    Norvex::SimdVariant::Avx2,
    "256-bit",
    true,
    true,
    {
        { 64, 0.644, 0.593, 0.796, 0.727, 0.728, 0.664 },
        { 128, 0.723, 0.785, 1.143, 1.091, 0.635, 0.791 },
        { 256, 0.600, 0.683, 0.750, 0.724, 0.646, 0.897 },
        { 512, 0.701, 0.716, 0.925, 0.849, 0.746, 0.866 },
        { 1024, 0.760, 0.636, 1.034, 0.965, 0.787, 0.600 },
        { 2048, 0.762, 0.691, 1.109, 1.089, 0.732, 0.632 },
        { 4096, 0.758, 0.702, 1.139, 1.116, 0.716, 0.627 },
        { 8192, 0.647, 0.597, 0.989, 0.859, 0.602, 0.586 },
        { 16384, 0.631, 0.611, 0.836, 0.870, 0.671, 0.611 },
    },
    { { 256, 0.696, 0.824 }, { 4096, 0.901, 0.823 } },
    0.142,
    0.179,
    0.337,
    0.378,
    { { "Light", 0.660 }, { "Feather", 0.361 }, { "4/2", 0.158 }, { "Heavy", 2.750 }, { "Deep", 2.087 } },
    {},
};

#if defined(__x86_64__)
const WidthGoals vector128GoalsOnWideProcessors {
    Norvex::SimdVariant::Vector128,
    "128-bit",
    true,
    true,
    {
        { 64, 1.254, 1.287, 1.593, 1.903, 1.413, 1.219 },
        { 128, 0.961, 0.991, 1.484, 1.594, 0.887, 0.859 },
        { 256, 0.666, 0.858, 0.974, 1.347, 0.635, 0.782 },
        { 512, 0.651, 0.877, 1.034, 1.432, 0.577, 0.766 },
        { 1024, 0.706, 0.630, 1.103, 0.977, 0.649, 0.548 },
        { 2048, 0.657, 0.611, 1.069, 0.979, 0.577, 0.517 },
        { 4096, 0.544, 0.553, 0.861, 0.872, 0.484, 0.484 },
        { 8192, 0.574, 0.550, 0.909, 0.799, 0.515, 0.535 },
        { 16384, 0.536, 0.377, 0.788, 0.490, 0.518, 0.403 },
    },
    { { 256, 0.774, 1.010 }, { 4096, 0.649, 0.649 } },
    0.373,
    0.453,
    0.521,
    0.621,
    { { "Light", 0.697 }, { "Feather", 0.337 }, { "4/2", 0.155 }, { "Heavy", 2.708 }, { "Deep", 1.943 } },
    {},
};
#endif

// The 256-bit goals of processors whose widest vectors are 256 bits, the AVX2 kernels forced, against
// yardsticks built for AVX2 with fused multiply-adds, set the same way from 20 runs on a Zen 3 server core
// (AVX2 and FMA, no AVX-512), ten of them with a busy loop sharing it, at a load of 30 to 48 on the whole
// machine. Unchanged code read 0.250-0.267 (trainer; in the coarse tier 0.252-0.270). The network's and the
// architectures' from 16 runs of the kernels that sum a product's halves in turn, eight with a busy loop:
// the network read 0.135-0.152 (coarse tier 0.133-0.157). The network's, Heavy's and 4/2's set again the
// same way for the layers of 12 and 24 channels played frame by frame and the activations side by side,
// from 14 runs (coarse tier 7), half of them with a busy loop sharing the core: the network read
// 0.123-0.130 (coarse tier 0.122-0.130, its goal stands), Heavy 2.117-2.314, 4/2 0.195-0.220; the other
// architectures' goals stand over their readings (Feather 0.378-0.401, Light 0.702-0.741, Deep
// 1.471-1.547). 4/2's set again the same way for the faster layer kernels, from 20 runs with a busy loop
// sharing the core: it read 0.167-0.183 (a network timed 1.5 times over 0.261-0.273); the others' goals
// stand, each still under 1.5 times its lowest reading (network 0.111-0.136, Feather 0.320-0.355, Light
// 0.595-0.639, Heavy 1.967-2.118, Deep 1.473-1.569; the trainer 0.259-0.275). The network's, Light's,
// Feather's and 4/2's set again the same way once the tensors started on whole lines and the products and
// the narrow layers over rows of frames played faster, from 40 runs with a busy loop sharing the core and
// eight such runs at once on the machine (coarse tier 40): the network read 0.094-0.104 (coarse tier
// 0.101-0.126; timed 1.5 times over it read 0.159-0.160 against the goal of 0.157 before, twice over in the
// coarse tier 0.212 against 0.204), Light 0.544-0.567, Feather 0.292-0.309, 4/2 0.132-0.138.
const WidthGoals avx2Goals {
    Norvex::SimdVariant::Avx2,
    "256-bit",
    true,
    false,
    {
        // The FFT's set again for the transforms' measured plans of stages, from 10 runs (coarse tier 8),
        // half of them with a busy loop sharing the core, the same way: each the lower of the goal so set
        // and the one before (the transforms read 0.37-0.90 of FFTW's, the coarse tier 0.53-0.79).
        { 64, 0.665, 0.654, 0.817, 0.805, 0.771, 0.711 },
        { 128, 0.851, 0.823, 1.191, 1.103, 0.860, 0.828 },
        { 256, 0.768, 0.733, 0.784, 0.761, 1.076, 0.945 },
        { 512, 0.843, 0.816, 0.942, 0.877, 1.036, 1.028 },
        { 1024, 0.960, 0.659, 1.220, 1.117, 1.032, 0.518 },
        { 2048, 1.008, 0.726, 1.316, 1.234, 1.099, 0.577 },
        { 4096, 0.973, 0.709, 1.155, 1.092, 1.119, 0.629 },
        { 8192, 0.864, 0.545, 1.086, 0.746, 0.966, 0.546 },
        { 16384, 0.777, 0.566, 0.883, 0.772, 0.975, 0.591 },
    },
    { { 256, 0.919, 0.855 }, { 4096, 1.113, 0.816 } },
    0.122,
    0.164,
    0.316,
    0.369,
    { { "Light", 0.691 }, { "Feather", 0.373 }, { "4/2", 0.168 }, { "Heavy", 2.745 }, { "Deep", 1.810 } },
    // Half the loop's multiply-adds per second where an architecture reached it in every run: Deep read
    // 0.516-0.562 and 32/16 0.555-0.623 in 20 runs, half of them with a busy loop sharing the core (the
    // others of 3,000 multiply-adds per sample or more read 0.44 to 0.53 and are printed only). Deep's
    // set again, as far below its lowest reading as above its highest over 1.5 (what a network 1.5
    // times slower reads at most), from 20 runs with a busy loop sharing the core: 0.497-0.547 (timed
    // 1.5 times over 0.344-0.355); 32/16 read 0.540-0.611 (timed 1.5 times over 0.393-0.403). Heavy's
    // the same way once its 12-channel layers took their last rows beside the block of 8: 0.50-0.56 in
    // 20 runs with a busy loop sharing the core and 0.51-0.53 in 6 more, half of them busy (timed 1.5
    // times over 0.36).
    { { "Deep", 0.431 }, { "32/16", 0.5 }, { "Heavy", 0.436 } },
};

#if defined(__x86_64__)
// The 128-bit goals of processors without 512-bit kernels (SSE2, which every x86-64 processor runs, so that
// no such processor judges nothing), the 128-bit kernels forced, against the yardsticks built for the
// x86-64 baseline, and FFTW without its vector code: FFTW's own choice would be the machine's widest, so
// the ratio would move with the machine and not with our code. Set the same way as the 256-bit goals, from
// 19 runs on a Zen 3 server core, about half of them with a busy loop sharing it, at a load of 20 to 40 on
// the whole machine: the transforms read 0.285-1.359, the network 0.337-0.348, the trainer 0.354-0.366,
// Light 0.587-0.596, Feather 0.275-0.279, 4/2 0.132-0.136, Heavy 1.944-2.101, Deep 1.570-1.613. The coarse
// tier's from 10 runs on two cores with two busy loops sharing them: the network 0.337-0.349, the trainer
// 0.348-0.364, the transforms 0.452-0.672.
const WidthGoals vector128Goals {
    Norvex::SimdVariant::Vector128,
    "128-bit",
    true,
    false,
    {
        { 64, 1.037, 1.353, 1.499, 2.012, 1.032, 1.293 },
        { 128, 0.730, 0.748, 1.136, 1.192, 0.676, 0.676 },
        { 256, 0.597, 0.833, 0.897, 1.290, 0.572, 0.774 },
        { 512, 0.646, 0.808, 1.033, 1.221, 0.580, 0.766 },
        { 1024, 0.718, 0.629, 1.113, 0.997, 0.666, 0.572 },
        { 2048, 0.639, 0.628, 1.005, 1.053, 0.584, 0.539 },
        { 4096, 0.567, 0.565, 0.891, 0.905, 0.519, 0.508 },
        { 8192, 0.577, 0.553, 0.887, 0.834, 0.539, 0.526 },
        { 16384, 0.468, 0.440, 0.640, 0.642, 0.489, 0.431 },
    },
    { { 256, 0.723, 1.000 }, { 4096, 0.687, 0.683 } },
    0.426,
    0.512,
    0.448,
    0.530,
    { { "Light", 0.738 }, { "Feather", 0.345 }, { "4/2", 0.167 }, { "Heavy", 2.508 }, { "Deep", 1.984 } },
    {},
};
#endif
} // namespace

std::vector<const WidthGoals*> allWidthGoals()
{
#if defined(__x86_64__)
    return { &avx512Goals, &avx2GoalsOnWideProcessors, &vector128GoalsOnWideProcessors, &avx2Goals, &vector128Goals };
#else
    return { &avx512Goals, &avx2GoalsOnWideProcessors, &avx2Goals };
#endif
}

std::vector<const WidthGoals*> judgedWidths()
{
    const bool wide = Norvex::SimdDispatch::isSupported (Norvex::SimdVariant::Avx512);
    std::vector<const WidthGoals*> widths;
    for (const WidthGoals* goals : allWidthGoals())
        if (goals->forWideProcessors == wide && Norvex::SimdDispatch::isSupported (goals->variant))
            widths.push_back (goals);
    return widths;
}
} // namespace corvane::bench
