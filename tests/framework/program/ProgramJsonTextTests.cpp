/*
 * Checks how one program is written as JSON text and read back, down to spacing, number format and
 * error messages. Text takes two ways into a program: parsed to a document and handed to
 * `fromVariant`, or read directly by `fromJsonText`. The early tests fix the results of the first
 * way; the last one feeds many texts to both and demands the same outcome, with the first way as
 * the reference. A change to one reader therefore has to be made in the other as well.
 */
#include "framework/core/JSON.h"
#include "framework/program/Program.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using namespace Norvex;

namespace
{
// "Meter" is flagged as transient by its index, 2, so it is neither written nor read. Its start
// value 0.1 differs from the 0.5 of the others, which makes it easy to recognise later.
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

// A parse error is returned before the program is touched, so callers see one result for both
// steps. No read handler is given here.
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
    // Zero shows the second number format: whole values are written as integers, so "Bass" becomes
    // 0 while "Gain" becomes 0.500000. "Meter" is missing from the text as it is transient, and
    // "Metadata" because there is none yet.
    program.setParameterValue (1, 0.0f);
    EXPECT_EQ (
        writeProgram (program).toStdString(),
        "{ \"Model\" : \"Amp\", \"Name\" : \"Clean\", \"Attributes\" : { \"Read Only\" : false, \"Copyable\" : true, "
        "\"Favourited\" : false, \"Bank\" : \"\", \"Version\" : 0 }, \"Parameters\" : [ { \"Gain\" : 0.500000 }, "
        "{ \"Bass\" : 0 } ] }");

    // The quotes inside the value must come out escaped, or the text would end the string early
    // and could not be read back.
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
    // Set away from the template's 0.1 so that the test can tell whether the transient value
    // leaked through the text.
    program.setParameterValue (2, 0.9f);
    program.addMetadata ("Author", Variant ("Someone"));
    program.addMetadata ("Rating", Variant (4));
    program.setFavourited (true);
    program.setName ("Lead \\ Solo");

    // Already holds both metadata names, but with other values, so a match afterwards shows that
    // the reader overwrote them.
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
    // Makes the transient "Meter" differ, 0.9 here against 0.1 in `read`. The texts must still be
    // equal, since it is not written.
    again.setParameterValue (2, 0.9f);
    EXPECT_EQ (writeProgram (again), writeProgram (read));
}

struct StoredNumberCase
{
    // Becomes part of the test's name, so only letters, digits and underscores are allowed, and
    // each name must be unique in the suite.
    const char* name;
    // Kept as JSON text rather than as a number, because 1e39 would not fit a float and the
    // reader's own conversion is what is tested.
    const char* number;
    float value; // what the reader stores for Gain
};

// Holds no state; it only carries the case to the test body.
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
    // The saved value must be clamped along with the live one; otherwise going back to it would
    // bring the unusable number in again.
    EXPECT_FLOAT_EQ (read.getParameter (0).savedValue, GetParam().value);

    Variant json;
    ASSERT_TRUE (JSON::parse (String (text.c_str()), json).wasOk());
    // Builds a program from the document without a template, which has to apply the same clamping.
    const Program alone (json);
    EXPECT_FLOAT_EQ (alone.getParameter (0).value, GetParam().value);

    // Writes the stored value and reads it into a fresh program. An infinity would be written as
    // null here and the value would be lost.
    Program again = makeTemplate();
    ASSERT_TRUE (readProgram (writeProgram (read).toUTF8(), again).wasOk());
    EXPECT_EQ (writeProgram (again), writeProgram (read));
    EXPECT_FLOAT_EQ (again.getParameter (0).value, GetParam().value);
}

