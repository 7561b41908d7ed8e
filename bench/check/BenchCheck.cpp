// The speed goals, each a ratio of two pieces of work that a machine moves together, checked in one
// process: the pieces take turns within each round, a ratio is taken in every round, and the median
// of the rounds' ratios counts (bench/CpuTime.h). Run by hand pinned to one core (scripts/bench-check),
// and in the notes of any change to a kernel.
//
//   - The real FFT, as the processor's own choice of kernels runs it, against FFTW's faster estimated
//     plan (split arrays or interleaved) of the same transform, per size (present when the bench is
//     built with Debian's libfftw3-dev).
//   - The trace network's inference (the standard set-up, 128-sample blocks) against the same network
//     written the plain way in the bench (check/ReferenceWaveNet.h): the same multiply-adds over
//     history buffers of the same size.
//   - The trainer's step on one thread against the plain forward convolutions of the same network over
//     segments of the same length (check/ReferenceConvolution.h), per multiply-add.
//   - Every trace architecture's inference beside the standard network's (CPU per second of audio):
//     Light at most 0.6 of it, Feather 0.35, a 4/2 network 0.2, Heavy 2.3, Deep 2.1; and each network of
//     3,000 multiply-adds per sample or more at least 0.35 of the multiply-add peak timed in the same
//     rounds (fine tier only).
//
// Each goal is the ratio's median over runs on a quiet and on a busy machine with room for the spread
// of those runs, and below the ratio a 1.5 times slower kernel gives: the fine tier. The coarse tier
// (--coarse, which the test suite runs on whatever machine it has) takes fewer sizes and rounds and
// goals with room for a busy two-core machine, below what a kernel twice as slow gives; it leaves out
// the trainer's step, and on a processor without AVX-512 times nothing.
//
// A ratio over its goal fails the check: exit status 1. Usage:
//   corvane_bench_check [--coarse] [--quick] [--slower WHAT=FACTOR]...
// --quick: fewer sizes and rounds, to see that the checks run (judged as the fine tier);
// --slower: times the named work FACTOR times over (network, trainer, fft-forward or fft-inverse), to
// see that the check catches a kernel that slow. A smoke run (CORVANE_BENCH_SMOKE set) without
// --coarse is quick and judges nothing.
#include "CorePeak.h"
#include "CpuTime.h"
#include "FftYardstick.h"
#include "SmokeRun.h"
#include "TrainingBenchInputs.h"
#include "check/ReferenceConvolution.h"
#include "check/ReferenceWaveNet.h"
#include "framework/dsp/AlignedBuffer.h"
#include "framework/dsp/RealFFT.h"
#include "support/TraceArchitectures.h"
#include "support/TraceDocumentWriter.h"
#include "zezida_voradi/network/TraceModelLoader.h"
#include "zezida_voradi/training/TrainingConfigurations.h"
#include "zezida_voradi/training/TrainingGraphGGML.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace
{
using corvane::bench::PairedCpuTiming;

struct Check
{
    std::string name;
    double ratio;
    double goal;
    bool atMost; // the ratio's goal is an upper bound (else a lower bound)
};

struct Settings
{
    bool coarse = false;
    bool quick = false;
    std::map<std::string, double> slower; // work name -> how many times over it is timed
};

template <typename T>
void keep (const T* data)
{
    asm volatile("" : : "r"(data) : "memory");
}

// `work` timed `factor` times over: on average `factor` calls of it per call, in a fixed pattern.
template <typename Work>
auto timedOver (double factor, Work& work)
{
    return [&work, factor, credit = 0.0]() mutable
    {
        credit += factor;
        while (credit >= 1.0)
        {
            work();
            credit -= 1.0;
        }
    };
}

double slowerFactor (const Settings& settings, const std::string& what)
{
    const auto found = settings.slower.find (what);
    return found == settings.slower.end() ? 1.0 : found->second;
}

// The median over the rounds of the first piece's time over the least of the others'.
template <typename... Anchors>
double medianRatio (double secondsPerRound, int rounds, auto& subject, Anchors&... anchors)
{
    const auto timed = PairedCpuTiming::interleavedRounds (secondsPerRound, rounds, subject, anchors...);
    std::vector<double> ratios;
    for (const auto& r : timed)
        ratios.push_back (r[0] / *std::min_element (r.begin() + 1, r.end()));
    return corvane::bench::medianOf (ratios);
}

// The coarse tier's goals stand this far above the fine ones: room for a busy two-core machine and
// fewer rounds, and still below what a kernel twice as slow gives.
constexpr double coarseFactor = 1.4;

#if CORVANE_BENCH_HAVE_FFTW
// The goals of ours over FFTW's faster plan, per size: {forward, inverse} for double, then float.
struct FftGoals
{
    std::size_t size;
    double doubleForward, doubleInverse, floatForward, floatInverse;
};

// Fine goals: the highest ratio of 41 runs on an AVX-512 server core (its neighbours busy compiling, and
// with two busy loops sharing the core) with 5 % of room, rounded up; of 342 checks of a transform 1.5
// times slower, 340 went over them. The coarse goals stand a factor above (see coarseFactor).
constexpr FftGoals fftGoals[] = {
    { 64, 0.71, 0.67, 0.63, 0.53 },   { 128, 0.82, 0.88, 0.57, 0.64 },  { 256, 0.62, 0.64, 0.64, 0.79 },
    { 512, 0.75, 0.71, 0.42, 0.49 },  { 1024, 0.80, 0.81, 0.40, 0.37 }, { 2048, 1.07, 1.07, 0.40, 0.41 },
    { 4096, 1.09, 1.05, 0.46, 0.49 }, { 8192, 0.86, 0.61, 0.47, 0.45 }, { 16384, 0.83, 0.67, 0.53, 0.45 },
};

template <typename T>
double fftRatio (std::size_t n, bool inverse, const Settings& settings)
{
    Norvex::RealFFT<T> fft;
    fft.setSize (n);
    const auto x = corvane::bench::benchSignal<T> (n);
    Norvex::AlignedBuffer<T> in { int (n) }, re { int (n / 2 + 1) }, im { int (n / 2 + 1) }, out { int (n) };
    std::copy (x.begin(), x.end(), in.begin());
    fft.forward (in.data(), re.data(), im.data());
    auto transform = [&]
    {
        if (inverse)
            fft.inverse (re.data(), im.data(), out.data(), T (2.0 / double (n)));
        else
            fft.forward (in.data(), re.data(), im.data());
        keep (out.data());
        keep (re.data());
    };
    auto ours = timedOver (slowerFactor (settings, inverse ? "fft-inverse" : "fft-forward"), transform);
    // FFTW's estimated plans: the same algorithm in every run. A measured plan is chosen by timing, so
    // on a busy machine each run may pick another, and the yardstick would move more than the code.
    corvane::bench::FftwPlans<T> fftw (n, inverse, FFTW_ESTIMATE);
    auto split = [&] { fftw.executeSplit(); };
    auto interleaved = [&] { fftw.executeInterleaved(); };
    return medianRatio (1e-3, settings.quick || settings.coarse ? 9 : 31, ours, split, interleaved);
}

template <typename T>
void checkFft (const char* precision, const Settings& settings, std::vector<Check>& checks)
{
    const bool isDouble = std::is_same_v<T, double>;
    for (bool inverse : { false, true })
        for (const FftGoals& g : fftGoals)
        {
            if ((settings.quick || settings.coarse) && g.size != 256 && g.size != 4096)
                continue;
            const double fine =
                isDouble ? (inverse ? g.doubleInverse : g.doubleForward) : (inverse ? g.floatInverse : g.floatForward);
            checks.push_back ({ std::string ("FFT ") + (inverse ? "inverse " : "forward ") + precision + " "
                                    + std::to_string (g.size) + ": ours / FFTW",
                                fftRatio<T> (g.size, inverse, settings), settings.coarse ? fine * coarseFactor : fine,
                                true });
        }
}
#endif

// The widest multiply-add loop, about `seconds` of it: the peak the notes quote shares of.
struct PeakLoop
{
    explicit PeakLoop (double seconds)
    {
        const double flopsPerRound = corvane::bench::fmaPeakLoop (1);
        rounds = flopsPerRound > 0.0 ? std::int64_t (seconds * corvane::bench::corePeakFlops() / flopsPerRound) : 0;
        multiplyAdds = 0.5 * flopsPerRound * double (rounds);
    }
    void operator()() const { corvane::bench::fmaPeakLoop (rounds); }

    std::int64_t rounds = 0;
    double multiplyAdds = 0.0;
};

// The 110 Hz tone the networks play, at 48 kHz.
double tone (std::size_t t)
{
    return 0.5 * std::sin (2.0 * M_PI * 110.0 * double (t) / 48000.0);
}

// A trace network's model playing 128-sample blocks of the tone.
struct ArchitecturePlay
{
    static constexpr std::size_t blockLength = 128;

    explicit ArchitecturePlay (const std::vector<corvane::test::TraceStage>& stages,
                               const corvane::test::TraceDocumentOptions& options = {})
    {
        Norvex::loadTraceModel (model, corvane::test::writeTraceDocument (stages, options));
    }
    explicit ArchitecturePlay (const corvane::test::TraceArchitecture& architecture)
        : ArchitecturePlay (architecture.stages, architecture.documentOptions())
    {
    }
    void operator()()
    {
        for (double& x : block)
            x = tone (t++);
        model->process (block.data(), block.data(), block.size(), true, 1.0f, 1.0f, -80.0f);
        keep (block.data());
    }

    std::unique_ptr<Norvex::WaveNetModel> model;
    std::vector<double> block = std::vector<double> (blockLength);
    std::size_t t = 0;
};

// The trace network's forward pass (the standard set-up, 13,320 multiply-adds per sample) in 128-sample
// blocks, over the same network written the plain way: the ratio of their times per block.
double inferenceRatio (const Settings& settings)
{
    const corvane::test::TraceArchitecture standard { "Standard", corvane::test::standardTraceStages() };
    constexpr std::size_t blockLength = ArchitecturePlay::blockLength;
    ArchitecturePlay play (standard.stages);
    auto ours = timedOver (slowerFactor (settings, "network"), play);
    corvane::bench::ReferenceWaveNet reference (standard.stages, blockLength);
    std::vector<float> referenceBlock (blockLength);
    std::size_t u = 0;
    auto plain = [&]
    {
        for (float& x : referenceBlock)
            x = float (tone (u++));
        reference.process (referenceBlock.data());
        keep (referenceBlock.data());
    };
    const double ratio = medianRatio (2e-3, settings.quick || settings.coarse ? 9 : 31, ours, plain);
    if (! settings.coarse)
    {
        PeakLoop peak (2e-3);
        const auto fastest = PairedCpuTiming::fastestRounds (2e-3, settings.quick ? 3 : 9, play, peak);
        std::printf ("for the notes: the network's inference runs at %.2f of the multiply-add peak\n",
                     (standard.multiplyAddsPerSample() * double (blockLength) / fastest[0])
                         / (peak.multiplyAdds / fastest[1]));
    }
    return ratio;
}

// Every architecture beside the standard network and the peak loop, in the same rounds: its CPU over
// the standard's where it has a goal, and its share of the peak where it does 3,000 multiply-adds
// per sample or more (smaller ones are bounded by their ratio alone); medians of the rounds' figures.
void checkArchitectures (const Settings& settings, std::vector<Check>& checks)
{
    const auto& architectures = corvane::test::traceArchitectures();
    const corvane::test::TraceArchitecture* standard = nullptr;
    for (const auto& a : architectures)
        if (a.name == "Standard")
            standard = &a;
    const struct
    {
        const char* name;
        double goal;
    } ratioGoals[] = { { "Light", 0.6 }, { "Feather", 0.35 }, { "4/2", 0.2 }, { "Heavy", 2.3 }, { "Deep", 2.1 } };
    ArchitecturePlay standardPlay (*standard);
    PeakLoop peak (2e-3);
    const int rounds = settings.quick ? 3 : 15;
    auto share = [&peak] (double macsPerSample, double blockNs, double peakNs)
    { return (macsPerSample * double (ArchitecturePlay::blockLength) / blockNs) / (peak.multiplyAdds / peakNs); };
    for (const auto& architecture : architectures)
    {
        if (&architecture == standard)
            continue;
        ArchitecturePlay play (architecture);
        const auto timed = PairedCpuTiming::interleavedRounds (2e-3, rounds, play, standardPlay, peak);
        std::vector<double> overStandard, ownShare, standardShare;
        for (const auto& r : timed)
        {
            overStandard.push_back (r[0] / r[1]);
            ownShare.push_back (share (architecture.multiplyAddsPerSample(), r[0], r[2]));
            standardShare.push_back (share (standard->multiplyAddsPerSample(), r[1], r[2]));
        }
        for (const auto& goal : ratioGoals)
            if (architecture.name == goal.name)
                checks.push_back ({ "trace " + architecture.name + ": CPU over the Standard's",
                                    corvane::bench::medianOf (overStandard), goal.goal, true });
        if (architecture.multiplyAddsPerSample() >= 3000.0)
            checks.push_back ({ "trace " + architecture.name + ": share of the multiply-add peak",
                                corvane::bench::medianOf (ownShare), 0.35, false });
        if (&architecture == &architectures.front())
            checks.push_back ({ "trace Standard: share of the multiply-add peak",
                                corvane::bench::medianOf (standardShare), 0.35, false });
    }
}

// The trainer's step on one thread (the standard network, 16 segments of 8,192 samples) over the plain
// forward convolutions of the same network on segments of the same length: their times per
// multiply-add.
double trainerRatio (const Settings& settings)
{
    TrainingGraphGGML graph (training_test::standardConfiguration(), 8192, 16, false, 1);
    corvane::bench::fillNoiseBatch (graph);
    const double macs = corvane::bench::stepMultiplyAdds (graph.mGb.get());
    auto step = [&]
    {
        ggml_backend_tensor_upload (graph.mBackend, graph.mInput);
        ggml_backend_tensor_upload (graph.mBackend, graph.mTarget);
        ggml_backend_graph_compute (graph.mBackend, graph.mGb.get());
        ggml_backend_tensor_download (graph.mBackend, graph.mLoss);
        keep (graph.mLoss);
    };
    auto ours = timedOver (slowerFactor (settings, "trainer"), step);
    // Two segments: a round of the plain passes takes about as long as a step.
    corvane::bench::ReferenceConvolution reference (corvane::test::standardTraceStages(), 8192, 2);
    auto plain = [&] { reference.run(); };
    const auto timed = PairedCpuTiming::interleavedRounds (0.05, settings.quick ? 3 : 9, ours, plain);
    std::vector<double> ratios;
    for (const auto& r : timed)
        ratios.push_back ((r[0] / macs) / (r[1] / reference.multiplyAdds()));
    return corvane::bench::medianOf (ratios);
}

bool hasAvx512()
{
#if defined(__x86_64__)
    return __builtin_cpu_supports ("avx512f");
#else
    return false;
#endif
}

bool parse (int argc, char** argv, Settings& settings)
{
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp (argv[i], "--quick") == 0)
            settings.quick = true;
        else if (std::strcmp (argv[i], "--coarse") == 0)
            settings.coarse = true;
        else if (std::strcmp (argv[i], "--slower") == 0 && i + 1 < argc)
        {
            const std::string what = argv[++i];
            const auto equals = what.find ('=');
            if (equals == std::string::npos)
                return false;
            const std::string name = what.substr (0, equals);
            if (name != "network" && name != "trainer" && name != "fft-forward" && name != "fft-inverse")
                return false;
            char* end = nullptr;
            const std::string factorText = what.substr (equals + 1);
            const double factor = std::strtod (factorText.c_str(), &end);
            if (end == nullptr || *end != '\0' || ! (factor >= 1.0 && factor <= 10.0))
                return false;
            settings.slower[name] = factor;
        }
        else
            return false;
    }
    return true;
}
} // namespace

