#pragma once

#include "framework/program/Program.h"
#include "services/traces/NeuralTraceManager.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

// How traces meet the exchange service's items: the entity types of the trace types, the metadata
// and checks of an upload, the description of an item and the reading of a downloaded trace file.
namespace TraceExchange
{
inline constexpr const char* folderEntityType = "folder_type";

// The nine trace types' entity types and "folder_type", compared whole and case-sensitively.
bool isSupportedEntityType (const std::string& entityType);
// The entity type of a trace type ("TraceType"); empty for any other text.
std::string entityTypeOfTraceType (const std::string& traceType);
// (entity type, display name) in the order the Discover window offers them.
std::vector<std::pair<std::string, std::string>> entityTypeNames();
// The display name of an entity type; empty for an unknown one.
std::string entityTypeName (const std::string& entityType);

// The descriptive entries of a trace under the service's property names: a new object with a
// reference count of 0.
juce::DynamicObject* createEntityMetadata (const Norvex::Program& trace);
// Whether the user may publish the trace: its model and amplifier, its owner and those of the traces
// it embeds, and no user impulse response in a cabinet that is on.
juce::Result validateForUpload (const Norvex::Program& trace, const std::string& userId);
// The lines shown on an item card for its metadata object; empty when it is not an object.
std::string describeEntity (const juce::var& metadata, const std::string& entityType);

// Larger downloads are refused before they are deciphered.
inline constexpr size_t maxDownloadBytes = 64 * 1024 * 1024;
// The full trace program of downloaded trace file bytes, read onto the manager's template; no value
// for an unsupported entity type or bytes that are no trace file.
std::optional<Norvex::Program> readDownloadedTrace (const NeuralTraceManager& traceManager,
                                                    const juce::MemoryBlock& bytes, const std::string& entityType);
} // namespace TraceExchange
