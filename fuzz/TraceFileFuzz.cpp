// libFuzzer target: the bytes of a trace file (plain or enciphered, chosen by the first byte) go the
// registration's way, decode, JSON, older-form conversion and filling of the full program template,
// and must never crash, hang or leak. A trace that reads is written and read back to the same JSON,
// and can be stamped for saving.

#include "RoundTripChecks.h"

#include "framework/core/JSON.h"
#include "framework/program/Program.h"
#include "presets/core/ProgramFileCodec.h"
#include "services/traces/NeuralTraceManager.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace
{
using corvane::fuzz::check;

const std::string fuzzKey = "fuzz-trace-key16";

NeuralTraceManager& makeManager()
{
    static NeuralTraceManager instance (nullptr, juce::File(), fuzzKey);
    Norvex::Program plugin ("Default", 3, "FullNeuralTraceModel");
    for (const auto& summary : NeuralTraceManager::summaryKeys)
        plugin.addMetadata (summary.fullProgramKey, Norvex::Variant (Norvex::String ("")));
    plugin.addMetadata (NeuralTraceManager::tracerAmpTraceKey, Norvex::Variant (Norvex::String ("")));
    instance.fullProgramTemplate = plugin;
    return instance;
}

std::string jsonOf (const Norvex::Program& program)
{
    Norvex::Variant object;
    program.toVariant (object);
    return Norvex::JSON::write (object).toStdString();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static NeuralTraceManager& manager = makeManager();
    if (size == 0)
        return 0;

    // Even first bytes: the rest is the plain text; odd: the rest is enciphered with the manager's key.
    const std::string_view rest (reinterpret_cast<const char*> (data + 1), size - 1);
    std::string bytes (rest);
    if ((data[0] & 1) != 0)
    {
        const auto enciphered = ProgramFileCodec (true, fuzzKey).encode (rest);
        check (enciphered.has_value());
        bytes = *enciphered;
    }
    manager.decryptOnRead = true;
    const auto read = manager.readTraceFile (bytes, "Fuzzed");

    // Enciphered input reads exactly like the same text stored plain.
    manager.decryptOnRead = false;
    const auto plain = manager.readTraceFile (rest, "Fuzzed");
    if ((data[0] & 1) != 0)
    {
        check (read.has_value() == plain.has_value());
        if (read && plain)
            check (jsonOf (*read) == jsonOf (*plain));
    }
    if (! plain)
        return 0;

    // What reads is written as a full trace program and reads back to the same JSON.
    const std::string written = jsonOf (*plain);
    const auto again = manager.readTraceFile (written, plain->getName().toStdString());
    check (again.has_value());
    check (jsonOf (*again) == written);

    Norvex::Program stamped (*plain);
    manager.prepareNewTrace (stamped);
    manager.stampTraceForSaving (stamped);
    return 0;
}
