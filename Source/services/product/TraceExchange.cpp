/*
 * Translates between traces and the exchange service's items in both directions. Support checks,
 * lookups by trace type and display names all search the offeredTypes table, so a new type needs a
 * row there. For an upload, validateForUpload decides and createEntityMetadata supplies the
 * properties; neither calls the other, so the caller has to run the check itself. describeEntity
 * reads those property names back from an item, and readDownloadedTrace filters by type and size
 * before the trace manager parses the bytes.
 */
#include "TraceExchange.h"

#include "CorvaneTavrelProgram.h"
#include "online/client/BoundedJson.h"

#include <array>
#include <string_view>

namespace TraceExchange
{
namespace
{
struct EntityTypeRow
{
    const char* traceType; // null for the folder type
    const char* entityType;
    const char* displayName;
};

// In the order the Discover window offers them.
const std::array<EntityTypeRow, 10> offeredTypes { {
    { "Amp + Cab", "entity_type_1", "Amp + Cab" },
    { "Stomp + Amp + Cab", "entity_type_4", "Rig" },
    { "Amp", "entity_type_0", "Amp" },
    { "Stomp + Amp", "entity_type_3", "Stomp + Amp" },
    { "Stomp", "entity_type_2", "Stomp" },
    { "Merged Amp + Cab", "entity_type_6", "Merged Amp + Cab" },
    { "Merged Stomp + Amp + Cab", "entity_type_8", "Merged Rig" },
    { "Merged Amp", "entity_type_5", "Merged Amp" },
    { "Merged Stomp + Amp", "entity_type_7", "Merged Stomp + Amp" },
    { nullptr, folderEntityType, "Trace Pack" },
} };

// The result points into the static table, so it stays valid after the call; null means an unknown
// type.
const EntityTypeRow* findEntityType (const std::string& entityType)
{
    for (const auto& row : offeredTypes)
        if (entityType == row.entityType)
            return &row;
    return nullptr;
}

// Metadata entry of a trace and the property it is sent under.
const std::array<std::pair<const char*, const char*>, 8> metadataProperties { {
    { "TraceType", "TraceType" },
    { "TraceInstrumentType", "InstrumentType" },
    { "TraceGainType", "GainType" },
    { "TraceAmplifier", "Amplifier" },
    { "TraceCabinet", "Cabinet" },
    { "TraceMicrophone", "Microphone" },
    { "TraceStomp", "Stomp" },
    { "TraceNotes", "Notes" },
} };

// These are positions in the program's parameter list, so they have to follow any reordering of
// the trace model's parameters.
constexpr int cabinet1StatusIndex = 50;
constexpr int cabinet2StatusIndex = 60;

std::string text (const Norvex::Program& trace, const char* key)
{
    return CorvaneTavrelProgram::metadataText (trace, key);
}

bool cabinetIsOn (const Norvex::Program& trace, int index)
{
    // A program too short to have the parameter counts as off: index 50 needs at least 51
    // parameters. A value of exactly 0.5 is off too.
    return index < trace.getNumParameters() && trace.getParameter (index).value > 0.5f;
}

bool usesExternalImpulseResponse (const Norvex::Program& trace, const char* modeKey, int statusIndex)
{
    return text (trace, modeKey) == "TracerAmpCabIRModeExternal" && cabinetIsOn (trace, statusIndex);
}

std::string embeddedOwner (const Norvex::Variant& object)
{
    // Embedded programs hold their owner under "UserId", the key setOwnerEntries writes there,
    // while the outer trace uses "TraceUserId".
    return text (Norvex::Program (object), "UserId");
}
} // namespace

bool isSupportedEntityType (const std::string& entityType)
{
    return findEntityType (entityType) != nullptr;
}

std::string entityTypeOfTraceType (const std::string& traceType)
{
    // The folder row's null must be ruled out first, because comparing a std::string with a null
    // pointer is undefined. "Stomp + Amp + Cab" gives "entity_type_4", whereas its display name
    // "Rig" matches nothing.
    for (const auto& row : offeredTypes)
        if (row.traceType != nullptr && traceType == row.traceType)
            return row.entityType;
    return {};
}

std::vector<std::pair<std::string, std::string>> entityTypeNames()
{
    std::vector<std::pair<std::string, std::string>> names;
    for (const auto& row : offeredTypes)
        names.emplace_back (row.entityType, row.displayName);
    return names;
}

std::string entityTypeName (const std::string& entityType)
{
    const auto* row = findEntityType (entityType);
    return row != nullptr ? row->displayName : std::string();
}

juce::DynamicObject* createEntityMetadata (const Norvex::Program& trace)
{
    // Nothing owns the object yet: the caller has to put it in a juce::var or a reference-counted
    // pointer, or it leaks.
    auto* object = new juce::DynamicObject();
    for (const auto& [entry, property] : metadataProperties)
        if (trace.hasMetadata (Norvex::String (entry)))
        {
            // An entry that is present but null is sent as empty text; only a missing entry leaves
            // its property out.
            const std::string value = text (trace, entry);
            object->setProperty (property, juce::String::fromUTF8 (value.data(), static_cast<int> (value.size())));
        }
    return object;
}

juce::Result validateForUpload (const Norvex::Program& trace, const std::string& userId)
{
    // Each reason starts with the quote that closes the trace's name: a trace named "Lead" gives
    // "Cannot upload Trace 'Lead' - incorrect amp type."
    const auto refuse = [&trace] (const char* reason) {
        return juce::Result::fail ("Cannot upload Trace '" + juce::String::fromUTF8 (trace.getName().toUTF8())
                                   + reason);
    };

    if (trace.getModel() != Norvex::String ("FullNeuralTraceModel"))
        return refuse ("' - incorrect program type.");
    if (text (trace, "AmpType") != "TracerAmp")
        return refuse ("' - incorrect amp type.");
    // A trace without a recorded owner passes this step, whoever uploads it.
    const std::string owner = text (trace, "TraceUserId");
    if (! owner.empty() && owner != userId)
        return refuse ("' - it was originally made by another user.");
    for (const char* key : CorvaneTavrelProgram::embeddedTraceKeys)
    {
        const Norvex::String name (key);
        if (! trace.hasMetadata (name) || ! trace.getMetadataEntry (name).value.isObject())
            continue;
        const std::string embedded = embeddedOwner (trace.getMetadataEntry (name).value);
        if (! embedded.empty() && embedded != userId)
            return refuse ("' - it contains a Trace made by another user.");
    }
    // External mode alone does not refuse: with the mode set for cabinet 1 but parameter 50 at 0,
    // that cabinet is passed over.
    if (usesExternalImpulseResponse (trace, "TracerAmpCabIRMode1", cabinet1StatusIndex)
        || usesExternalImpulseResponse (trace, "TracerAmpCabIRMode2", cabinet2StatusIndex))
        return refuse ("' - it contains one or more external cabinet IRs.");
    return juce::Result::ok();
}

std::string describeEntity (const juce::var& metadata, const std::string& entityType)
{
    const auto* object = metadata.getDynamicObject();
    if (object == nullptr)
        return {};

    const auto valueOf = [object] (const char* property)
    { return TavrelClient::textOf (object->getProperty (property)); };
    if (entityType == folderEntityType)
        return object->hasProperty ("Notes") ? valueOf ("Notes").toStdString() : std::string();

    const juce::String traceType = object->hasProperty ("TraceType") ? valueOf ("TraceType") : juce::String();
    // The type is matched whole. "Stomp" hides the amplifier, cabinet and microphone lines; "Amp"
    // hides cabinet, microphone and stomp. With no type at all, amplifier and stomp may show but
    // cabinet and microphone do not.
    const bool withCabinet = traceType == "Amp + Cab" || traceType == "Stomp + Amp + Cab";
    const bool withStomp = traceType != "Amp + Cab" && traceType != "Amp";
    const struct
    {
        const char* label;
        const char* property;
        bool shown;
    } lines[] = {
        { "Type: ", "TraceType", true },         { "Instrument: ", "InstrumentType", true },
        { "Gain Type: ", "GainType", true },     { "Amplifier: ", "Amplifier", traceType != "Stomp" },
        { "Cabinet: ", "Cabinet", withCabinet }, { "Microphone: ", "Microphone", withCabinet },
        { "Stomp: ", "Stomp", withStomp },
    };

    juce::String description;
    for (const auto& line : lines)
        if (line.shown && object->hasProperty (line.property))
            description << line.label << valueOf (line.property) << "\n";
    if (object->hasProperty ("Notes"))
        description << "Notes: " << valueOf ("Notes");
    return description.toStdString();
}

std::optional<Norvex::Program> readDownloadedTrace (const NeuralTraceManager& traceManager,
                                                    const juce::MemoryBlock& bytes, const std::string& entityType)
{
    // Both tests come before the bytes are read. A download of exactly maxDownloadBytes is still
    // accepted, and "folder_type" passes the first test since it has a row too.
    if (! isSupportedEntityType (entityType) || bytes.getSize() > maxDownloadBytes)
        return std::nullopt;
    return traceManager.readTraceProgram (
        std::string_view (static_cast<const char*> (bytes.getData()), bytes.getSize()));
}
} // namespace TraceExchange
