/*
 * Tests how MIDI bindings are read from JSON, looked up, learned, limited, removed and saved, and
 * what one binding does to a parameter. Bindings live in two scopes, preset and global, each split
 * into control changes and program changes keyed by number. bindingsFromVariant fills a scope and
 * bindingsToVariant writes it back as an object whose text many tests compare. Learning, limiting
 * or removing a global binding also saves the handler's file, while preset bindings are stored in
 * a program's metadata.
 */
#include "framework/core/JSON.h"
#include "framework/program/GlobalMidiBindingsFile.h"
#include "framework/program/MidiBindingLookup.h"
#include "framework/program/MidiLearnHandler.h"
#include "framework/program/Program.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using namespace Norvex;
using corvane::test::readFileBytes;
using corvane::test::TempHome;
using corvane::test::writeFileBytes;

namespace
{
// Bindings in the JSON name their parameter, so these two names decide which targets resolve: Gain
// is 0 and Volume is 1.
Program makeParameters()
{
    Program program ("Template", 2, "Corvane");
    program.addParameter (0, "Gain", ParameterRange (0.0f, 10.0f), String(), 0.5f);
    program.addParameter (1, "Volume", ParameterRange (0.0f, 10.0f), String(), 0.5f);
    return program;
}

Variant parsed (const std::string& text)
{
    Variant value;
    EXPECT_TRUE (JSON::parse (String (text.c_str()), value).wasOk()) << text;
    return value;
}

// Gives the whole scope as one text, so two handlers, or one handler before and after a call, can
// be compared at once. An empty scope gives "{  }" with two blanks.
std::string written (const MidiLearnHandler& handler, bool preset)
{
    Variant object = Variant::makeObject();
    handler.bindingsToVariant (object, preset);
    return JSON::write (object).toStdString();
}

// Kind 0 is a control change, 1 a program change and 3 not yet bound; scope 1 is global.
MidiBinding binding (int scope, int target, int kind, int number, float min = 0.0f, float max = 1.0f)
{
    MidiBinding b;
    b.scope = scope;
    b.target = target;
    b.kind = kind;
    b.number = number;
    b.min = min;
    b.max = max;
    return b;
}

// Turns each notice into "scope target change". In the tests below change 0 is a binding added, 1
// a new minimum, 2 a new maximum and 4 a removal, so "preset 1 4" is Volume's preset binding
// removed.
struct Recorder : MidiBindingChangeListener
{
    void presetBindingChanged (MidiBindingChangeBroadcaster*, const MidiBinding& b, int change) override
    {
        events.push_back ("preset " + std::to_string (b.target) + " " + std::to_string (change));
    }
    void globalBindingChanged (MidiBindingChangeBroadcaster*, const MidiBinding& b, int change) override
    {
        events.push_back ("global " + std::to_string (b.target) + " " + std::to_string (change));
    }
    std::vector<std::string> events;
};

std::string homeText (const TempHome& home)
{
    return home.path().string();
}

File fileIn (const TempHome& home, const char* name)
{
    return File (String ((homeText (home) + "/" + name).c_str()));
}

// Takes the place of rename and reports failure with -1, as rename itself does.
int failingRename (const char*, const char*)
{
    return -1;
}
} // namespace

TEST (MidiBindingTests, SpecialTargetsByExactName)
{
    // Special targets start at 0x10000, far above the parameter indexes used here, so one int can
    // hold either sort; a name must match exactly, case included, or it gives -1.
    EXPECT_EQ (MidiBinding::specialTargetFromName ("Preset - Next"), 0x10000);
    EXPECT_EQ (MidiBinding::specialTargetFromName ("Tap Tempo"), 0x10004);
    EXPECT_EQ (MidiBinding::specialTargetFromName ("tap tempo"), -1);
    EXPECT_EQ (MidiBinding::specialTargetName (0x10003).toStdString(), "Tuner - Show/Hide");
    // A default binding points nowhere: -1 as target and number, and kind 3. Removing a binding
    // that is not there returns the same values.
    const MidiBinding empty;
    EXPECT_EQ (empty.target, -1);
    EXPECT_EQ (empty.kind, 3);
    EXPECT_EQ (empty.number, -1);
}

