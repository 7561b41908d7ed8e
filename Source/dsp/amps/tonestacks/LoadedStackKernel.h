#pragma once

namespace Norvex
{

/**
    The bass/middle/treble passive stack loaded at the treble wiper. Nodes: input I (ideal source),
    treble top A, treble wiper W, treble bottom U, middle node M, slope node E. Elements: C_T from I
    to A, the treble legs A–W and W–U, the resistance U–M (bass leg plus upper middle leg), the
    resistance M–ground, the slope resistor I–E, C_B from E to U and C_M from E to M.
*/
struct LoadedStackNetwork
{
    double trebleCapacitor = 0.0; // C_T
    double bassCapacitor = 0.0;   // C_B
    double middleCapacitor = 0.0; // C_M
    double slopeResistor = 0.0;   // S
    double trebleUpper = 0.0;     // Tu
    double trebleLower = 0.0;     // Tl
    double bottomToMiddle = 0.0;  // X
    double middleToGround = 0.0;  // Ml
};

/**
    Cubic polynomials of the loaded stack: with a resistive load L at the treble wiper the
    transfer function to the wiper is L·Γ(s) / (A(s) + L·B(s)), in the scale of the network's
    determinant times the product of its resistances. For a load impedance N_L/D_L the denominator
    is A·D_L + B·N_L. Ascending powers of s.
*/
struct LoadedStackPolynomials
{
    double a[4]; // A(s)
    double b[4]; // B(s)
    double g[4]; // Γ(s)
};

LoadedStackPolynomials computeLoadedStack (const LoadedStackNetwork& network);

/** Product of two polynomials in ascending powers: out[0..pDegree + qDegree]. No allocation. */
void multiplyPolynomials (const double* p, int pDegree, const double* q, int qDegree, double* out);

} // namespace Norvex
