/*
 * Checks the metadata and parameter values a processor starts with. The default program must hold
 * just the declared defaults, while the template program must carry the built-in program laid over
 * those same declarations. The fixture reads both through a live processor; the plain tests at the
 * end call ProcessorMetadata directly. Current and saved values are held apart, and both are
 * compared so that a fresh program does not differ from its saved state.
 */
#include "plugin/CorvaneProfilerAudioProcessor.h"
#include "plugin/ProcessorMetadata.h"
#include "rig/ProcessorParameterList.h"

#include "framework/core/JSON.h"

#include <gtest/gtest.h>

#include <string>

using Norvex::Program;
using Norvex::Variant;

namespace
{
std::string textOf (const Program& program, const char* key)
{
    return program.getMetadataEntry (key).value.getString().toStdString();
}

// Looks the parameter up in two steps, name to index and index to parameter. An undeclared name
// gives index -1, so pass only declared identifiers.
float valueOf (const Program& program, const char* identifier)
{
    return program.getParameter (program.getParameterIndex (identifier)).value;
}

// The program metadata keys with their declared defaults, in declaration order.
const struct
{
    const char* key;
    const char* text; // null: not a text
} declaredTexts[] = {
    { "ReverbAlgorithm", "LongPlate" },
    { "Routing", "Mono" },
    { "AmpType", "CorvaneAmp" },
    { "TracerAmpTrace", "" },
    { "TracerStomp1Trace", "" },
    { "TracerStomp2Trace", "" },
    { "TracerStomp3Trace", "" },
    { "TracerAmpCabIRMode1", "TracerAmpCabIRModeInternal" },
    { "TracerAmpCabIRMode2", "TracerAmpCabIRModeInternal" },
    { "TracerAmpInternalCabIR1", "4x12 Cali V30 - Dyn 57" },
    { "TracerAmpInternalCabIR2", "4x12 Cali V30 - Dyn 57" },
    { "TracerAmpExternalCabIR1", "" },
    { "TracerAmpExternalCabIR2", "" },
    { "ChorusModel", "ChorusModelDigital" },
    { "DelayModel", "DelayModelDigital" },
    { "TremoloModel", "TremoloModelDigital" },
    { "TraceQxId", "" },
    { "TraceType", "" },
    { "TraceUserId", "" },
    { "TraceUserName", "" },
    { "TraceUuid", "" },
    { "TraceInstrumentType", "" },
    { "TraceGainType", "" },
    { "TraceNotes", "" },
    { "TraceAmplifier", "" },
    { "TraceCabinet", "" },
    { "TraceMicrophone", "" },
    { "TraceStomp", "" },
    { "TraceName", "" },
};

class ProcessorDeclaredMetadata : public ::testing::Test
{
protected:
    // Stays first: members are initialised in declaration order, and the two references below are
    // obtained by calling this processor.
    CorvaneProfilerAudioProcessor processor;
    const Program& templateProgram = processor.getTemplateProgram();
    const Program& defaultProgram = processor.getDefaultProgram();
};
} // namespace

TEST_F (ProcessorDeclaredMetadata, DefaultProgramKeepsTheDeclaredDefaults)
{
    EXPECT_EQ (defaultProgram.getName().toStdString(), "Default");
    EXPECT_EQ (defaultProgram.getNumParameters(), 201);
    // The 29 text rows plus MIDI Bindings and TempoBpm make 31, so a key declared without a row
    // above breaks the count.
    EXPECT_EQ (defaultProgram.getMetadataMap().size(), 31);
    for (const auto& row : declaredTexts)
    {
        // Asserted before the entry is read, so a missing key stops the test and prints its name.
        ASSERT_TRUE (defaultProgram.hasMetadata (row.key)) << row.key;
        const Variant& value = defaultProgram.getMetadataEntry (row.key).value;
        ASSERT_TRUE (value.isString()) << row.key;
        EXPECT_EQ (value.getString().toStdString(), row.text) << row.key;
        EXPECT_EQ (defaultProgram.getMetadataEntry (row.key).savedValue, value) << row.key;
    }
    EXPECT_TRUE (defaultProgram.getMetadataEntry ("MIDI Bindings").value.isNull());
    ASSERT_TRUE (defaultProgram.getMetadataEntry ("TempoBpm").value.isDouble());
    EXPECT_EQ (defaultProgram.getMetadataEntry ("TempoBpm").value.getDouble(), 120.0);

    // No value of the built-in program reached it.
    EXPECT_EQ (valueOf (defaultProgram, "Stomps Status"), 0.0f);
    // The template holds 0.602514 here and 1.0 for Stomps Status, so a leak from the built-in
    // program would show in either check.
    EXPECT_EQ (valueOf (defaultProgram, "Preamp Gain"), 0.5f);
    EXPECT_FALSE (defaultProgram.hasMetadata ("ProfileReference"));
}

