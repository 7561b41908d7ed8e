#pragma once

#include "dsp/circuit/PeakingSection.h"

#include <concepts>
#include <tuple>
#include <type_traits>
#include <utility>

namespace Norvex
{

/**
    A circuit model's stages declared once, in signal order: a tuple of parts, each of which
    processes a block in place and follows rate changes and resets:

        void process (double* data, int n);
        void setSampleRate (float rate);
        void reset();

    stageChain() wraps the usual members into parts (a filter or smoother runs its processBlock, a
    peaking section its direct form, a stage record runs with its constants through withConstants),
    so that a model writes its chain as a list of its members; processChain, setChainSampleRate and
    resetChain then run every part in order. The chain holds references: it is made where it is used
    and allocates nothing.
*/

/** A stage record (TriodeStage, TransferStage) with the constants it runs with. */
template <typename Record, typename Constants>
struct StageWithConstants
{
    Record& record;
    const Constants& constants;

    void process (double* data, int n) { record.process (constants, data, n); }
    void setSampleRate (float rate) { record.setSampleRate (rate, constants); }
    void reset() { record.reset (constants); }
};

template <typename Record, typename Constants>
StageWithConstants<Record, Constants> withConstants (Record& record, const Constants& constants)
{
    return { record, constants };
}

/** A fixed gain between two stages. */
struct FixedGain
{
    double factor;

    void process (double* data, int n)
    {
        for (int i = 0; i < n; ++i)
            data[i] *= factor;
    }
    void setSampleRate (float) {}
    void reset() {}
};

/** A filter, or the smoother that drives a parametric filter, over whole blocks. A reset ends a
    smoother's glide on its targets before it clears the memory: the stages start again at rest on
    their settings, with nothing to glide from, however recently a knob moved. */
template <typename Filter>
struct BlockFilterPart
{
    Filter& filter;

    void process (double* data, int n) { filter.processBlock (data, data, n); }
    void setSampleRate (float rate) { filter.setSampleRate (rate); }
    void reset()
    {
        if constexpr (requires { filter.resetOnTargets(); })
            filter.resetOnTargets();
        else
            filter.reset();
    }
};

/** A record that runs one sample at a time (a one-pole section, a clipper) over whole blocks; a
    record without memory has no rate or reset to follow. */
template <typename Record>
struct SampleRecordPart
{
    Record& record;

    void process (double* data, int n)
    {
        for (int i = 0; i < n; ++i)
            data[i] = record.processSample (data[i]);
    }
    void setSampleRate (float rate)
    {
        if constexpr (requires { record.setSampleRate (rate); })
            record.setSampleRate (rate);
    }
    void reset()
    {
        if constexpr (requires { record.reset(); })
            record.reset();
    }
};

struct PeakingSectionPart
{
    PeakingSection& section;

    void process (double* data, int n) { processPeakingSection (section, data, n); }
    void setSampleRate (float rate) { section.setSampleRate (rate); }
    void reset() { section.reset(); }
};

/** One of two sub-chains runs (the second when useSecond is set); both follow rate and reset. */
template <typename First, typename Second>
struct AlternativePart
{
    bool useSecond;
    First first;
    Second second;

    void process (double* data, int n);
    void setSampleRate (float rate);
    void reset();
};

namespace StageChainDetail
{
template <typename T>
concept BlockFilter = requires (T& f, double* data)
{
    f.processBlock (data, data, 1);
};

template <typename T>
concept SampleRecord = requires (T& r, double x)
{
    {
        r.processSample (x)
        } -> std::convertible_to<double>;
};

template <typename T>
concept ChainPart = requires (T& p, double* data)
{
    p.process (data, 1);
    p.setSampleRate (1.0f);
    p.reset();
};

template <typename T>
auto asPart (T& member)
{
    if constexpr (std::is_same_v<std::remove_const_t<T>, PeakingSection>)
        return PeakingSectionPart { member };
    else if constexpr (BlockFilter<T>)
        return BlockFilterPart<T> { member };
    else if constexpr (SampleRecord<T> && ! ChainPart<T>)
        return SampleRecordPart<T> { member };
    else
    {
        static_assert (ChainPart<T>, "a chain part processes, follows the rate and resets");
        return member;
    }
}

template <typename T>
auto asPart (T&& part) requires (! std::is_lvalue_reference_v<T>)
{
    static_assert (ChainPart<T>, "a chain part processes, follows the rate and resets");
    return std::move (part);
}
} // namespace StageChainDetail

template <typename... Members>
auto stageChain (Members&&... members)
{
    return std::make_tuple (StageChainDetail::asPart (std::forward<Members> (members))...);
}

template <typename Chain>
void processChain (Chain&& chain, double* data, int n)
{
    std::apply ([&] (auto&... part) { (part.process (data, n), ...); }, chain);
}

// The same, with afterPart (data, n) called on what each part in turn has handed on.
template <typename Chain, typename AfterPart>
void processChain (Chain&& chain, double* data, int n, AfterPart&& afterPart)
{
    std::apply ([&] (auto&... part)
                { ((part.process (data, n), afterPart (static_cast<const double*> (data), n)), ...); },
                chain);
}

template <typename Chain>
void setChainSampleRate (Chain&& chain, float rate)
{
    std::apply ([&] (auto&... part) { (part.setSampleRate (rate), ...); }, chain);
}

template <typename Chain>
void resetChain (Chain&& chain)
{
    std::apply ([&] (auto&... part) { (part.reset(), ...); }, chain);
}

template <typename Chain>
bool chainGlides (const Chain& chain);

namespace StageChainDetail
{
template <typename Part>
bool partGlides (const Part& part)
{
    if constexpr (requires { part.filter.gliding; })
        return part.filter.gliding;
    else if constexpr (requires {
                           part.useSecond;
                           part.first;
                           part.second;
                       })
        return part.useSecond ? chainGlides (part.second) : chainGlides (part.first);
    else
        return false;
}
} // namespace StageChainDetail

/** A smoother of the chain still glides towards a knob's setting (of two alternatives, only the one
    that runs counts): processing moves it on whatever the input. */
template <typename Chain>
bool chainGlides (const Chain& chain)
{
    return std::apply ([] (const auto&... part) { return (StageChainDetail::partGlides (part) || ...); }, chain);
}

template <typename First, typename Second>
AlternativePart<First, Second> alternative (bool useSecond, First first, Second second)
{
    return { useSecond, std::move (first), std::move (second) };
}

template <typename First, typename Second>
void AlternativePart<First, Second>::process (double* data, int n)
{
    if (useSecond)
        processChain (second, data, n);
    else
        processChain (first, data, n);
}

template <typename First, typename Second>
void AlternativePart<First, Second>::setSampleRate (float rate)
{
    setChainSampleRate (first, rate);
    setChainSampleRate (second, rate);
}

template <typename First, typename Second>
void AlternativePart<First, Second>::reset()
{
    resetChain (first);
    resetChain (second);
}

} // namespace Norvex
