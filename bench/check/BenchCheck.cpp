// The speed goals, each a ratio of two pieces of work that a machine moves together, checked in one
// process: the pieces take turns within each round, a ratio is taken in every round, and the median
// of the rounds' ratios counts (bench/CpuTime.h). Run by hand pinned to one core (scripts/bench-check),
// and in the notes of any change to a kernel.
//
//   - The real FFT, with the width's kernels (below), against FFTW's faster estimated
//     plan (split arrays or interleaved) of the same transform, per size and direction: the geometric
//     mean of the double and the float ratio, and in the fine tier each precision alone (present when
//     the bench is built with Debian's libfftw3-dev).
//   - The trace network's inference (the standard set-up, 128-sample blocks) against the same network
//     written the plain way in the bench (check/ReferenceBodies.h): the same multiply-adds over
//     history buffers of the same size. Its rounds and the transforms' are spread over the run, in
//     passes over all of them.
//   - The trainer's step on one thread against the plain forward convolutions of the same network over
//     segments of the same length (check/ReferenceBodies.h), per multiply-add.
//   - Every trace architecture's inference beside the standard network's (CPU per second of audio), in
//     the fine tier. For the notes, each network of 3,000 multiply-adds per sample or more beside the
//     fused multiply-add loop of the same width timed in the same rounds: its share of that loop's
//     multiply-adds per second (printed, not judged).
//
// Every check is made per width of kernels the processor runs (check/Goals.cpp holds each width's
// goals): 128 bits on every x86-64 processor, the 128-bit kernels forced (their FFT against FFTW
// without its vector code, and no shares: that width has no fused multiply-add loop), 256 bits on any
// processor with AVX2, the AVX2 kernels forced, and 512 bits where the processor has AVX-512, as it
// chooses its kernels there. A processor with AVX-512 judges its narrower widths against goals set on
// such processors, one without against goals set on processors like it. The plain yardsticks are built
// for the width of the rows they stand beside: a core with turbo to spare clocks narrower code higher,
// and a yardstick of another width would move with the machine's load rather than with the code.
//
// Each goal stands as far above the highest ratio of runs on a quiet and on a busy machine as below
// what a kernel 1.5 times slower gives (twice as slow for one precision of the FFT alone): the fine
// tier. The coarse tier (--coarse, which the test suite runs on whatever machine it has) takes fewer
// sizes and rounds and goals set on loaded cores, as far below what a kernel twice as slow gives.
//
// A ratio over its goal fails the check, and so does a run on x86-64 that judges nothing: exit
// status 1. Usage:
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
#include "check/Goals.h"
#include "check/ReferenceConvolution.h"
#include "check/ReferenceWaveNet.h"
#include "framework/dsp/AlignedBuffer.h"
#include "framework/dsp/InstructionSet.h"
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
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
using corvane::bench::PairedCpuTiming;
using corvane::bench::WidthGoals;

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

// The kernels of a width for as long as the scope lasts: its variant forced, or the processor's own
// choice where the width's rows run that. Objects sized (and yardsticks made) within it are the width's.
class WidthScope
{
public:
    explicit WidthScope (const WidthGoals& width)
    {
        if (width.forced)
            forced.emplace (width.variant);
    }

private:
    std::optional<Norvex::ScopedSimdVariant> forced;
};

// A row's name under its width's heading.
std::string rowName (const WidthGoals& width, const std::string& name)
{
    return std::string (width.name) + ": " + name;
}

// A ratio whose rounds are timed in passes over all such ratios, spread over the run: a load that comes
// for a moment falls on a few rounds of each rather than on all the rounds of one, and the median of
// its rounds leaves it out. Each pass runs in its width's scope.
class PacedRatio
{
public:
    PacedRatio (const WidthGoals& width, int roundsPerPass) : width (width), roundsPerPass (roundsPerPass) {}
    virtual ~PacedRatio() = default;

    // One pass: `roundsPerPass` more interleaved rounds, each giving one ratio.
    void time()
    {
        WidthScope scope (width);
        timeRounds();
    }

    double medianRatio() const { return corvane::bench::medianOf (ratios); }

protected:
    virtual void timeRounds() = 0;