TEST (MidiLearnHandlerTests, GlobalFileIsUnderTheDocumentsFolder)
{
    TempHome home;
    const std::string path = getGlobalMidiBindingsFile().getFullPathName().toStdString();
    EXPECT_EQ (path, File::getSpecialLocation (File::userDocumentsDirectory).getFullPathName().toStdString()
                         + "/Tolvaris/Corvane/GlobalMidiBindings.cvmb");
    // Both calls must return the same object, not two equal ones.
    EXPECT_EQ (&getGlobalMidiBindingsFile(), &getGlobalMidiBindingsFile());
}

TEST (MidiLearnHandlerTests, GlobalFileWrittenAndReadBack)
{
    TempHome home;
    const File file = fileIn (home, "Tolvaris/Corvane/GlobalMidiBindings.cvmb");
    MidiLearnHandler handler (makeParameters(), file, "MIDI Bindings");
    ASSERT_TRUE (handler
                     .bindingsFromVariant (parsed (R"({ "CC" : [ { "7" : "Volume", "Min" : 0.25, "Max" : 1 },
        { "64" : "Tap Tempo", "Min" : 0, "Max" : 2, "Tap" : true } ], "PC" : [ { "3" : "Preset - User selected", "Min" : 0, "Max" : 1, "Data" : "Clean" } ] })"),
                                           false)
                     .wasOk());
    ASSERT_TRUE (handler.saveGlobalBindings().wasOk());
    // A limit of zero is written as 0 and other limits with six decimals; data and tap are written
    // even when the input left them out.
    EXPECT_EQ (
        readFileBytes (home.path() / "Tolvaris/Corvane/GlobalMidiBindings.cvmb"),
        // Numbers follow the map's bucket order.
        R"({ "CC" : [ { "64" : "Tap Tempo", "Min" : 0, "Max" : 2.000000, "Data" : null, "Tap" : true }, )"
        R"({ "7" : "Volume", "Min" : 0.250000, "Max" : 1.000000, "Data" : null, "Tap" : false } ], )"
        R"("PC" : [ { "3" : "Preset - User selected", "Min" : 0, "Max" : 1.000000, "Data" : "Clean", "Tap" : false } ] })");

    MidiLearnHandler other (makeParameters(), file, "MIDI Bindings");
    ASSERT_TRUE (other.loadBindingsFromFile (file).wasOk());
    EXPECT_EQ (written (other, false), written (handler, false));
    // True here finds what was read with false as bindingsFromVariant's last argument: both mean
    // the global scope. The other arguments are kind, target and number.
    const auto* volume = other.findBinding (true, 0, 1, 7);
    ASSERT_NE (volume, nullptr);
    EXPECT_EQ (volume->scope, 1);
    EXPECT_FLOAT_EQ (volume->min, 0.25f);
    EXPECT_EQ (other.findBinding (true, 1, 0x10002, 3)->data.getString().toStdString(), "Clean");
    // Target and number exist, but kind 3 matches no stored binding.
    EXPECT_EQ (other.findBinding (true, 3, 1, 7), nullptr);
}

// A bindings file saved by another tool in Latin-1 loads, its accented letters read as themselves.
TEST (MidiLearnHandlerTests, Latin1FileLoads)
{
    TempHome home;
    const File file = fileIn (home, "latin1.cvmb");
    // Byte E9 followed by a blank is not valid UTF-8, so the text is read as Latin-1, where E9 and
    // FF are one letter each; they come out as the two-byte sequences C3 A9 and C3 BF.
    writeFileBytes (home.path() / "latin1.cvmb",
                    "{ \"PC\" : [ { \"3\" : \"Preset - User selected\", \"Min\" : 0, \"Max\" : 1, "
                    "\"Data\" : \"Caf\xE9 \xFF\" }, { \"4\" : \"Gain\", \"Min\" : 0 } ] }");
    MidiLearnHandler handler (makeParameters(), file, "MIDI Bindings");
    ASSERT_TRUE (handler.loadBindingsFromFile (file).wasOk());
    const auto* selected = handler.findBinding (true, 1, 0x10002, 3);
    ASSERT_NE (selected, nullptr);
    EXPECT_EQ (selected->data.getString().toStdString(), "Caf\xC3\xA9 \xC3\xBF");
    // The binding after the accented text must load as well, which shows that the rest of the file
    // was not lost.
    EXPECT_NE (handler.findBinding (true, 1, 0, 4), nullptr);
}

