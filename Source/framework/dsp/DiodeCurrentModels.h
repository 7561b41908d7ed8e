#pragma once

namespace Norvex
{

/** Shockley-equation parameters shared by every diode arrangement. */
struct ShockleyDiodeParameters
{
    double saturationCurrent = 0.0;   // Is, amperes
    double voltageScale = 0.0;        // k = 1 / (n * Vt), per volt
    double parallelConductance = 0.0; // G, siemens
};

/** Parameters of the asymmetric pair: one diode one way, two in series the other way. */
struct ShockleyAsymmetricDiodeParameters : ShockleyDiodeParameters
{
    double halfVoltageScale = 0.0;    // k / 2, exponent scale of the series pair
    double combinedConductance = 0.0; // 1.5 * G
};

/**
    Current through a diode arrangement between terminals a and b and its partial derivatives,
    as a Newton solver needs them. v = vb - va; the current flows from b to a.
*/
class DiodeCurrentModel
{
public:
    virtual ~DiodeCurrentModel() = default;

    virtual const ShockleyDiodeParameters* getParameters() const = 0;
    virtual double current (double va, double vb) const = 0;
    virtual double derivativeA (double va, double vb) const = 0;
    virtual double derivativeB (double va, double vb) const = 0;
    virtual void evaluate (double* i, double* dIdA, double* dIdB, double va, double vb) const = 0;
};

/** A single diode with a parallel conductance. */
class ShockleyDiodeCurrentModel : public DiodeCurrentModel
{
public:
    ShockleyDiodeCurrentModel (double saturationCurrent, double voltageScale, double parallelConductance);

    const ShockleyDiodeParameters* getParameters() const override { return &parameters; }
    double current (double va, double vb) const override;
    double derivativeA (double va, double vb) const override;
    double derivativeB (double va, double vb) const override;
    void evaluate (double* i, double* dIdA, double* dIdB, double va, double vb) const override;

private:
    ShockleyDiodeParameters parameters;
};

/** Two identical diodes in antiparallel, each with a parallel conductance. */
class ShockleySymmetricAntiparallelDiodesCurrentModel : public DiodeCurrentModel
{
public:
    ShockleySymmetricAntiparallelDiodesCurrentModel (double saturationCurrent, double voltageScale,
                                                     double parallelConductance);

    const ShockleyDiodeParameters* getParameters() const override { return &parameters; }
    double current (double va, double vb) const override;
    double derivativeA (double va, double vb) const override;
    double derivativeB (double va, double vb) const override;
    void evaluate (double* i, double* dIdA, double* dIdB, double va, double vb) const override;

private:
    ShockleyDiodeParameters parameters;
};

/** One diode forward, two diodes in series backward; halfVoltageScale and combinedConductance are derived. */
class ShockleyAsymmetricAntiparallelDiodesCurrentModel : public DiodeCurrentModel
{
public:
    ShockleyAsymmetricAntiparallelDiodesCurrentModel (double saturationCurrent, double voltageScale,
                                                      double parallelConductance);
    explicit ShockleyAsymmetricAntiparallelDiodesCurrentModel (const ShockleyAsymmetricDiodeParameters& parameters);

    const ShockleyDiodeParameters* getParameters() const override { return &parameters; }
    const ShockleyAsymmetricDiodeParameters& getAsymmetricParameters() const { return parameters; }
    double current (double va, double vb) const override;
    double derivativeA (double va, double vb) const override;
    double derivativeB (double va, double vb) const override;
    void evaluate (double* i, double* dIdA, double* dIdB, double va, double vb) const override;

private:
    ShockleyAsymmetricDiodeParameters parameters;
};

/** An antiparallel pair that can be evaluated as the symmetric or the asymmetric arrangement. */
class AntiparallelDiodesCurrentModel
{
public:
    virtual ~AntiparallelDiodesCurrentModel() = default;

    virtual const ShockleyDiodeParameters* getParameters() const = 0;
    virtual void evaluateSymmetric (double* i, double* dIdA, double* dIdB, double va, double vb) const = 0;
    virtual void evaluateAsymmetric (double* i, double* dIdA, double* dIdB, double va, double vb) const = 0;
};

class ShockleyAntiparallelDiodesCurrentModel : public AntiparallelDiodesCurrentModel
{
public:
    ShockleyAntiparallelDiodesCurrentModel (const ShockleyDiodeParameters& symmetricParameters,
                                            const ShockleyAsymmetricDiodeParameters& asymmetricParameters);

    const ShockleyDiodeParameters* getParameters() const override { return symmetric.getParameters(); }
    void evaluateSymmetric (double* i, double* dIdA, double* dIdB, double va, double vb) const override;
    void evaluateAsymmetric (double* i, double* dIdA, double* dIdB, double va, double vb) const override;

    const ShockleySymmetricAntiparallelDiodesCurrentModel& getSymmetric() const { return symmetric; }
    const ShockleyAsymmetricAntiparallelDiodesCurrentModel& getAsymmetric() const { return asymmetric; }

private:
    ShockleySymmetricAntiparallelDiodesCurrentModel symmetric;
    ShockleyAsymmetricAntiparallelDiodesCurrentModel asymmetric;
};

/** Parameter blocks of the antiparallel pair the amplifier models use. */
inline constexpr ShockleyDiodeParameters antiparallelDiodesSymmetricParameters { 2.0276838399999998e-8,
                                                                                 17.691988579516337, 1.92e-7 };
inline constexpr ShockleyAsymmetricDiodeParameters antiparallelDiodesAsymmetricParameters {
    { 2.0276838399999998e-8, 17.691988579516337, 1.92e-7 }, 8.845994289758169, 2.88e-7
};

/** The shared single-diode model (Is 2.23e-8 A, k 8.846 1/V, no parallel conductance). */
const ShockleyDiodeCurrentModel& getSharedSingleDiodeModel();

/** The shared antiparallel pair built from the two parameter blocks above. */
const ShockleyAntiparallelDiodesCurrentModel& getSharedAntiparallelDiodesModel();

} // namespace Norvex