int main (int argc, char** argv)
{
    Settings settings;
    if (! parse (argc, argv, settings))
    {
        std::fprintf (stderr,
                      "usage: %s [--coarse] [--quick] [--slower network|trainer|fft-forward|fft-inverse=FACTOR]...\n",
                      argv[0]);
        return 2;
    }

    const bool judged = settings.coarse || ! corvane::bench::isSmokeRun();
    if (corvane::bench::isSmokeRun())
        settings.quick = true;

    // The goals were set on a processor with AVX-512, whose kernels the player and the transforms run
    // there; elsewhere the fine tier shows the ratios without judging them, and the coarse tier, which
    // judges, times nothing.
    const bool goalsHold = hasAvx512();
    if (settings.coarse && ! goalsHold)
    {
        std::printf ("coarse tier: nothing timed, the goals were set with AVX-512 and this processor has none\n");
        return 0;
    }

    std::vector<Check> checks;
#if CORVANE_BENCH_HAVE_FFTW
    checkFft<double> ("double", settings, checks);
    checkFft<float> ("float", settings, checks);
#else
    std::printf ("FFT against FFTW: skipped, the bench was built without Debian's libfftw3-dev\n");
#endif
    // Fine goals, set as the FFT's (41 runs, the highest with 3 % and 10 % of room): unchanged code read
    // 0.079-0.102 and 0.151-0.201, a network and a trainer step 1.5 times slower 0.107-0.140 and
    // 0.291-0.352.
    const double networkGoal = 0.105, trainerGoal = 0.22;
    checks.push_back ({ "trace network inference: ours / the plain network", inferenceRatio (settings),
                        settings.coarse ? networkGoal * coarseFactor : networkGoal, true });
    // The trainer's step runs the 512-bit kernels and its plain yardstick narrower ones, and a core that
    // has turbo to spare clocks the narrower code higher: on a quiet machine the ratio reads up to twice
    // what it reads on a busy one (0.28-0.37 against 0.14-0.20). The coarse tier, which runs on whatever
    // machine the suite has, does not time it.
    if (! settings.coarse)
        checks.push_back ({ "trainer step, one thread: ours / plain convolutions, per multiply-add",
                            trainerRatio (settings), trainerGoal, true });
    // The architectures' rows are the fine tier's: the suite's coarse tier keeps to the rows above.
    if (! settings.coarse && hasAvx512())
        checkArchitectures (settings, checks);

    int behind = 0;
    std::printf ("%s tier%s\n", settings.coarse ? "coarse" : "fine",
                 goalsHold ? "" : " (not judged: the goals were set on a processor with AVX-512)");
    for (const Check& c : checks)
    {
        const bool ok = c.atMost ? c.ratio <= c.goal : c.ratio >= c.goal;
        behind += ok ? 0 : 1;
        std::printf ("%-4s %-72s %.3f (goal %s %.3f)\n", ok ? "ok" : "FAIL", c.name.c_str(), c.ratio,
                     c.atMost ? "<=" : ">=", c.goal);
    }
    if (settings.coarse)
        std::printf ("the trainer's step is not timed here: its ratio is judged in the fine tier only\n");
    std::printf ("%d of %zu checks over their goals\n", behind, checks.size());
    if (! judged || ! goalsHold)
    {
        std::printf ("%s: the ratios are not judged\n", goalsHold ? "smoke run" : "no AVX-512");
        return 0;
    }
    return behind == 0 ? 0 : 1;
}
