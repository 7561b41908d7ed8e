#include "framework/core/JSON.h"
#include "framework/program/Program.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using namespace Norvex;

namespace
{
Program makeTemplate()
{
    Program program ("Clean", 3, "Amp");
    program.addParameter (0, "Gain", ParameterRange (0.0f, 10.0f), String(), 0.5f);
    program.addParameter (1, "Bass", ParameterRange (-12.0f, 12.0f), String(), 0.5f);
    program.addParameter (2, "Meter", ParameterRange (0.0f, 1.0f), String(), 0.1f);
    program.addParameterFlags (2, ParametricComponent::Transient);
    return program;
}

String writeProgram (const Program& program)
{
    Variant json;
    program.toVariant (json);
    return JSON::write (json);
}

Result readProgram (const char* text, Program& program)
{
    Variant json;
    const Result parsed = JSON::parse (String (text), json);
    if (parsed.failed())
        return parsed;
    return program.fromVariant (json, nullptr);
}
}

TEST (ProgramJsonText, WrittenTextHasTheProgramLayout)
{
    Program program = makeTemplate();
    program.setParameterValue (1, 0.0f);
    EXPECT_EQ (
        writeProgram (program).toStdString(),
        "{ \"Model\" : \"Amp\", \"Name\" : \"Clean\", \"Attributes\" : { \"Read Only\" : false, \"Copyable\" : true, "
        "\"Favourited\" : false, \"Bank\" : \"\", \"Version\" : 0 }, \"Parameters\" : [ { \"Gain\" : 0.500000 }, "
        "{ \"Bass\" : 0 } ] }");

    program.addMetadata ("Author", Variant ("A \"quoted\" name"));
    program.setBank ("Factory");
    program.setVersion (20704);
    const std::string text = writeProgram (program).toStdString();
    EXPECT_NE (text.find ("\"Bank\" : \"Factory\", \"Version\" : 20704"), std::string::npos) << text;
    EXPECT_NE (text.find ("\"Metadata\" : { \"Author\" : \"A \\\"quoted\\\" name\" }"), std::string::npos) << text;
}

TEST (ProgramJsonText, RoundTripThroughText)
{
    Program program = makeTemplate();
    program.setParameterValue (0, 0.123456f);
    program.setParameterValue (1, 0.0f);
    program.setParameterValue (2, 0.9f);
    program.addMetadata ("Author", Variant ("Someone"));
    program.addMetadata ("Rating", Variant (4));
    program.setFavourited (true);
    program.setName ("Lead \\ Solo");

    Program read = makeTemplate();
    read.addMetadata ("Author", Variant ("Nobody"));
    read.addMetadata ("Rating", Variant (0));
    const Result result = readProgram (writeProgram (program).toUTF8(), read);
    ASSERT_TRUE (result.wasOk()) << result.getMessage().toStdString();
    EXPECT_EQ (result.getMessage(), String ("OK"));

    EXPECT_EQ (read.getName(), String ("Lead \\ Solo"));
    EXPECT_NEAR (read.getParameter (0).value, 0.123456f, 1.0e-6); // six decimals in the text
    EXPECT_EQ (read.getParameter (1).value, 0.0f);                // written as the integer 0
    EXPECT_EQ (read.getParameter (2).value, 0.1f);                // transient: the template's value
    EXPECT_EQ (read.getMetadataEntry ("Author").value, Variant ("Someone"));
    EXPECT_EQ (read.getMetadataEntry ("Rating").value, Variant (4));
    EXPECT_TRUE (read.isFavourited());
    EXPECT_FALSE (read.isModified());

    // Written again, the text is the same.
    Program again = makeTemplate();
    again.addMetadata ("Author", Variant ("x"));
    again.addMetadata ("Rating", Variant (1));
    ASSERT_TRUE (readProgram (writeProgram (read).toUTF8(), again).wasOk());
    again.setParameterValue (2, 0.9f);
    EXPECT_EQ (writeProgram (again), writeProgram (read));
}

struct StoredNumberCase
{
    const char* name;
    const char* number;
    float value; // what the reader stores for Gain
};

class ProgramStoredNumbers : public ::testing::TestWithParam<StoredNumberCase>
{
};

// Numbers no float can hold are clamped to the normalised range, so every stored value is finite
// and a program written back reads back as itself.
TEST_P (ProgramStoredNumbers, ReadAsFiniteValuesThatReadBackUnchanged)
{
    const std::string text =
        std::string (R"({ "Name" : "x", "Parameters" : [ { "Gain" : )") + GetParam().number + " } ] }";
    Program read = makeTemplate();
    ASSERT_TRUE (readProgram (text.c_str(), read).wasOk());
    EXPECT_FLOAT_EQ (read.getParameter (0).value, GetParam().value);
    EXPECT_FLOAT_EQ (read.getParameter (0).savedValue, GetParam().value);

    Variant json;
    ASSERT_TRUE (JSON::parse (String (text.c_str()), json).wasOk());
    const Program alone (json);
    EXPECT_FLOAT_EQ (alone.getParameter (0).value, GetParam().value);

    Program again = makeTemplate();
    ASSERT_TRUE (readProgram (writeProgram (read).toUTF8(), again).wasOk());
    EXPECT_EQ (writeProgram (again), writeProgram (read));
    EXPECT_FLOAT_EQ (again.getParameter (0).value, GetParam().value);
}

