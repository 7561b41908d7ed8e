#pragma once

#include "dsp/pedals/lib/DeviceCurrentModels.h"

#include <array>
#include <cstdint>

namespace NorvexLib
{
// The fuzz's semiconductor models, built once when the library loads, never destroyed and only
// read afterwards, so any number of circuits may share them on any thread.
extern const EbersMollBJTBaseCurrentModel& swollenPickleTransistorBaseCurrent;
extern const EbersMollBJTCollectorCurrentModel& swollenPickleTransistorCollectorCurrent;
extern const BJTModelRecord& swollenPickleTransistor;
extern const ShockleyAntiparallelDiodesCurrentModel& swollenPickleDiodePair1;
extern const ShockleyAntiparallelDiodesCurrentModel& swollenPickleDiodePair2;
extern const ShockleyAntiparallelDiodesCurrentModel& swollenPickleDiodePair3;

/**
    The fuzz's three transistor gain stages with their antiparallel diode clippers, solved sample by
    sample as a nodal circuit: trapezoidal capacitors, 13 nodes found by Newton's method and the 7
    nodes that join one capacitor and one resistor derived in closed form. Input and output are volts.

    The owner points the device slots at its models, sets circuitSampleRate and writes the pot
    conductances between samples; none of these resets the circuit. A sample that does not converge,
    or a non-finite input, gives 0 and returns the circuit to its DC operating point. Allocates
    nothing and locks nothing.
*/
class SwollenPickleCircuit
{
public:
    static constexpr int nodeCount = 20;
    static constexpr int solvedCount = 13;
    static constexpr int capacitorCount = 13;
    static constexpr int componentCount = 37;

    // Positions of the pot conductances (1/R in siemens, 0 for an open leg) in componentValues.
    enum PotEntry
    {
        sustainUpperLeg = 11,
        sustainLowerLeg = 12,
        clipLegA = 15, // in series with the D2 branch
        clipLegB = 16, // in series with the D1 branch
        crunchResistor = 27
    };

    SwollenPickleCircuit();

    // Solves one sample with input voltage u; returns the output node's voltage, or 0 when the
    // sample failed or the circuit was found stuck.
    double solveCircuitSample (double u);

    // Back to the DC operating point; iterationCount keeps its value.
    void resetCircuitState();

    void setPotConductance (PotEntry entry, double conductance) { componentValues[entry] = conductance; }

    std::array<const BJTModelRecord*, 3> transistorModels {};
    std::array<const AntiparallelDiodesCurrentModel*, 3> diodeModels {};
    float circuitSampleRate = 44100.0f;
    std::array<double, componentCount> componentValues;
    std::array<double, nodeCount> initialState;
    double input = 0.0;
    std::array<double, 2> inputHistory {};
    // Per node: current iterate, previous sample, the sample before.
    std::array<std::array<double, 3>, nodeCount> nodes {};
    std::array<double, capacitorCount> capacitorCurrents {};
    std::array<double, nodeCount> nodeOutputs {};
    int32_t outputNode = 19;
    double iterationCount = 0.0;
    double stepDamping = 0.72;
    int32_t iterationLimit = 20;
    float tolerance = 0.001f;

    // How the last sample went, for measurements: Newton iterations spent on it, the attempt that
    // converged (1 to 4) and whether it failed (a non-finite input fails without iterating).
    struct SampleReport
    {
        int iterations = 0;
        int attempt = 0;
        bool failed = false;
    };
    SampleReport lastSample;

private:
    // The Jacobian of the circuit's linear part (conductances and capacitors) and the component
    // values and rate it was built for: rebuilt only when one of them changed.
    std::array<std::array<double, solvedCount>, solvedCount> linearJacobian {};
    std::array<double, componentCount> linearJacobianComponents {};
    float linearJacobianRate = 0.0f;

    void buildLinearJacobian();
    void computeDerivedNodes();
    void limitCollectorAndEmitterNodes();
    void evaluateEquations (std::array<double, solvedCount>& residuals,
                            std::array<std::array<double, solvedCount>, solvedCount>& jacobian) const;
    void acceptSample();
    bool stuck (double u) const;
};
} // namespace NorvexLib
