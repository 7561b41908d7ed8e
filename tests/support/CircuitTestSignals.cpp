#include "support/CircuitTestSignals.h"

#include <random>

namespace corvane::test
{

std::vector<double> pluckedPhrase (double rate, int length, double amplitude)
{
    // The noise is mapped from the generator's integers by exact arithmetic, so the phrase is the
    // same with every standard library.
    std::mt19937 random (20261216u);
    const double notes[] = { 329.63, 440.0, 246.94 };
    const int count = (int) std::size (notes);

    std::vector<double> phrase ((size_t) std::max (length, 0), 0.0);
    for (int note = 0; note < count; ++note)
    {
        const int period = std::max (2, (int) std::lround (rate / notes[note]));
        std::vector<double> string ((size_t) period);
        for (double& value : string)
            value = (double) random() * (1.0 / 2147483648.0) - 1.0;

        size_t index = 0;
        for (int i = (length * note) / count; i < length; ++i)
        {
            const size_t next = index + 1 == string.size() ? 0 : index + 1;
            const double value = string[index];
            phrase[(size_t) i] += value;
            string[index] = 0.498 * (value + string[next]); // the averaging low-pass with a slight loss
            index = next;
        }
    }

    double peak = 0.0;
    for (double x : phrase)
        peak = std::max (peak, std::abs (x));
    if (peak > 0.0)
        for (double& x : phrase)
            x *= amplitude / peak;
    return phrase;
}

} // namespace corvane::test