TEST (MidiLearnHandlerTests, FileErrors)
{
    TempHome home;
    MidiLearnHandler handler (makeParameters(), fileIn (home, "g.cvmb"), "MIDI Bindings");
    const File missing = fileIn (home, "missing.cvmb");
    EXPECT_EQ (handler.loadBindingsFromFile (missing).getMessage().toStdString(),
               "File does not exist: " + missing.getFullPathName().toStdString());
    // Broken JSON, an object without bindings and a wrong type for CC share one message when they
    // come from a file; the reader's own, finer messages are checked further down.
    for (const char* text : { "{ not json", "{ }", R"({ "CC" : 3 })" })
    {
        writeFileBytes (home.path() / "bad.cvmb", text);
        EXPECT_EQ (handler.loadBindingsFromFile (fileIn (home, "bad.cvmb")).getMessage().toStdString(),
                   "The selected file doesn't contain valid MIDI bindings data")
            << text;
    }
    // A bindings file whose folder is a file cannot be written: failure, not "OK".
    writeFileBytes (home.path() / "blocker", "x");
    MidiLearnHandler blocked (makeParameters(), fileIn (home, "blocker/g.cvmb"), "MIDI Bindings");
    EXPECT_TRUE (blocked.saveGlobalBindings().failed());
}

TEST (MidiLearnHandlerTests, InterruptedSaveKeepsTheOldFile)
{
    TempHome home;
    writeFileBytes (home.path() / "g.cvmb", "old bindings");
    MidiLearnHandler handler (makeParameters(), fileIn (home, "g.cvmb"), "MIDI Bindings");
    ASSERT_TRUE (handler.bindingsFromVariant (parsed (R"({ "CC" : [ { "1" : "Gain", "Min" : 0 } ] })"), false).wasOk());
    // Saving puts the new text in place with a rename, so a rename that fails must leave the old
    // file whole. The replacement is set on the class, not on one file, so it is taken back before
    // the result is checked.
    File::setRenameFunctionForTesting (&failingRename);
    const Result result = handler.saveGlobalBindings();
    File::setRenameFunctionForTesting (nullptr);
    EXPECT_TRUE (result.failed());
    EXPECT_EQ (result.getMessage().toStdString(),
               "Error writing file: " + fileIn (home, "g.cvmb").getFullPathName().toStdString());
    EXPECT_EQ (readFileBytes (home.path() / "g.cvmb"), "old bindings");
}

TEST (MidiLearnHandlerTests, ReaderMessagesLeaveBindingsUnchanged)
{
    struct Case
    {
        const char* json;
        const char* message;
    };
    // A null member counts as absent. In the last case CC is valid and PC is not, and the read
    // must still change nothing, so one good list is not enough to replace the scope.
    const std::vector<Case> cases {
        { "[ ]", "JSON root is not an Object." },
        { "{ }", "JSON does not contain any CC or PC binding" },
        { R"({ "CC" : null, "PC" : null })", "JSON does not contain any CC or PC binding" },
        { R"({ "CC" : { } })", "CC array not valid." },
        { R"({ "CC" : [ ], "PC" : 1 })", "PC array not valid." },
    };
    TempHome home;
    MidiLearnHandler handler (makeParameters(), fileIn (home, "g.cvmb"), "MIDI Bindings");
    ASSERT_TRUE (
        handler
            .bindingsFromVariant (
                parsed (R"({ "CC" : [ { "1" : "Gain", "Min" : 0 } ], "PC" : [ { "2" : "Gain", "Min" : 0 } ] })"), true)
            .wasOk());
    // The preset scope holds one CC and one PC binding by now, so a read that cleared either
    // before failing would show.
    const std::string before = written (handler, true);
    for (const auto& c : cases)
    {
        const Result result = handler.bindingsFromVariant (parsed (c.json), true);
        EXPECT_EQ (result.getMessage().toStdString(), c.message) << c.json;
        EXPECT_EQ (written (handler, true), before);
    }
    // Only "CC": the scope's PC bindings go too, and a scope without bindings writes no member.
    ASSERT_TRUE (handler.bindingsFromVariant (parsed (R"({ "CC" : [ ] })"), true).wasOk());
    EXPECT_EQ (written (handler, true), "{  }");
}