    const WidthGoals& width;
    const int roundsPerPass;
    std::vector<double> ratios;
};

int pacedPasses (const Settings& settings)
{
    return settings.coarse ? 3 : (settings.quick ? 1 : 5);
}

#if CORVANE_BENCH_HAVE_FFTW
// The judged figure of a size and direction is the geometric mean of the double and the float
// transform's ratios: a load the core meets from outside the machine (a virtual machine's host; it comes
// and goes for minutes at a time) moves the double ratio one way and the float ratio the other, by up to
// 1.6 times each, and their mean by at most 1.3 times. Each precision alone has a goal that a transform
// twice as slow goes over (check/Goals.cpp holds the goals of each width).

// FFTW's estimated plans, the yardstick of a width's transforms. The 128-bit rows measure against
// FFTW without its vector code: with it FFTW runs the machine's widest vectors, whatever width ours run.
unsigned yardstickPlanning (const WidthGoals& width)
{
    return width.variant == Norvex::SimdVariant::Vector128 ? FFTW_ESTIMATE | FFTW_NO_SIMD : FFTW_ESTIMATE;
}

// One transform (a precision, a size, forward or inverse): ours, with the width's kernels, beside
// FFTW's two estimated plans of it, timed over several passes. Each pass sets up its own arrays, tables
// and plans, and keeps the earlier passes' so that it lands on other memory: one set-up now and then
// runs much slower throughout (one transform of one run in a hundred read 1.6 times its usual ratio
// while the others read theirs), and spread over the passes it is outvoted.
template <typename T>
class FftRowOf final : public PacedRatio
{
public:
    FftRowOf (const WidthGoals& width, std::size_t n, bool inverse, double slower, int roundsPerPass)
        : PacedRatio (width, roundsPerPass), n (n), inverse (inverse), slower (slower)
    {
    }

private:
    // Each round gives ours over the faster of FFTW's plans in that round.
    void timeRounds() override
    {
        setUps.push_back (std::make_unique<SetUp> (n, inverse, yardstickPlanning (width)));
        SetUp& s = *setUps.back();
        auto transform = [this, &s]
        {
            if (inverse)
                s.fft.inverse (s.re.data(), s.im.data(), s.out.data(), T (2.0 / double (n)));
            else
                s.fft.forward (s.in.data(), s.re.data(), s.im.data());
            keep (s.out.data());
            keep (s.re.data());
        };
        auto ours = timedOver (slower, transform);
        auto split = [&s] { s.fftw.executeSplit(); };
        auto interleaved = [&s] { s.fftw.executeInterleaved(); };
        for (const auto& r : PairedCpuTiming::interleavedRounds (1e-3, roundsPerPass, ours, split, interleaved))
            ratios.push_back (r[0] / std::min (r[1], r[2]));
    }

    struct SetUp
    {
        SetUp (std::size_t n, bool inverse, unsigned planning)
            : in { int (n) }, re { int (n / 2 + 1) }, im { int (n / 2 + 1) }, out { int (n) },
              fftw (n, inverse, planning)
        {
            fft.setSize (n);
            const auto x = corvane::bench::benchSignal<T> (n);
            std::copy (x.begin(), x.end(), in.begin());
            fft.forward (in.data(), re.data(), im.data());
        }

        Norvex::RealFFT<T> fft;
        Norvex::AlignedBuffer<T> in, re, im, out;
        // FFTW's estimated plans: the same algorithm in every run. A measured plan is chosen by timing,
        // so on a busy machine each run may pick another, and the yardstick would move more than the code.
        corvane::bench::FftwPlans<T> fftw;
    };

    std::size_t n;
    bool inverse;
    double slower;
    std::vector<std::unique_ptr<SetUp>> setUps;
};

