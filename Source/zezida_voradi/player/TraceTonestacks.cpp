/*
 * Holds one instance of each tone-stack circuit behind a smoother that takes parameter targets,
 * and maps a player name to the circuit that stands for it. selectTonestack gives an entry number
 * and a component set, routing turns the four knobs into that circuit's parameter numbers, and
 * setTarget hands a value to the entry. Several names share the FMV circuit, so its parts have to
 * be written with writeFmvComponents to get the chosen one. Entry numbers are positions, on which
 * the routing rows, the constructor's list and the selection table have to agree.
 */
#include "zezida_voradi/player/TraceTonestacks.h"

#include "dsp/amps/tonestacks/BaxandallTonestack.h"
#include "dsp/amps/tonestacks/DiezelDriftwoodTonestacks.h"
#include "dsp/amps/tonestacks/FMVTonestack.h"
#include "dsp/amps/tonestacks/FenderHiwattTonestacks.h"
#include "dsp/amps/tonestacks/MarshallTonestacks.h"
#include "dsp/amps/tonestacks/MesaTonestacks.h"
#include "dsp/amps/tonestacks/OrangeSoldanoTonestacks.h"
#include "dsp/amps/tonestacks/PVTonestack.h"
#include "dsp/pedals/BossHM2Filters.h"
#include "dsp/pedals/HorizonDevicesPrecisionDriveLite.h"
#include "dsp/pedals/MaxonOD808Filters.h"
#include "dsp/pedals/NeuralStompToneFilters.h"
#include "dsp/pedals/XoticBBPreampFilters.h"
#include "framework/dsp/FilterParameterChangeSmoother.h"

namespace Norvex
{

// Lets the class reach a circuit by entry number without knowing its type F.
template <typename F>
struct TraceTonestacks::SmoothedEntry : TraceTonestacks::Entry
{
    // The smoother owns the circuit, and filter points at the smoother inside this same object, so
    // a copied entry would point into the old one. Holding entries by unique_ptr keeps their
    // addresses fixed.
    SmoothedEntry() : smoother (std::make_unique<F>()) { filter = &smoother; }

    void setTarget (int parameter, float value) override
    {
        // Drops parameter numbers the circuit doesn't have, so the -1 that routing gives for a
        // missing knob can be passed on as it is.
        if (parameter >= 0 && parameter < F::parameterCount)
            smoother.setTarget (parameter, value);
    }

    float getParameter (int parameter) const override { return smoother.getFilter()->getParameter (parameter); }

    // Unlike setTarget this doesn't check the number, so a -1 from routing has to be filtered out
    // by the caller.
    float getTarget (int parameter) const override { return smoother.targets[static_cast<size_t> (parameter)]; }

    void resetOnTargets() override { smoother.resetOnTargets(); }

    bool isGliding() const override { return smoother.gliding; }

    void* circuit() override { return smoother.getFilter(); }

