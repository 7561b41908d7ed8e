// The speed goals that stand against a yardstick, checked in one process: each side is timed in turn,
// round by round, in thread CPU time, and each side's fastest round counts (bench/CpuTime.h). Run by
// hand on a quiet machine, pinned to one core (scripts/bench-check), and in the notes of any change to
// a kernel; never in CI, whose machines are too noisy for ratios.
//
//   - The real FFT, as the processor's own choice of kernels runs it, against FFTW's faster measured
//     plan (split arrays or interleaved) of the same transform: ours over FFTW's at most 1 (present
//     when the bench is built with Debian's libfftw3-dev).
//   - Every trace architecture's inference beside the standard network's (CPU per second of audio,
//     medians of interleaved rounds): Light at most 0.6 of it, Feather 0.35, a 4/2 network 0.2,
//     Heavy 2.3, Deep 2.1; and each network of 3,000 multiply-adds per sample or more at least 0.35
//     of the multiply-add peak timed in the same rounds.
//   - The trace network's inference and the trainer's step against the core's own multiply-add peak
//     (the widest multiply-add loop, timed in the same rounds): their share of it at least the
//     figure they had when these checks were written, on a processor with AVX-512. The trainer's other yardstick, PyTorch, runs
//     in a process of its own (bench/training/torch_wavenet_epoch.py).
//
// A ratio behind its goal by more than the noise margin fails the check: exit status 1. Usage:
//   corvane_bench_check [--margin FRACTION] [--quick]
// --margin: the noise margin as a fraction of the goal (0.10 unless told); --quick: fewer sizes and
// rounds, to see that the checks run. A smoke run (CORVANE_BENCH_SMOKE set, as the test suite runs it)
// is quick and judges no ratio.
#include "CorePeak.h"
#include "CpuTime.h"
#include "FftYardstick.h"
#include "SmokeRun.h"
#include "TrainingBenchInputs.h"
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
#include <memory>
#include <string>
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
    double margin = 0.10;
    bool quick = false;
};

template <typename T>
void keep (const T* data)
{
    asm volatile("" : : "r"(data) : "memory");
}

#if CORVANE_BENCH_HAVE_FFTW
// Ours over FFTW's faster plan, for the transform the processor's own kernel choice runs.
template <typename T>
double fftRatio (std::size_t n, bool inverse, const Settings& settings)
{
    Norvex::RealFFT<T> fft;
    fft.setSize (n);
    const auto x = corvane::bench::benchSignal<T> (n);
    Norvex::AlignedBuffer<T> in { int (n) }, re { int (n / 2 + 1) }, im { int (n / 2 + 1) }, out { int (n) };
    std::copy (x.begin(), x.end(), in.begin());
    fft.forward (in.data(), re.data(), im.data());
    auto ours = [&]
    {
        if (inverse)
            fft.inverse (re.data(), im.data(), out.data(), T (2.0 / double (n)));
        else
            fft.forward (in.data(), re.data(), im.data());
        keep (out.data());
        keep (re.data());
    };
    corvane::bench::FftwPlans<T> fftw (n, inverse);
    auto split = [&] { fftw.executeSplit(); };
    auto interleaved = [&] { fftw.executeInterleaved(); };
    const auto fastest = PairedCpuTiming::fastestRounds (1e-3, settings.quick ? 5 : 30, ours, split, interleaved);
    return fastest[0] / std::min (fastest[1], fastest[2]);
}

template <typename T>
void checkFft (const char* precision, const Settings& settings, std::vector<Check>& checks)
{
    const std::vector<std::size_t> sizes =
        settings.quick ? std::vector<std::size_t> { 256, 4096 }
                       : std::vector<std::size_t> { 64, 128, 256, 512, 1024, 2048, 4096, 8192, 16384 };
    for (bool inverse : { false, true })
        for (std::size_t n : sizes)
            checks.push_back ({ std::string ("FFT ") + (inverse ? "inverse " : "forward ") + precision + " "
                                    + std::to_string (n) + ": ours / FFTW",
                                fftRatio<T> (n, inverse, settings), 1.0, true });
}
#endif