TEST (MidiLearnHandlerTests, SkippingAndClampingRules)
{
    TempHome home;
    MidiLearnHandler handler (makeParameters(), fileIn (home, "g.cvmb"), "MIDI Bindings");
    // Up to and including number 5 the elements are skipped: not an object, number not the first
    // member, out of range, trailing blank, unknown name, target not a text, no Min.
    ASSERT_TRUE (handler
                     .bindingsFromVariant (parsed (R"({ "CC" : [
        5,
        { "Min" : 0, "1" : "Gain" },
        { "128" : "Gain", "Min" : 0 },
        { "-1" : "Gain", "Min" : 0 },
        { "2 " : "Gain", "Min" : 0 },
        { "3" : "Unknown", "Min" : 0 },
        { "4" : 4, "Min" : 0 },
        { "5" : "Gain" },
        { "6" : "Gain", "Min" : -0.5, "Max" : 2 },
        { "7.9" : "Gain", "Min" : 0.5 },
        { "8" : "Tap Tempo", "Min" : -0.5, "Max" : 2, "Tap" : true },
        { "9" : "Gain", "Min" : 0.1 },
        { "9" : "Gain", "Min" : 0.9 },
        { "9" : "Volume", "Min" : 0.2 } ] })"),
                                           true)
                     .wasOk());

    // Parameter limits are clamped to 0 to 1, so -0.5 and 2 become 0 and 1 for number 6, while the
    // special target of number 8 keeps them. A missing Max reads as 0. Number 9 keeps the first
    // Gain and drops the second, since one number holds a target once, but Volume joins it.
    EXPECT_EQ (written (handler, true),
               R"({ "CC" : [ { "6" : "Gain", "Min" : 0, "Max" : 1.000000, "Data" : null, "Tap" : false }, )"
               R"({ "7" : "Gain", "Min" : 0.500000, "Max" : 0, "Data" : null, "Tap" : false }, )"
               R"({ "8" : "Tap Tempo", "Min" : -0.500000, "Max" : 2.000000, "Data" : null, "Tap" : true }, )"
               R"({ "9" : "Gain", "Min" : 0.100000, "Max" : 0, "Data" : null, "Tap" : false }, )"
               R"({ "9" : "Volume", "Min" : 0.200000, "Max" : 0, "Data" : null, "Tap" : false } ] })");
}

struct NumberTextCase
{
    const char* name;
    const char* text;
    int number; // -1: the element is skipped
};

class MidiNumberTexts : public ::testing::TestWithParam<NumberTextCase>
{
};

// A number member name reads as its decimal integer part; anything that would bind another number
// than the text says is skipped.
TEST_P (MidiNumberTexts, BindTheirNumberOrAreSkipped)
{
    TempHome home;
    MidiLearnHandler handler (makeParameters(), fileIn (home, "g.cvmb"), "MIDI Bindings");
    // The number goes in before Min, because the reader takes the first member as the number.
    Variant element = Variant::makeObject();
    element.setProperty (String (GetParam().text), Variant ("Gain"));
    element.setProperty ("Min", Variant (0));
    Variant list = Variant::makeArray();
    list.getElements()->add (element);
    // Each read replaces the whole scope, so the second kind starts without the first kind's
    // binding; control and program changes follow the same number rules.
    for (const char* kind : { "CC", "PC" })
    {
        Variant object = Variant::makeObject();
        object.setProperty (kind, list);
        // A skipped element is not an error: the read succeeds and the scope is simply empty.
        ASSERT_TRUE (handler.bindingsFromVariant (object, true).wasOk());
        const std::string expected =
            GetParam().number < 0
                ? "{  }"
                : std::string ("{ \"") + kind + "\" : [ { \"" + std::to_string (GetParam().number)
                      + "\" : \"Gain\", \"Min\" : 0, \"Max\" : 0, \"Data\" : null, \"Tap\" : false } ] }";
        EXPECT_EQ (written (handler, true), expected) << kind;
    }
}