TEST_F (ProcessorDeclaredMetadata, TemplateStartsOnTheBuiltInProgramAsAPresetOfItsPack)
{
    // Named "Default" again once built: the built-in program's values and entries stay.
    EXPECT_EQ (templateProgram.getName().toStdString(), "Default");
    EXPECT_EQ (templateProgram.getBank().toStdString(), "Corvane Core Vol 01");
    EXPECT_EQ (templateProgram.getVersion(), 1020);
    // The 31 declared keys plus ProfileReference, ProfileName and ProfilePack.
    EXPECT_EQ (templateProgram.getMetadataMap().size(), 34);

    // The rows mix replaced and unchanged values: Preamp Gain moves from its declared 0.5 to
    // 0.602514, while UNUSED still reads 0.5.
    const struct
    {
        const char* identifier;
        float value;
    } values[] = {
        { "Comp Threshold", 0.271181f }, { "Preamp Gain", 0.602514f },
        { "Stomps Status", 1.0f },       { "Comp Status", 1.0f },
        { "Reverb Status", 1.0f },       { "Delay Delay Tempo", 0.348351f },
        { "Od4 Level", 0.564366f },      { "Cab LPF Freq", 0.0f },
        { "Chorus Status", 0.0f },       { "UNUSED", 0.5f },
        { "Tuner Status", 0.5f },
    };
    for (const auto& row : values)
    {
        EXPECT_EQ (valueOf (templateProgram, row.identifier), row.value) << row.identifier;
        // The built-in values are the saved state as well, not edits on top of the declared
        // defaults.
        EXPECT_EQ (templateProgram.getParameter (templateProgram.getParameterIndex (row.identifier)).savedValue,
                   row.value)
            << row.identifier;
    }

    // The reference keeps the built-in program's name even though the program itself is called
    // Default again.
    EXPECT_EQ (textOf (templateProgram, "ProfileReference"),
               "Q29ydmFuZSBDb3JlIFZvbCAwMQ==|MDAgV2VsY29tZSB0byBDb3J2YW5l");
    EXPECT_EQ (textOf (templateProgram, "ProfileName"), "00 Welcome to Corvane");
    EXPECT_EQ (textOf (templateProgram, "ProfilePack"), "Corvane Core Vol 01");
    EXPECT_EQ (textOf (templateProgram, "AmpType"), "CorvaneAmp");
    // The declared default puts one cabinet in both slots; the built-in program replaces it with
    // two different ones.
    EXPECT_EQ (textOf (templateProgram, "TracerAmpInternalCabIR1"), "4x12 Brit 1960A - Dyn 57");
    EXPECT_EQ (textOf (templateProgram, "TracerAmpInternalCabIR2"), "4x12 Brit 1960A - Rib 121");
    EXPECT_EQ (templateProgram.getMetadataEntry ("TempoBpm").value.getDouble(), 120.0);
    EXPECT_TRUE (templateProgram.getMetadataEntry ("MIDI Bindings").value.isNull());

    // Names the built-in program has but the template does not are skipped, not added.
    for (const char* key : { "PreampModel", "TonestackModel" })
        EXPECT_FALSE (templateProgram.hasMetadata (key)) << key;
    for (const char* identifier : { "Input Level", "Gate Release", "Output Gain" })
        EXPECT_EQ (templateProgram.getParameterIndex (identifier), -1) << identifier;
    // Still the declared count, so the skipped names took no slot.
    EXPECT_EQ (templateProgram.getNumParameters(), 201);
}

TEST_F (ProcessorDeclaredMetadata, HostStartsOnTheBuiltInValues)
{
    // The program's index also addresses the host's list, since both follow one order.
    const int index = templateProgram.getParameterIndex ("Preamp Gain");
    EXPECT_FLOAT_EQ (processor.getParameters()[index]->getValue(), 0.602514f);
    // Index 3 is Stomps Status, declared as 0 and raised to 1 by the built-in program.
    EXPECT_FLOAT_EQ (processor.getParameters()[3]->getValue(), 1.0f);
}

TEST (ProcessorBuiltInProgram, EmbeddedTextReadsCleanlyOntoTheDeclaredProgram)
{
    Variant json;
    // Comparing the message instead of a flag prints the parse error when the embedded text is
    // malformed.
    const auto parsed = Norvex::JSON::parse (ProcessorMetadata::getBuiltInProgramText(), json);
    EXPECT_EQ (parsed.getMessage().toStdString(), "OK");
    ASSERT_TRUE (json.isObject());
    EXPECT_EQ (json.getProperty ("Name").getString().toStdString(), "00 Welcome to Corvane");

    // Parameters and keys must be declared before the program is applied, because applying skips
    // names that do not exist yet.
    Program program ("Default", ProcessorParameterList::parameterCount, Norvex::String());
    ProcessorParameterList::declare (program);
    ProcessorMetadata::declareProgramKeys (program);
    EXPECT_EQ (ProcessorMetadata::applyBuiltInProgram (program).getMessage().toStdString(), "OK");
    EXPECT_EQ (program.getName().toStdString(), "00 Welcome to Corvane");
}

TEST (ProcessorBuiltInProgram, ProfileReferenceIsBase64OfPackAndProgramName)
{
    // Each part is encoded on its own, over its UTF-8 bytes: "A" is one byte and needs two padding
    // signs, while the five bytes of the accented name give eight characters with one.
    const struct
    {
        const char* pack;
        const char* name;
        const char* reference;
    } rows[] = {
        { "Corvane Core Vol 01", "00 Welcome to Corvane", "Q29ydmFuZSBDb3JlIFZvbCAwMQ==|MDAgV2VsY29tZSB0byBDb3J2YW5l" },
        { "A", "Default", "QQ==|RGVmYXVsdA==" },
        { "", "", "|" },
        { "Caf\xc3\xa9", "x", "Q2Fmw6k=|eA==" },
    };
    for (const auto& row : rows)
        EXPECT_EQ (ProcessorMetadata::makeProfileReference (row.pack, row.name).toStdString(), row.reference)
            << row.pack;
}
