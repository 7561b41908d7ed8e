/*
 * Derives readable descriptions of a preset's rig from its parameters and metadata, and writes
 * them back as metadata or out as one index line. Small readers turn missing or unsuitable entries
 * into empty text or "off", so the code that builds the amplifier, cabinet and pedal texts needs
 * no error path. describe passes those texts through fill, which protects what the preset already
 * says. indexLine derives nothing itself: it prints the stored entries, so describe has to run
 * first for its results to appear there.
 */
#include "presets/core/PackPresetDescription.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace
{
// The stomp pedals by the parameter that switches each on, in the order of the stomp board.
const std::pair<const char*, const char*> pedalSwitches[] = {
    { "Comp Status", "Compressor" },
    { "Tracer Stomp 1 Status", "Trace Stomp 1" },
    { "Tracer Stomp 2 Status", "Trace Stomp 2" },
    { "Tracer Stomp 3 Status", "Trace Stomp 3" },
    { "Od1 Status", "Overdrive 1" },
    { "Od2 Status", "Overdrive 2" },
    { "Od3 Status", "Overdrive 3" },
    { "Od4 Status", "Overdrive 4" },
    { "Boost1 Status", "Boost 1" },
    { "Boost2 Status", "Boost 2" },
    { "Dist1 Status", "Distortion" },
    { "FuzzStatus", "Fuzz" },
    { "Octaver Status", "Octaver" },
    { "Volume Pedal Status", "Volume" },
    { "Wha1 Status", "Wah" },
};

// The two cabinet slots: their switch, their impulse-response mode and their built-in response.
struct CabinetSlot
{
    const char* status;
    const char* mode;
    // Read for each mode value other than "TracerAmpCabIRModeExternal", a missing mode included.
    const char* internalResponse;
    const char* externalResponse;
};
const CabinetSlot cabinetSlots[] = {
    { "CabStatus", "TracerAmpCabIRMode1", "TracerAmpInternalCabIR1", "TracerAmpExternalCabIR1" },
    { "Cab2Status", "TracerAmpCabIRMode2", "TracerAmpInternalCabIR2", "TracerAmpExternalCabIR2" },
};

std::string text (const Norvex::Program& preset, const char* key)
{
    // A missing entry and one that is not a string both read as empty, which callers treat as "not
    // given".
    if (! preset.hasMetadata (key))
        return {};
    const auto& value = preset.getMetadataEntry (key).value;
    return value.isString() ? std::string (value.toString().toUTF8()) : std::string();
}

bool isOn (const Norvex::Program& preset, const char* parameter)
{
    // A negative index means that the preset has no such parameter, and that counts as off. The
    // names in the tables above must therefore match the preset's spelling exactly, as with
    // "FuzzStatus", which has no space.
    const int index = preset.getParameterIndex (parameter);
    return index >= 0 && preset.getParameter (index).value >= 0.5f;
}

// Distinct texts joined with " / ", in first-seen order.
std::string joined (const std::vector<std::string>& texts)
{
    std::vector<std::string> distinct;
    for (const auto& each : texts)
        if (! each.empty() && std::find (distinct.begin(), distinct.end(), each) == distinct.end())
            distinct.push_back (each);
    std::string result;
    for (const auto& each : distinct)
    {
        // Empty texts were dropped above, so the result is empty only before the first item.
        if (! result.empty())
            result += " / ";
        result += each;
    }
    return result;
}

std::string amplifierOf (const Norvex::Program& preset)
{
    // The name may be empty here; fill then leaves the preset's entry alone.
    if (text (preset, "AmpType") == "TracerAmp")
        return text (preset, "TracerAmpTrace");
    const auto model = text (preset, "PreampModel");
    std::string name ("Corvane Amp");
    if (! model.empty())
        name.append (", ").append (model);
    return name;
}

// Cabinet and microphone of each slot that plays; a built-in response is named "<cabinet> - <mic>".
std::pair<std::string, std::string> cabinetsOf (const Norvex::Program& preset)
{
    std::vector<std::string> cabinets;
    std::vector<std::string> microphones;
    // "Cab Status" switches the whole cabinet section, while "CabStatus" and "Cab2Status" switch
    // the single slots. Both levels must be on.
    if (isOn (preset, "Cab Status"))
        for (const auto& slot : cabinetSlots)
        {
            if (! isOn (preset, slot.status))
                continue;
            const bool internal = text (preset, slot.mode) != "TracerAmpCabIRModeExternal";
            const auto name = text (preset, internal ? slot.internalResponse : slot.externalResponse);
            // The first " - " splits the name: "Cab A - Mic B" has it at 5, giving "Cab A" and,
            // from 8 on, "Mic B". Without one, the whole name is the cabinet and no microphone is
            // added.
            const auto dash = name.find (" - ");
            cabinets.push_back (name.substr (0, dash));
            if (dash != std::string::npos)
                microphones.push_back (name.substr (dash + 3));
        }
    return { joined (cabinets), joined (microphones) };
}

std::string pedalsOf (const Norvex::Program& preset)
{
    // A pedal's own switch has no effect while the board is off.
    if (! isOn (preset, "Stomps Status"))
        return "None";
    std::vector<std::string> on;
    for (const auto& [parameter, name] : pedalSwitches)
        if (isOn (preset, parameter))
            on.emplace_back (name);
    const auto list = joined (on);
    return list.empty() ? std::string ("None") : list;
}

void fill (Norvex::Program& preset, const char* key, const std::string& value)
{
    const auto current = text (preset, key);
    // An empty value never replaces "Unknown", so an underivable text leaves the placeholder
    // visible.
    if (value.empty() || (! current.empty() && current != "Unknown"))
        return;
    if (preset.hasMetadata (key))
        preset.setMetadata (key, Norvex::Variant (Norvex::String (value)));
    else
        preset.addMetadata (key, Norvex::Variant (Norvex::String (value)));
}

// An index value: the separator and line ends would split the line.
std::string indexValue (std::string value)
{
    // Each character is replaced by one comma, so "a;b" becomes "a,b" and the number of columns
    // stays fixed.
    for (auto& c : value)
        if (c == ';' || c == '\n' || c == '\r')
            c = ',';
    return value;
}
} // namespace

void PackPresetDescription::describe (Norvex::Program& preset, const std::string& instrument)
{
    const auto [cabinet, microphone] = cabinetsOf (preset);
    fill (preset, "TraceAmplifier", amplifierOf (preset));
    fill (preset, "TraceCabinet", cabinet);
    fill (preset, "TraceMicrophone", microphone);
    fill (preset, "TracePedals", pedalsOf (preset));
    fill (preset, "TraceInstrumentType", instrument);
    preset.commitChanges();
}

std::string PackPresetDescription::indexLine (const Norvex::Program& preset, const std::string& packName)
{
    std::string line = indexValue (preset.getName().toUTF8());
    line += ';';
    line += indexValue (packName);
    for (const char* key : { "TraceAmplifier", "TraceCabinet", "TraceMicrophone", "TraceGuitar", "TracePickup",
                             "TraceNotes", "TraceInstrumentType", "TraceGainType", "TraceGainLevel", "TracePedals" })
    {
        // The separator is written even for an empty value: twelve values always give eleven
        // semicolons.
        line += ';';
        line += indexValue (text (preset, key));
    }
    return line;
}