// The fraction is dropped before the range check, so 127.9 gives 127 while 128 is refused. A blank
// is accepted in front but not behind, and exponents are refused even where the value would fit,
// as in 1E2. The names become part of the test names, where GoogleTest takes only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P (
    Cases, MidiNumberTexts,
    ::testing::Values (NumberTextCase { "zero", "0", 0 }, NumberTextCase { "highest", "127", 127 },
                       NumberTextCase { "leadingZeros", "007", 7 }, NumberTextCase { "fractionDropped", "7.9", 7 },
                       NumberTextCase { "fractionOfHighest", "127.9", 127 },
                       NumberTextCase { "pointWithoutFraction", "7.", 7 }, NumberTextCase { "leadingBlank", " 5", 5 },
                       NumberTextCase { "trailingBlank", "5 ", -1 }, NumberTextCase { "aboveRange", "128", -1 },
                       NumberTextCase { "hugeDigits", "99999999999", -1 }, NumberTextCase { "exponent", "1e300", -1 },
                       NumberTextCase { "negativeExponent", "1e-300", -1 },
                       NumberTextCase { "capitalExponent", "1E2", -1 }, NumberTextCase { "plusSign", "+5", -1 },
                       NumberTextCase { "minusZero", "-0", -1 }, NumberTextCase { "negative", "-1", -1 },
                       NumberTextCase { "fractionOnly", ".5", -1 }, NumberTextCase { "hexadecimal", "0x10", -1 },
                       NumberTextCase { "infinity", "inf", -1 }, NumberTextCase { "trailingLetters", "12a", -1 }),
    [] (const auto& info) { return std::string (info.param.name); });

// Limits no float can hold never reach the file: the bindings file always reads back.
TEST (MidiLearnHandlerTests, GlobalFileSurvivesLimitsNoFloatCanHold)
{
    TempHome home;
    const File file = fileIn (home, "g.cvmb");
    MidiLearnHandler handler (makeParameters(), file, "MIDI Bindings");
    // A float ends near 3.4e38. For Tap Tempo, whose limits are not clamped, 1e300 and -1e39 do
    // not fit, so numbers 2 and 3 are skipped. Gain's limits are clamped to 1 and 0, so number 4
    // stays, and 3e38 fits as it is.
    ASSERT_TRUE (handler
                     .bindingsFromVariant (parsed (R"({ "PC" : [
        { "2" : "Tap Tempo", "Min" : 1e300, "Max" : 5, "Tap" : true },
        { "3" : "Tap Tempo", "Min" : 1, "Max" : -1e39, "Tap" : true },
        { "4" : "Gain", "Min" : 1e300, "Max" : -1e300 },
        { "5" : "Tap Tempo", "Min" : 1, "Max" : 3e38, "Tap" : true } ] })"),
                                           false)
                     .wasOk());
    // The large limit is formatted from the float nearest 3e38, whose digits differ from a
    // written-out 3e38.
    EXPECT_EQ (written (handler, false),
               R"({ "PC" : [ { "4" : "Gain", "Min" : 1.000000, "Max" : 0, "Data" : null, "Tap" : false }, )"
               R"({ "5" : "Tap Tempo", "Min" : 1.000000, "Max" : )"
                   + Norvex::formatDouble ("%f", (double) 3e38f).toStdString()
                   + R"(, "Data" : null, "Tap" : true } ] })");

    // Neither a NaN nor an infinite limit may show after the reload: Gain still has 1 as its
    // minimum and Tap Tempo 3e38 as its maximum.
    handler.setBindingLimit (0, false, false, std::numeric_limits<float>::quiet_NaN());
    handler.setBindingLimit (0x10004, false, true, std::numeric_limits<float>::infinity());
    // The look-up gives a pointer to the stored binding, so this puts a NaN straight into what is
    // saved; JSON has no number for it.
    handler.findBinding (true, 1, 0, 4)->data = Variant (std::numeric_limits<double>::quiet_NaN());
    ASSERT_TRUE (handler.saveGlobalBindings().wasOk());

    MidiLearnHandler other (makeParameters(), file, "MIDI Bindings");
    ASSERT_TRUE (other.loadBindingsFromFile (file).wasOk());
    const auto* gain = other.findBinding (true, 1, 0, 4);
    ASSERT_NE (gain, nullptr);
    EXPECT_EQ (gain->min, 1.0f);
    EXPECT_TRUE (gain->data.isNull()); // a NaN datum is written as null
    const auto* tap = other.findBinding (true, 1, 0x10004, 5);
    ASSERT_NE (tap, nullptr);
    // The file holds every digit before the point, so the same float comes back and plain equality
    // holds.
    EXPECT_EQ (tap->max, 3e38f);
}

