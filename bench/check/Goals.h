#pragma once

#include "framework/dsp/InstructionSet.h"

#include <cstddef>
#include <vector>

namespace corvane::bench
{
// The goals of one size of the real FFT: ours over FFTW's faster plan, the geometric mean of the double
// and the float ratio per direction, and each precision alone.
struct FftGoals
{
    std::size_t size;
    double forward, inverse;
    double doubleForward, doubleInverse, floatForward, floatInverse;
};

// The coarse tier's goals of one size, for the means only.
struct CoarseFftGoals
{
    std::size_t size;
    double forward, inverse;
};

// An architecture's CPU per second of audio over the Standard's, at most.
struct ArchitectureGoal
{
    const char* name;
    double overStandard;
};

// An architecture's multiply-adds per second over those of the width's multiply-add loop timed in the
// same rounds, at least.
struct ShareGoal
{
    const char* name;
    double share;
};

// The goals of one width of kernels (a vector width the player's, the trainer's and the transforms'
// kernels are built for), each set on processors that run that width, against yardsticks of the same
// width.
struct WidthGoals
{
    Norvex::SimdVariant variant;
    const char* name; // how the rows of this width are headed
    // Whether the width's rows force its variant (else they run the processor's own choice of kernels,
    // which is this width where it is the widest the processor runs).
    bool forced;
    // Whether the goals are those of processors that also run 512-bit kernels: such a core runs the
    // narrower kernels and their yardsticks in other proportions than one whose widest vectors are
    // 256 bits, so each kind judges against goals set on its own kind.
    bool forWideProcessors;
    std::vector<FftGoals> fft;                   // the fine tier's
    std::vector<CoarseFftGoals> coarseFft;       // the coarse tier's
    double network, coarseNetwork;               // the inference over the plain network, at most
    double trainer, coarseTrainer;               // the trainer's step over plain convolutions, at most
    std::vector<ArchitectureGoal> architectures; // the fine tier's
    std::vector<ShareGoal> shares;               // the fine tier's, for the architectures that reach them
};

// The widths this processor runs that have goals, widest first, each with the goals of its kind of
// processor: every tier judges each of them.
std::vector<const WidthGoals*> judgedWidths();

// Every table of goals, of both kinds of processor, widest first within each kind.
std::vector<const WidthGoals*> allWidthGoals();
} // namespace corvane::bench