// One width's transforms, {double, float} forward then inverse per size, and their checks once timed.
class FftChecks
{
public:
    FftChecks (const Settings& settings, const WidthGoals& width) : width (width)
    {
        if (settings.coarse)
            for (const corvane::bench::CoarseFftGoals& g : width.coarseFft)
                sizes.push_back ({ g.size, g.forward, g.inverse, nullptr });
        else
            for (const corvane::bench::FftGoals& g : width.fft)
                if (! settings.quick || g.size == 256 || g.size == 4096)
                    sizes.push_back ({ g.size, g.forward, g.inverse, &g });
        const int roundsPerPass = settings.coarse ? 5 : 9;
        const double forwardFactor = slowerFactor (settings, "fft-forward");
        const double inverseFactor = slowerFactor (settings, "fft-inverse");
        for (const Size& s : sizes)
            rows.push_back ({ std::make_unique<FftRowOf<double>> (width, s.size, false, forwardFactor, roundsPerPass),
                              std::make_unique<FftRowOf<float>> (width, s.size, false, forwardFactor, roundsPerPass),
                              std::make_unique<FftRowOf<double>> (width, s.size, true, inverseFactor, roundsPerPass),
                              std::make_unique<FftRowOf<float>> (width, s.size, true, inverseFactor, roundsPerPass) });
    }

    void addTo (std::vector<PacedRatio*>& paced)
    {
        for (auto& r : rows)
            for (auto& row : r)
                paced.push_back (row.get());
    }

    void addChecks (std::vector<Check>& checks) const
    {
        for (std::size_t i = 0; i < sizes.size(); ++i)
            for (bool inverse : { false, true })
            {
                const Size& s = sizes[i];
                const double ofDouble = rows[i][inverse ? 2 : 0]->medianRatio();
                const double ofFloat = rows[i][inverse ? 3 : 1]->medianRatio();
                const std::string transform = std::string ("FFT ") + (inverse ? "inverse " : "forward ");
                const std::string size = std::to_string (s.size);
                checks.push_back ({ rowName (width, transform + size + ", double and float: ours / FFTW"),
                                    std::sqrt (ofDouble * ofFloat), inverse ? s.inverse : s.forward, true });
                if (s.fine == nullptr)
                    continue;
                checks.push_back ({ rowName (width, transform + "double " + size + ": ours / FFTW"), ofDouble,
                                    inverse ? s.fine->doubleInverse : s.fine->doubleForward, true });
                checks.push_back ({ rowName (width, transform + "float " + size + ": ours / FFTW"), ofFloat,
                                    inverse ? s.fine->floatInverse : s.fine->floatForward, true });
            }
    }

private:
    struct Size
    {
        std::size_t size;
        double forward, inverse;              // the goals of the means
        const corvane::bench::FftGoals* fine; // the goals of each precision (the fine tier's)
    };
    const WidthGoals& width;
    std::vector<Size> sizes;
    std::vector<std::array<std::unique_ptr<PacedRatio>, 4>> rows;
};
#endif

// The multiply-add loop of a width, about `seconds` of it: the peak the shares are taken of.
struct PeakLoop
{
    PeakLoop (Norvex::SimdVariant width, double seconds) : width (width)
    {
        const double flopsPerRound = corvane::bench::fmaPeakLoopOf (width, 1);
        const double flops = corvane::bench::corePeakFlopsOf (width);
        rounds = flopsPerRound > 0.0 ? std::int64_t (seconds * flops / flopsPerRound) : 0;
        multiplyAdds = 0.5 * flopsPerRound * double (rounds);
    }
    void operator()() const { corvane::bench::fmaPeakLoopOf (width, rounds); }
    // Whether the width has a fused multiply-add loop (128 bits has none, so it has no shares), and
    // whether this one is timed.
    static bool exists (Norvex::SimdVariant width) { return corvane::bench::fmaPeakLoopOf (width, 1) > 0.0; }
    bool timed() const { return rounds > 0; }

    Norvex::SimdVariant width;
    std::int64_t rounds = 0;
    double multiplyAdds = 0.0;
};

// The 110 Hz tone the networks play, at 48 kHz.
double tone (std::size_t t)
{
    return 0.5 * std::sin (2.0 * M_PI * 110.0 * double (t) / 48000.0);
}

// One second of the tone (110 whole periods at 48 kHz, 375 blocks of 128), made once, so that the timed
// calls play the network and not the sine: at Light's size the sine took about 3 % of a block.
template <typename Sample>
const std::vector<Sample>& toneSecond()
{
    static const std::vector<Sample> second = []
    {
        std::vector<Sample> samples (48000);
        for (std::size_t t = 0; t < samples.size(); ++t)
            samples[t] = Sample (tone (t));
        return samples;
    }();
    return second;
}

