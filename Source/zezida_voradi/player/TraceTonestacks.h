#pragma once

#include "framework/core/String.h"
#include "framework/dsp/IIRFilter.h"

#include <array>
#include <cstdint>
#include <memory>

namespace Norvex
{
class FMVTonestack;
class BaxandallTonestack;

/**
    The tone circuits a neural trace can play through, one side of them: 24 amplifier tone stacks
    and pedal tone filters, each behind its own parameter smoother, all built up front so choosing
    another never allocates. All 24 follow the knobs all the time, so a circuit chosen later starts
    from the current knob positions.
*/
class TraceTonestacks
{
public:
    static constexpr int count = 24;
    static constexpr int fmvEntry = 0;
    static constexpr int pvEntry = 1;
    static constexpr int baxandallEntry = 2;

    // The player knobs that reach the circuits, in the order of the routing table's columns.
    enum Knob
    {
        Bass = 0,
        Middle = 1,
        Treble = 2,
        Volume = 3
    };
    static constexpr int knobCount = 4;

    // The circuit parameter each knob drives on each entry; -1 where it does not reach.
    static const std::array<std::array<int, knobCount>, count> routing;

    TraceTonestacks();
    ~TraceTonestacks();

    BaseIIRFilter<double>& get (int entry) { return *entries[static_cast<size_t> (entry)]->filter; }

    // Sets a smoother's target and marks it as moving; the circuit glides there while audio runs.
    void setTarget (int entry, int parameter, float value);

    // The circuit's current (smoothed) parameter value, and where it is heading.
    float getParameter (int entry, int parameter) const;
    float getTarget (int entry, int parameter) const;

    // The circuit is still gliding towards its knob targets (processing moves it on).
    bool isGliding (int entry) const { return entries[static_cast<size_t> (entry)]->isGliding(); }

    FMVTonestack& fmv();
    BaxandallTonestack& baxandall();

    void setSampleRate (float rate);
    // Clears every circuit's memory; a glide under way ends on its targets first, so the circuits
    // start again on the knobs with nothing to glide from.
    void reset();

private:
    struct Entry
    {
        virtual ~Entry() = default;
        virtual void setTarget (int parameter, float value) = 0;
        virtual float getParameter (int parameter) const = 0;
        virtual float getTarget (int parameter) const = 0;
        virtual void resetOnTargets() = 0;
        virtual bool isGliding() const = 0;
        virtual void* circuit() = 0;
        BaseIIRFilter<double>* filter = nullptr;
    };
    template <typename F>
    struct SmoothedEntry;

    std::array<std::unique_ptr<Entry>, count> entries;
};

// The FMV component set written for one amplifier voicing: twelve component values in the circuit's
// declared order, the four knob tapers and the circuit mode.
struct FmvComponentSet
{
    int32_t variant;
    std::array<double, 12> components;
    std::array<int32_t, 4> tapers;
};

// The seven voicings by variant number 0, 1, 2, 3, 4, 6, 7.
const std::array<FmvComponentSet, 7>& fmvComponentSets();

// The bass-amplifier set of the Baxandall circuit (also its construction values).
const std::array<double, 12>& baxandallBassComponents();

void writeFmvComponents (FMVTonestack& circuit, const FmvComponentSet& set);
void writeBaxandallComponents (BaxandallTonestack& circuit, const std::array<double, 12>& components);

// One row of the "TonestackModel" selection: the entry it plays, whether that circuit has a volume
// control of its own, and the component set it writes (an FMV variant, the Baxandall set, or none).
struct TonestackSelection
{
    enum Components : int32_t
    {
        none = -1,
        baxandallSet = -2
    };

    int entry;
    bool handlesVolume;
    int32_t components; // an FMV variant number, or one of the values above
};

// The row a "TonestackModel" text selects; an unknown or empty text selects the Baxandall bass set.
TonestackSelection selectTonestack (const String& name);

} // namespace Norvex
