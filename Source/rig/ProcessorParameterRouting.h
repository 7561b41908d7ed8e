#pragma once

#include "framework/program/ParameterBinder.h"
#include "framework/program/Program.h"

#include <cstdint>
#include <vector>

// The translations from the numbering of other stored programs (pack presets, traces) to the
// parameter list, and the section lock that protects each parameter. Built once when the rig is made
// (the pack-preset pairs when the processor has its template) and only read afterwards, from any
// thread. Which block owns a parameter is the control map's row: the rig routes a change by it.
namespace ProcessorParameterRouting
{
// The section locks of the session: a locked section keeps its parameters when a pack preset or a
// trace is applied. Parameters of no section are never protected.
enum Section : int32_t
{
    noSection = 0,
    stompsSection = 1,
    eqSection = 2,
    effectsSection = 3
};

struct Binders
{
    // Pack-preset parameter -> parameter index, and -> guitar chain parameter (values that bypass the
    // list); both also pass the metadata keys a pack preset carries.
    Norvex::ParameterBinder hostBinder;
    Norvex::ParameterBinder tracerBinder;
    // Trace program parameter -> parameter index of the amplifier slot and of stomp slots 1 to 3.
    Norvex::ParameterBinder ampTraceBinder;
    Norvex::ParameterBinder stompTraceBinders[3];
    // Trace program parameter -> parameter of the preview trace player.
    Norvex::ParameterBinder previewPlayerBinder;
};

// Fills every binder (the pack-preset parameter pairs of hostBinder come from bindPackTemplate) and
// gives `sections` one entry per parameter.
void build (Binders& binders, std::vector<int32_t>& sections);

// Binds each parameter of the pack-preset template to the parameter of the same identifier in the
// list, except the noise gate threshold and the output level, which stay the player's own.
void bindPackTemplate (Norvex::ParameterBinder& hostBinder, const Norvex::Program& packTemplate,
                       const Norvex::Program& parameterList);
} // namespace ProcessorParameterRouting