// A trace network's model playing 128-sample blocks of the tone, with the kernels active when it is made.
struct ArchitecturePlay
{
    static constexpr std::size_t blockLength = 128;

    explicit ArchitecturePlay (const std::vector<corvane::test::TraceStage>& stages,
                               const corvane::test::TraceDocumentOptions& options = {})
    {
        Norvex::loadTraceModel (model, corvane::test::writeTraceDocument (stages, options));
        toneSecond<double>();
    }
    explicit ArchitecturePlay (const corvane::test::TraceArchitecture& architecture)
        : ArchitecturePlay (architecture.stages, architecture.documentOptions())
    {
    }
    void operator()()
    {
        model->process (toneSecond<double>().data() + t, block.data(), block.size(), true, 1.0f, 1.0f, -80.0f);
        keep (block.data());
        t = (t + blockLength) % toneSecond<double>().size();
    }

    std::unique_ptr<Norvex::WaveNetModel> model;
    std::vector<double> block = std::vector<double> (blockLength);
    std::size_t t = 0;
};

// The trace network's forward pass (the standard set-up, 13,320 multiply-adds per sample) in 128-sample
// blocks, over the same network written the plain way: the ratio of their times per block. Made within
// its width's scope.
class NetworkRatio final : public PacedRatio
{
public:
    NetworkRatio (const Settings& settings, const WidthGoals& width)
        : PacedRatio (width, settings.coarse ? 3 : (settings.quick ? 9 : 7)),
          factor (slowerFactor (settings, "network")),
          reference (corvane::bench::ReferenceWaveNet::create (standard.stages, blockLength, width.variant))
    {
        toneSecond<float>(); // made before the rounds are timed, as the play's
    }

    // For the notes: the player's share of the width's multiply-add loop, the fastest rounds of each.
    double peakShare (int rounds)
    {
        WidthScope scope (width);
        PeakLoop peak (width.variant, 2e-3);
        const auto fastest = PairedCpuTiming::fastestRounds (2e-3, rounds, play, peak);
        return (standard.multiplyAddsPerSample() * double (blockLength) / fastest[0])
               / (peak.multiplyAdds / fastest[1]);
    }

private:
    void timeRounds() override
    {
        auto ours = timedOver (factor, play);
        auto plain = [this]
        {
            std::copy_n (toneSecond<float>().data() + u, blockLength, referenceBlock.data());
            u = (u + blockLength) % toneSecond<float>().size();
            reference->process (referenceBlock.data());
            keep (referenceBlock.data());
        };
        for (const auto& r : PairedCpuTiming::interleavedRounds (2e-3, roundsPerPass, ours, plain))
            ratios.push_back (r[0] / r[1]);
    }

    static constexpr std::size_t blockLength = ArchitecturePlay::blockLength;
    const corvane::test::TraceArchitecture standard { "Standard", corvane::test::standardTraceStages() };
    const double factor;
    ArchitecturePlay play { standard.stages };
    const std::unique_ptr<corvane::bench::ReferenceWaveNet> reference;
    std::vector<float> referenceBlock = std::vector<float> (blockLength);
    std::size_t u = 0;
};

// An architecture's share of the multiply-add loop's multiply-adds per second, for the notes: a figure,
// judged only where the width's goals name the architecture (the loop keeps to its registers, so a load
// sharing the core moves the networks, which work in the caches, and not the loop).
void printShare (const WidthGoals& width, const corvane::test::TraceArchitecture& architecture,
                 const std::vector<double>& shares)
{
    std::printf ("for the notes, %s: trace %s (%.0f multiply-adds per sample) runs at %.2f of the multiply-add loop\n",
                 width.name, architecture.name.c_str(), architecture.multiplyAddsPerSample(),
                 corvane::bench::medianOf (shares));
}

