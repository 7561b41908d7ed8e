/*
 * Joins the curve tables to the stage constants and sets up the filters between the stages.
 * getStages() builds the constants once, with pointers into the tables; the constructor takes
 * source resistances from them, and setParameter() passes the gain on as a smoothed target.
 */
#include "dsp/amps/preamps/WizardPreamp.h"

#include "dsp/amps/preamps/WizardCurves.h"

#include <memory>

namespace Norvex
{

namespace
{
constexpr double fixedSourceResistance = 5000.0; // what the short variant's gain network sees
} // namespace

const WizardPreamp::Stages& WizardPreamp::getStages()
{
    static const Stages stages = []
    {
        const auto& curves = getWizardCurves();
        // Triode stages: G, F, G2, L, 1/Rk, 1/Ck, m, Vb, Rb, g, source resistance, plate curve [, output curve].
        return Stages {
            .triode1 =
                atRestPoint ({ 1.47058823529412e-5, 5.88235294117647e-5, 2.16263e-10, 461.4987739697858, 0.00037,
                               1470588.0, 1.0, 328.560453, 96330.573241, 1.026164, 38461.53846153846, &curves.p1 }),
            .static2 = { &curves.t2, 1.096827, 91017.69514057307 },
            .static3 = { &curves.t3, 1.033607, 1680.3681298795307 },
        };
    }();
    return stages;
}

// Each network is designed for the resistance that drives it: about 38.5 kOhm or 5 kOhm for the
// gain pots and about 91 kOhm for filter3.
WizardPreamp::WizardPreamp (int variant)
    : gainPotFromTriode (std::make_unique<WizardFilter2> (getStages().triode1.sourceResistance)),
      gainPotFromSource (std::make_unique<WizardFilter2> (fixedSourceResistance)),
      filter3 (getStages().static2.sourceResistance), shortChain (variant == shortVariant)
{
    designPeakingSection (eq1, 1200.0f, 1.2999999523162842f, 1.9952623844146729f, 8.912508964538574f);
    // Comes last because the stage lists a reset follows depend on shortChain and on the finished
    // filters.
    onReset();
}

void WizardPreamp::setParameter (int id, float value)
{
    if (id != GainParameter)
        return;
    gainPotFromTriode.setTarget (0, value);
    gainPotFromSource.setTarget (0, value);
}

} // namespace Norvex
