#pragma once

namespace Norvex
{

/**
    Bilinear transform without prewarping: s = K (1 - z^-1) / (1 + z^-1), K = 2 fs.

    Analog arrays hold N + 1 coefficients in ascending powers of s (denominator first); the digital
    outputs receive N + 1 coefficients in ascending powers of z^-1, scaled so that a0 = 1 (to one
    rounding). Coefficients above the effective order (the highest power with a non-zero analog
    coefficient) come out as zero. Every order runs the same steps, so inputs padded with zeros give
    identical results whatever N is. No allocation.
*/
template <int N>
void bilinearTransform (const double* analogDenominator, const double* analogNumerator, double* digitalDenominator,
                        double* digitalNumerator, float sampleRate)
{
    static_assert (N >= 0, "order must not be negative");
    const double* A = analogDenominator;
    const double* B = analogNumerator;

    int m = N;
    if (A[N] == 0.0)
    {
        m = 0;
        for (int i = N; i > 0; --i)
        {
            if (B[i] != 0.0 || A[i] != 0.0)
            {
                m = i;
                break;
            }
        }
    }

    const double K = static_cast<double> (sampleRate + sampleRate); // formed in single precision

    // W holds K^j (x - 1)^j; P and Q accumulate sum_i c_i K^i (x - 1)^i (x + 1)^(j - i).
    double P[N + 1] = {};
    double Q[N + 1] = {};
    double W[N + 1] = {};
    P[0] = A[0];
    Q[0] = B[0];
    W[0] = 1.0;
    double c = 1.0;

    for (int j = 1; j <= m; ++j)
    {
        W[j] = K * W[j - 1];
        P[j] = A[j] * W[j] + P[j - 1];
        Q[j] = B[j] * W[j] + Q[j - 1];
        for (int k = j - 1; k >= 1; --k)
        {
            W[k] = K * (W[k - 1] - W[k]);
            P[k] = A[j] * W[k] + (P[k - 1] + P[k]);
            Q[k] = B[j] * W[k] + (Q[k - 1] + Q[k]);
        }
        c = c * -K;
        W[0] = c;
        P[0] = P[0] + A[j] * c;
        Q[0] = Q[0] + B[j] * c;
    }

    // Ascending powers of z become ascending powers of z^-1.
    for (int k = 0; k < (m + 1) / 2; ++k)
    {
        const double p = P[k];
        P[k] = P[m - k];
        P[m - k] = p;
        const double q = Q[k];
        Q[k] = Q[m - k];
        Q[m - k] = q;
    }

    // Multiply by the reciprocal (not divide) so that every order gives the same bits.
    const double g = 1.0 / P[0];
    for (int k = 0; k <= N; ++k)
        Q[k] *= g;
    for (int k = 0; k <= N; ++k)
        P[k] *= g;

    for (int k = 0; k <= N; ++k)
    {
        digitalDenominator[k] = P[k];
        digitalNumerator[k] = Q[k];
    }
}

void bilinearTransformOrder1 (const double* analogDenominator, const double* analogNumerator,
                              double* digitalDenominator, double* digitalNumerator, float sampleRate);
void bilinearTransformOrder2 (const double* analogDenominator, const double* analogNumerator,
                              double* digitalDenominator, double* digitalNumerator, float sampleRate);
void bilinearTransformOrder3 (const double* analogDenominator, const double* analogNumerator,
                              double* digitalDenominator, double* digitalNumerator, float sampleRate);
void bilinearTransformOrder4 (const double* analogDenominator, const double* analogNumerator,
                              double* digitalDenominator, double* digitalNumerator, float sampleRate);
void bilinearTransformOrder5 (const double* analogDenominator, const double* analogNumerator,
                              double* digitalDenominator, double* digitalNumerator, float sampleRate);
void bilinearTransformOrder7 (const double* analogDenominator, const double* analogNumerator,
                              double* digitalDenominator, double* digitalNumerator, float sampleRate);

} // namespace Norvex