// The largest float is about 3.4e38, so 1e39 becomes 1 and -1e39 becomes 0. 3e38 and 1.5 lie
// outside the unit range too but fit a float, and are kept: the clamp is for numbers a float can't
// hold, not a general limit to 0..1.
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
    // JSON has no notation for NaN or infinity, so the writer puts null in their place and the
    // text stays valid.
    program.setParameterValue (0, std::numeric_limits<float>::quiet_NaN());
    program.setParameterValue (1, std::numeric_limits<float>::infinity());
    const std::string text = writeProgram (program).toStdString();
    EXPECT_NE (text.find (R"([ { "Gain" : null }, { "Bass" : null } ])"), std::string::npos) << text;

    Program read = makeTemplate();
    // Differs from the template's 0.5, so the check below can tell a value that was kept from one
    // that was reset.
    read.setParameterValue (0, 0.75f);
    read.commitChanges();
    ASSERT_TRUE (readProgram (text.c_str(), read).wasOk());
    EXPECT_EQ (read.getParameter (0).value, 0.75f); // absent: the value it had
    EXPECT_EQ (read.getParameter (1).value, 0.5f);

    // A NaN handed over in a variant is skipped the same way.
    Variant json = Variant::makeObject();
    Variant parameters = Variant::makeArray();
    Variant element = Variant::makeObject();
    // Text can't carry a NaN, so the document is built by hand to bring one to the reader.
    element.setProperty ("Gain", Variant (std::numeric_limits<double>::quiet_NaN()));
    parameters.getElements()->add (element);
    json.setProperty ("Name", Variant ("x"));
    json.setProperty ("Parameters", parameters);
    ASSERT_TRUE (read.fromVariant (json, nullptr).wasOk());
    EXPECT_EQ (read.getParameter (0).value, 0.75f);
    // Without a template there is no earlier value or name to keep. The unusable element still
    // takes up a parameter, which gets the placeholder name made from its index.
    EXPECT_EQ (Program (json).getParameter (0).name, String ("Parameter 0"));
}

TEST (ProgramJsonText, ReaderMessagesFromText)
{
    struct Case
    {
        const char* text;
        const char* message;
    };
    // An empty "Parameters" array is valid, as the last row gets past it and fails on its metadata
    // only. A missing array is an error, and so is metadata of the wrong type.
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
        // The code is 0 although the read failed, so callers must go by `failed()` or the message
        // and not by the code.
        EXPECT_EQ (result.getCode(), 0);
    }
}

TEST (ProgramJsonText, ReaderDefaultsFromText)
{
    Program program = makeTemplate();
    program.setReadOnly (true);
    // Only "Gain" is usable. The string "1" is not taken as a number, so "Bass" stays at 0.5, and
    // the empty object and the 7 are passed over without an error.
    ASSERT_TRUE (
        readProgram ("{ \"Name\" : \"A\", \"Parameters\" : [ { \"Gain\" : 1 }, { \"Bass\" : \"1\" }, { }, 7 ] }",
                     program)
            .wasOk());
    EXPECT_TRUE (program.isReadOnly()); // no "Attributes": kept
    EXPECT_EQ (program.getParameter (0).value, 1.0f);
    EXPECT_EQ (program.getParameter (1).value, 0.5f);

    // Once "Attributes" is present, members missing from it fall to their defaults instead of
    // being kept: read-only turns off although it was on. 3.0 is no integer, so the version
    // becomes 0.
    ASSERT_TRUE (
        readProgram ("{ \"Name\" : \"A\", \"Attributes\" : { \"Version\" : 3.0 }, \"Parameters\" : [ ] }", program)
            .wasOk());
    EXPECT_FALSE (program.isReadOnly());
    EXPECT_TRUE (program.isCopyable());
    EXPECT_EQ (program.getVersion(), 0);

    // The same number without the decimal point is accepted as a version. A null "Metadata" counts
    // as absent, while an empty array or a number there is an error.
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
    // With no template each array element makes one parameter. The 7 gives neither name nor value,
    // so index 1 becomes "Parameter 1" at 0.5; dropping it instead would shift the elements behind
    // it.
    Program program (json);
    ASSERT_EQ (program.getNumParameters(), 2);
    EXPECT_EQ (program.getParameter (0).name, String ("Gain"));
    EXPECT_EQ (program.getParameter (0).value, 0.25f);
    EXPECT_EQ (program.getParameter (1).name, String ("Parameter 1"));
    EXPECT_EQ (program.getParameter (1).value, 0.5f);
}

namespace
{
// Notes every call with the program's name at that moment, so the order of the calls shows.
class RecordingReadHandler : public ProgramReadHandler
{
public:
    void handleExtraParameter (Program& program, const ParametricComponent::Parameter& parameter) override
    {
        // An entry looks like `parameter Unknown=0.500000 on U; `. The program's name in it shows
        // whether the reader had already taken over the new name when it made the call.
        calls += "parameter " + parameter.name.toStdString() + "=" + std::to_string (parameter.value) + " on "
                 + program.getName().toStdString() + "; ";
    }
    void handleExtraMetadata (Program& program, const ParametricComponent::Metadata& metadata) override
    {
        // Uses `toString`, so values that are not strings, such as the 3 of "New", are recorded
        // too.
        calls += "metadata " + metadata.name.toStdString() + "=" + metadata.value.toString().toStdString() + " on "
                 + program.getName().toStdString() + "; ";
    }

