/*
 * Fills the tables that translate stored parameter numbers into those of the list, the guitar
 * chain and the preview player. One walk over the control map in build gives the section of each
 * host parameter, the pack pairs of the chain and the trace pairs. The preview pairs come last
 * because their number depends on the highest amplifier trace parameter met in that walk. The pack
 * pairs of the host binder are added separately by bindPackTemplate, which matches identifiers
 * instead of numbers.
 */
#include "ProcessorParameterRouting.h"

#include "ProcessorParameterList.h"
#include "common/core/ControlMap.h"

#include <algorithm>

namespace ProcessorParameterRouting
{
namespace
{
// Metadata a pack preset carries into the processor's program, and into the guitar chain's own.
const char* const packProgramKeys[] = { "ReverbAlgorithm",
                                        "ChorusModel",
                                        "DelayModel",
                                        "TremoloModel",
                                        "AmpType",
                                        "TracerAmpCabIRMode1",
                                        "TracerAmpCabIRMode2",
                                        "TracerAmpInternalCabIR1",
                                        "TracerAmpInternalCabIR2",
                                        "TracerAmpExternalCabIR1",
                                        "TracerAmpExternalCabIR2" };
const char* const packChainKeys[] = { "PreampModel", "TonestackModel", "PowerampModel", "PowerampTubes", "MatchingEq" };

// Parameters of the pack-preset template that the player keeps for itself.
const char* const packTemplateExceptions[] = { "Noise Gate Threshold", "Output Level" };

bool isStompPlayer (ControlMap::ChainBlock block)
{
    return block == ControlMap::ChainBlock::StompPlayer1 || block == ControlMap::ChainBlock::StompPlayer2
           || block == ControlMap::ChainBlock::StompPlayer3;
}
} // namespace

void build (Binders& binders, std::vector<int32_t>& sections)
{
    sections.assign (ProcessorParameterList::parameterCount, noSection);
    int traceParameterCount = 0;
    for (const ControlMap::Control& control : ControlMap::controls)
    {
        if (control.host != ControlMap::none)
            sections[(size_t) control.host] = static_cast<int32_t> (control.section);
        // Stays ahead of the check below, which skips rows without a host index: such a control
        // can still have a pack-preset pair.
        if (control.packTemplate != ControlMap::none)
            binders.tracerBinder.bindIndex (control.packTemplate, control.chain);

        // A trace program stores a player's parameter one lower: its switch is not stored.
        if (control.host == ControlMap::none || control.player < 1)
            continue;
        // Player parameter 1 becomes trace parameter 0, and 5 becomes 4.
        const int traceParameter = control.player - 1;
        if (isStompPlayer (control.chainBlock))
        {
            // Relies on the three stomp enumerators having consecutive values in slot order:
            // StompPlayer3 must give 2, the last element of the array.
            const auto slot =
                static_cast<size_t> (control.chainBlock) - static_cast<size_t> (ControlMap::ChainBlock::StompPlayer1);
            binders.stompTraceBinders[slot].bindIndex (traceParameter, control.host);
        }
        else
        {
            binders.ampTraceBinder.bindIndex (traceParameter, control.host);
            // Keeps the highest number plus one, not a count of rows: trace parameters 0 and 6
            // alone would give 7.
            traceParameterCount = std::max (traceParameterCount, traceParameter + 1);
        }
    }

    // Each key is bound to itself, so metadata keeps its name on the way through.
    for (const char* key : packProgramKeys)
        binders.hostBinder.bindName (key, key);
    for (const char* key : packChainKeys)
        binders.tracerBinder.bindName (key, key);

    // The preview player's parameter 0 is its switch: trace parameter k is its k + 1.
    for (int k = 0; k < traceParameterCount; ++k)
        binders.previewPlayerBinder.bindIndex (k, k + 1);
}

void bindPackTemplate (Norvex::ParameterBinder& hostBinder, const Norvex::Program& packTemplate,
                       const Norvex::Program& parameterList)
{
    for (int from = 0; from < packTemplate.getNumParameters(); ++from)
    {
        const Norvex::String& identifier = packTemplate.getParameter (from).name;
        bool isException = false;
        for (const char* exception : packTemplateExceptions)
            isException = isException || identifier == exception;
        // A negative index means the list has no such identifier, and the template parameter stays
        // unbound.
        const int to = parameterList.getParameterIndex (identifier);
        if (to >= 0 && ! isException)
            hostBinder.bindIndex (from, to);
    }
}
} // namespace ProcessorParameterRouting
