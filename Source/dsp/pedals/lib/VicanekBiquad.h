#pragma once

#include <cstdint>

namespace NorvexLib
{
/**
    A matched second-order section as its owners keep it: design inputs, coefficients of
    (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2), a dry/wet weight and the owner's memory.
    Types: 0 low-pass, 1 high-pass, 2 band-pass, 3 and 4 peaking, 5 and 6 first-order shelves
    (unity gain at DC, `gain` at DC), 7 and 8 cookbook high and low shelves; above 8 the design keeps
    the stored numerator. designVicanekBiquad fills the coefficients.
*/
struct VicanekBiquad
{
    float sampleRate = 44100.0f;
    float frequency = 1000.0f;
    float q = 0.70710677f;
    float gain = 1.0f;
    float outputScale = 1.0f; // multiplies the numerator after the design
    float mix = 1.0f;         // weight of the filtered sample, read by the owners' processing
    double a0 = 1.0;
    double a1 = 0.0;
    double a2 = 0.0;
    double b0 = 0.0;
    double b1 = 0.0;
    double b2 = 0.0;
    uint32_t type = 0;
    bool variant = false; // types 0 to 2: the closed-form numerators
    double x1 = 0.0;      // x[n-1]
    double x2 = 0.0;      // x[n-2]
    double y1 = 0.0;      // y[n-1]
    double y2 = 0.0;      // y[n-2]
};

/** Poles at the exact images of the analog poles, numerator matched to the analog magnitude;
    writes a1, a2, b0, b1, b2 (and a0 for the cookbook shelves). The memory is not touched. */
void designVicanekBiquad (VicanekBiquad& section);
} // namespace NorvexLib
