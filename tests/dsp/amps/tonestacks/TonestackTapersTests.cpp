/*
 * Checks the tonestack model's level tapers, types 0 to 8, by input and expected output, then the
 * gain levelGain makes of a knob value.
 */
#include "dsp/amps/tonestacks/CorvaneTonestackModel.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Norvex;

TEST (LevelTapers, Shapes)
{
    struct Case
    {
        int type;
        float k, c;
        double v, expected;
    };
    // The type 6 rows undo type 5 rows: 0.125 goes to 0.25 and back. Type 7 expects the middle of
    // one of k equal steps: with k = 4, 0.3 falls in the second and yields 1.5 / 4 = 0.375.
    const Case cases[] = {
        { 0, 0.0f, 0.0f, 0.3, 0.3 },
        { 1, 5.0f, 0.0f, 0.5, 0.5 / 3.0 },
        { 2, 5.0f, 0.0f, 0.5, 2.5 / 3.0 },
        { 3, 5.0f, 0.0f, 0.25, 0.5 * (0.5 / 3.0) },
        { 4, 5.0f, 0.0f, 0.75, 0.5 * (1.0 + 0.5 / 3.0) },
        { 5, 0.25f, 0.5f, 0.125, 0.25 },
        { 5, 0.25f, 0.5f, 0.625, 0.75 },
        { 5, 2.0f, 0.2f, 0.25, 0.1 },
        { 5, 0.25f, 1.0f, 0.4, 0.4 },
        { 6, 0.25f, 0.5f, 0.25, 0.125 },
        { 6, 0.25f, 0.5f, 0.75, 0.625 },
        { 7, 4.0f, 0.0f, 0.3, 0.375 },
        { 7, 4.0f, 0.0f, 1.0, 0.875 },
        { 7, 2.5f, 0.0f, 0.6, 0.75 }, // 2.5 rounds to 2
        { 8, 3.0f, 0.0f, 0.6, 0.6 },
    };
    for (const Case& c : cases)
    {
        CorvaneTonestackModel model;
        model.levelTaperType = c.type;
        model.levelTaperShape = c.k;
        model.levelTaperBreakpoint = c.c;
        EXPECT_NEAR (model.applyLevelTaper (c.v), c.expected, 1e-7) << c.type << " " << c.v;
    }
    CorvaneTonestackModel model;
    EXPECT_DOUBLE_EQ (model.levelGain (0.5f), 1.0);
    EXPECT_NEAR (model.levelGain (1.0f), std::pow (10.0, 1.8), 1e-9);
}