// The widest multiply-add loop, about `seconds` of it: the yardstick the network figures are shares of.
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

// The trace network's forward pass (the standard set-up, 13,320 multiply-adds per sample) in 128-sample
// blocks: its multiply-adds per second over the peak loop's.
double inferenceShareOfPeak (const Settings& settings)
{
    constexpr double macsPerSample = 13320.0;
    constexpr std::size_t blockLength = 128;
    std::unique_ptr<Norvex::WaveNetModel> model;
    Norvex::loadTraceModel (model, corvane::test::writeTraceDocument (corvane::test::standardTraceStages()));
    std::vector<double> block (blockLength);
    std::size_t t = 0;
    auto play = [&]
    {
        for (double& x : block)
            x = 0.5 * std::sin (2.0 * M_PI * 110.0 * double (t++) / 48000.0);
        model->process (block.data(), block.data(), block.size(), true, 1.0f, 1.0f, -80.0f);
        keep (block.data());
    };
    PeakLoop peak (2e-3);
    const auto fastest = PairedCpuTiming::fastestRounds (2e-3, settings.quick ? 3 : 20, play, peak);
    const double networkMacsPerNs = macsPerSample * double (blockLength) / fastest[0];
    const double peakMacsPerNs = peak.multiplyAdds / fastest[1];
    return networkMacsPerNs / peakMacsPerNs;
}

// Each piece's median over `rounds` rounds, in nanoseconds per call: every round times each piece
// in turn with the number of calls found once to fill `secondsPerRound`, so a drift of the machine's
// speed touches all of them alike, and the median drops the rounds a busy machine disturbed.
template <typename... Works>
std::array<double, sizeof...(Works)> medianRounds (double secondsPerRound, int rounds, Works&... works)
{
    constexpr std::size_t count = sizeof...(Works);
    const double least = PairedCpuTiming::roundSeconds (secondsPerRound);
    const std::array<std::int64_t, count> calls { PairedCpuTiming::callsFilling (works, least)... };
    std::array<std::vector<double>, count> times;
    for (int round = 0; round < rounds; ++round)
    {
        std::size_t i = 0;
        ((times[i].push_back (PairedCpuTiming::nanosecondsPerCall (works, calls[i])), ++i), ...);
    }
    std::array<double, count> medians {};
    for (std::size_t i = 0; i < count; ++i)
    {
        std::vector<double>& t = times[i];
        std::sort (t.begin(), t.end());
        medians[i] = t.size() % 2 == 1 ? t[t.size() / 2] : 0.5 * (t[t.size() / 2 - 1] + t[t.size() / 2]);
    }
    return medians;
}

// One architecture's model playing 128-sample blocks of a tone.
struct ArchitecturePlay
{
    explicit ArchitecturePlay (const corvane::test::TraceArchitecture& architecture)
    {
        Norvex::loadTraceModel (model, corvane::test::writeTraceDocument (architecture.stages,
                                                                          architecture.documentOptions()));
    }
    void operator()()
    {
        for (double& x : block)
            x = 0.5 * std::sin (2.0 * M_PI * 110.0 * double (t++) / 48000.0);
        model->process (block.data(), block.data(), block.size(), true, 1.0f, 1.0f, -80.0f);
        keep (block.data());
    }

    std::unique_ptr<Norvex::WaveNetModel> model;
    std::vector<double> block = std::vector<double> (128);
    std::size_t t = 0;
};

