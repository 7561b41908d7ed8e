#pragma once

#include "support/GoldenRender.h"

#include <vector>

namespace corvane::test
{
// The golden-render rows of the amplifier models: every preamp slot of the core, every tonestack (the
// core's and the named ones), every power stage, the filter-only power amp and the whole core, each
// with its default settings at 176.4 kHz. A new model adds its row here and its fixture with
// scripts/regenerate-golden-renders <RowName>.
std::vector<GoldenRenderCase> ampGoldenRenders();

} // namespace corvane::test
