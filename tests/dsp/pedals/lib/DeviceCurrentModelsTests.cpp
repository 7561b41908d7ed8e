#include "dsp/pedals/lib/DeviceCurrentModels.h"
#include "dsp/pedals/lib/SwollenPickleCircuit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
using namespace NorvexLib;

bool sameBits (double a, double b)
{
    return std::memcmp (&a, &b, sizeof (double)) == 0;
}

struct DiodeCurrent
{
    double i, dIda, dIdb;
};

DiodeCurrent symmetric (const AntiparallelDiodesCurrentModel& pair, double a, double b)
{
    DiodeCurrent r {};
    pair.evaluateSymmetric (&r.i, &r.dIda, &r.dIdb, a, b);
    return r;
}

DiodeCurrent asymmetric (const AntiparallelDiodesCurrentModel& pair, double a, double b)
{
    DiodeCurrent r {};
    pair.evaluateAsymmetric (&r.i, &r.dIda, &r.dIdb, a, b);
    return r;
}

TEST (SwollenPickleDevices, DiodePairsAtRestConductAsTheirSmallSignalSlope)
{
    struct Case
    {
        const ShockleyAntiparallelDiodesCurrentModel* pair;
        double slope;
    };
    const std::vector<Case> cases { { &swollenPickleDiodePair1, 1.1724e-6 },
                                    { &swollenPickleDiodePair2, 9.096e-7 },
                                    { &swollenPickleDiodePair3, 1.1724e-6 } };
    for (const auto& c : cases)
    {
        const auto r = symmetric (*c.pair, 0.7, 0.7);
        EXPECT_EQ (r.i, 0.0);
        EXPECT_NEAR (r.dIdb, c.slope, 1e-4 * c.slope);
        EXPECT_EQ (r.dIda, -r.dIdb);
    }
}

TEST (SwollenPickleDevices, SymmetricPairIsOddAndAsymmetricIsNot)
{
    struct Case
    {
        double v, symmetricCurrent, asymmetricCurrent;
    };
    const std::vector<Case> cases { { 0.1, 1.653e-7, 1.503e-7 }, { -0.1, -1.653e-7, -7.90e-8 } };
    for (const auto& c : cases)
    {
        EXPECT_NEAR (symmetric (swollenPickleDiodePair1, 0.0, c.v).i, c.symmetricCurrent, 1e-3 * 1.653e-7) << c.v;
        EXPECT_NEAR (asymmetric (swollenPickleDiodePair1, 0.0, c.v).i, c.asymmetricCurrent, 1e-3 * 1.653e-7) << c.v;
    }

    for (const double v : { 0.05, 0.3, 0.9 })
    {
        const auto forward = symmetric (swollenPickleDiodePair2, 1.0, 1.0 + v);
        const auto backward = symmetric (swollenPickleDiodePair2, 1.0 + v, 1.0);
        EXPECT_DOUBLE_EQ (backward.i, -forward.i) << v;
        EXPECT_DOUBLE_EQ (backward.dIdb, forward.dIdb) << v;
    }
}

TEST (SwollenPickleDevices, AsymmetricEvaluateAgreesWithItsSingleOperations)
{
    const auto& model = swollenPickleDiodePair1.getAsymmetric();
    for (const double v : { -1.2, -0.4, -0.05, 0.0, 0.05, 0.4, 1.2 })
    {
        double i, dIda, dIdb;
        model.evaluate (&i, &dIda, &dIdb, 0.3, 0.3 + v);
        EXPECT_NEAR (i, model.current (0.3, 0.3 + v), 1e-12 * std::abs (i) + 1e-20) << v;
        EXPECT_NEAR (dIdb, model.derivativeB (0.3, 0.3 + v), 1e-12 * std::abs (dIdb)) << v;
        EXPECT_EQ (dIda, -dIdb) << v;
    }
}

// Terminal voltages (base, emitter, collector) covering cut-off, forward active and saturation.
struct Terminals
{
    double vb, ve, vc;
};

const std::vector<Terminals> operatingPoints { { 0.0, 0.0, 0.0 },   { 0.25, 0.03, 5.1 }, { 0.31, 0.06, 1.76 },
                                               { 0.55, 0.05, 0.2 }, { -0.4, 0.0, 9.0 },  { 0.6, 0.5, 0.45 } };

struct TransistorResult
{
    double i, dvb, dve, dvc;
};

template <typename Model>
TransistorResult single (const Model& m, const Terminals& t)
{
    return { m.current (t.vb, t.ve, t.vc), m.derivativeBase (t.vb, t.ve, t.vc), m.derivativeEmitter (t.vb, t.ve, t.vc),
             m.derivativeCollector (t.vb, t.ve, t.vc) };
}

