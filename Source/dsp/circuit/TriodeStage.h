#pragma once

#include "dsp/circuit/SplineCurve.h"

// The nonlinear stages shared by the preamp models: the dynamic triode stage
// (grid-current law, plate-current curve, cathode network integrated per sample,
// plate load or plate-voltage curve, DC blocker, gain) and the static stage
// (memoryless voltage curve, DC blocker, gain).

namespace Norvex
{

namespace TriodeLaw
{
// Grid current: square law up to the knee, straight line above it.
inline constexpr double kg = 0.0002152147111422227;
inline constexpr double knee = 5.0;
inline constexpr double kg1 = 0.002152147111422227;
inline constexpr double Ig5 = 0.005380367778555568;
inline constexpr double twoKg = 0.0004304294222844454;
inline constexpr double inverseTwoKg = 2323.261255451908;
} // namespace TriodeLaw

// Coefficient a = c / (1 + c) of the first-order DC blocker with its corner at
// cornerHz (c = fs / (2 pi corner)); 0.9985772684775029 at 44100 Hz and 10 Hz.
double dcBlockerCoefficient (double sampleRate, double cornerHz = 10.0);

// Constants of one dynamic triode stage. Ordinary stages use the load line
// (Vb, Rb); plate-curve stages read their output from outputCurve instead.
// The members up to the curves are in the order of a model's table of its
// stages, so that each stage is one aggregate of those literals:
//   { G, F, G2, L, 1/Rk, 1/Ck, m, Vb, Rb, g, source resistance, plate curve
//     [, output curve [, DC-blocker corner]] }
struct TriodeStageConstants
{
    double G = 0.0;     // 1 / Rg
    double F = 0.0;     // 4 / Rg
    double G2 = 0.0;    // G squared
    double L = 0.0;     // 1 / (G + kg1)
    double invRk = 0.0; // cathode resistor conductance
    double invCk = 0.0; // reciprocal cathode capacitance
    double m = 1.0;     // cathode current factor
    double Vb = 0.0;    // plate supply seen through Rb
    double Rb = 0.0;
    double g = 1.0; // output gain
    double sourceResistance = 0.0;
    const SplineCurve* plateCurve = nullptr;  // Vgk -> plate current
    const SplineCurve* outputCurve = nullptr; // grid minus cathode volts -> output volts
    double cornerHz = 10.0;
    // Operating point without signal: cathode volts, plate current, blocker input.
    double Vk0 = 0.0;
    double Ip0 = 0.0;
    double Vp0 = 0.0;

    // Solves Vk0 / Rk = m * P(-Vk0) on the tables and sets Vk0, Ip0 and Vp0 so
    // that zero input leaves the stage exactly at rest.
    void computeRestPoint();
};

/** The constants with their rest point computed on their tables: how a model builds each of its
    stages, from one aggregate of the stage's literals. */
inline TriodeStageConstants atRestPoint (TriodeStageConstants k)
{
    k.computeRestPoint();
    return k;
}

// What every stage record carries: its rate and integration step, the DC blocker's memory and
// coefficient, and the resistance the stage presents to the next network.
struct StageRecord
{
    double sampleRate = 44100.0;
    double dt = 1.0 / 44100.0;
    double blockerInPrev = 0.0;
    double blockerOutPrev = 0.0;
    double blockerCoeff = 0.9985772684775029;
    double sourceResistance = 0.0;

    // The rate, the step and the coefficient of a DC blocker with its corner at cornerHz.
    void setRate (double fs, double cornerHz);
};

struct TriodeStage : StageRecord
{
    double plateCurrent = 0.0;
    double gridCurrent = 0.0;
    double gridVoltage = 0.0;
    double cathodeVoltage = 0.0;

    void setSampleRate (double fs, const TriodeStageConstants& k);
    void reset (const TriodeStageConstants& k);
    // In place; plate-curve stages when k.outputCurve is set, load-line stages otherwise.
    void process (const TriodeStageConstants& k, double* data, int n);
};

struct TransferStageConstants
{
    const SplineCurve* curve = nullptr;
    double g = 1.0;
    double sourceResistance = 0.0;
    double cornerHz = 10.0;
};

struct TransferStage : StageRecord
{
    void setSampleRate (double fs, const TransferStageConstants& k);
    void reset (const TransferStageConstants& k);
    void process (const TransferStageConstants& k, double* data, int n);
};

} // namespace Norvex