// Every architecture beside the standard network and the width's multiply-add loop, in the same rounds:
// its CPU over the standard's where it has a goal, and for the notes its share of the loop's
// multiply-adds per second where it does 3,000 multiply-adds per sample or more (judged where it has a
// goal); medians of the rounds' figures. The architectures are timed the network's factor over and
// the standard, their anchor, at its own speed, so that a slower architecture reads slower. Their
// rounds are timed in passes over all of them, as the paced ratios' are: a load that comes for a while
// (another program given time on the same core, after which the caches fill again, which the loop does
// not feel) falls on a few rounds of each, which the median leaves out, rather than on every round of
// the few architectures timed meanwhile.
void checkArchitectures (const Settings& settings, const WidthGoals& width, std::vector<Check>& checks)
{
    WidthScope scope (width);
    const auto& architectures = corvane::test::traceArchitectures();
    const corvane::test::TraceArchitecture* standard = nullptr;
    for (const auto& a : architectures)
        if (a.name == "Standard")
            standard = &a;
    const double factor = slowerFactor (settings, "network");
    ArchitecturePlay standardPlay (*standard);
    auto standardTimed = timedOver (1.0, standardPlay);
    PeakLoop peak (width.variant, 2e-3);
    const int passes = settings.quick ? 1 : 5;
    const int roundsPerPass = 3;
    auto share = [&peak] (double macsPerSample, double blockNs, double peakNs)
    { return (macsPerSample * double (ArchitecturePlay::blockLength) / blockNs) / (peak.multiplyAdds / peakNs); };
    struct Timed
    {
        Timed (const corvane::test::TraceArchitecture& a, double factor)
            : architecture (a), play (a), work (timedOver (factor, play))
        {
        }
        const corvane::test::TraceArchitecture& architecture;
        ArchitecturePlay play;
        std::function<void()> work; // plays `play`, which stays where it is
        std::vector<double> overStandard, ownShare, standardShare;
    };
    std::vector<std::unique_ptr<Timed>> timed;
    for (const auto& architecture : architectures)
        if (&architecture != standard)
            timed.push_back (std::make_unique<Timed> (architecture, factor));
    for (int pass = 0; pass < passes; ++pass)
        for (const auto& t : timed)
        {
            if (peak.timed())
                for (const auto& r :
                     PairedCpuTiming::interleavedRounds (2e-3, roundsPerPass, t->work, standardTimed, peak))
                {
                    t->overStandard.push_back (r[0] / r[1]);
                    t->ownShare.push_back (share (t->architecture.multiplyAddsPerSample(), r[0], r[2]));
                    t->standardShare.push_back (share (standard->multiplyAddsPerSample(), r[1], r[2]));
                }
            else
                for (const auto& r : PairedCpuTiming::interleavedRounds (2e-3, roundsPerPass, t->work, standardTimed))
                    t->overStandard.push_back (r[0] / r[1]);
        }
    for (const auto& t : timed)
    {
        const auto& architecture = t->architecture;
        for (const auto& goal : width.architectures)
            if (architecture.name == goal.name)
                checks.push_back ({ rowName (width, "trace " + architecture.name + ": CPU over the Standard's"),
                                    corvane::bench::medianOf (t->overStandard), goal.overStandard, true });
        if (peak.timed() && &architecture == &architectures.front())
            printShare (width, *standard, t->standardShare);
        if (peak.timed() && architecture.multiplyAddsPerSample() >= 3000.0)
            printShare (width, architecture, t->ownShare);
        for (const auto& goal : width.shares)
            if (architecture.name == goal.name)
                checks.push_back ({ rowName (width, "trace " + architecture.name + ": share of the multiply-add loop"),
                                    corvane::bench::medianOf (t->ownShare), goal.share, false });
    }
}