TEST (MidiLearnHandlerTests, PresetBindingsHideGlobalOnesOfTheSameNumber)
{
    TempHome home;
    MidiLearnHandler handler (makeParameters(), fileIn (home, "g.cvmb"), "MIDI Bindings");
    ASSERT_TRUE (handler
                     .bindingsFromVariant (
                         parsed (R"({ "CC" : [ { "7" : "Gain", "Min" : 0 }, { "8" : "Gain", "Min" : 0 } ] })"), false)
                     .wasOk());
    ASSERT_TRUE (
        handler.bindingsFromVariant (parsed (R"({ "CC" : [ { "7" : "Volume", "Min" : 0 } ] })"), true).wasOk());

    // CC 7 has bindings in both scopes and the preset's Volume wins; for CC 8 only the global Gain
    // is there. A number without bindings gives null, and PC 7 is separate from CC 7.
    EXPECT_EQ ((*handler.getActiveCCBindings (7))[0].target, 1);
    EXPECT_EQ ((*handler.getActiveCCBindings (8))[0].target, 0);
    EXPECT_EQ (handler.getActiveCCBindings (9), nullptr);
    EXPECT_EQ (handler.getActivePCBindings (7), nullptr);

    Recorder recorder;
    handler.addListener (&recorder);
    // Added twice, yet the one event below shows that a listener is kept once.
    handler.addListener (&recorder);
    const MidiBinding removed = handler.removePresetBinding (1, false, 7);
    EXPECT_EQ (removed.target, 1);
    // With the preset binding gone, the global Gain on CC 7 is active again.
    EXPECT_EQ ((*handler.getActiveCCBindings (7))[0].target, 0);
    EXPECT_EQ (recorder.events, (std::vector<std::string> { "preset 1 4" }));

    // Nothing is left to remove, so a default binding comes back and no listener hears of it.
    const MidiBinding none = handler.removePresetBinding (1, false, 7);
    EXPECT_EQ (none.target, -1);
    EXPECT_EQ (none.kind, 3);
    EXPECT_EQ (none.number, -1);
    EXPECT_EQ (none.min, 0.0f);
    EXPECT_EQ (none.max, 1.0f);
    EXPECT_EQ (recorder.events.size(), 1u);
    EXPECT_FALSE (home.path().empty());
    EXPECT_FALSE (fileIn (home, "g.cvmb").exists()); // preset changes never write the global file
}

