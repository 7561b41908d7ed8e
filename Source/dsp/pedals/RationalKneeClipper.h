#pragma once

namespace Norvex
{

/**
    Memoryless soft clipper of the pedals: linear between the thresholds (knee x limit), beyond them
    a rational curve that continues with the same value and slope and tends to outputScale x limit.
    A knee of 1 is a hard clip at the limit; a knee of 0 bends from zero on, as v / (1 + |v| / limit).
    The derived fields are kept consistent only by setLimit and setKnee.
*/
struct RationalKneeClipper
{
    void setLimit (double limit) { setLimits (limit, -limit); }

    /** Separate limits for the two sides (negative is below zero). */
    void setLimits (double positive, double negative)
    {
        limitPos = positive;
        limitNeg = negative;
        invLimitPos = 1.0 / positive;
        invLimitNeg = 1.0 / negative;
        thresholdPos = positive * kneePos;
        thresholdNeg = negative * kneeNeg;
    }

    void setKnee (double knee)
    {
        kneePos = knee;
        kneeNeg = knee;
        kneeSqPos = knee * knee;
        kneeSqNeg = knee * knee;
        denomPos = 1.0 - 2.0 * knee;
        denomNeg = 1.0 - 2.0 * knee;
        thresholdPos = limitPos * knee;
        thresholdNeg = limitNeg * knee;
    }

    /** The curve for a value the caller has already scaled (and biased), plus the offset. */
    double clip (double v) const
    {
        double y;
        if (v < thresholdNeg)
            y = outputScale * (v - kneeSqNeg * limitNeg) / (v * invLimitNeg + denomNeg);
        else if (v > thresholdPos)
            y = outputScale * (v - kneeSqPos * limitPos) / (v * invLimitPos + denomPos);
        else
            y = outputScale * v;
        return y + offset;
    }

    double processSample (double x) const { return clip (x * inputGain); }

    double kneePos = 0.0;
    double kneeNeg = 0.0;
    double offset = 0.0;
    double inputGain = 1.0;
    double limitPos = 1.0;
    double limitNeg = -1.0;
    double kneeSqPos = 0.0;
    double denomPos = 1.0;
    double kneeSqNeg = 0.0;
    double denomNeg = 1.0;
    double invLimitPos = 1.0;
    double invLimitNeg = -1.0;
    double thresholdPos = 0.0;
    double thresholdNeg = 0.0;
    double outputScale = 1.0;
};

} // namespace Norvex
