/*
 * Compiles the reverb building-block templates for double by explicit instantiation, which checks
 * every ordinary member of the class templates here, even ones no reverb calls.
 */
#include "dsp/circuit/OnePoleFilters.h"
#include "dsp/reverbs/CombFilters.h"
#include "dsp/reverbs/FractionalTappedDelayLine.h"
#include "dsp/reverbs/NestedAllPassFilterChain.h"

namespace Norvex
{

template class BaseCombFilter<double>;
template class AllPassFilter<double>;
template class FeedforwardCombFilter<double>;
template class NestedAllPassFilterChain<double>;
template class FractionalTappedDelayLine<double>;
template struct OnePoleLowPass<double>;
template struct DcBlocker<double>;

} // namespace Norvex