TEST (MidiLearnHandlerTests, LimitsAndGlobalRemovalSaveTheFile)
{
    TempHome home;
    MidiLearnHandler handler (makeParameters(), fileIn (home, "g.cvmb"), "MIDI Bindings");
    ASSERT_TRUE (
        handler
            .bindingsFromVariant (
                parsed (R"({ "CC" : [ { "3" : "Gain", "Min" : 0 } ], "PC" : [ { "4" : "Gain", "Min" : 0 } ] })"), false)
            .wasOk());
    Recorder recorder;
    handler.addListener (&recorder);

    // The third argument picks the limit, true for the maximum. Only the CC binding changes, and
    // 1.5 is stored as given, without the clamping the reader does.
    handler.setBindingLimit (0, false, true, 1.5f);
    EXPECT_FLOAT_EQ (handler.findBinding (true, 0, 0, 3)->max, 1.5f);
    EXPECT_FLOAT_EQ (handler.findBinding (true, 1, 0, 4)->max, 0.0f);
    handler.setBindingLimit (0, false, false, 0.25f);
    handler.setBindingLimit (1, false, false, 0.25f); // no binding: nothing
    EXPECT_EQ (recorder.events, (std::vector<std::string> { "global 0 2", "global 0 1" }));
    EXPECT_NE (readFileBytes (home.path() / "g.cvmb").find (R"("Min" : 0.250000, "Max" : 1.500000)"),
               std::string::npos);

    EXPECT_EQ (handler.removeGlobalBinding (0, false, 3).target, 0);
    // The removal has saved the file again. Taking away the last CC binding leaves an empty array,
    // whereas reading an empty list leaves no CC member at all.
    EXPECT_EQ (readFileBytes (home.path() / "g.cvmb"),
               R"({ "CC" : [  ], "PC" : [ { "4" : "Gain", "Min" : 0, "Max" : 0, "Data" : null, "Tap" : false } ] })");
    handler.removeListener (&recorder);
    EXPECT_EQ (handler.removeGlobalBinding (0, true, 4).target, 0);
    // Two limits and one removal were heard; the second removal came after the listener had left.
    EXPECT_EQ (recorder.events.size(), 3u);
}

TEST (MidiLearnHandlerTests, LearnAddsReplacesAndAnnounces)
{
    TempHome home;
    MidiLearnHandler handler (makeParameters(), fileIn (home, "g.cvmb"), "MIDI Bindings");
    Recorder recorder;
    handler.addListener (&recorder);

    EXPECT_FALSE (handler.completeLearn (0, 10)); // not armed
    // The learn binding says what to bind, here Gain in the global scope, with kind and number
    // still open; completeLearn fills them from its arguments, 0 for a control change and 10 as
    // the number.
    handler.learnBinding = binding (1, 0, 3, -1, 0.0f, 1.0f);
    handler.learning = true;
    ASSERT_TRUE (handler.completeLearn (0, 10));
    EXPECT_FALSE (handler.learning);
    ASSERT_NE (handler.findBinding (true, 0, 0, 10), nullptr);
    EXPECT_EQ (recorder.events, (std::vector<std::string> { "global 0 0" }));
    // A learned global binding is saved at once, without a call to saveGlobalBindings.
    EXPECT_NE (readFileBytes (home.path() / "g.cvmb").find (R"("10" : "Gain")"), std::string::npos);

    // Re-learning the same target on another number replaces the old binding.
    handler.learnBinding = binding (1, 0, 3, -1);
    // Names the binding to take away, Gain on CC 10; one target may otherwise sit on several
    // numbers at once.
    handler.replacedBinding = binding (1, 0, 0, 10);
    handler.learning = true;
    ASSERT_TRUE (handler.completeLearn (0, 11));
    EXPECT_EQ (handler.findBinding (true, 0, 0, 10), nullptr);
    EXPECT_NE (handler.findBinding (true, 0, 0, 11), nullptr);

    // The same target twice under one number is refused.
    handler.learnBinding = binding (1, 0, 3, -1);
    handler.learning = true;
    EXPECT_FALSE (handler.completeLearn (0, 11));
}