// Every architecture beside the standard network and the peak loop, in the same rounds: its CPU over
// the standard's where it has a goal, and its share of the peak where it does 3,000 multiply-adds
// per sample or more (smaller ones are bounded by their ratio alone).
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
    for (const auto& architecture : architectures)
    {
        if (&architecture == standard)
            continue;
        ArchitecturePlay play (architecture);
        const auto medians = medianRounds (2e-3, rounds, play, standardPlay, peak);
        for (const auto& goal : ratioGoals)
            if (architecture.name == goal.name)
                checks.push_back ({ "trace " + architecture.name + ": CPU over the Standard's", medians[0] / medians[1],
                                    goal.goal, true });
        const double macs = architecture.multiplyAddsPerSample();
        if (macs >= 3000.0)
        {
            const double share = (macs * 128.0 / medians[0]) / (peak.multiplyAdds / medians[2]);
            checks.push_back ({ "trace " + architecture.name + ": share of the multiply-add peak", share, 0.35, false });
        }
        if (&architecture == &architectures.front())
        {
            const double share = (standard->multiplyAddsPerSample() * 128.0 / medians[1]) / (peak.multiplyAdds / medians[2]);
            checks.push_back ({ "trace Standard: share of the multiply-add peak", share, 0.35, false });
        }
    }
}

// The trainer's step on one thread (the standard network, 16 segments of 8,192 samples): its
// convolutions' multiply-adds per second over the peak loop's.
double trainerShareOfPeak (const Settings& settings)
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
    PeakLoop peak (0.05);
    // A step takes a good part of a second: rounds of one step each.
    const auto fastest = PairedCpuTiming::fastestRounds (0.05, settings.quick ? 2 : 6, step, peak);
    return (macs / fastest[0]) / (peak.multiplyAdds / fastest[1]);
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
        else if (std::strcmp (argv[i], "--margin") == 0 && i + 1 < argc)
        {
            char* end = nullptr;
            settings.margin = std::strtod (argv[++i], &end);
            if (end == nullptr || *end != '\0' || ! (settings.margin >= 0.0 && settings.margin < 1.0))
                return false;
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
        std::fprintf (stderr, "usage: %s [--margin FRACTION] [--quick]\n", argv[0]);
        return 2;
    }

    if (corvane::bench::isSmokeRun())
        settings.quick = true;

    std::vector<Check> checks;
#if CORVANE_BENCH_HAVE_FFTW
    checkFft<double> ("double", settings, checks);
    checkFft<float> ("float", settings, checks);
#else
    std::printf ("FFT against FFTW: skipped, the bench was built without Debian's libfftw3-dev\n");
#endif
    if (! hasAvx512())
        std::printf ("network shares of the multiply-add peak: skipped, their goals were set with AVX-512\n");
    else
    {
        // The shares these reached on a processor with AVX-512 when the checks were written (0.41 to 0.45
        // and 0.20). The inference goal also stands as 1.34 times the open reference core's speed, which
        // is no Debian package, so it is not timed here.
        checks.push_back ({ "trace network inference: share of the multiply-add peak", inferenceShareOfPeak (settings),
                            0.41, false });
        checks.push_back (
            { "trainer step, one thread: share of the multiply-add peak", trainerShareOfPeak (settings), 0.19, false });
        checkArchitectures (settings, checks);
    }

    int behind = 0;
    std::printf ("noise margin %.0f %% of each goal\n", 100.0 * settings.margin);
    for (const Check& c : checks)
    {
        const double limit = c.atMost ? c.goal * (1.0 + settings.margin) : c.goal * (1.0 - settings.margin);
        const bool ok = c.atMost ? c.ratio <= limit : c.ratio >= limit;
        const bool met = c.atMost ? c.ratio <= c.goal : c.ratio >= c.goal;
        behind += ok ? 0 : 1;
        std::printf ("%-4s %-66s %.3f (goal %s %.2f)\n", ok ? (met ? "ok" : "ok~") : "FAIL", c.name.c_str(), c.ratio,
                     c.atMost ? "<=" : ">=", c.goal);
    }
    std::printf ("%d of %zu checks behind their goals beyond the margin\n", behind, checks.size());
    if (corvane::bench::isSmokeRun())
    {
        std::printf ("smoke run: the ratios are not judged\n");
        return 0;
    }
    return behind == 0 ? 0 : 1;
}
