#pragma once

#include "support/GoldenRender.h"

#include <vector>

namespace corvane::test
{
// The golden-render rows of the pedals and of the tone circuits of the neural stomp traces, each
// with its default settings at 176.4 kHz (the rate the core runs its stomps at). A new pedal adds
// its row here and its fixture with scripts/regenerate-golden-renders <RowName>.
std::vector<GoldenRenderCase> pedalGoldenRenders();

} // namespace corvane::test
