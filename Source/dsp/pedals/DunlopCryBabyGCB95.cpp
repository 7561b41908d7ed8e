/*
 * Models a wah pedal as one inverting fourth-order filter whose coefficients follow the pedal
 * position. A Level change sets a target on the smoother, which glides the filter's parameter 0. A
 * redesign turns that position into a tapered share, splits the pot into two resistances,
 * evaluates the coefficient polynomials and only then derives the digital coefficients. Level also
 * decides, together with Status and Auto Bypass, whether the pedal is active at all.
 */
#include "dsp/pedals/DunlopCryBabyGCB95.h"

#include <iterator>

namespace Norvex
{

namespace
{
struct TaperPoint
{
    float position;
    float share;
};

// The pot's measured taper; note the knee at 0.825.
constexpr TaperPoint wahTaper[] = { { 0.0f, 1.0f },    { 0.125f, 0.981f }, { 0.25f, 0.688f },
                                    { 0.375f, 0.27f }, { 0.5f, 0.105f },   { 0.625f, 0.059f },
                                    { 0.75f, 0.026f }, { 0.825f, 0.002f }, { 1.0f, 0.0f } };

// Each analog coefficient is k0 + kP RP + kQ RQ + kPQ RP RQ of the two pot halves.
struct PotTerms
{
    double k0, kP, kQ, kPQ;

    double at (double RP, double RQ) const { return k0 + kP * RP + kQ * RQ + kPQ * RP * RQ; }
};

// Row i belongs to the i-th power of s, lowest power first, and the numerator rows are ordered the
// same way.
constexpr PotTerms denominatorTerms[] = {
    { 2.12724268365492e31, 3.859495614612e27, 3.88371514120066e27, 1.20083798872939e22 },
    { 2.64362240908262e30, 1.43641378502104e26, 1.33378953599771e26, 4.32363333869365e20 },
    { 1.89344820686721e27, 1.01576934087989e23, 9.41522823523354e22, 3.17861836534862e17 },
    { 7.47709104125299e22, 3.52328488436874e19, 3.7168444034842e18, 87368028229771.4 },
    { 9.09549348620842e18, 2.1672727728008e16, 452135560954442.0, 46828993792.297 },
};

// The zero first row blocks DC, and the negative signs make the circuit inverting.
constexpr PotTerms numeratorTerms[] = {
    { 0.0, 0.0, 0.0, 0.0 },
    { 0.0, -1.35695158043528e25, -1.35695158043528e25, -4.22931713765594e19 },
    { 0.0, -9.42335513394491e22, -9.42340825072456e22, -2.95046466160174e17 },
    { 0.0, -3.26778856797732e19, -3.26778975316674e19, -111141554160612.0 },
    { 0.0, -470645120590972.0, -471893364912518.0, -4695810447.14202 },
};

constexpr double outputFactor = 0.9;
} // namespace

float DunlopCryBabyGCB95CompleteCircuitFilter::potShare (float x)
{
    const TaperPoint& first = wahTaper[0];
    const TaperPoint& last = wahTaper[std::size (wahTaper) - 1];
    float y = first.share;
    if (x == last.position + static_cast<float> (wahTaperCurveBounds.lastPointOffset))
        y = last.share;
    else if (x != first.position + static_cast<float> (wahTaperCurveBounds.firstPointOffset))
    {
        // Bisection for the segment holding x; positions outside 0..1 extend the end segments.
        int low = 0;
        int high = (int) std::size (wahTaper) - 1;
        // Narrows the range until low and high are neighbours. For x = 0.5, low becomes 4, then
        // high becomes 6 and 5, so the result is point 4's own share, 0.105.
        while (high - low > 1)
        {
            const int middle = (low + high) / 2;
            if (x < wahTaper[middle].position)
                high = middle;
            else
                low = middle;
        }
        const TaperPoint& a = wahTaper[low];
        const TaperPoint& b = wahTaper[high];
        y = a.share + (x - a.position) * (b.share - a.share) / (b.position - a.position);
    }
    // Squeezes 0..1 into 0.005..0.995 so that neither half of the pot reaches zero over the normal
    // travel; 0.105 becomes 0.10895.
    return 0.99f * y + 0.005f;
}

DunlopCryBabyGCB95CompleteCircuitFilter::DunlopCryBabyGCB95CompleteCircuitFilter()
{
    parameters[0] = 0.5f;
    updateCoefficients();
}

void DunlopCryBabyGCB95CompleteCircuitFilter::updateCoefficients()
{
    const double p = potShare (parameters[0]);
    // The two halves add up to the whole pot: p = 0.10895 gives RP = 11712.125 and RQ = 95787.875.
    const double RP = p * 107500.0;
    const double RQ = (1.0 - p) * 107500.0;
    for (int i = 0; i <= 4; ++i)
    {
        analogDenominator[i] = denominatorTerms[i].at (RP, RQ);
        analogNumerator[i] = numeratorTerms[i].at (RP, RQ) * outputFactor;
    }
    updateDigitalCoefficients();
}

DunlopCryBabyGCB95::DunlopCryBabyGCB95 (const String& name) : ChainedPedal<DunlopCryBabyGCB95> (name, NumParameters)
{
    addParameter (StatusParameter, "Status", ParameterRange (0.0f, 1.0f), 1.0f);
    addParameter (LevelParameter, "Level", ParameterRange (0.0f, 1.0f), 0.5f);
    addParameter (AutoBypassParameter, "Auto Bypass", ParameterRange (0.0f, 1.0f), 0.0f);
    applyProgram();
}

void DunlopCryBabyGCB95::applyParameter (int index, float value)
{
    if (index < 0 || index >= NumParameters)
        return;
    if (index == LevelParameter)
        smoother.setTarget (0, value);

    // Worked out again after every accepted change, because each of the three parameters can alter
    // the outcome. With Status and Auto Bypass on, Level 0.5 stays active and Level 1 bypasses.
    bool active = getParameterValue (StatusParameter) >= 0.5f;
    if (active && getParameterValue (AutoBypassParameter) >= 0.5f)
        active = getParameterValue (LevelParameter) < autoBypassThreshold;
    setActiveProcessingState (active ? AudioProcessor::Active : AudioProcessor::Bypassed);
}

} // namespace Norvex
