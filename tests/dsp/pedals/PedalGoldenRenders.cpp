/*
 * Renders a short plucked phrase through freshly built stomps and tone circuits and hands back the
 * samples for comparison with stored ones. The table at the end pairs a row name with a callable
 * that does the rendering, so building the table runs no audio. Both render templates set the
 * rate, reset, then process the phrase in place, and since each call builds its own object no
 * filter state passes from one row to another.
 */
#include "PedalGoldenRenders.h"

#include "dsp/pedals/BossDS1Lite.h"
#include "dsp/pedals/BossHM2Lite.h"
#include "dsp/pedals/DunlopCryBabyGCB95.h"
#include "dsp/pedals/Fortin33.h"
#include "dsp/pedals/HorizonDevicesPrecisionDriveLite.h"
#include "dsp/pedals/MXRM109.h"
#include "dsp/pedals/MaxonOD808Lite.h"
#include "dsp/pedals/NeuralStompToneFilters.h"
#include "dsp/pedals/NorvexVolumePedal.h"
#include "dsp/pedals/SimpleCompressor.h"
#include "dsp/pedals/XoticBBPreampLite.h"

#include "support/CircuitTestSignals.h"

#include <memory>

using namespace Norvex;

namespace corvane::test
{

namespace
{
constexpr double goldenRate = 176400.0;
constexpr int goldenLength = 6144;
// 6144 samples make 24 blocks of 250 and a last one of 144.
constexpr int goldenBlock = 250; // not a divisor of the length: the last block is a short one

// A guitar's level into the stomps; a line level into the tone circuits.
constexpr double pedalInputVolts = 0.5;
constexpr double toneInputVolts = 1.0;

// The arguments go straight to the pedal's constructor, which lets one template serve pedals built
// with a name and pedals built without one.
template <typename Pedal, typename... Args>
std::vector<double> renderPedal (Args... args)
{
    auto pedal = std::make_unique<Pedal> (args...);
    pedal->setSampleRate ((float) goldenRate);
    // Reset comes after the rate, so the phrase starts from the state the pedal takes at 176.4
    // kHz.
    pedal->reset();
    auto signal = pluckedPhrase (goldenRate, goldenLength, pedalInputVolts);
    // Input and output are the same buffer, so a pedal that wrote a sample before reading it would
    // change the render.
    processInBlocks (signal, goldenBlock, [&] (double* data, int n) { pedal->processDoubleLayout0 (data, data, n); });
    return signal;
}

template <typename Filter>
std::vector<double> renderToneFilter()
{
    Filter filter;
    filter.setSampleRate ((float) goldenRate);
    filter.reset();
    auto signal = pluckedPhrase (goldenRate, goldenLength, toneInputVolts);
    processInBlocks (signal, goldenBlock, [&] (double* data, int n) { filter.processBlock (data, data, n); });
    return signal;
}
} // namespace

std::vector<GoldenRenderCase> pedalGoldenRenders()
{
    // Row names become the parameter part of the GoogleTest names, so they must be unique and hold
    // only letters, digits and underscores. The lambdas supply constructor arguments where needed;
    // renderToneFilter takes none and is stored directly.
    return {
        { "PedalDS1", [] { return renderPedal<BossDS1Lite>(); } },
        { "PedalOD808", [] { return renderPedal<MaxonOD808Lite>(); } },
        { "PedalFortin33", [] { return renderPedal<Fortin33>(); } },
        { "PedalMXR6Bands", [] { return renderPedal<MXRM109>(); } },
        { "PedalPrecisionDrive", [] { return renderPedal<HorizonDevicesPrecisionDriveLite>(); } },
        { "PedalBBPreamp", [] { return renderPedal<XoticBBPreampLite>(); } },
        { "PedalHM2", [] { return renderPedal<BossHM2Lite>(); } },
        { "PedalWah", [] { return renderPedal<DunlopCryBabyGCB95> (String ("Wah")); } },
        { "PedalVolume", [] { return renderPedal<NorvexVolumePedal> (String ("Volume")); } },
        { "PedalCompressor", [] { return renderPedal<SimpleCompressor> (String ("Compressor")); } },
        { "ToneOD808NeuralTracer", renderToneFilter<MaxonOD808ToneLevelOutputBufferNeuralTracer> },
        { "TonePlumes", renderToneFilter<EarthQuakerDevicesPlumerToneLevelFilter> },
        { "ToneKlon", renderToneFilter<KlonCentaurToneFilter> },
        { "ToneTCIntegratedPreamp", renderToneFilter<TCIntegratedPreampCompleteCircuitFilter> },
        { "ToneTech21BassDriver", renderToneFilter<Tech21BassDriverDIEqFilter> },
        { "ToneBBPreampNeuralTracer", renderToneFilter<XoticBBPreampEqualizationStageNeuralTracer> },
        { "ToneHM2NeuralTracer", renderToneFilter<BossHM2EqFilterNeuralTracer> },
        { "TonePrecisionDriveNeuralTracer",
          renderToneFilter<HorizonDevicesPrecisionDriveToneLevelCircuitNeuralTracer> },
    };
}

} // namespace corvane::test