    std::string calls;
};

// More parameters than are looked up by a walk over their names, one name given twice.
Program makeLargeTemplate()
{
    Program program ("Large", 0, "Amp");
    for (int i = 0; i < 40; ++i)
    {
        // Parameters 5 and 39 are both called "P5" and there is no "P39". A lookup by name has to
        // choose between the two, and both readers must choose alike.
        const std::string name = i == 39 ? "P5" : "P" + std::to_string (i);
        program.addParameter (i, String (name.c_str()), ParameterRange (0.0f, 1.0f), String(), 0.5f);
    }
    program.addMetadata ("Author", Variant ("Nobody"));
    return program;
}

// Each generated element ends in a comma, so `extraElements` follows without one of its own. If it
// is empty, the array ends in a trailing comma, which is then one more thing the two readers must
// treat alike.
std::string largeProgramText (bool reversed, const char* extraElements)
{
    std::string elements;
    for (int k = 0; k < 40; ++k)
    {
        // The value goes with the index: 0.10 for 0 up to 0.49 for 39. "P5" thus appears with 0.15
        // and with 0.49, and `reversed` swaps which of them comes last.
        const int i = reversed ? 39 - k : k;
        elements += "{ \"P" + std::to_string (i == 39 ? 5 : i) + "\" : 0." + std::to_string (10 + i) + " }, ";
    }
    return "{ \"Name\" : \"L\", \"Parameters\" : [ " + elements + extraElements
           + " ], \"Metadata\" : { \"Author\" : "
             "\"Someone\" } }";
}

// Everything a caller could notice after a read, in a form that compares and prints easily.
struct ReadState
{
    Result result = Result::ok();
    std::string program;
    bool modified = true;
    std::string calls;
};

ReadState readState (const Program& templateProgram, const std::string& text, bool fromText)
{
    // Works on a copy, so both ways start from the same state and the template can be used for the
    // next text.
    Program program (templateProgram);
    program.addMetadata ("Author", Variant ("Nobody"));
    // Starts as modified so that it shows whether a read clears the flag, and whether a failed one
    // leaves it alone.
    program.setModified (true);
    RecordingReadHandler handler;
    ReadState state;
    if (fromText)
    {
        state.result = program.fromJsonText (String (text.c_str()), &handler);
    }
    else
    {
        Variant json;
        // A text that doesn't parse skips `fromVariant`, so the program stays as it was. The
        // direct reader has to match that even if the damage comes after parameters it has already
        // seen.
        state.result = JSON::parse (String (text.c_str()), json);
        if (state.result.wasOk())
            state.result = program.fromVariant (json, &handler);
    }
    Variant written;
    program.toVariant (written);
    // Saved values are not part of the written text, so they are added by hand. They also cover
    // the transient "Meter", which the text leaves out.
    state.program = JSON::write (written).toStdString() + " saved:";
    for (int i = 0; i < program.getNumParameters(); ++i)
        state.program += " " + std::to_string (program.getParameter (i).savedValue);
    state.modified = program.isModified();
    state.calls = handler.calls;
    return state;
}
} // namespace

