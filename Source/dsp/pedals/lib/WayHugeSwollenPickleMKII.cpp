#include "dsp/pedals/lib/WayHugeSwollenPickleMKII.h"

#include <cmath>

namespace NorvexLib
{
namespace
{
void designPeak (VicanekBiquad& section, float frequency, float q, float gain)
{
    section.sampleRate = 44100.0f;
    section.frequency = frequency;
    section.q = q;
    section.gain = gain;
    section.outputScale = 1.0f;
    section.mix = 1.0f;
    section.type = 4; // peaking
    section.variant = false;
    designVicanekBiquad (section);
}

void runSection (VicanekBiquad& s, double* samples, int n)
{
    const auto wet = static_cast<double> (s.mix);
    const auto dry = static_cast<double> (1.0f - s.mix); // formed in single precision
    for (int i = 0; i < n; ++i)
    {
        const double x = samples[i];
        const double y = s.b0 * x + s.b1 * s.x1 + s.b2 * s.x2 - s.a1 * s.y1 - s.a2 * s.y2;
        s.x2 = s.x1;
        s.x1 = x;
        s.y2 = s.y1;
        s.y1 = y;
        samples[i] = y * wet + x * dry;
    }
}

void clearState (VicanekBiquad& s)
{
    s.x1 = s.x2 = s.y1 = s.y2 = 0.0;
}

// A pot leg as a conductance; an open leg (above 100 MOhm) conducts nothing.
double legConductance (double ohms)
{
    return ohms > 1e8 ? 0.0 : 1.0 / ohms;
}

struct Knob
{
    const char* name;
    float defaultValue;
};

constexpr Knob knobs[WayHugeSwollenPickleMKII::NumParameters] = {
    { "Status", 1.0f }, { "Impedance", 0.2f }, { "Sustain", 0.5f }, { "Clip", 0.0f },     { "Crunch", 0.5f },
    { "Voice", 0.0f },  { "Filter", 0.5f },    { "Scoop", 0.5f },   { "Loudness", 0.5f },
};
} // namespace

WayHugeSwollenPickleMKII::WayHugeSwollenPickleMKII()
    : AudioProcessorLite<double> (NumParameters),
      toneVolumeStage (std::make_unique<WayHugeSwollenPickleMKIIToneVolumeFilter>())
{
    designPeak (outputPeakSection, 5000.0f, 0.4f, 1.258925437927246f);
    designPeak (crunchCutSection, 690.0f, 0.1f, 0.6918309330940247f);
    for (int i = 0; i < NumParameters; ++i)
    {
        parameters[i].name = knobs[i].name;
        parameters[i].value = parameters[i].defaultValue = knobs[i].defaultValue;
    }
    for (int i = 0; i < NumParameters; ++i)
        setParameter (i, parameters[i].defaultValue);
}

void WayHugeSwollenPickleMKII::setParameter (int index, float value)
{
    switch (index)
    {
        case StatusParameter:
        {
            const int32_t requested = value >= 0.5f ? Active : Bypassed;
            if (requested == activeProcessingState)
                return;
            activeProcessingState = requested;
            updateEntries();
            return;
        }
        case ImpedanceParameter:
        {
            const float level = 20.0f * std::log10 (0.9f * value + 0.1f);
            impedanceSimulator.section.outputScale = std::pow (10.0f, 0.05f * level);
            designVicanekBiquad (impedanceSimulator.section);
            impedanceSimulator.section.gain = std::pow (10.0f, 0.05f * 4.0f * level);
            designVicanekBiquad (impedanceSimulator.section);
            return;
        }
        case SustainParameter:
        {
            const float o = 0.92f * value;
            circuit.setPotConductance (SwollenPickleCircuit::sustainUpperLeg,
                                       legConductance (double ((1.0f - o) * 100.0f) * 1000.0 + 1.0));
            circuit.setPotConductance (SwollenPickleCircuit::sustainLowerLeg,
                                       legConductance (double (o * 100.0f) * 1000.0 + 1000.0));
            return;
        }
        case ClipParameter:
            circuit.setPotConductance (SwollenPickleCircuit::clipLegA,
                                       legConductance (double ((1.0f - value) * 500.0f) * 1000.0 + 1.0));
            circuit.setPotConductance (SwollenPickleCircuit::clipLegB,
                                       legConductance (double (value * 500.0f) * 1000.0 + 1.0));
            return;
        case CrunchParameter:
        {
            const float position = value <= 0.5f ? 0.2f * value : 0.1f + 1.8f * (value - 0.5f);
            circuit.setPotConductance (SwollenPickleCircuit::crunchResistor,
                                       legConductance (double (position * 470.0f) * 1000.0 + 100.0));
            crunchCutSection.gain = value <= 0.5f ? 1.0f : std::pow (10.0f, 0.05f * (-3.2f * 2.0f * (value - 0.5f)));
            designVicanekBiquad (crunchCutSection);
            return;
        }
        case VoiceParameter:
        case FilterParameter:
        case ScoopParameter:
        case LoudnessParameter: toneVolumeStage.setParameter (index - VoiceParameter, value); return;
        default: return;
    }
}

void WayHugeSwollenPickleMKII::setSampleRate (float rate)
{
    impedanceSimulator.setSampleRate (rate);
    circuit.circuitSampleRate = rate;
    toneVolumeStage.setSampleRate (rate);
    for (auto* section : { &outputPeakSection, &crunchCutSection })
    {
        section->sampleRate = rate;
        designVicanekBiquad (*section);
    }
}

void WayHugeSwollenPickleMKII::reset()
{
    impedanceSimulator.reset();
    circuit.resetCircuitState();
    // A failed sample leaves its count for the next one; after a reset there is no last sample.
    circuit.iterationCount = 0.0;
    toneVolumeStage.reset();
    clearState (outputPeakSection);
    clearState (crunchCutSection);
}

void WayHugeSwollenPickleMKII::processActiveMono (const double* in, double* out, int n)
{
    impedanceSimulator.processDoubleLayout0 (in, out, n);
    if (n <= 0)
    {
        toneVolumeStage.processBlock (out, out, n);
        return;
    }
    for (int i = 0; i < n; ++i)
        out[i] = circuit.solveCircuitSample (out[i]);
    toneVolumeStage.processBlock (out, out, n);
    runSection (outputPeakSection, out, n);
    runSection (crunchCutSection, out, n);
}
} // namespace NorvexLib
