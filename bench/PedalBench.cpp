// Pedals at 176.4 kHz (the core runs its stomps at four times 44.1 kHz) over 512-sample blocks of a
// plucked tone; items are samples. "Rest" keeps every knob still; "Turning" moves one knob between
// two positions every block, so a smoothed knob glides all the time and an unsmoothed one
// recomputes its circuit once a block.
#include "dsp/pedals/BossDS1Lite.h"
#include "dsp/pedals/BossHM2Lite.h"
#include "dsp/pedals/DunlopCryBabyGCB95.h"
#include "dsp/pedals/Fortin33.h"
#include "dsp/pedals/HorizonDevicesPrecisionDriveLite.h"
#include "dsp/pedals/MXRM109.h"
#include "dsp/pedals/MaxonOD808Lite.h"
#include "dsp/pedals/NorvexVolumePedal.h"
#include "dsp/pedals/SimpleCompressor.h"
#include "dsp/pedals/XoticBBPreampLite.h"
#include "framework/dsp/ScopedFlushDenormals.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// The choice between the constructors has to be made with "if constexpr": the branch not taken is
// discarded for each pedal type, so a pedal that can only be built from a name still compiles, and
// so does one that takes no name.
template <typename Pedal>
std::unique_ptr<Pedal> makePedal()
{
    if constexpr (std::is_default_constructible_v<Pedal>)
        return std::make_unique<Pedal>();
    else
        return std::make_unique<Pedal> ("Bench");
}

// Knob and Turning are template arguments, so each registered pair is its own function and the
// Rest version has no knob code, not even a test, inside the timed loop.
template <typename Pedal, int Knob, bool Turning>
void pedal (benchmark::State& state)
{
    constexpr double rate = 176400.0;
    constexpr int blockSize = 512;
    // Stays in force until the function returns, so setup and the timed loop run in the same
    // floating-point mode.
    Norvex::ScopedFlushDenormals flush;
    auto model = makePedal<Pedal>();
    // Rest keeps this 0.6 for the whole run. Turning leaves it in the first iteration and never
    // comes back to it.
    model->setParameter (Knob, 0.6f);
    model->setSampleRate ((float) rate);
    model->reset();

    // 64 blocks of 512 are 32768 samples, about 0.186 s at 176.4 kHz. The length must stay a
    // multiple of the block size, because the loop reads whole blocks from a wrapping offset.
    std::vector<double> input (blockSize * 64);
    for (size_t i = 0; i < input.size(); ++i)
    {
        const double t = (double) i / rate;
        // Over the buffer the envelope falls from 0.3 to about 0.17, so the pedal is driven by a
        // real signal throughout and never by near silence.
        input[i] = 0.3 * std::exp (-3.0 * t) * std::sin (2.0 * M_PI * 110.0 * t);
    }
    std::vector<double> block (blockSize);
    size_t offset = 0;
    bool high = false;
    for (auto _ : state)
    {
        if constexpr (Turning)
        {
            // The flip comes before the first block, so the positions run 0.8, 0.2, 0.8 and so on,
            // one change every 2.9 ms of audio. The call is inside the timed loop on purpose: what
            // a knob change costs is part of the Turning figure.
            high = ! high;
            model->setParameter (Knob, high ? 0.8f : 0.2f);
        }
        // Writes to a separate block so that the prepared tone survives for the next pass.
        model->processDoubleLayout0 (input.data() + offset, block.data(), blockSize);
        benchmark::DoNotOptimize (block.data());
        // The last block starts at 32256; adding 512 gives 32768, which wraps to 0, so no read
        // passes the end. The level then jumps back up, like a new pluck.
        offset = (offset + blockSize) % input.size();
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}

using Norvex::BossDS1Lite;
using Norvex::BossHM2Lite;
using Norvex::DunlopCryBabyGCB95;
using Norvex::Fortin33;
using Norvex::HorizonDevicesPrecisionDriveLite;
using Norvex::MaxonOD808Lite;
using Norvex::MXRM109;
using Norvex::NorvexVolumePedal;
using Norvex::SimpleCompressor;
using Norvex::XoticBBPreampLite;
} // namespace

