#pragma once

#include "StandInPanelFixture.h"
#include "plugin/CorvaneProfilerAudioProcessor.h"

namespace corvane::test
{
// A panel over the plug-in's whole processor.
using PanelFixture = PanelFixtureOn<CorvaneProfilerAudioProcessor>;
} // namespace corvane::test