INSTANTIATE_TEST_SUITE_P (Cases, ProgramStoredNumbers,
                          ::testing::Values (StoredNumberCase { "aboveFloatRange", "1e39", 1.0f },
                                             StoredNumberCase { "farAboveFloatRange", "1e300", 1.0f },
                                             StoredNumberCase { "belowFloatRange", "-1e39", 0.0f },
                                             StoredNumberCase { "largestFloatsKept", "3e38", 3e38f },
                                             StoredNumberCase { "outsideTheUnitRangeKept", "1.5", 1.5f },
                                             StoredNumberCase { "ordinary", "0.25", 0.25f }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (ProgramJsonText, ValuesThatAreNotNumbersAreWrittenAsNullAndReadAsAbsent)
{
    Program program = makeTemplate();
    program.setParameterValue (0, std::numeric_limits<float>::quiet_NaN());
    program.setParameterValue (1, std::numeric_limits<float>::infinity());
    const std::string text = writeProgram (program).toStdString();
    EXPECT_NE (text.find (R"([ { "Gain" : null }, { "Bass" : null } ])"), std::string::npos) << text;

    Program read = makeTemplate();
    read.setParameterValue (0, 0.75f);
    read.commitChanges();
    ASSERT_TRUE (readProgram (text.c_str(), read).wasOk());
    EXPECT_EQ (read.getParameter (0).value, 0.75f); // absent: the value it had
    EXPECT_EQ (read.getParameter (1).value, 0.5f);

    // A NaN handed over in a variant is skipped the same way.
    Variant json = Variant::makeObject();
    Variant parameters = Variant::makeArray();
    Variant element = Variant::makeObject();
    element.setProperty ("Gain", Variant (std::numeric_limits<double>::quiet_NaN()));
    parameters.getElements()->add (element);
    json.setProperty ("Name", Variant ("x"));
    json.setProperty ("Parameters", parameters);
    ASSERT_TRUE (read.fromVariant (json, nullptr).wasOk());
    EXPECT_EQ (read.getParameter (0).value, 0.75f);
    EXPECT_EQ (Program (json).getParameter (0).name, String ("Parameter 0"));
}

TEST (ProgramJsonText, ReaderMessagesFromText)
{
    struct Case
    {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        { "[ 1, 2 ]", "JSON root is not an Object." },
        { "{ \"Parameters\" : [ ] }", "Program Name not valid." },
        { "{ \"Name\" : 3, \"Parameters\" : [ ] }", "Program Name not valid." },
        { "{ \"Name\" : \"X\" }", "Parameters array not valid." },
        { "{ \"Name\" : \"X\", \"Parameters\" : { } }", "Parameters array not valid." },
        { "{ \"Name\" : \"X\", \"Parameters\" : [ { \"Gain\" : 1 } ], \"Metadata\" : [ ] }",
          "Metadata object not valid." },
        { "{ \"Name\" : \"X\", \"Parameters\" : [ ], \"Metadata\" : 12 }", "Metadata object not valid." },
    };

    for (const auto& c : cases)
    {
        Program program = makeTemplate();
        const Result result = readProgram (c.text, program);
        EXPECT_TRUE (result.failed()) << c.text;
        EXPECT_EQ (result.getMessage(), String (c.message)) << c.text;
        EXPECT_EQ (result.getCode(), 0);
    }
}

TEST (ProgramJsonText, ReaderDefaultsFromText)
{
    Program program = makeTemplate();
    program.setReadOnly (true);
    ASSERT_TRUE (
        readProgram ("{ \"Name\" : \"A\", \"Parameters\" : [ { \"Gain\" : 1 }, { \"Bass\" : \"1\" }, { }, 7 ] }",
                     program)
            .wasOk());
    EXPECT_TRUE (program.isReadOnly()); // no "Attributes": kept
    EXPECT_EQ (program.getParameter (0).value, 1.0f);
    EXPECT_EQ (program.getParameter (1).value, 0.5f);

    ASSERT_TRUE (
        readProgram ("{ \"Name\" : \"A\", \"Attributes\" : { \"Version\" : 3.0 }, \"Parameters\" : [ ] }", program)
            .wasOk());
    EXPECT_FALSE (program.isReadOnly());
    EXPECT_TRUE (program.isCopyable());
    EXPECT_EQ (program.getVersion(), 0);

    ASSERT_TRUE (
        readProgram (
            "{ \"Name\" : \"A\", \"Attributes\" : { \"Version\" : 3 }, \"Parameters\" : [ ], \"Metadata\" : null }",
            program)
            .wasOk());
    EXPECT_EQ (program.getVersion(), 3);
}

TEST (ProgramJsonText, ProgramFromTextAlone)
{
    Variant json;
    ASSERT_TRUE (JSON::parse ("{ \"Name\" : \"S\", \"Parameters\" : [ { \"Gain\" : 0.25 }, 7 ] }", json).wasOk());
    Program program (json);
    ASSERT_EQ (program.getNumParameters(), 2);
    EXPECT_EQ (program.getParameter (0).name, String ("Gain"));
    EXPECT_EQ (program.getParameter (0).value, 0.25f);
    EXPECT_EQ (program.getParameter (1).name, String ("Parameter 1"));
    EXPECT_EQ (program.getParameter (1).value, 0.5f);
}
