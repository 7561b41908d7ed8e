/*
 * Checks the descriptive metadata derived from a preset's switches and cabinet names, and the
 * index line built from it. Each test takes a template preset with its main sections switched on,
 * changes a few values, commits them and then calls describe, which writes its results into that
 * same preset. The index line is read afterwards, since it repeats what describe has stored.
 */
#include "presets/core/PackPresetDescription.h"
#include "presets/core/PackTemplate.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The placeholder tells a missing entry from one that is there with an empty text.
std::string metadata (const Norvex::Program& preset, const char* key)
{
    return preset.hasMetadata (key) ? std::string (preset.getMetadataEntry (key).value.toString().toUTF8())
                                    : std::string ("(absent)");
}

// The template with the sections on, both cabinets on their built-in responses and the given switches.
Norvex::Program presetWith (std::initializer_list<std::pair<const char*, float>> switches)
{
    // The order matters: the sections are switched on first and the caller's switches are applied
    // last, so a row can turn one off again. { "Cab Status", 0.0f } overrides the 1.0f set in the
    // loop.
    Norvex::Program preset (makePackTemplateProgram());
    for (const char* section : { "Stomps Status", "Cab Status", "CabStatus", "Cab2Status" })
        preset.setParameterValue (section, 1.0f);
    preset.setMetadata ("TracerAmpInternalCabIR1", Norvex::Variant (Norvex::String ("4x12 Brit 1960A - Dyn 57")));
    preset.setMetadata ("TracerAmpInternalCabIR2", Norvex::Variant (Norvex::String ("2x12 Blue - Rib 121")));
    for (const auto& [name, value] : switches)
        preset.setParameterValue (name, value);
    preset.commitChanges();
    return preset;
}

TEST (PackPresetDescription, NamesTheAmplifierCabinetsMicrophonesAndThePedalsThatAreOn)
{
    struct Case
    {
        std::initializer_list<std::pair<const char*, float>> switches;
        const char* cabinet;
        const char* microphone;
        const char* pedals;
    };
    // The built-in response name is split at " - ": "4x12 Brit 1960A - Dyn 57" gives the cabinet
    // "4x12 Brit 1960A" and the microphone "Dyn 57". Two sounding cabinets are joined with " / ",
    // and so are the pedals. With Cab2Status off the second name drops out of both fields. "Cab
    // Status" silences both cabinets at once.
    const Case cases[] = {
        { { { "Comp Status", 1.0f } }, "4x12 Brit 1960A / 2x12 Blue", "Dyn 57 / Rib 121", "Compressor" },
        { { { "FuzzStatus", 1.0f }, { "Wha1 Status", 1.0f } },
          "4x12 Brit 1960A / 2x12 Blue",
          "Dyn 57 / Rib 121",
          "Fuzz / Wah" },
        { { { "Cab2Status", 0.0f } }, "4x12 Brit 1960A", "Dyn 57", "None" },
        // The board off: no pedal plays, whatever its own switch says.
        { { { "Stomps Status", 0.0f }, { "Comp Status", 1.0f } },
          "4x12 Brit 1960A / 2x12 Blue",
          "Dyn 57 / Rib 121",
          "None" },
        { { { "Cab Status", 0.0f } }, "(absent)", "(absent)", "None" },
    };
    for (const auto& c : cases)
    {
        auto preset = presetWith (c.switches);
        PackPresetDescription::describe (preset, "Guitar");
        EXPECT_EQ (metadata (preset, "TraceAmplifier"), "Corvane Amp");
        // No cabinet plays: the template's "Unknown" stays.
        EXPECT_EQ (metadata (preset, "TraceCabinet"),
                   std::string (c.cabinet) == "(absent)" ? std::string ("Unknown") : c.cabinet);
        EXPECT_EQ (metadata (preset, "TraceMicrophone"),
                   std::string (c.microphone) == "(absent)" ? std::string ("Unknown") : c.microphone);
        EXPECT_EQ (metadata (preset, "TracePedals"), c.pedals);
        EXPECT_EQ (metadata (preset, "TraceInstrumentType"), "Guitar");
    }
}

TEST (PackPresetDescription, KeepsWhatThePresetAlreadySaysAndWritesItsIndexLine)
{
    auto preset = presetWith ({ { "Comp Status", 1.0f } });
    // The semicolon separates the fields of the index line, so one inside the name is turned into
    // a comma: "Lead; Solo" becomes "Lead, Solo". Left as it was, it would move all later fields
    // by one.
    preset.setName ("Lead; Solo");
    preset.setMetadata ("TraceAmplifier", Norvex::Variant (Norvex::String ("Studio Stack")));
    // Has no effect in this preset, because the amplifier is already named. The second preset
    // below sets the same model without a name and gets it appended after "Corvane Amp".
    preset.setMetadata ("PreampModel", Norvex::Variant (Norvex::String ("VoxAC30")));
    preset.commitChanges();
    PackPresetDescription::describe (preset, "Guitar");
    EXPECT_EQ (metadata (preset, "TraceAmplifier"), "Studio Stack");
    EXPECT_EQ (PackPresetDescription::indexLine (preset, "Core"),
               "Lead, Solo;Core;Studio Stack;4x12 Brit 1960A / 2x12 Blue;Dyn 57 / Rib 121;Unknown;Unknown;Unknown;"
               "Guitar;Unknown;Unknown;Compressor");

    auto other = presetWith ({});
    other.setMetadata ("PreampModel", Norvex::Variant (Norvex::String ("VoxAC30")));
    PackPresetDescription::describe (other, "Guitar");
    EXPECT_EQ (metadata (other, "TraceAmplifier"), "Corvane Amp, VoxAC30");
}
} // namespace
