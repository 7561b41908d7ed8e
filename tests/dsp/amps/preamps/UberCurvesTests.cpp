/*
 * Checks the five lookup curves of the Uber preamp as data, without running the preamp. All tests
 * read the one set returned by getUberCurves(), and uberFacts() pairs each curve with the grid it
 * must have. Together they cover the knot layout, known values inside the tables, the shape of the
 * plate curves, the lines used outside the limits, the joins between cubic pieces and the answer
 * to a NaN input.
 */
#include "dsp/amps/preamps/UberCurves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Norvex;

namespace
{
struct CurveFacts
{
    const char* name;
    const SplineCurve* curve;
    int knots;
    // Offset and scale turn an input into a knot position: for P1, 0 V lies at (0 + 3.8) * 10 = 38
    // knots from the first, and the last knot at (72.6 + 3.8) * 10 = 764, hence 765 knots. The
    // limits differ from the end knots in their last digits, so they are listed separately.
    double firstKnot, lastKnot, indexOffset, scale, lowerLimit, upperLimit;
};

std::vector<CurveFacts> uberFacts()
{
    const auto& c = getUberCurves();
    return {
        { "P1", &c.p1, 765, -3.8, 72.6, 3.8, 10.0, -3.8000000000000025, 72.60000000000015 },
        { "P2", &c.p2, 621, -3.9, 58.1, 3.9, 10.0, -3.9000000000000017, 58.100000000000556 },
        { "P3", &c.p3, 526, -4.0, 48.5, 4.0, 10.0, -4.000000000000002, 48.50000000000042 },
        { "T4", &c.t4, 55, -3.8, 1.6, 3.8, 10.0, -3.800000000000002, 1.6000000000000008 },
        { "T5", &c.t5, 7661, -383.0, 383.0, 383.000000000019, 9.999999999998, -383.0000000000186, 383.0000000000186 },
    };
}

struct TellingValue
{
    const SplineCurve* curve;
    double input;
    double value;
};
} // namespace

TEST (UberCurves, GridAndLimitsAreThoseOfTheModel)
{
    for (const auto& f : uberFacts())
    {
        SCOPED_TRACE (f.name);
        ASSERT_EQ (f.curve->knotCount(), f.knots);
        EXPECT_EQ ((int) f.curve->coefficients.size(), f.knots);
        EXPECT_DOUBLE_EQ (f.curve->knots.front(), f.firstKnot);
        EXPECT_NEAR (f.curve->knots.back(), f.lastKnot, 1e-12);
        EXPECT_EQ (f.curve->indexOffset, f.indexOffset);
        EXPECT_EQ (f.curve->scale, f.scale);
        EXPECT_EQ (f.curve->lowerLimit, f.lowerLimit);
        EXPECT_EQ (f.curve->upperLimit, f.upperLimit);
        for (size_t i = 1; i < f.curve->knots.size(); ++i)
            ASSERT_NEAR (f.curve->knots[i] - f.curve->knots[i - 1], 0.1, 1e-12);
    }
}

TEST (UberCurves, PassThroughTheTellingValues)
{
    const auto& c = getUberCurves();
    const TellingValue values[] = {
        { &c.p1, 0.0, 0.00145938953394081 },    { &c.p1, 2.5, 0.00198395394764005 },
        { &c.p1, 40.0, 0.00093651956981144 },   { &c.p2, 0.0, 0.0022570723771112395 },
        { &c.p2, 3.1, 0.00366293319241245 },    { &c.p2, 40.0, 0.00122319395228295 },
        { &c.p3, 0.0, 0.0021639690258401898 },  { &c.p3, 2.9, 0.00335169506601955 },
        { &c.p3, 30.0, 0.00138491921731883 },   { &c.t4, -2.0, 241.73597187687778 },
        { &c.t4, 0.0, 180.79780366566303 },     { &c.t4, 1.0, 142.40514688800343 },
        { &c.t5, -100.0, -0.9521932149509085 }, { &c.t5, 0.0, 4.4093321757580055 },
        { &c.t5, 10.0, 13.647211558639246 },    { &c.t5, 100.0, 98.25815974238212 },
        { &c.t5, 300.0, 233.9954199564961 },
    };
    for (const auto& v : values)
        EXPECT_NEAR ((*v.curve) (v.input), v.value, std::abs (v.value) * 1e-9) << "at " << v.input;
}