// The second argument must be a compile-time constant that converts to int, since it fills the
// Knob parameter. Name replaces the long template text in the report, and the part after the last
// slash tells the two variants apart.
BENCHMARK_TEMPLATE (pedal, BossDS1Lite, BossDS1Lite::DriveParameter, false)->Name ("Pedal/DS1/Rest");
BENCHMARK_TEMPLATE (pedal, BossDS1Lite, BossDS1Lite::DriveParameter, true)->Name ("Pedal/DS1/Turning");
BENCHMARK_TEMPLATE (pedal, MaxonOD808Lite, MaxonOD808Lite::ToneParameter, false)->Name ("Pedal/OD808/Rest");
BENCHMARK_TEMPLATE (pedal, MaxonOD808Lite, MaxonOD808Lite::ToneParameter, true)->Name ("Pedal/OD808/Turning");
BENCHMARK_TEMPLATE (pedal, Fortin33, Fortin33::VolumeParameter, false)->Name ("Pedal/Fortin33/Rest");
BENCHMARK_TEMPLATE (pedal, Fortin33, Fortin33::VolumeParameter, true)->Name ("Pedal/Fortin33/Turning");
BENCHMARK_TEMPLATE (pedal, DunlopCryBabyGCB95, DunlopCryBabyGCB95::LevelParameter, false)->Name ("Pedal/Wah/Rest");
BENCHMARK_TEMPLATE (pedal, DunlopCryBabyGCB95, DunlopCryBabyGCB95::LevelParameter, true)->Name ("Pedal/Wah/Turning");
// Measured at rest only, so there is no Turning figure to compare it with.
BENCHMARK_TEMPLATE (pedal, NorvexVolumePedal, NorvexVolumePedal::LevelParameter, false)->Name ("Pedal/Volume/Rest");
BENCHMARK_TEMPLATE (pedal, SimpleCompressor, SimpleCompressor::ThresholdParameter, false)
    ->Name ("Pedal/Compressor/Rest");
BENCHMARK_TEMPLATE (pedal, SimpleCompressor, SimpleCompressor::ThresholdParameter, true)
    ->Name ("Pedal/Compressor/Turning");
// The BB Preamp's Volume glides both of its stages; the HM-2's High glides its order-7 equaliser.
BENCHMARK_TEMPLATE (pedal, XoticBBPreampLite, XoticBBPreampLite::VolumeParameter, false)->Name ("Pedal/BBPreamp/Rest");
BENCHMARK_TEMPLATE (pedal, XoticBBPreampLite, XoticBBPreampLite::VolumeParameter, true)
    ->Name ("Pedal/BBPreamp/Turning");
BENCHMARK_TEMPLATE (pedal, MXRM109, MXRM109::Gain100Parameter, false)->Name ("Pedal/MXR6Bands/Rest");
BENCHMARK_TEMPLATE (pedal, MXRM109, MXRM109::Gain100Parameter, true)->Name ("Pedal/MXR6Bands/Turning");
BENCHMARK_TEMPLATE (pedal, HorizonDevicesPrecisionDriveLite, HorizonDevicesPrecisionDriveLite::ToneParameter, false)
    ->Name ("Pedal/PrecisionDrive/Rest");
BENCHMARK_TEMPLATE (pedal, HorizonDevicesPrecisionDriveLite, HorizonDevicesPrecisionDriveLite::ToneParameter, true)
    ->Name ("Pedal/PrecisionDrive/Turning");
BENCHMARK_TEMPLATE (pedal, BossHM2Lite, BossHM2Lite::HighParameter, false)->Name ("Pedal/HM2/Rest");
BENCHMARK_TEMPLATE (pedal, BossHM2Lite, BossHM2Lite::HighParameter, true)->Name ("Pedal/HM2/Turning");
