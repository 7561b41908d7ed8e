/*
 * Provides a cabinet that leaves the sound unchanged, as a response grid whose entries all point
 * to one unit impulse. It is built on first use and kept in a static owner, and callers get a
 * read-only reference.
 */
#include "dsp/cabinets/Azimut4CabinetHandler.h"

#include <array>

namespace Norvex
{

Azimut4CabinetHandler::~Azimut4CabinetHandler()
{
    // The table points into the files' samples: it goes first.
    handler.reset();
}

namespace
{
constexpr int transparentLength = 64;

constexpr std::array<float, transparentLength> makeUnitImpulse()
{
    std::array<float, transparentLength> samples {};
    samples[0] = 1.0f;
    return samples;
}

// Static storage keeps the samples valid for as long as the grid points at them.
constexpr std::array<float, transparentLength> unitImpulse = makeUnitImpulse();

Azimut4CabinetHandler* buildTransparentCabinet()
{
    auto* cabinet = new Azimut4CabinetHandler();
    auto grid = std::make_unique<RadialIR4DCabinetProcessor::IRHandler>();
    grid->radiusCount = 2;
    grid->angleCount = 2;
    grid->zCount = 2;
    grid->wCount = 2;
    grid->irLength = transparentLength;
    grid->sampleRate = 44100.0f;
    // Two positions on each of four axes make 2 * 2 * 2 * 2 = 16 entries; changing a count above
    // changes this number.
    constexpr int entries = 16;
    grid->irs = std::make_unique<const float*[]> (entries);
    for (int i = 0; i < entries; ++i)
        grid->irs[i] = unitImpulse.data();
    cabinet->handler = std::move (grid);
    cabinet->status = Result (true, 0, "Transparent Cabinet");
    return cabinet;
}
} // namespace

const Azimut4CabinetHandler& getTransparentCabinet()
{
    static const std::unique_ptr<Azimut4CabinetHandler> transparent (buildTransparentCabinet());
    return *transparent;
}

} // namespace Norvex