TEST (UberCurves, PlateCurvesPeakOnTheirKnotAndFallToZeroAtTheTop)
{
    const auto& c = getUberCurves();
    const struct
    {
        const SplineCurve* curve;
        double peakAt;
    } peaks[] = { { &c.p1, 2.5 }, { &c.p2, 3.1 }, { &c.p3, 2.9 } };
    for (const auto& p : peaks)
    {
        const double peak = (*p.curve) (p.peakAt);
        // A step of 0.013 does not line up with the 0.1 knot spacing, so the scan also looks
        // between knots, where a cubic could overshoot the peak.
        for (double v = p.curve->lowerLimit; v < p.curve->upperLimit; v += 0.013)
            ASSERT_LE ((*p.curve) (v), peak + 1e-15) << v;
        EXPECT_NEAR ((*p.curve) (p.curve->knots.back() - 1e-9), 0.0, 1e-9);
        EXPECT_NEAR ((*p.curve) (p.curve->knots.front() + 1e-9), 0.0, 1e-8);
    }
}

TEST (UberCurves, OutsideLinesApplyAtAndBeyondTheLimits)
{
    const auto& c = getUberCurves();
    // The limits themselves belong to the outside lines, not to the table. That is why the tests
    // that want the table's own end value step slightly inside the limit.
    EXPECT_EQ (c.p1 (c.p1.lowerLimit), -2.710505e-20);
    EXPECT_EQ (c.p1 (c.p1.upperLimit), -2.710505e-20);
    EXPECT_EQ (c.p2 (1000.0), 3.523657e-19);
    EXPECT_EQ (c.p3 (-1000.0), 2.710505e-19);
    EXPECT_EQ (c.t4 (-3.800000000000002), 268.9236332080711);
    EXPECT_EQ (c.t4 (-50.0), 268.9236332080711);
    EXPECT_EQ (c.t4 (1.6000000000000008), 124.68814045907794);
    EXPECT_EQ (c.t4 (7.0), 124.68814045907794);
    EXPECT_NEAR (c.t4 (1.5), 124.68814045907794, 1e-9);
    EXPECT_NEAR (c.t4 (1.55), 124.68814045907794, 1e-9);
    // Beyond the limits T5 follows a line on each side: at -500 it gives -8.7367 + 0.7952 =
    // -7.9416, and at 500 it gives 245.704 + 86.804 = 332.507.
    EXPECT_EQ (c.t5 (-500.0), 0.01747348605736712 * -500.0 + 0.7951553907876598);
    EXPECT_EQ (c.t5 (500.0), 0.4914076230123802 * 500.0 + 86.8035174903146);
    // The table meets its lines at the limits.
    EXPECT_NEAR (c.t5 (-382.9999999), -5.897189769184313, 1e-6);
    EXPECT_NEAR (c.t5 (382.9999999), 275.01, 0.01);
}

TEST (UberCurves, TablesAreContinuousAcrossKnots)
{
    for (const auto& f : uberFacts())
    {
        SCOPED_TRACE (f.name);
        const auto& k = f.curve->coefficients;
        for (size_t i = 0; i + 2 < k.size(); ++i)
        {
            // Each piece runs over a local variable from 0 to 1, so its end value is the sum of
            // its four coefficients and must equal the constant term of the next piece. A mismatch
            // would put a step into the audio at that knot.
            const double end = k[i][0] + k[i][1] + k[i][2] + k[i][3];
            ASSERT_NEAR (end, k[i + 1][0], 1e-9 * (1.0 + std::abs (end))) << i;
        }
    }
}

TEST (UberCurves, NotANumberIsLookedUpAsZero)
{
    const auto& c = getUberCurves();
    // NaN never equals itself, so this passes only if the lookup returns a real number. For T5
    // that is 4.409, its value at 0, rather than 0.
    EXPECT_EQ (c.t5 (std::numeric_limits<double>::quiet_NaN()), c.t5 (0.0));
    EXPECT_EQ (c.p1 (std::numeric_limits<double>::quiet_NaN()), c.p1 (0.0));
}
