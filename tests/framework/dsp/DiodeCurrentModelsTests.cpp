/*
 * Checks three diode current models through their common interface: current, its two partial
 * derivatives, and evaluate, which delivers all three at once. The models depend on the voltage
 * from terminal A to terminal B, so current is positive when vb exceeds va and the two derivatives
 * are opposite in sign. One table of models and one of voltage pairs drive the general tests; the
 * rest cover traits of single models and the shared instances.
 */
#include "framework/dsp/DiodeCurrentModels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace
{

using namespace Norvex;

// The arguments are saturation current, voltage scale and parallel conductance. The single diode
// has no parallel conductance, so its current is the exponential term alone.
const ShockleyDiodeCurrentModel singleDiode (2.23e-8, 8.846, 0.0);
const ShockleySymmetricAntiparallelDiodesCurrentModel symmetricPair (2.0276838399999998e-8, 17.691988579516337,
                                                                     1.92e-7);
const ShockleyAsymmetricAntiparallelDiodesCurrentModel asymmetricPair (2.0276838399999998e-8, 17.691988579516337,
                                                                       1.92e-7);

// Pairs a model with its known slope at zero voltage. The pointer does not own the model, which is
// a constant of this namespace.
struct ModelCase
{
    const char* name;
    const DiodeCurrentModel* model;
    double slopeAtZero;
};

std::vector<ModelCase> modelCases()
{
    // Slope of one exponential branch at zero voltage, about 3.59e-7. The symmetric pair has two
    // such branches; the asymmetric one counts 1 + 0.5 because its second branch has half the
    // voltage scale.
    const double isk = 2.0276838399999998e-8 * 17.691988579516337;
    return {
        { "single", &singleDiode, 2.23e-8 * 8.846 },
        { "symmetric", &symmetricPair, 2.0 * (isk + 1.92e-7) },
        { "asymmetric", &asymmetricPair, 1.5 * (isk + 1.92e-7) },
    };
}

// The differences vb - va cover zero and both signs, from -0.8 to 0.65. Pairs such as { 1.0, 1.2 }
// also move both terminals away from zero.
const std::vector<std::pair<double, double>> terminalVoltages {
    { 0.0, 0.0 }, { 0.0, 0.3 }, { 0.2, -0.4 }, { -0.1, 0.55 }, { 0.6, 0.0 }, { 1.0, 1.2 }, { 0.0, -0.8 },
};

TEST (DiodeCurrentModels, ZeroVoltageGivesZeroCurrentAndTheSmallSignalConductance)
{
    for (const auto& c : modelCases())
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (c.model->current (0.4, 0.4), 0.0);
        EXPECT_NEAR (c.model->derivativeB (0.4, 0.4), c.slopeAtZero, 1e-18);
        EXPECT_NEAR (c.model->derivativeA (0.4, 0.4), -c.slopeAtZero, 1e-18);
    }
}

TEST (DiodeCurrentModels, DerivativesMatchCentralFiniteDifferences)
{
    const double h = 1e-6;
    for (const auto& c : modelCases())
    {
        SCOPED_TRACE (c.name);
        for (const auto& [va, vb] : terminalVoltages)
        {
            const double numericA = (c.model->current (va + h, vb) - c.model->current (va - h, vb)) / (2.0 * h);
            const double numericB = (c.model->current (va, vb + h) - c.model->current (va, vb - h)) / (2.0 * h);
            // The absolute part takes over where the slope is tiny: the single diode at -0.8 has a
            // slope near 1.7e-10, and a millionth of that is below 1e-15.
            const double tolerance = 1e-6 * std::abs (numericB) + 1e-15;
            EXPECT_NEAR (c.model->derivativeA (va, vb), numericA, tolerance);
            EXPECT_NEAR (c.model->derivativeB (va, vb), numericB, tolerance);
        }
    }
}