// Reading a program's text directly gives what parsing it and reading the document gives, for
// well-formed, unusual and damaged texts alike: the same result and message, the same program
// and the same calls to the read handler, in the same order.
TEST (ProgramJsonText, ReadingTextDirectlyMatchesReadingItsDocument)
{
    // Nests 600 arrays where a number belongs, to compare how both ways handle depth while passing
    // over a useless value.
    const std::string deep = "{ \"Name\" : \"D\", \"Parameters\" : [ { \"Gain\" : " + std::string (600, '[')
                             + std::string (600, ']') + " } ] }";
    // Puts twenty unknown members before "Name" and repeats "X3" at the end, so both a wide root
    // object and a duplicate in it are covered.
    std::string manyMembers = "{ ";
    for (int i = 0; i < 20; ++i)
        manyMembers += "\"X" + std::to_string (i) + "\" : " + std::to_string (i) + ", ";
    manyMembers += R"("Name" : "Many", "Parameters" : [ { "Gain" : 0.75 } ], "X3" : "again" })";
    // No expected outcome is given for any text, only that both readers agree, so a new one can be
    // added without working out its result. The list covers members out of order, duplicates at
    // each level, wrong types, odd escapes, and texts cut off or badly closed.
    const std::string texts[] = {
        writeProgram (makeTemplate()).toStdString(),
        manyMembers,
        R"({ "Model" : "Other", "Name" : "A", "Attributes" : { "Read Only" : true, "Bank" : "B", "Version" : 7 },
             "Parameters" : [ { "Gain" : 0.25 }, { "Bass" : 1 } ], "Metadata" : { "Author" : "Me", "Extra" : [ 1 ] } })",
        R"({"Parameters":[{"Bass":0.75},{"Gain":0.125}],"Metadata":{"Author":"x"},"Name":"Order"})",
        R"({ "Name" : "T", "Parameters" : [ { "Gain" : 1 }, ], })",
        R"({ "Name" : "Twice", "Name" : "Again", "Parameters" : [ { "Gain" : 1 } ] })",
        R"({ "Name" : "P", "Parameters" : [ { "Gain" : 1 } ], "Parameters" : [ { "Bass" : 1 } ] })",
        R"({ "Name" : "M", "Parameters" : [ { "Gain" : 1, "Bass" : 0.25 }, { "Bass" : 1, "Bass" : "x" } ] })",
        R"({ "Name" : "R", "Parameters" : [ { "Gain" : "x", "Gain" : 0.75 }, { "Bass" : 0.5, } ] })",
        R"({ "Name" : "S", "Parameters" : [ 7, "s", [ 1, { "Gain" : 1 } ], null, true, { }, { "Gain" : null } ] })",
        R"({ "Name" : "U", "Parameters" : [ { "Unknown" : 0.5 }, { "Gain" : 0.0 } ], "Metadata" : { "New" : 3 } })",
        R"({ "Name" : "E", "Parameters" : [ { "Gain" : 1e39 }, { "Bass" : -1e39 }, { "Meter" : 0.5 } ] })",
        R"({ "Name" : "Esc\\aped \"q\" \u00e9", "Parameters" : [ { "Ga\in" : 1 }, { "Gain" x : 0.5 } ] })",
        R"({ "Name" : "X", "Parameters" : [ { "Gain" : 1 } ] } text after the root)",
        R"({ "Name" : "X", "Parameters" : [ { "Gain" : 1 } ], "Metadata" : null })",
        R"({ "Name" : "X", "Parameters" : [ { "Gain" : 1 } ], "Metadata" : [ ] })",
        R"({ "Name" : "X", "Parameters" : [ { "Unknown" : 0.5 }, { "Gain" : 0.25 } ], "Metadata" : 3 })",
        R"({ "Name" : "X", "Parameters" : { "Gain" : 1 } })",
        R"({ "Name" : 3, "Parameters" : [ { "Gain" : 1 } ] })",
        R"({ "Model" : "M", "Attributes" : { "Version" : 2 }, "Parameters" : [ { "Gain" : 1 } ] })",
        R"({ "Name" : "X", "Model" : "M", "Attributes" : { "Version" : 2 } })",
        R"({ "Name" : "X", "Parameters" : [ { "Gain" : 1x } ] })",
        R"({ "Name" : "X", "Parameters" : [ { "Gain" 1 } ] })",
        R"({ "Name" : "X", "Parameters" : [ { "" : 1 } ] })",
        R"({ "Name" : "X", "Parameters" : [ { "Gain" : 1 } )",
        R"({ "Name" : "X", "Parameters" : [ { "Gain" : 1 ] })",
        R"({ "Name" : "X", "Parameters" : [ { "Gain" : 1 } } })",
        R"({ "Name" : "X", "Parameters" : [ { "Gain)",
        R"({ "Name" : "X" "Parameters" : [ ] })",
        "[ { \"Name\" : \"X\" } ]",
        "",
        "   ",
        "nothing",
        deep,
        largeProgramText (false, ""),
        largeProgramText (true, "{ \"P5\" : 0.99 }, { \"Missing\" : 0.5 }"),
    };

    // The large template has neither "Gain" nor "Bass", so with it most of the short texts test
    // unknown names, while the generated ones fill its many parameters. With the small template it
    // is the other way round.
    for (const Program& templateProgram : { makeTemplate(), makeLargeTemplate() })
    {
        for (const auto& text : texts)
        {
            const ReadState expected = readState (templateProgram, text, false);
            const ReadState read = readState (templateProgram, text, true);
            EXPECT_EQ (read.result.wasOk(), expected.result.wasOk()) << text;
            EXPECT_EQ (read.result.getMessage(), expected.result.getMessage()) << text;
            EXPECT_EQ (read.program, expected.program) << text;
            EXPECT_EQ (read.modified, expected.modified) << text;
            // Comparing the whole record checks the order of the handler calls, not just which
            // ones were made.
            EXPECT_EQ (read.calls, expected.calls) << text;
        }
    }
}
