#pragma once

#include <complex>
#include <vector>

namespace NorvexTest
{

/**
    Independent reference for circuit filters: a linear network of resistors, capacitors and
    series RC branches solved numerically at one complex frequency by nodal analysis. Node 0 is
    ground, node 1 the input driven with 1 V; the result is the voltage of the output node.
*/
class NodalNetwork
{
public:
    explicit NodalNetwork (int nodeCount) : nodes (nodeCount) {}

    void resistor (int a, int b, double r) { elements.push_back ({ a, b, r, 0.0 }); }
    void capacitor (int a, int b, double c) { elements.push_back ({ a, b, 0.0, c }); }
    void seriesRC (int a, int b, double r, double c) { elements.push_back ({ a, b, r, c }); }

    std::complex<double> transfer (std::complex<double> s, int output) const
    {
        using C = std::complex<double>;
        const int n = nodes - 2; // unknowns: nodes 2 .. nodes-1
        std::vector<std::vector<C>> y (n, std::vector<C> (n + 1, C (0.0)));
        for (const auto& e : elements)
        {
            C adm;
            if (e.c == 0.0)
                adm = 1.0 / e.r;
            else if (e.r == 0.0)
                adm = s * e.c;
            else
                adm = s * e.c / (1.0 + s * e.r * e.c);
            const int ends[2][2] = { { e.a, e.b }, { e.b, e.a } };
            for (const auto& pq : ends)
            {
                const int p = pq[0];
                const int q = pq[1];
                if (p < 2)
                    continue;
                y[p - 2][p - 2] += adm;
                if (q >= 2)
                    y[p - 2][q - 2] -= adm;
                else if (q == 1)
                    y[p - 2][n] += adm; // 1 V source
            }
        }
        // Gaussian elimination with partial pivoting.
        for (int col = 0; col < n; ++col)
        {
            int pivot = col;
            for (int r = col + 1; r < n; ++r)
                if (std::abs (y[r][col]) > std::abs (y[pivot][col]))
                    pivot = r;
            std::swap (y[col], y[pivot]);
            for (int r = 0; r < n; ++r)
            {
                if (r == col)
                    continue;
                const C f = y[r][col] / y[col][col];
                for (int k = col; k <= n; ++k)
                    y[r][k] -= f * y[col][k];
            }
        }
        if (output == 1)
            return 1.0;
        return y[output - 2][n] / y[output - 2][output - 2];
    }

private:
    struct Element
    {
        int a;
        int b;
        double r;
        double c;
    };
    int nodes;
    std::vector<Element> elements;
};

} // namespace NorvexTest