    FilterParameterChangeSmoother<double, F> smoother;
};

//                                                                  Bass Middle Treble Volume
const std::array<std::array<int, TraceTonestacks::knobCount>, TraceTonestacks::count> TraceTonestacks::routing { {
    { 0, 1, 2, 3 },    // FMV
    { 0, 1, 2, 3 },    // PV
    { 0, 1, 2, 3 },    // Baxandall
    { 0, 1, 2, 3 },    // Diezel Herbert channel 2
    { 0, 1, 2, 3 },    // Driftwood Purple Nightmare clean
    { 0, 1, 2, 3 },    // Driftwood Purple Nightmare lead
    { 0, -1, 1, -1 },  // Orange Rockerverb clean
    { 0, 1, 2, 3 },    // Orange Rockerverb dirty
    { 0, 1, 2, 4 },    // Soldano SLO-100
    { 0, -1, 1, -1 },  // HM-2 equaliser
    { -1, -1, 0, 1 },  // Precision Drive tone and level
    { -1, -1, 0, 1 },  // OD808 tone and level
    { 0, -1, 1, 2 },   // BB Preamp equaliser
    { 0, 1, 2, -1 },   // Fender Hot Rod Deville
    { 0, 1, 2, 3 },    // Fender Twin
    { 0, 1, 2, 3 },    // Hiwatt Custom 100 DR103
    { 0, 1, 2, -1 },   // Marshall JTM45
    { 0, 1, 2, -1 },   // Marshall SL100
    { 0, 1, 2, 3 },    // Mesa Dual Rectifier orange channel
    { 0, 1, 2, 4 },    // Mesa Dual Rectifier red channel
    { -1, -1, 0, 1 },  // Plumes tone and level
    { -1, -1, 0, -1 }, // Klon tone
    { 0, -1, 1, 2 },   // TC preamp
    { 0, -1, 1, -1 },  // Bass Driver DI equaliser
} };

// The order fixes the entry numbers: position 11 is the OD808, whose routing row sends Treble to
// parameter 0 and Volume to 1. The circuits are allocated here together, so choosing another entry
// later creates nothing.
TraceTonestacks::TraceTonestacks()
    : entries { std::make_unique<SmoothedEntry<FMVTonestack>>(),
                std::make_unique<SmoothedEntry<PVTonestack>>(),
                std::make_unique<SmoothedEntry<BaxandallTonestack>>(),
                std::make_unique<SmoothedEntry<DiezelHerbertCh2Tonestack>>(),
                std::make_unique<SmoothedEntry<DriftwoodPurpleNightmareCleanTonestack>>(),
                std::make_unique<SmoothedEntry<DriftwoodPurpleNightmareLeadTonestack>>(),
                std::make_unique<SmoothedEntry<OrangeRockerverbCleanTonestack>>(),
                std::make_unique<SmoothedEntry<OrangeRockerverbDirtyTonestack>>(),
                std::make_unique<SmoothedEntry<SoldanoSLO100Tonestack>>(),
                std::make_unique<SmoothedEntry<BossHM2EqFilterNeuralTracer>>(),
                std::make_unique<SmoothedEntry<HorizonDevicesPrecisionDriveToneLevelCircuitNeuralTracer>>(),
                std::make_unique<SmoothedEntry<MaxonOD808ToneLevelOutputBufferNeuralTracer>>(),
                std::make_unique<SmoothedEntry<XoticBBPreampEqualizationStageNeuralTracer>>(),
                std::make_unique<SmoothedEntry<FenderHotRodDevilleTonestack>>(),
                std::make_unique<SmoothedEntry<FenderTwinTonestack>>(),
                std::make_unique<SmoothedEntry<HiwattCustom100DR103Tonestack>>(),
                std::make_unique<SmoothedEntry<MarshallJTM45Tonestack>>(),
                std::make_unique<SmoothedEntry<MarshallSL100Tonestack>>(),
                std::make_unique<SmoothedEntry<MesaDualRectifier2ChOrangeTonestack>>(),
                std::make_unique<SmoothedEntry<MesaDualRectifier2ChRedTonestack>>(),
                std::make_unique<SmoothedEntry<EarthQuakerDevicesPlumerToneLevelFilter>>(),
                std::make_unique<SmoothedEntry<KlonCentaurToneFilter>>(),
                std::make_unique<SmoothedEntry<TCIntegratedPreampCompleteCircuitFilter>>(),
                std::make_unique<SmoothedEntry<Tech21BassDriverDIEqFilter>>() }
{
}

TraceTonestacks::~TraceTonestacks() = default;

// The entry number is used as an index unchecked and has to lie between 0 and count - 1.
void TraceTonestacks::setTarget (int entry, int parameter, float value)
{
    entries[static_cast<size_t> (entry)]->setTarget (parameter, value);
}

float TraceTonestacks::getParameter (int entry, int parameter) const
{
    return entries[static_cast<size_t> (entry)]->getParameter (parameter);
}

float TraceTonestacks::getTarget (int entry, int parameter) const
{
    return entries[static_cast<size_t> (entry)]->getTarget (parameter);
}

// The cast holds only while fmvEntry is the position of FMVTonestack in the constructor's list;
// the compiler can't check it through the void pointer. The reference lasts as long as this
// object.
FMVTonestack& TraceTonestacks::fmv()
{
    return *static_cast<FMVTonestack*> (entries[fmvEntry]->circuit());
}

BaxandallTonestack& TraceTonestacks::baxandall()
{
    return *static_cast<BaxandallTonestack*> (entries[baxandallEntry]->circuit());
}

// Reaches the circuits not in use as well, so a change of selection finds them at the current
// rate.
void TraceTonestacks::setSampleRate (float rate)
{
    for (auto& entry : entries)
        entry->filter->setSampleRate (rate);
}

void TraceTonestacks::reset()
{
    for (auto& entry : entries)
        entry->resetOnTargets();
}

// A set holds a variant number, twelve component values in the order of the fields in
// writeFmvComponents, and four tapers. The variants skip 5, so number and position part company:
// variant 6 sits at index 5 and variant 7 at index 6. A set has to be looked up by its variant,
// not by index.
const std::array<FmvComponentSet, 7>& fmvComponentSets()
{
    static const std::array<FmvComponentSet, 7> sets { {
        { 0, { 0, 1e7, 56000, 250000, 1e6, 25000, 1e9, 1e6, 1e-15, 250e-12, 22e-9, 22e-9 }, { 1, 0, 0, 1 } },
        { 1, { 0, 1e7, 33000, 220000, 1e6, 22000, 1e9, 1e6, 1e-15, 470e-12, 22e-9, 22e-9 }, { 1, 0, 0, 1 } },
        { 2, { 0, 1e7, 100000, 1e6, 1e6, 22000, 1e9, 1e6, 1e-15, 50e-12, 22e-9, 22e-9 }, { 1, 0, 0, 1 } },
        { 3, { 0, 1e7, 33000, 500000, 1e6, 25000, 270000, 500000, 1e-15, 270e-12, 44e-9, 22e-9 }, { 1, 0, 1, 1 } },
        { 4, { 43000, 33000, 47000, 250000, 1e6, 25000, 1e9, 1e6, 10e-9, 470e-12, 22e-9, 22e-9 }, { 1, 0, 0, 1 } },
        { 6, { 0, 1e7, 33000, 220000, 1e6, 25000, 1e9, 1e6, 1e-15, 510e-12, 22e-9, 22e-9 }, { 1, 0, 0, 1 } },
        { 7, { 0, 1e7, 39000, 220000, 1e6, 22000, 1e9, 1e6, 1e-15, 560e-12, 22e-9, 22e-9 }, { 1, 0, 0, 1 } },
    } };
    return sets;
}

// Same length as an FMV set but in a different order, that of writeBaxandallComponents: here the
// seventh value is the treble resistance, there the fourth. Mixing them up would put plausible
// numbers on the wrong parts.
const std::array<double, 12>& baxandallBassComponents()
{
    static const std::array<double, 12> components { 0,   220000, 120000, 22000, 1e6,   25000,
                                                     1e6, 1e6,    47e-12, 1e-9,  10e-9, 470e-12 };
    return components;
}

// Overwrites the twelve parts, the tapers and the mode in place, then recomputes once. The fields
// array follows the order of set.components, so both have to change together; a swap compiles and
// gives a wrong tone without an error.
void writeFmvComponents (FMVTonestack& circuit, const FmvComponentSet& set)
{
    double* fields[12] = { &circuit.sourceResistance,      &circuit.shuntResistance,  &circuit.slopeResistance,
                           &circuit.trebleResistance,      &circuit.bassResistance,   &circuit.middleResistance,
                           &circuit.trebleBleedResistance, &circuit.volumeResistance, &circuit.shuntCapacitance,
                           &circuit.trebleCapacitance,     &circuit.bassCapacitance,  &circuit.middleCapacitance };
    for (size_t i = 0; i < 12; ++i)
        *fields[i] = set.components[i];
    for (size_t i = 0; i < 4; ++i)
        circuit.knobTapers[i] = set.tapers[i];
    circuit.circuitMode = set.variant;
    // Has to come last: the assignments above go straight into the circuit's members, so
    // coefficients worked out earlier would mix old and new parts.
    circuit.updateCoefficients();
}

void writeBaxandallComponents (BaxandallTonestack& circuit, const std::array<double, 12>& components)
{
    double* fields[12] = { &circuit.sourceResistance,   &circuit.inputResistance,     &circuit.bassWiperResistance,
                           &circuit.bassFootResistance, &circuit.bassResistance,      &circuit.middleResistance,
                           &circuit.trebleResistance,   &circuit.volumeResistance,    &circuit.trebleTopCapacitance,
                           &circuit.bassTopCapacitance, &circuit.bassFootCapacitance, &circuit.trebleFootCapacitance };
    for (size_t i = 0; i < 12; ++i)
        *fields[i] = components[i];
    circuit.updateCoefficients();
}

TonestackSelection selectTonestack (const String& name)
{
    struct Row
    {
        const char* name;
        // The flag is true for exactly the entries whose routing row has a Volume parameter:
        // OrangeRockerverbClean (entry 6) has -1 there and false, SoldanoSLO100 (entry 8) has 4
        // and true. For entry 0 the last number is a variant from fmvComponentSets, so "DiezelVH4"
        // with 7 means the set at index 6.
        TonestackSelection selection;
    };
    static const Row rows[] = {
        { "MarshallJCM800", { 0, true, 1 } },
        { "EVH5150III", { 0, true, 4 } },
        { "Peavey5150", { 1, true, TonestackSelection::none } },
        { "DiezelVH4", { 0, true, 7 } },
        { "BognerUberschall", { 0, true, 3 } },
        { "MesaBoogieTripleCrown", { 0, true, 6 } },
        { "VoxAC30", { 0, true, 2 } },
        { "FenderBassman", { 0, true, 0 } },
        { "DiezelHerbertCh2", { 3, true, TonestackSelection::none } },
        { "DriftwoodPurpleNightmareClean", { 4, true, TonestackSelection::none } },
        { "DriftwoodPurpleNightmareLead", { 5, true, TonestackSelection::none } },
        { "OrangeRockerverbClean", { 6, false, TonestackSelection::none } },
        { "OrangeRockerverbDirty", { 7, true, TonestackSelection::none } },
        { "SoldanoSLO100", { 8, true, TonestackSelection::none } },
        { "BossHM2", { 9, false, TonestackSelection::none } },
        { "HorizonDevicesPrecisionDrive", { 10, true, TonestackSelection::none } },
        { "MaxonOD808", { 11, true, TonestackSelection::none } },
        { "XoticBBPreamp", { 12, true, TonestackSelection::none } },
        { "TonestackModelFenderHotRodDeville", { 13, false, TonestackSelection::none } },
        { "TonestackModelFenderTwin", { 14, true, TonestackSelection::none } },
        { "TonestackModelHiwattCustom100DR103", { 15, true, TonestackSelection::none } },
        { "TonestackModelMarshallJTM45", { 16, false, TonestackSelection::none } },
        { "TonestackModelMarshallSL100", { 17, false, TonestackSelection::none } },
        { "TonestackModelMesaDualRectifier2ChOrange", { 18, true, TonestackSelection::none } },
        { "TonestackModelMesaDualRectifier2ChRed", { 19, true, TonestackSelection::none } },
        { "TonestackModelEarthQuakerDevicesPlumes", { 20, true, TonestackSelection::none } },
        { "TonestackModelKlonCentaur", { 21, false, TonestackSelection::none } },
        { "TonestackModelTCIntegratedPreamp", { 22, true, TonestackSelection::none } },
        { "TonestackModelTech21BassDriverDI", { 23, false, TonestackSelection::none } },
    };
    for (const auto& row : rows)
        if (name == row.name)
            return row.selection;
    // Reached by unknown names and also by "AmpegSVT", which is in the player's list but has no
    // row above. A misspelt row would therefore give the Baxandall circuit without any error.
    return { TraceTonestacks::baxandallEntry, true, TonestackSelection::baxandallSet };
}

} // namespace Norvex
