/*
 * Prepares the constants and fixed filter settings of the preamp and passes its two controls on.
 * The stage constants are built once, on the first getStages() call, and point into the tables
 * owned by getSvtCurves(). The constructor makes that first call at the latest, so the tables
 * exist before the object is used. Control changes only set targets on the two smoothed networks.
 */
#include "dsp/amps/preamps/SvtPreamp.h"

#include "dsp/amps/preamps/SvtCurves.h"

#include <memory>

namespace Norvex
{

const SvtPreamp::Stages& SvtPreamp::getStages()
{
    static const Stages stages = []
    {
        const auto& curves = getSvtCurves();
        Stages s;
        s.a = { &curves.a, 1.029255, 2925.4894419300867 };
        s.b = { &curves.b, 1.075992, 37995.860296839055 };
        s.c = { &curves.c, 1.006815, 681.4824384007734 };
        return s;
    }();
    return stages;
}

SvtPreamp::SvtPreamp() : gainPot (std::make_unique<SvtFilter2>()), midrange (std::make_unique<SvtFilter3>())
{
    // Stage A's source resistance feeds the gain-pot network.
    gainPot.getFilter()->sourceResistance = getStages().a.sourceResistance;
    // Assigning the resistance alone would leave the coefficients from the filter's constructor in
    // place, so the network is designed again here.
    gainPot.getFilter()->updateCoefficients();

    designPeakingSection (eq[0], 270.0f, 2.3f, 2.6607251167297363f, 1.4125375747680664f);
    designPeakingSection (eq[1], 4000.0f, 0.55f, 0.5011872053146362f, 1.0f);
    designPeakingSection (eq[2], 5800.0f, 0.08f, 4.365158557891846f, 1.0f);
    designPeakingSection (eq[3], 170.0f, 0.19f, 0.23334579169750214f, 1.0f);
    designPeakingSection (eq[4], 400.0f, 4.2f, 2.1877615451812744f, 1.0f);
    designPeakingSection (eq[5], 1775.0f, 0.8f, 0.3548133671283722f, 1.0f);
    onReset();
}

void SvtPreamp::setParameter (int id, float value)
{
    if (id == GainParameter)
        gainPot.setTarget (0, value);
    else if (id == MidrangeParameter)
        midrange.setTarget (0, value);
}

} // namespace Norvex
