/*
 * Evaluates the base and collector currents of a bipolar transistor and their partial derivatives,
 * and builds the antiparallel diode pair. Each transistor method first turns the three node
 * voltages into two exponentials and then hands them to the formula helpers, which do no
 * exponential work of their own. The models are only read here, so calls may come in any order.
 */
#include "dsp/pedals/lib/DeviceCurrentModels.h"

#include <cmath>

namespace NorvexLib
{
ShockleyAntiparallelDiodesCurrentModel makeAntiparallelDiodes (double saturationCurrent, double exponentFactor,
                                                               double conductance)
{
    const Norvex::ShockleyDiodeParameters symmetric { saturationCurrent, exponentFactor, conductance };
    const Norvex::ShockleyAsymmetricDiodeParameters asymmetric { symmetric, exponentFactor / 2.0, 1.5 * conductance };
    return ShockleyAntiparallelDiodesCurrentModel (symmetric, asymmetric);
}

namespace
{
// Each formula lives once: the single operations and the fused evaluate share them, so they
// return the same bits.
struct Exponentials
{
    // Kept beside the exponentials because the Early factor needs the voltage itself.
    double be;  // exp (k vbe)
    double bc;  // exp (k vbc)
    double vbc; // vb - vc
};

// Equal voltages give be = bc = 1 and vbc = 0, the point where both currents are zero. The
// exponents are passed on unlimited; std::exp returns infinity above about 709.
Exponentials exponentials (double k, double vb, double ve, double vc)
{
    const double vbc = vb - vc;
    return { std::exp (k * (vb - ve)), std::exp (k * vbc), vbc };
}

double baseCurrent (const EbersMollBJTBaseCurrentModel& m, const Exponentials& e)
{
    return m.saturationCurrent * ((e.be - 1.0) / m.forwardGain + (e.bc - 1.0) / m.reverseGain);
}

// vb stands in both exponents, so both junctions contribute. The currents depend on voltage
// differences alone, so the derivatives by base, emitter and collector add up to zero apart from
// rounding; a changed formula must keep that.
double baseByBase (const EbersMollBJTBaseCurrentModel& m, const Exponentials& e)
{
    return m.saturationCurrent * m.exponentFactor * (e.be / m.forwardGain + e.bc / m.reverseGain);
}

// ve appears in vbe alone and with a minus sign, hence one term and the negative result.
double baseByEmitter (const EbersMollBJTBaseCurrentModel& m, const Exponentials& e)
{
    return -m.saturationCurrent * m.exponentFactor * e.be / m.forwardGain;
}

double baseByCollector (const EbersMollBJTBaseCurrentModel& m, const Exponentials& e)
{
    return -m.saturationCurrent * m.exponentFactor * e.bc / m.reverseGain;
}

// Grows as the collector rises above the base: vbc = -5 with an Early voltage of 100 gives 1.05.
// The Early voltage must not be zero.
double earlyFactor (const EbersMollBJTCollectorCurrentModel& m, const Exponentials& e)
{
    return 1.0 - e.vbc / m.earlyVoltage;
}

double collectorCurrent (const EbersMollBJTCollectorCurrentModel& m, const Exponentials& e)
{
    return m.saturationCurrent * ((e.be - e.bc) * earlyFactor (m, e) - (e.bc - 1.0) / m.reverseGain);
}

double collectorByBase (const EbersMollBJTCollectorCurrentModel& m, const Exponentials& e)
{
    const double k = m.exponentFactor;
    // Product rule: the first term varies the exponentials, the second the Early factor, whose
    // slope by vb is -1 / earlyVoltage, and the third the reverse junction.
    return m.saturationCurrent
           * (k * (e.be - e.bc) * earlyFactor (m, e) - (e.be - e.bc) / m.earlyVoltage - k * e.bc / m.reverseGain);
}

double collectorByEmitter (const EbersMollBJTCollectorCurrentModel& m, const Exponentials& e)
{
    // The Early factor passes through undifferentiated because it depends on vbc, not on ve.
    return -m.saturationCurrent * m.exponentFactor * e.be * earlyFactor (m, e);
}

double collectorByCollector (const EbersMollBJTCollectorCurrentModel& m, const Exponentials& e)
{
    const double k = m.exponentFactor;
    // Raising vc lowers vbc, so the slopes by vbc change sign and the three terms are added.
    return m.saturationCurrent
           * (k * e.bc * earlyFactor (m, e) + (e.be - e.bc) / m.earlyVoltage + k * e.bc / m.reverseGain);
}
} // namespace

// ---- base current -----------------------------------------------------------------------------

double EbersMollBJTBaseCurrentModel::current (double vb, double ve, double vc) const
{
    return baseCurrent (*this, exponentials (exponentFactor, vb, ve, vc));
}

double EbersMollBJTBaseCurrentModel::derivativeCollector (double vb, double ve, double vc) const
{
    return baseByCollector (*this, exponentials (exponentFactor, vb, ve, vc));
}

double EbersMollBJTBaseCurrentModel::derivativeBase (double vb, double ve, double vc) const
{
    return baseByBase (*this, exponentials (exponentFactor, vb, ve, vc));
}

double EbersMollBJTBaseCurrentModel::derivativeEmitter (double vb, double ve, double vc) const
{
    return baseByEmitter (*this, exponentials (exponentFactor, vb, ve, vc));
}

void EbersMollBJTBaseCurrentModel::evaluate (double& i, double& dIdvb, double& dIdve, double& dIdvc, double vb,
                                             double ve, double vc) const
{
    // The voltages arrive by value and are used up here, so an output may refer to the caller's
    // own voltage variable.
    const Exponentials e = exponentials (exponentFactor, vb, ve, vc);
    i = baseCurrent (*this, e);
    dIdvb = baseByBase (*this, e);
    dIdve = baseByEmitter (*this, e);
    dIdvc = baseByCollector (*this, e);
}

// ---- collector current ------------------------------------------------------------------------

double EbersMollBJTCollectorCurrentModel::current (double vb, double ve, double vc) const
{
    return collectorCurrent (*this, exponentials (exponentFactor, vb, ve, vc));
}

double EbersMollBJTCollectorCurrentModel::derivativeCollector (double vb, double ve, double vc) const
{
    return collectorByCollector (*this, exponentials (exponentFactor, vb, ve, vc));
}

double EbersMollBJTCollectorCurrentModel::derivativeBase (double vb, double ve, double vc) const
{
    return collectorByBase (*this, exponentials (exponentFactor, vb, ve, vc));
}

double EbersMollBJTCollectorCurrentModel::derivativeEmitter (double vb, double ve, double vc) const
{
    return collectorByEmitter (*this, exponentials (exponentFactor, vb, ve, vc));
}

void EbersMollBJTCollectorCurrentModel::evaluate (double& i, double& dIdvb, double& dIdve, double& dIdvc, double vb,
                                                  double ve, double vc) const
{
    const Exponentials e = exponentials (exponentFactor, vb, ve, vc);
    i = collectorCurrent (*this, e);
    dIdvb = collectorByBase (*this, e);
    dIdve = collectorByEmitter (*this, e);
    dIdvc = collectorByCollector (*this, e);
}
} // namespace NorvexLib
