#pragma once

// The one-pole records are shared circuit parts now; this name still reaches them.
#include "dsp/circuit/OnePoleFilters.h"