template <typename Model>
TransistorResult fused (const Model& m, const Terminals& t)
{
    TransistorResult r {};
    m.evaluate (r.i, r.dvb, r.dve, r.dvc, t.vb, t.ve, t.vc);
    return r;
}

template <typename Model>
void expectConsistent (const Model& m, const char* name)
{
    for (const auto& t : operatingPoints)
    {
        const auto a = single (m, t);
        const auto b = fused (m, t);
        EXPECT_TRUE (sameBits (a.i, b.i) && sameBits (a.dvb, b.dvb) && sameBits (a.dve, b.dve)
                     && sameBits (a.dvc, b.dvc))
            << name << " at " << t.vb << ", " << t.ve << ", " << t.vc;

        // Central differences of the current against the analytic derivatives.
        const double h = 1e-6;
        const double byBase = (m.current (t.vb + h, t.ve, t.vc) - m.current (t.vb - h, t.ve, t.vc)) / (2 * h);
        const double byEmitter = (m.current (t.vb, t.ve + h, t.vc) - m.current (t.vb, t.ve - h, t.vc)) / (2 * h);
        const double byCollector = (m.current (t.vb, t.ve, t.vc + h) - m.current (t.vb, t.ve, t.vc - h)) / (2 * h);
        // Truncation error, plus the rounding of the current's differences.
        const double bound =
            1e-6 * (std::abs (a.dvb) + std::abs (a.dve) + std::abs (a.dvc)) + 1e-15 * std::abs (a.i) / h;
        EXPECT_NEAR (byBase, a.dvb, bound) << name << " at " << t.vb << ", " << t.ve << ", " << t.vc;
        EXPECT_NEAR (byEmitter, a.dve, bound) << name << " at " << t.vb << ", " << t.ve << ", " << t.vc;
        EXPECT_NEAR (byCollector, a.dvc, bound) << name << " at " << t.vb << ", " << t.ve << ", " << t.vc;
    }
}

TEST (SwollenPickleDevices, TransistorEvaluateIsTheSingleOperationsAndMatchesDifferences)
{
    expectConsistent (swollenPickleTransistorBaseCurrent, "base");
    expectConsistent (swollenPickleTransistorCollectorCurrent, "collector");

    for (const double h : { 1e-6, 1e-5 })
    {
        const auto& d = swollenPickleDiodePair2;
        const double v = 0.35;
        const double numeric = (symmetric (d, 0.0, v + h).i - symmetric (d, 0.0, v - h).i) / (2 * h);
        EXPECT_NEAR (numeric, symmetric (d, 0.0, v).dIdb, 1e-5 * symmetric (d, 0.0, v).dIdb) << h;
    }
}

TEST (SwollenPickleDevices, TransistorCurrentsVanishWithAllTerminalsEqual)
{
    const auto& base = swollenPickleTransistorBaseCurrent;
    const auto& collector = swollenPickleTransistorCollectorCurrent;
    for (const double v : { 0.0, 1.7, 8.5 })
    {
        const Terminals t { v, v, v };
        const auto b = fused (base, t);
        const auto c = fused (collector, t);
        EXPECT_EQ (b.i, 0.0);
        EXPECT_EQ (c.i, 0.0);
        const double isk = collector.saturationCurrent * collector.exponentFactor;
        EXPECT_NEAR (c.dve, -isk, 1e-15 * isk);
        EXPECT_NEAR (c.dvc, isk * (1.0 + 1.0 / collector.reverseGain), 1e-15 * isk);
        const double baseIsk = base.saturationCurrent * base.exponentFactor;
        EXPECT_NEAR (b.dvb, baseIsk * (1.0 / base.forwardGain + 1.0 / base.reverseGain), 1e-15 * baseIsk);
    }
}

TEST (SwollenPickleDevices, TheRecordGroupsTheTwoSharedTransistorModels)
{
    EXPECT_EQ (swollenPickleTransistor.collectorModel, &swollenPickleTransistorCollectorCurrent);
    EXPECT_EQ (swollenPickleTransistor.baseModel, &swollenPickleTransistorBaseCurrent);

    const Terminals active { 0.31, 0.06, 1.76 };
    const auto ib = fused (*swollenPickleTransistor.baseModel, active).i;
    const auto ic = fused (*swollenPickleTransistor.collectorModel, active).i;
    // A working amplifier: collector current well above the base current, both flowing in.
    EXPECT_GT (ib, 0.0);
    EXPECT_GT (ic / ib, 50.0);
}
} // namespace