TEST (MidiLearnHandlerTests, PresetBindingsStoredInAProgramAndReadBack)
{
    TempHome home;
    MidiLearnHandler handler (makeParameters(), fileIn (home, "g.cvmb"), "MIDI Bindings");
    ASSERT_TRUE (
        handler.bindingsFromVariant (parsed (R"({ "PC" : [ { "5" : "Preset - Next", "Min" : 0, "Max" : 1 } ] })"), true)
            .wasOk());

    Program without = makeParameters();
    // Storing fills an entry the program already has and does not add one.
    handler.storePresetBindings (without);
    EXPECT_FALSE (without.hasMetadata ("MIDI Bindings"));

    Program program = makeParameters();
    program.addMetadata ("MIDI Bindings", Variant());
    handler.storePresetBindings (program);
    Variant json;
    program.toVariant (json);

    Program readBack = makeParameters();
    readBack.addMetadata ("MIDI Bindings", Variant());
    // The whole trip is covered: handler to program, program to JSON text, and back through a
    // second program into a second handler.
    ASSERT_TRUE (readBack.fromVariant (parsed (JSON::write (json).toStdString()), nullptr).wasOk());
    MidiLearnHandler other (makeParameters(), fileIn (home, "g.cvmb"), "MIDI Bindings");
    ASSERT_TRUE (other.bindingsFromVariant (readBack.getMetadataEntry ("MIDI Bindings").value, true).wasOk());
    EXPECT_EQ (written (other, true), written (handler, true));
    EXPECT_EQ ((*other.getActivePCBindings (5))[0].target, 0x10000);

    HashMap<String, Variant> metadata;
    // The map overload keeps the same rule: without the entry, nothing is added.
    handler.storePresetBindings (metadata);
    EXPECT_FALSE (metadata.contains ("MIDI Bindings"));
    metadata.set ("MIDI Bindings", Variant());
    handler.storePresetBindings (metadata);
    EXPECT_EQ (JSON::write (metadata.get ("MIDI Bindings")).toStdString(), written (handler, true));
}

// The block function's look-up of one binding: a CC value on the binding's range (in either order), a
// PC toggle from the program's value, the special and tap targets posted, a target outside the list
// ignored.
TEST (MidiBindingLookup, EachBindingGivesItsAction)
{
    Program program ("P", 3, "Corvane");
    // Puts parameter 1 exactly at the larger limit of the program-change case that targets it.
    program.setParameterValue (1, 0.8f);
    using Kind = MidiBindingAction::Kind;
    struct Case
    {
        const char* what;
        int target;
        float min, max;
        bool tap, isControlChange;
        int controllerValue;
        const Program* program;
        Kind kind;
        float value;
    };
    // A controller value v gives min + (max - min) * v / 127, so 127 on 0.6 to 0.2 gives 0.2, and
    // 64 on 0 to 1 gives about 0.504. A program change goes to the smaller limit when the
    // parameter is at the larger, 0.8 to 0.1, and otherwise to the larger. A toggle needs a
    // program to read from; a controller does not.
    const Case cases[] = {
        { "CC at 0", 0, 0.2f, 0.6f, false, true, 0, &program, Kind::parameter, 0.2f },
        { "CC at 127", 0, 0.2f, 0.6f, false, true, 127, &program, Kind::parameter, 0.6f },
        { "CC reversed range", 0, 0.6f, 0.2f, false, true, 127, &program, Kind::parameter, 0.2f },
        { "CC halfway", 2, 0.0f, 1.0f, false, true, 64, nullptr, Kind::parameter, 64.0f / 127.0f },
        { "PC from the larger value", 1, 0.1f, 0.8f, false, false, 0, &program, Kind::parameter, 0.1f },
        { "PC from below the larger value", 0, 0.1f, 0.8f, false, false, 0, &program, Kind::parameter, 0.8f },
        { "PC without a program", 0, 0.1f, 0.8f, false, false, 0, nullptr, Kind::ignored, 0.0f },
        { "a special target", MidiBinding::presetNext, 0.0f, 1.0f, false, true, 5, &program, Kind::special, 0.0f },
        { "a tap", 1, 0.0f, 1.0f, true, true, 5, &program, Kind::tap, 0.0f },
        { "a target outside the list", 3, 0.0f, 1.0f, false, true, 5, &program, Kind::ignored, 0.0f },
    };
    for (const auto& test : cases)
    {
        MidiBinding binding;
        binding.target = test.target;
        binding.min = test.min;
        binding.max = test.max;
        binding.tap = test.tap;
        // 3 is the number of parameters, so targets 0 to 2 are valid; presetNext lies far above
        // that, yet counts as special and not as out of range.
        const auto action =
            MidiBindingLookup::actionOf (binding, test.isControlChange, test.controllerValue, 3, test.program);
        EXPECT_EQ (action.kind, test.kind) << test.what;
        // Only parameter actions have a value to compare; the table holds 0 for the rest.
        if (test.kind == Kind::parameter)
        {
            EXPECT_EQ (action.target, test.target) << test.what;
            EXPECT_FLOAT_EQ (action.value, test.value) << test.what;
        }
    }
}
