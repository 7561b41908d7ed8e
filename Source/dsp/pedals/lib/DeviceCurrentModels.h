#pragma once

#include "framework/dsp/DiodeCurrentModels.h"

namespace NorvexLib
{
// The library's diode pairs are the framework's: the same formulas, the one-exponential
// evaluate included.
using Norvex::AntiparallelDiodesCurrentModel;
using Norvex::DiodeCurrentModel;
using Norvex::ShockleyAntiparallelDiodesCurrentModel;
using Norvex::ShockleyAsymmetricAntiparallelDiodesCurrentModel;
using Norvex::ShockleySymmetricAntiparallelDiodesCurrentModel;

/** An antiparallel pair from one diode's Is, k and G; the two-diode branch gets k / 2 and 1.5 G. */
ShockleyAntiparallelDiodesCurrentModel makeAntiparallelDiodes (double saturationCurrent, double exponentFactor,
                                                               double conductance);

/**
    One current of a bipolar transistor and its partial derivatives, called with the base, emitter
    and collector voltages in that order. Models are stateless and never deleted through this
    interface. The base and the collector current are separate interfaces of this one shape.
*/
template <typename Current>
class BJTCurrentModel
{
public:
    virtual double current (double vb, double ve, double vc) const = 0;
    virtual double derivativeCollector (double vb, double ve, double vc) const = 0;
    virtual double derivativeBase (double vb, double ve, double vc) const = 0;
    virtual double derivativeEmitter (double vb, double ve, double vc) const = 0;
    // Writes the current, then its derivatives by vb, ve and vc.
    virtual void evaluate (double& i, double& dIdvb, double& dIdve, double& dIdvc, double vb, double ve,
                           double vc) const = 0;

protected:
    ~BJTCurrentModel() = default;
};

using BJTBaseCurrentModel = BJTCurrentModel<struct BaseCurrent>;
using BJTCollectorCurrentModel = BJTCurrentModel<struct CollectorCurrent>;

/** Ebers-Moll base current: Is ((exp (k vbe) - 1) / betaF + (exp (k vbc) - 1) / betaR). */
class EbersMollBJTBaseCurrentModel final : public BJTBaseCurrentModel
{
public:
    constexpr EbersMollBJTBaseCurrentModel (double is, double k, double betaF, double betaR)
        : saturationCurrent (is), exponentFactor (k), forwardGain (betaF), reverseGain (betaR)
    {
    }

    double current (double vb, double ve, double vc) const override;
    double derivativeCollector (double vb, double ve, double vc) const override;
    double derivativeBase (double vb, double ve, double vc) const override;
    double derivativeEmitter (double vb, double ve, double vc) const override;
    // Computes the two exponentials once; the results are bit for bit those of the single operations.
    void evaluate (double& i, double& dIdvb, double& dIdve, double& dIdvc, double vb, double ve,
                   double vc) const override;

    double saturationCurrent;
    double exponentFactor; // 1 / Vt
    double forwardGain;
    double reverseGain;
};

/**
    Ebers-Moll collector current with the Early effect:
    Is ((exp (k vbe) - exp (k vbc)) (1 - vbc / VA) - (exp (k vbc) - 1) / betaR).
*/
class EbersMollBJTCollectorCurrentModel final : public BJTCollectorCurrentModel
{
public:
    constexpr EbersMollBJTCollectorCurrentModel (double is, double k, double va, double betaF, double betaR)
        : saturationCurrent (is), exponentFactor (k), earlyVoltage (va), forwardGain (betaF), reverseGain (betaR)
    {
    }

    double current (double vb, double ve, double vc) const override;
    double derivativeCollector (double vb, double ve, double vc) const override;
    double derivativeBase (double vb, double ve, double vc) const override;
    double derivativeEmitter (double vb, double ve, double vc) const override;
    void evaluate (double& i, double& dIdvb, double& dIdve, double& dIdvc, double vb, double ve,
                   double vc) const override;

    double saturationCurrent;
    double exponentFactor; // 1 / Vt
    double earlyVoltage;
    double forwardGain; // carried with the device data; the collector current does not use it
    double reverseGain;
};

/** The two current models of one transistor type, with device data the current models do not read. */
struct BJTModelRecord
{
    const BJTCollectorCurrentModel* collectorModel = nullptr;
    const BJTBaseCurrentModel* baseModel = nullptr;
    double areaFactors[2] {};
    double junctionCapacitances[2] {};
};
} // namespace NorvexLib
