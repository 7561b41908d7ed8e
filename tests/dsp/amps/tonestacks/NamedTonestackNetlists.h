#pragma once

// Reference netlists of the named tonestacks, built from component values and pot positions, for
// a numeric nodal solve. Pot laws are restated here in single precision, independently of the
// models. Node 0 is ground, node 1 the input; each builder returns the network and its output node.

#include "NodalSolver.h"

#include <algorithm>
#include <vector>

namespace NorvexTest
{

inline float clampKnob (float x)
{
    return std::max (std::min (x, 0.995f), 0.005f);
}

inline double logLaw (float k)
{
    return clampKnob (k / (k * -4.5f + 5.5f));
}

inline float twoSegment (float k, float mid, float slope)
{
    return k <= 0.5f ? (k + k) * mid : (k + -0.5f) * slope + mid;
}

inline double tenPercentLaw (float k)
{
    return clampKnob (twoSegment (k, 0.1f, 1.8f));
}

inline double linearLaw (float k)
{
    return clampKnob (k);
}

struct Netlist
{
    NodalNetwork network;
    int output;
};

/** Ground, input and the nine nodes of a loaded three-knob stack, plus room for load nodes. */
enum StackNode
{
    nodeInput = 1,
    nodeTrebleTop = 2,
    nodeWiper = 3,
    nodeTrebleBottom = 4,
    nodeJunction = 5,
    nodeMiddle = 6,
    nodeSlope = 7,
    nodeFree = 8
};

/** The stack with the bass leg U–J, the upper middle leg J–M and the lower middle leg M–ground. */
inline void addStack (NodalNetwork& n, double ct, double cb, double cm, double rs, double treblePot, double t,
                      double bassLeg, double middleUpper, double middleLower)
{
    n.capacitor (nodeInput, nodeTrebleTop, ct);
    n.resistor (nodeTrebleTop, nodeWiper, (1.0 - t) * treblePot);
    n.resistor (nodeWiper, nodeTrebleBottom, t * treblePot);
    n.resistor (nodeTrebleBottom, nodeJunction, bassLeg);
    n.resistor (nodeJunction, nodeMiddle, middleUpper);
    n.resistor (nodeMiddle, 0, middleLower);
    n.resistor (nodeInput, nodeSlope, rs);
    n.capacitor (nodeSlope, nodeTrebleBottom, cb);
    n.capacitor (nodeSlope, nodeMiddle, cm);
}

/** knobs: bass, middle, treble. */
inline Netlist marshallNetlist (const std::vector<float>& k, double ct, double rs)
{
    Netlist net { NodalNetwork (nodeFree), nodeWiper };
    const double m = linearLaw (k[1]);
    addStack (net.network, ct, 22e-9, 22e-9, rs, 250e3, linearLaw (k[2]), logLaw (k[0]) * 1e6, (1.0 - m) * 25e3,
              m * 25e3);
    net.network.resistor (nodeWiper, 0, 2000000.1);
    return net;
}

/** knobs: bass, middle, treble, volume (4 ignored). The bass and middle pots are variable resistors
    in series to ground; the middle capacitor meets them at the junction. */
inline Netlist twinNetlist (const std::vector<float>& k)
{
    const int output = nodeFree;
    Netlist net { NodalNetwork (nodeFree + 1), output };
    auto& n = net.network;
    const double t = clampKnob (twoSegment (k[2], 0.3f, 1.4f));
    const double b = clampKnob (twoSegment (k[0], 0.15f, 1.7f));
    const double m = linearLaw (k[1]);
    const double v = clampKnob (twoSegment (k[3], 0.15f, 1.7f));
    n.capacitor (nodeInput, nodeTrebleTop, 250e-12);
    n.resistor (nodeTrebleTop, nodeWiper, (1.0 - t) * 250e3);
    n.resistor (nodeWiper, nodeTrebleBottom, t * 250e3);
    n.resistor (nodeInput, nodeSlope, 100e3);
    n.capacitor (nodeSlope, nodeTrebleBottom, 0.1e-6);
    n.resistor (nodeTrebleBottom, nodeJunction, b * 250e3);
    n.resistor (nodeJunction, 0, m * 10e3);
    n.capacitor (nodeSlope, nodeJunction, 47e-9);
    n.resistor (nodeMiddle, 0, 1.0); // unused node, kept out of the solve's way
    n.resistor (nodeWiper, output, (1.0 - v) * 1e6);
    n.resistor (output, 0, v * 1e6);
    n.capacitor (nodeWiper, output, 120e-12);
    return net;
}

/** Orange channel knobs: bass, middle, treble, volume, shunt switch, bypass switch; red channel:
    bass, middle, treble, shunt pot, volume. The input RC branch cancels and is left out. */
inline Netlist mesaNetlist (const std::vector<float>& k, bool orange)
{
    const int output = nodeFree;
    const int shuntNode = nodeFree + 1;
    Netlist net { NodalNetwork (nodeFree + 2), output };
    auto& n = net.network;
    const double m = linearLaw (k[1]);
    addStack (n, orange ? 500e-12 : 680e-12, 20e-9, 20e-9, 47000.1, 220e3, linearLaw (k[2]), tenPercentLaw (k[0]) * 1e6,
              (1.0 - m) * 25e3, m * 25e3);
    double v = 0.0;
    double shunt = 22e3;
    if (orange)
    {
        v = tenPercentLaw (k[3]);
        const bool bypass = k[5] >= 0.5f;
        if (! bypass && k[4] >= 0.5f)
            shunt += 100e3;
        n.resistor (nodeWiper, output, bypass ? 1.0 : 999e6);
    }
    else
    {
        v = logLaw (k[4]);
        shunt += tenPercentLaw (k[3]) * 100e3;
    }
    n.resistor (nodeWiper, output, (1.0 - v) * 1e6);
    n.resistor (output, 0, v * 1e6);
    n.resistor (nodeWiper, shuntNode, shunt);
    n.capacitor (shuntNode, 0, 3e-9);
    return net;
}

/** knobs: bass, treble. The bass pot's wiper is the middle node. */
inline Netlist rockerverbCleanNetlist (const std::vector<float>& k)
{
    const int output = nodeFree;
    Netlist net { NodalNetwork (nodeFree + 1), output };
    auto& n = net.network;
    const double b = logLaw (k[0]);
    const double t = linearLaw (k[1]);
    n.capacitor (nodeInput, nodeTrebleTop, 56e-12);
    n.resistor (nodeTrebleTop, nodeWiper, (1.0 - t) * 250e3);
    n.resistor (nodeWiper, nodeTrebleBottom, t * 250e3);
    n.resistor (nodeTrebleBottom, nodeMiddle, b * 250e3);
    n.resistor (nodeMiddle, 0, (1.0 - b) * 250e3);
    n.resistor (nodeInput, nodeSlope, 100000.01);
    n.capacitor (nodeSlope, nodeTrebleBottom, 22e-9);
    n.capacitor (nodeSlope, nodeMiddle, 22e-9);
    n.resistor (nodeJunction, 0, 1.0); // unused node, kept out of the solve's way
    n.resistor (nodeMiddle, 0, 6800.0);
    n.resistor (nodeWiper, output, 220000.01);
    n.resistor (output, 0, 320000.01);
    return net;
}

/** knobs: bass, middle, treble, volume. */
inline Netlist rockerverbDirtyNetlist (const std::vector<float>& k)
{
    const int volumeWiper = nodeFree;
    const int output = nodeFree + 1;
    Netlist net { NodalNetwork (nodeFree + 2), output };
    auto& n = net.network;
    const double m = linearLaw (k[1]);
    const double v = logLaw (k[3]);
    addStack (n, 560e-12, 22e-9, 22e-9, 39000.01, 250e3, linearLaw (k[2]), logLaw (k[0]) * 500e3, (1.0 - m) * 25e3,
              m * 25e3);
    n.resistor (nodeWiper, volumeWiper, (1.0 - v) * 500e3);
    n.resistor (volumeWiper, 0, v * 500e3);
    n.resistor (volumeWiper, output, 470000.01);
    n.resistor (output, 0, 180000.01);
    return net;
}

/** knobs: bass, middle, treble, volume A, volume B, select. The following stage is 14.3 kΩ in series
    with two parallel RC sections. */
inline Netlist slo100Netlist (const std::vector<float>& k)
{
    const int output = nodeFree;
    const int first = nodeFree + 1;
    const int second = nodeFree + 2;
    Netlist net { NodalNetwork (nodeFree + 3), output };
    auto& n = net.network;
    const double m = linearLaw (k[1]);
    const double v = tenPercentLaw (k[5] >= 0.5f ? k[4] : k[3]);
    addStack (n, 470e-12, 22e-9, 22e-9, 47000.01, 250e3, linearLaw (k[2]), tenPercentLaw (k[0]) * 1e6, (1.0 - m) * 25e3,
              m * 25e3);
    n.resistor (nodeWiper, 0, 1000000.01);
    n.resistor (nodeWiper, output, (1.0 - v) * 1e6);
    n.resistor (output, 0, v * 1e6);
    n.resistor (output, first, 14300.948);
    n.resistor (first, second, 2203331.72);
    n.capacitor (first, second, 54.69533e-12);
    n.resistor (second, 0, 37939.681);
    n.capacitor (second, 0, 7.671806e-12);
    return net;
}

} // namespace NorvexTest
