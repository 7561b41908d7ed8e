/*
 * Computes the current through three diode arrangements and its slopes against both terminal
 * voltages, as an iterative circuit solver needs them. Every formula depends only on v = vb - va,
 * so the slope for a is the slope for b with its sign turned. Each model has separate methods for
 * single values and an evaluate that takes all three from one exponential; the two routes must be
 * changed together, or the slopes stop belonging to the current. The models hold only parameters
 * set at construction, which lets one shared instance serve many callers.
 */
#include "framework/dsp/DiodeCurrentModels.h"

#include <cmath>

namespace Norvex
{

// ---- single diode -------------------------------------------------------------------------------

ShockleyDiodeCurrentModel::ShockleyDiodeCurrentModel (double saturationCurrent, double voltageScale,
                                                      double parallelConductance)
    : parameters { saturationCurrent, voltageScale, parallelConductance }
{
}

// At v = 0 the exponential is 1 and the current is exactly 0. With the shared single-diode values,
// v = 0.5 gives e^4.423, about 83.4, and so about 1.84e-6 A.
double ShockleyDiodeCurrentModel::current (double va, double vb) const
{
    const double v = vb - va;
    return parameters.saturationCurrent * (std::exp (parameters.voltageScale * v) - 1.0)
           + parameters.parallelConductance * v;
}

// Negative because raising va lowers v, and the current with it.
double ShockleyDiodeCurrentModel::derivativeA (double va, double vb) const
{
    const double v = vb - va;
    return -parameters.saturationCurrent * parameters.voltageScale * std::exp (parameters.voltageScale * v)
           - parameters.parallelConductance;
}

double ShockleyDiodeCurrentModel::derivativeB (double va, double vb) const
{
    const double v = vb - va;
    return parameters.saturationCurrent * parameters.voltageScale * std::exp (parameters.voltageScale * v)
           + parameters.parallelConductance;
}

// Writes through all three pointers without a null test and reads *dIdA back to form *dIdB, so the
// outputs must be three separate doubles.
void ShockleyDiodeCurrentModel::evaluate (double* i, double* dIdA, double* dIdB, double va, double vb) const
{
    const double v = vb - va;
    const double e = std::exp (parameters.voltageScale * v);
    *i = parameters.saturationCurrent * (e - 1.0) + parameters.parallelConductance * v;
    *dIdA = -parameters.saturationCurrent * parameters.voltageScale * e - parameters.parallelConductance;
    *dIdB = -*dIdA;
}

// ---- symmetric antiparallel pair ----------------------------------------------------------------

ShockleySymmetricAntiparallelDiodesCurrentModel::ShockleySymmetricAntiparallelDiodesCurrentModel (
    double saturationCurrent, double voltageScale, double parallelConductance)
    : parameters { saturationCurrent, voltageScale, parallelConductance }
{
}

double ShockleySymmetricAntiparallelDiodesCurrentModel::current (double va, double vb) const
{
    const double v = vb - va;
    // The forward diode gives Is (e^(k v) - 1) and the reversed one -Is (e^(-k v) - 1). Their sum
    // loses the ones and leaves 2 Is sinh(k v); the two conductances add up to 2 G.
    return 2.0
           * (parameters.saturationCurrent * std::sinh (parameters.voltageScale * v)
              + parameters.parallelConductance * v);
}

double ShockleySymmetricAntiparallelDiodesCurrentModel::derivativeA (double va, double vb) const
{
    return -derivativeB (va, vb);
}

double ShockleySymmetricAntiparallelDiodesCurrentModel::derivativeB (double va, double vb) const
{
    const double v = vb - va;
    return 2.0
           * (parameters.saturationCurrent * parameters.voltageScale * std::cosh (parameters.voltageScale * v)
              + parameters.parallelConductance);
}

void ShockleySymmetricAntiparallelDiodesCurrentModel::evaluate (double* i, double* dIdA, double* dIdB, double va,
                                                                double vb) const
{
    const double v = vb - va;
    // One exponential gives both sinh and cosh.
    const double c = std::exp (parameters.voltageScale * v);
    const double inverse = 1.0 / c;
    *i = 2.0 * (parameters.saturationCurrent * (c - inverse) / 2.0 + parameters.parallelConductance * v);
    *dIdA = -2.0
            * (parameters.saturationCurrent * parameters.voltageScale * (c + inverse) / 2.0
               + parameters.parallelConductance);
    *dIdB = -*dIdA;
}

// ---- asymmetric antiparallel pair ---------------------------------------------------------------

ShockleyAsymmetricAntiparallelDiodesCurrentModel::ShockleyAsymmetricAntiparallelDiodesCurrentModel (
    double saturationCurrent, double voltageScale, double parallelConductance)
    : parameters { { saturationCurrent, voltageScale, parallelConductance },
                   voltageScale / 2.0,
                   1.5 * parallelConductance }
{
}

// Takes the derived fields as given: halfVoltageScale must be voltageScale / 2 and
// combinedConductance 1.5 * parallelConductance. evaluate uses both, while current rebuilds the
// conductance itself, so a mismatched block would make the two disagree.
ShockleyAsymmetricAntiparallelDiodesCurrentModel::ShockleyAsymmetricAntiparallelDiodesCurrentModel (
    const ShockleyAsymmetricDiodeParameters& p)
    : parameters (p)
{
}

double ShockleyAsymmetricAntiparallelDiodesCurrentModel::current (double va, double vb) const
{
    const double v = vb - va;
    // Backwards, each of the two series diodes gets half of v, hence the exponent -k v / 2. Their
    // conductances in series count as G / 2, which with the forward diode's G makes 1.5 G. With
    // the shared pair's parameters, v = 0.5 passes about 1.4e-4 A, but v = -0.5 only about -1.8e-6
    // A.
    return parameters.saturationCurrent
               * (std::exp (parameters.voltageScale * v) - std::exp (-parameters.halfVoltageScale * v))
           + 1.5 * parameters.parallelConductance * v;
}

double ShockleyAsymmetricAntiparallelDiodesCurrentModel::derivativeA (double va, double vb) const
{
    return -derivativeB (va, vb);
}

double ShockleyAsymmetricAntiparallelDiodesCurrentModel::derivativeB (double va, double vb) const
{
    const double v = vb - va;
    // Differentiating -e^(-k v / 2) brings down +k / 2; with k taken out in front, the 0.5
    // remains.
    return parameters.saturationCurrent * parameters.voltageScale
               * (std::exp (parameters.voltageScale * v) + 0.5 * std::exp (-parameters.halfVoltageScale * v))
           + 1.5 * parameters.parallelConductance;
}

void ShockleyAsymmetricAntiparallelDiodesCurrentModel::evaluate (double* i, double* dIdA, double* dIdB, double va,
                                                                 double vb) const
{
    const double v = vb - va;
    // e^(k v) is the square of e^(h v) because h = k / 2.
    const double c = std::exp (parameters.halfVoltageScale * v);
    const double c2 = c * c;
    const double inverse = 1.0 / c;
    *i = parameters.saturationCurrent * (c2 - inverse) + parameters.combinedConductance * v;
    *dIdB =
        parameters.saturationCurrent * parameters.voltageScale * (c2 + 0.5 * inverse) + parameters.combinedConductance;
    *dIdA = -*dIdB;
}

// ---- pair holder and shared instances -----------------------------------------------------------

ShockleyAntiparallelDiodesCurrentModel::ShockleyAntiparallelDiodesCurrentModel (
    const ShockleyDiodeParameters& symmetricParameters, const ShockleyAsymmetricDiodeParameters& asymmetricParameters)
    : symmetric (symmetricParameters.saturationCurrent, symmetricParameters.voltageScale,
                 symmetricParameters.parallelConductance),
      asymmetric (asymmetricParameters)
{
}

void ShockleyAntiparallelDiodesCurrentModel::evaluateSymmetric (double* i, double* dIdA, double* dIdB, double va,
                                                                double vb) const
{
    symmetric.evaluate (i, dIdA, dIdB, va, vb);
}

void ShockleyAntiparallelDiodesCurrentModel::evaluateAsymmetric (double* i, double* dIdA, double* dIdB, double va,
                                                                 double vb) const
{
    asymmetric.evaluate (i, dIdA, dIdB, va, vb);
}

const ShockleyDiodeCurrentModel& getSharedSingleDiodeModel()
{
    // Built once on the first call, even if several threads arrive together, and kept until the
    // program shuts down, so callers may hold on to the reference.
    static const ShockleyDiodeCurrentModel model (2.23e-8, 8.846, 0.0);
    return model;
}

const ShockleyAntiparallelDiodesCurrentModel& getSharedAntiparallelDiodesModel()
{
    // The asymmetric block already carries its derived values, 17.691988579516337 / 2 =
    // 8.845994289758169 and 1.5 * 1.92e-7 = 2.88e-7, which the copying constructor depends on.
    static const ShockleyAntiparallelDiodesCurrentModel model (antiparallelDiodesSymmetricParameters,
                                                               antiparallelDiodesAsymmetricParameters);
    return model;
}

} // namespace Norvex