TEST (DiodeCurrentModels, EvaluateAgreesWithTheSeparateOperations)
{
    for (const auto& c : modelCases())
    {
        SCOPED_TRACE (c.name);
        for (const auto& [va, vb] : terminalVoltages)
        {
            double i = 0.0;
            double dIdA = 0.0;
            double dIdB = 0.0;
            c.model->evaluate (&i, &dIdA, &dIdB, va, vb);
            const double current = c.model->current (va, vb);
            const double slope = c.model->derivativeB (va, vb);
            // At equal voltages the current is zero and the relative tolerance vanishes, so a
            // small absolute one is added.
            EXPECT_NEAR (i, current, 1e-12 * std::abs (current) + 1e-20);
            EXPECT_NEAR (dIdB, slope, 1e-12 * std::abs (slope));
            EXPECT_NEAR (dIdA, c.model->derivativeA (va, vb), 1e-12 * std::abs (slope));
            EXPECT_EQ (dIdA, -dIdB);
        }
    }
}

TEST (DiodeCurrentModels, SingleDiodeFollowsShockley)
{
    const double v = 0.45;
    EXPECT_NEAR (singleDiode.current (0.0, v), 2.23e-8 * (std::exp (8.846 * v) - 1.0), 1e-20);
    EXPECT_NEAR (singleDiode.current (v, 0.0), 2.23e-8 * (std::exp (-8.846 * v) - 1.0), 1e-20);
}

TEST (DiodeCurrentModels, SymmetricPairIsOdd)
{
    // Swapping the terminals must flip the sign and keep the magnitude.
    for (const auto& [va, vb] : terminalVoltages)
        EXPECT_DOUBLE_EQ (symmetricPair.current (va, vb), -symmetricPair.current (vb, va));
}

TEST (DiodeCurrentModels, AsymmetricPairConductsMoreForward)
{
    // At 0.5 the full scale gives an exponent of about 8.85 and the half scale about 4.42, hence
    // the larger forward current.
    const double forward = asymmetricPair.current (0.0, 0.5);
    const double backward = -asymmetricPair.current (0.0, -0.5);
    EXPECT_GT (forward, backward);
    EXPECT_GT (backward, 0.0);
}

TEST (DiodeCurrentModels, AsymmetricPairDerivesItsHalfScaleAndCombinedConductance)
{
    const auto& p = asymmetricPair.getAsymmetricParameters();
    EXPECT_DOUBLE_EQ (p.halfVoltageScale, p.voltageScale / 2.0);
    EXPECT_DOUBLE_EQ (p.combinedConductance, 1.5 * p.parallelConductance);
}

TEST (DiodeCurrentModels, SharedInstancesCarryTheModelParameters)
{
    const auto& single = getSharedSingleDiodeModel();
    EXPECT_EQ (single.getParameters()->saturationCurrent, 2.23e-8);
    EXPECT_EQ (single.getParameters()->voltageScale, 8.846);
    EXPECT_EQ (single.getParameters()->parallelConductance, 0.0);
    // Comparing addresses shows that repeated calls return the same object.
    EXPECT_EQ (&single, &getSharedSingleDiodeModel());

    const auto& pair = getSharedAntiparallelDiodesModel();
    EXPECT_EQ (pair.getParameters()->saturationCurrent, 2.0276838399999998e-8);
    EXPECT_EQ (pair.getParameters()->voltageScale, 17.691988579516337);
    EXPECT_EQ (pair.getAsymmetric().getAsymmetricParameters().halfVoltageScale, 8.845994289758169);
    // One and a half times the parallel conductance: 1.5 * 1.92e-7.
    EXPECT_EQ (pair.getAsymmetric().getAsymmetricParameters().combinedConductance, 2.88e-7);

    for (const auto& [va, vb] : terminalVoltages)
    {
        // Index 0 holds the result of the shared model and index 1 that of the separately built
        // one. The symmetric results must agree exactly, the asymmetric ones to within rounding.
        double i[2], a[2], b[2];
        pair.evaluateSymmetric (&i[0], &a[0], &b[0], va, vb);
        symmetricPair.evaluate (&i[1], &a[1], &b[1], va, vb);
        EXPECT_EQ (i[0], i[1]);
        EXPECT_EQ (b[0], b[1]);
        pair.evaluateAsymmetric (&i[0], &a[0], &b[0], va, vb);
        asymmetricPair.evaluate (&i[1], &a[1], &b[1], va, vb);
        EXPECT_NEAR (i[0], i[1], 1e-12 * std::abs (i[1]) + 1e-22);
        EXPECT_NEAR (b[0], b[1], 1e-12 * std::abs (b[1]));
    }
}

} // namespace
