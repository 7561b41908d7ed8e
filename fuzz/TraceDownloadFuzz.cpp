// libFuzzer target: the bytes of a downloaded trace go the download's way (size limit, decode, JSON,
// older-form conversion, template fill) and must never crash, hang or leak; a trace that reads is
// checked for upload, described to the service and stamped with an owner. The same bytes, read as
// the metadata JSON of a service item, are described for an item card.

#include "RoundTripChecks.h"

#include "framework/core/JSON.h"
#include "services/product/CorvaneTavrelProgram.h"
#include "services/product/TraceExchange.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
using corvane::fuzz::check;

NeuralTraceManager& makeManager()
{
    static NeuralTraceManager instance (nullptr, juce::File(), "fuzz-trace-key16");
    Norvex::Program plugin ("Default", 61, "FullNeuralTraceModel");
    for (const auto& summary : NeuralTraceManager::summaryKeys)
        plugin.addMetadata (summary.fullProgramKey, Norvex::Variant (Norvex::String ("")));
    for (const char* key : { "AmpType", "TracerAmpTrace", "TracerStomp1Trace", "TracerStomp2Trace", "TracerStomp3Trace",
                             "TracerAmpCabIRMode1", "TracerAmpCabIRMode2" })
        plugin.addMetadata (Norvex::String (key), Norvex::Variant (Norvex::String ("")));
    instance.fullProgramTemplate = plugin;
    return instance;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static NeuralTraceManager& manager = makeManager();
    if (size == 0)
        return 0;

    // Even first bytes: the rest is the text of a trace file, enciphered here; odd: the rest is the file.
    const std::string rest (reinterpret_cast<const char*> (data + 1), size - 1);
    juce::MemoryBlock bytes (rest.data(), rest.size());
    if ((data[0] & 1) == 0)
    {
        const auto encoded = manager.encodeProgramData (rest);
        check (encoded.has_value());
        bytes = juce::MemoryBlock (encoded->data(), encoded->size());
    }

    const auto entityType = TraceExchange::entityTypeNames()[static_cast<size_t> (data[0] >> 1) % 10].first;
    if (const auto trace = TraceExchange::readDownloadedTrace (manager, bytes, entityType))
    {
        // What reads is sent as it is read back.
        Norvex::Variant object;
        trace->toVariant (object);
        const Norvex::String json = Norvex::JSON::write (object);
        const auto stored = manager.encodeProgramData (json.toStdString());
        check (stored.has_value());
        const auto again = TraceExchange::readDownloadedTrace (
            manager, juce::MemoryBlock (stored->data(), stored->size()), entityType);
        check (again.has_value());
        Norvex::Variant againObject;
        again->toVariant (againObject);
        check (Norvex::JSON::write (againObject) == json);

        CorvaneTavrelProgram program (*trace);
        (void) TraceExchange::validateForUpload (program.program, "u1");
        const juce::var metadata (TraceExchange::createEntityMetadata (program.program));
        (void) TraceExchange::describeEntity (metadata, entityType);
        program.setUserId ("u1", true);
        program.setUserName ("fuzz");
        check (program.getUserId() == "u1" || program.program.getName() == Norvex::String ("Default"));
    }

    const juce::var parsed = juce::JSON::parse (juce::String::fromUTF8 (rest.data(), static_cast<int> (rest.size())));
    for (const char* type : { "entity_type_2", "entity_type_4", "folder_type" })
        (void) TraceExchange::describeEntity (parsed, type);
    return 0;
}