// The trainer's step on one thread (the standard network, 16 segments of 8,192 samples) with the width's
// kernels over the plain forward convolutions of the same network on segments of the same length, built
// for the same width: their times per multiply-add.
double trainerRatio (const Settings& settings, const WidthGoals& width)
{
    WidthScope scope (width);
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
    // A round holds two calls of the step: a step takes about half a second, and timed a factor over,
    // a call is one step or two in a fixed pattern (1.5 times over: any two calls in a row are three
    // steps), so a round of one call would read one step or two, not the factor.
    step();
    const double start = corvane::bench::threadCpuSeconds();
    step();
    const double roundSeconds = 1.5 * (corvane::bench::threadCpuSeconds() - start);
    auto ours = timedOver (slowerFactor (settings, "trainer"), step);
    // Two segments: a round holds a few calls of the plain passes.
    const auto reference =
        corvane::bench::ReferenceConvolution::create (corvane::test::standardTraceStages(), 8192, 2, width.variant);
    auto plain = [&] { reference->run(); };
    const int rounds = settings.coarse ? 5 : (settings.quick ? 3 : 7);
    const auto timed = PairedCpuTiming::interleavedRounds (roundSeconds, rounds, ours, plain);
    std::vector<double> ratios;
    for (const auto& r : timed)
        ratios.push_back ((r[0] / macs) / (r[1] / reference->multiplyAdds()));
    return corvane::bench::medianOf (ratios);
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

    const auto widths = corvane::bench::judgedWidths();
    if (widths.empty())
    {
        std::printf ("nothing timed: this processor runs no width of kernels with goals (128 bits on every "
                     "x86-64 processor, 256 bits with AVX2, 512 bits with AVX-512)\n");
#if defined(__x86_64__)
        return judged ? 1 : 0;
#else
        return 0; // the goals are set for x86-64's widths
#endif
    }

    std::vector<Check> checks;
    std::vector<std::unique_ptr<NetworkRatio>> networks;
    std::vector<PacedRatio*> paced;
#if CORVANE_BENCH_HAVE_FFTW
    std::vector<std::unique_ptr<FftChecks>> transforms;
#else
    std::printf ("FFT against FFTW: skipped, the bench was built without Debian's libfftw3-dev\n");
#endif
    for (const WidthGoals* width : widths)
    {
        WidthScope scope (*width);
        networks.push_back (std::make_unique<NetworkRatio> (settings, *width));
        paced.push_back (networks.back().get());
#if CORVANE_BENCH_HAVE_FFTW
        transforms.push_back (std::make_unique<FftChecks> (settings, *width));
        transforms.back()->addTo (paced);
#endif
    }
    for (int pass = 0; pass < pacedPasses (settings); ++pass)
        for (PacedRatio* ratio : paced)
            ratio->time();

    for (std::size_t w = 0; w < widths.size(); ++w)
    {
        const WidthGoals& width = *widths[w];
#if CORVANE_BENCH_HAVE_FFTW
        transforms[w]->addChecks (checks);
#endif
        if (! settings.coarse && PeakLoop::exists (width.variant))
            std::printf ("for the notes, %s: the network's inference runs at %.2f of the multiply-add loop\n",
                         width.name, networks[w]->peakShare (settings.quick ? 3 : 9));
        checks.push_back ({ rowName (width, "trace network inference: ours / the plain network"),
                            networks[w]->medianRatio(), settings.coarse ? width.coarseNetwork : width.network, true });
        checks.push_back ({ rowName (width, "trainer step, one thread: ours / plain convolutions, per multiply-add"),
                            trainerRatio (settings, width), settings.coarse ? width.coarseTrainer : width.trainer,
                            true });
        // The architectures' rows are the fine tier's: the suite's coarse tier keeps to the rows above.
        if (! settings.coarse)
            checkArchitectures (settings, width, checks);
    }

    int behind = 0;
    std::printf ("%s tier, goals of processors %s 512-bit kernels\n", settings.coarse ? "coarse" : "fine",
                 widths.front()->forWideProcessors ? "with" : "without");
    for (const Check& c : checks)
    {
        const bool ok = c.atMost ? c.ratio <= c.goal : c.ratio >= c.goal;
        behind += ok ? 0 : 1;
        std::printf ("%-4s %-82s %.3f (goal %s %.3f)\n", ok ? "ok" : "FAIL", c.name.c_str(), c.ratio,
                     c.atMost ? "<=" : ">=", c.goal);
    }
    std::printf ("%d of %zu checks over their goals\n", behind, checks.size());
    if (! judged)
    {
        std::printf ("smoke run: the ratios are not judged\n");
        return 0;
    }
    return behind == 0 ? 0 : 1;
}
