/*
 * Checks a bank of programs and a list of such banks from the outside: building, adding or
 * replacing by name, sorting, removing, copying, and reading and writing JSON. The tests share one
 * application descriptor and one two-parameter template, so their programs differ by little more
 * than a name. JSON text goes in through `parsed` and comes out of `toVariant` or `toJSON`. On
 * removal a bank moves its current index and a list its default index by the same rules, so both
 * tests use one case type. Each test declares its descriptor before the banks that take its
 * address, so it outlives them.
 */
#include "framework/core/JSON.h"
#include "framework/program/ProgramBank.h"
#include "framework/program/ProgramBankAggregator.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace Norvex;

namespace
{
// The name has to stay "Corvane", spelled exactly so: the JSON in these tests names that
// application, and the reader refuses a bank whose application name differs, even in case only.
// The maker comes out in JSON under "Vendor".
ApplicationDescriptor makeApplication()
{
    ApplicationDescriptor app (false);
    app.setName ("Corvane");
    app.setMaker ("Tolvaris");
    app.setVersion ("2.7.4");
    app.setTag (2);
    return app;
}

// A list of names whose element `current` is current, with `removed` removed: what stays and which
// element is current then.
struct RemovalCase
{
    int current;
    // May lie past the end of the list, as 7 and 5 do in the tables below; the removal must then
    // change nothing.
    int removed;
    std::vector<std::string> names;
    int expectedCurrent;
};

// Both parameters start at 0.5 on the normalised scale, not in the units of their ranges, so any
// other value found later was put there by the test or by a reader. Readers match values to
// parameters by the names "Gain" and "Bass".
Program makeTemplate()
{
    Program program ("Init", 2, "Corvane");
    program.addParameter (0, "Gain", ParameterRange (0.0f, 10.0f), String(), 0.5f);
    program.addParameter (1, "Bass", ParameterRange (-12.0f, 12.0f), String(), 0.5f);
    return program;
}

// Copies the template under another name, so the programs in a bank carry the same parameters and
// are told apart by name alone.
Program named (const char* name)
{
    return Program (String (name), makeTemplate());
}

std::vector<std::string> programNames (const ProgramBank& bank)
{
    std::vector<std::string> names;
    for (int i = 0; i < bank.getNumPrograms(); ++i)
        names.push_back (bank.getProgram (i).getName().toStdString());
    return names;
}

// Uses EXPECT because a fatal ASSERT needs a function returning void. On bad text the failure is
// recorded with the text and the test still goes on with whatever the parser left in `value`.
Variant parsed (const char* text)
{
    Variant value;
    EXPECT_TRUE (JSON::parse (String (text), value).wasOk()) << text;
    return value;
}

// `rest` is pasted straight behind the application object, so it has to be empty or begin with a
// comma. With "Corvane" and `, "Metadata" : [ ]` the text becomes `{ "Name" : "Mine",
// "Application" : { "Name" : "Corvane" }, "Metadata" : [ ] }`.
std::string bankWithApplication (const std::string& applicationName, const std::string& rest)
{
    return R"({ "Name" : "Mine", "Application" : { "Name" : ")" + applicationName + R"(" })" + rest + " }";
}
} // namespace

// A bank is not born empty: the template itself becomes program 0 and the current one. Later tests
// count on this, as their added programs start at index 1.
TEST (ProgramBankTests, NewBankHoldsTheStampedTemplate)
{
    const auto app = makeApplication();
    ProgramBank bank ("Factory", makeTemplate(), &app);
    ASSERT_EQ (bank.getNumPrograms(), 1);
    EXPECT_EQ (bank.getProgram (0).getName().toStdString(), "Init");
    EXPECT_EQ (bank.getProgram (0).getBank().toStdString(), "Factory");
    EXPECT_EQ (bank.getProgram (0).getVersion(), app.getVersionNumber());
    EXPECT_EQ (bank.getVersion(), app.getVersionNumber());
    EXPECT_EQ (bank.getCurrentProgramIndex(), 0);
}

TEST (ProgramBankTests, AddOrReplaceMatchesNamesIgnoringCase)
{
    const auto app = makeApplication();
    ProgramBank bank ("Factory", makeTemplate(), &app);
    bank.addOrReplaceProgram (named ("Clean"), false);
    bank.addOrReplaceProgram (named ("Lead"), false);

    // Differs from the stored "Clean" in case, value, bank and version. The value must be taken
    // over, while the bank name and version must be overwritten with those of the receiving bank.
    Program replacement = named ("clean");
    replacement.setParameterValue (0, 0.9f);
    replacement.setBank ("Elsewhere");
    replacement.setVersion (3);
    bank.addOrReplaceProgram (replacement, true);

    // The replacement stays in slot 1 rather than moving to the end, and brings its own spelling,
    // "clean", along.
    EXPECT_EQ (programNames (bank), (std::vector<std::string> { "Init", "clean", "Lead" }));
    EXPECT_EQ (bank.getCurrentProgramIndex(), 1);
    EXPECT_FLOAT_EQ (bank.getProgram (1).getParameter (0).value, 0.9f);
    EXPECT_EQ (bank.getProgram (1).getBank().toStdString(), "Factory");
    EXPECT_EQ (bank.getProgram (1).getVersion(), app.getVersionNumber());

    // No program has this name yet, so it is appended behind the three others at index 3, and the
    // flag `true` makes it current.
    bank.addOrReplaceProgram (named ("Crunch"), true);
    EXPECT_EQ (bank.getCurrentProgramIndex(), 3);
}

// The adder gives the bank that one addOrReplaceProgram call per program gives: the same names in
// the same order, each replaced program holding the last one added under its name.
TEST (ProgramBankTests, TheAdderFollowsAddOrReplaceForEveryName)
{
    const auto app = makeApplication();
    // The second case only adds new names; the third also hits the template's "Init" and one name
    // three times. The non-ASCII names state no expected folding: they only demand that both ways
    // agree on which names are the same.
    const std::vector<std::vector<std::string>> cases {
        {},
        { "Clean", "Lead", "Crunch" },
        { "init", "Clean", "CLEAN", "clean", "Lead" },
        { "Ämp", "ämp", "AMP", "amp", "Straße", "STRASSE" },
        { "Lead", "lead", "Lead", "LEAD", "Solo", "solo" },
    };
    for (const auto& names : cases)
    {
        ProgramBank oneByOne ("Factory", makeTemplate(), &app);
        ProgramBank added ("Factory", makeTemplate(), &app);
        {
            // The inner scope ends the adder before the banks are compared, so anything done in
            // its destructor counts towards the result. Reading `added` inside the scope would
            // test a weaker promise.
            ProgramBank::ProgramAdder adder (added);
            for (size_t i = 0; i < names.size(); ++i)
            {
                Program program = named (names[i].c_str());
                // The value records which entry came last. In the third case "Clean", "CLEAN" and
                // "clean" carry 0.1, 0.2 and 0.3, so the one program left under that name must
                // hold 0.3.
                program.setParameterValue (0, static_cast<float> (i) / 10.0f);
                oneByOne.addOrReplaceProgram (program, false);
                adder.addOrReplace (program);
            }
        }
        // Fatal on purpose: the loop below counts by `added` but also indexes `oneByOne`, so lists
        // of different length must stop the test here.
        ASSERT_EQ (programNames (added), programNames (oneByOne)) << names.size();
        for (int i = 0; i < added.getNumPrograms(); ++i)
        {
            EXPECT_EQ (added.getProgram (i).getParameter (0).value, oneByOne.getProgram (i).getParameter (0).value);
            EXPECT_EQ (added.getProgram (i).getBank().toStdString(), "Factory");
        }
        EXPECT_EQ (added.getCurrentProgramIndex(), oneByOne.getCurrentProgramIndex());
    }
}

TEST (ProgramBankTests, SortByLowerCasedNameKeepsTheCurrentProgram)
{
    const auto app = makeApplication();
    ProgramBank bank ("Factory", makeTemplate(), &app);
    // Reads the names in unsorted order with the current index at 2, which is "c". The bank's own
    // "Init" is gone after the read, so just these five programs are sorted.
    ASSERT_TRUE (bank.fromVariant (parsed (R"({ "Name" : "Factory", "Application" : { "Name" : "Corvane" },
        "Programs" : [ { "Name" : "b", "Parameters" : [ ] }, { "Name" : "A", "Parameters" : [ ] }, { "Name" : "c", "Parameters" : [ ] }, { "Name" : "Zed", "Parameters" : [ ] }, { "Name" : "_x", "Parameters" : [ ] } ],
        "Default Program" : 2 })"),
                                   nullptr)
                     .wasOk());
    ASSERT_NE (bank.getCurrentProgram(), nullptr);
    ASSERT_EQ (bank.getCurrentProgram()->getName().toStdString(), "c");

    // The current program is followed by identity, not by position: "c" moves from 2 to 3, and the
    // index has to move with it. A sort on the names as written would instead put "A" and "Zed"
    // before "_x".
    bank.sortPrograms();

    // Lower-cased bytes: "_" (0x5f) sorts before letters once "A" became "a".
    EXPECT_EQ (programNames (bank), (std::vector<std::string> { "_x", "A", "b", "c", "Zed" }));
    EXPECT_EQ (bank.getCurrentProgramIndex(), 3);
    EXPECT_EQ (bank.getCurrentProgram()->getName().toStdString(), "c");
}

TEST (ProgramBankTests, RemovalMovesTheCurrentIndexWithItsProgram)
{
    // Bank "Init", "A", "B", "C": removing before, at or after the current program.
    using Case = RemovalCase;
    // The index counts "Init" as 0. In the first row "B" is current at 2; with "A" gone it sits at
    // 1. In the second "B" itself goes, so the index steps back to "A" at 1. In the third there is
    // nothing before index 0, so it stays 0 and now means "A".
    const Case cases[] = {
        { 2, 1, { "Init", "B", "C" }, 1 },      // before: the index follows its program
        { 2, 2, { "Init", "A", "C" }, 1 },      // the current one: the program before it
        { 0, 0, { "A", "B", "C" }, 0 },         // the first and current: the new first
        { 1, 3, { "Init", "A", "B" }, 1 },      // after: unchanged
        { 3, 3, { "Init", "A", "B" }, 2 },      // the last and current
        { 1, 7, { "Init", "A", "B", "C" }, 1 }, // out of range: nothing
    };
    const auto app = makeApplication();
    for (const auto& c : cases)
    {
        ProgramBank bank ("Factory", makeTemplate(), &app);
        // Added with `false`, so none of the three takes over as current; the row's own index is
        // set afterwards.
        for (const char* name : { "A", "B", "C" })
            bank.addOrReplaceProgram (named (name), false);
        bank.setCurrentProgramIndex (c.current);

        bank.removeProgram (c.removed);

        EXPECT_EQ (programNames (bank), c.names) << c.current << " " << c.removed;
        EXPECT_EQ (bank.getCurrentProgramIndex(), c.expectedCurrent) << c.current << " " << c.removed;
    }

    // Removing the only program leaves an empty bank, where -1 stands for "no current program" and
    // the pointer is null. Callers have to test for that before using `getCurrentProgram`.
    ProgramBank single ("Factory", makeTemplate(), &app);
    single.removeProgram (0);
    EXPECT_EQ (single.getNumPrograms(), 0);
    EXPECT_EQ (single.getCurrentProgramIndex(), -1);
    EXPECT_EQ (single.getCurrentProgram(), nullptr);
}

TEST (ProgramBankTests, CopyAndAssignmentDuplicateEverything)
{
    const auto app = makeApplication();
    ProgramBank bank ("Factory", makeTemplate(), &app);
    bank.addOrReplaceProgram (named ("Lead"), true);
    bank.getMetadata().set ("Author", Variant ("me"));
    bank.setReadOnly (true);

    ProgramBank copy (bank);
    EXPECT_EQ (programNames (copy), programNames (bank));
    // Different addresses show that the copy owns its own program objects; sharing them would let
    // a change in one bank show up in the other.
    EXPECT_NE (&copy.getProgram (0), &bank.getProgram (0));
    EXPECT_EQ (copy.getCurrentProgramIndex(), 1);
    EXPECT_TRUE (copy.isReadOnly());
    EXPECT_EQ (copy.getMetadata().get ("Author").getString().toStdString(), "me");

    ProgramBank other ("Other", makeTemplate(), &app);
    // An entry that only the target has. Assignment must replace the metadata as a whole, so a
    // merge of the two sets would leave "Stale" behind and fail.
    other.getMetadata().set ("Stale", Variant (1));
    other = bank;
    EXPECT_EQ (other.getName().toStdString(), "Factory");
    EXPECT_EQ (programNames (other), programNames (bank));
    EXPECT_FALSE (other.getMetadata().contains ("Stale"));
    // Assigning a bank to itself must keep both programs. An assignment that emptied the target
    // before copying would destroy its own source here.
    other = other;
    EXPECT_EQ (other.getNumPrograms(), 2);
}

TEST (ProgramBankTests, BankJsonRoundTrip)
{
    const auto app = makeApplication();
    ProgramBank bank ("Factory", makeTemplate(), &app);
    Program lead = named ("Lead");
    lead.setParameterValue (1, 0.25f);
    bank.addOrReplaceProgram (lead, true);
    bank.getMetadata().set ("Author", Variant ("me"));
    bank.setReadOnly (true);

    Variant json;
    bank.toVariant (json);
    // Collects the keys in the order written, since the order belongs to the layout and a lookup
    // by name would not notice a change in it.
    const auto& members = *json.getMembers();
    std::vector<std::string> keys;
    for (const auto& member : members)
        keys.push_back (member.name.toStdString());
    EXPECT_EQ (keys, (std::vector<std::string> { "Name", "Application", "Attributes", "Metadata", "Programs",
                                                 "Default Program" }));
    // Compared as text, which fixes the member order and the version's type as well: the
    // application's version is written as a string, the bank's version under "Attributes" as a
    // number.
    EXPECT_EQ (JSON::write (json.getProperty ("Application")).toStdString(),
               R"({ "Name" : "Corvane", "Vendor" : "Tolvaris", "Version" : ")" + app.getVersionText (0).toStdString()
                   + R"(" })");
    EXPECT_EQ (JSON::write (json.getProperty ("Attributes")).toStdString(),
               R"({ "Read Only" : true, "Version" : )" + std::to_string (app.getVersionNumber()) + " }");

    // Starts under another name with one program and no metadata, so what matches afterwards must
    // come from the text. It is given the same template so that the stored "Bass" value finds its
    // parameter.
    ProgramBank read ("Default", makeTemplate(), &app);
    ASSERT_TRUE (read.fromVariant (parsed (JSON::write (json).toUTF8()), nullptr).wasOk());
    EXPECT_EQ (read.getName().toStdString(), "Factory");
    EXPECT_EQ (programNames (read), programNames (bank));
    EXPECT_EQ (read.getCurrentProgramIndex(), 1);
    EXPECT_TRUE (read.isReadOnly());
    EXPECT_FLOAT_EQ (read.getProgram (1).getParameter (1).value, 0.25f);
    EXPECT_EQ (read.getProgram (1).getBank().toStdString(), "Factory");
    EXPECT_EQ (read.getMetadata().get ("Author").getString().toStdString(), "me");

    // A second write must give the same text, which catches anything lost or reordered that the
    // single checks above don't look at.
    Variant again;
    read.toVariant (again);
    EXPECT_EQ (JSON::write (again).toStdString(), JSON::write (json).toStdString());
}

// An empty metadata set leaves the key out rather than writing an empty object.
TEST (ProgramBankTests, BankWithoutMetadataWritesNoMetadataKey)
{
    const auto app = makeApplication();
    ProgramBank bank ("Factory", makeTemplate(), &app);
    Variant json;
    bank.toVariant (json);
    EXPECT_FALSE (json.hasProperty ("Metadata"));
}

TEST (ProgramBankTests, ReaderMessages)
{
    struct Case
    {
        std::string json;
        const char* message;
    };
    // Rows follow the layout from root to programs, and the later ones are valid up to the part
    // their message names. "corvane" is refused although it differs from "Corvane" in case only,
    // unlike program and bank names, which are matched without regard to case.
    const std::vector<Case> cases {
        { "[ 1 ]", "JSON root is not an Object." },
        { R"({ "Name" : 3 })", "Program Bank Name not valid." },
        { R"({ "Name" : "Mine" })", "Application object not present." },
        { R"({ "Name" : "Mine", "Application" : "Corvane" })", "Application object not present." },
        { R"({ "Name" : "Mine", "Application" : { "Vendor" : "x" } })", "Application name not valid." },
        { bankWithApplication ("corvane", ""), "Application name doesn't match." },
        { bankWithApplication ("Corvane", R"(, "Metadata" : [ ])"), "Metadata object not valid." },
        { bankWithApplication ("Corvane", R"(, "Programs" : { })"), "Error parsing programs array." },
    };
    const auto app = makeApplication();
    for (const auto& c : cases)
    {
        ProgramBank bank ("Factory", makeTemplate(), &app);
        const Result result = bank.fromVariant (parsed (c.json.c_str()), nullptr);
        EXPECT_FALSE (result.wasOk()) << c.json;
        EXPECT_EQ (result.getMessage().toStdString(), c.message) << c.json;
        // A failed read must leave the bank as it was. In the last rows the name "Mine" is valid
        // by itself, yet the bank must still be called "Factory" and hold its template program.
        EXPECT_EQ (bank.getName().toStdString(), "Factory");
        EXPECT_EQ (bank.getNumPrograms(), 1);
    }
}

TEST (ProgramBankTests, MissingOrEmptyProgramsLeaveNoCurrentProgram)
{
    const auto app = makeApplication();
    // A missing key, a null and an empty array all count as a valid bank without programs, not as
    // errors. The last text also asks for default program 0, which doesn't exist in an empty bank.
    for (const char* rest : { "", R"(, "Programs" : null)", R"(, "Programs" : [ ], "Default Program" : 0)" })
    {
        ProgramBank bank ("Factory", makeTemplate(), &app);
        const Result result = bank.fromVariant (parsed (bankWithApplication ("Corvane", rest).c_str()), nullptr);
        EXPECT_TRUE (result.wasOk());
        EXPECT_EQ (result.getMessage().toStdString(), "OK");
        EXPECT_EQ (bank.getName().toStdString(), "Mine");
        EXPECT_EQ (bank.getNumPrograms(), 0);
        EXPECT_EQ (bank.getCurrentProgramIndex(), -1);
        EXPECT_EQ (bank.getCurrentProgram(), nullptr);
        // The texts carry no "Attributes", so the version falls to 0; the number stamped on the
        // bank when it was built is not kept.
        EXPECT_EQ (bank.getVersion(), 0);
    }
}

TEST (ProgramBankTests, ElementsWithoutNameAreSkippedAndStampsWin)
{
    const auto app = makeApplication();
    ProgramBank bank ("Factory", makeTemplate(), &app);
    // The number 5 is no object, the second element has no name and the third no "Parameters", so
    // these are skipped without failing the read. "Kept" brings bank "Other" and version 99, but
    // gets "Mine" and 7 from the bank around it.
    ASSERT_TRUE (bank.fromVariant (parsed (bankWithApplication ("Corvane", R"(, "Attributes" : { "Version" : 7 },
        "Programs" : [ 5, { "Model" : "x", "Parameters" : [ ] }, { "Name" : "NoParameters" }, { "Name" : "Kept", "Bank" : "Other", "Version" : 99, "Parameters" : [ ] } ])")
                                               .c_str()),
                                   nullptr)
                     .wasOk());
    EXPECT_EQ (programNames (bank), (std::vector<std::string> { "Kept" }));
    EXPECT_EQ (bank.getProgram (0).getBank().toStdString(), "Mine");
    EXPECT_EQ (bank.getProgram (0).getVersion(), 7);
}

TEST (ProgramBankTests, DefaultProgramIndexIsRangeChecked)
{
    struct Case
    {
        const char* value;
        int expected;
    };
    // With two programs only 0 and 1 are valid. 2 is the first index past the end, and the quoted
    // "1" is a string, not a number; both fall back to 0.
    const std::vector<Case> cases { { "1", 1 }, { "2", 0 }, { "-1", 0 }, { "1000000", 0 }, { "\"1\"", 0 } };
    const auto app = makeApplication();
    for (const auto& c : cases)
    {
        ProgramBank bank ("Factory", makeTemplate(), &app);
        const std::string rest =
            std::string (
                R"(, "Programs" : [ { "Name" : "a", "Parameters" : [ ] }, { "Name" : "b", "Parameters" : [ ] } ], "Default Program" : )")
            + c.value;
        ASSERT_TRUE (bank.fromVariant (parsed (bankWithApplication ("Corvane", rest).c_str()), nullptr).wasOk());
        EXPECT_EQ (bank.getCurrentProgramIndex(), c.expected) << c.value;
        ASSERT_NE (bank.getCurrentProgram(), nullptr);
    }
    ProgramBank bank ("Factory", makeTemplate(), &app);
    // The setter treats a bad index differently from the reader: 5 in a bank of one program
    // deselects, giving -1, where the reader falls back to 0.
    bank.setCurrentProgramIndex (5);
    EXPECT_EQ (bank.getCurrentProgramIndex(), -1);
}

//==============================================================================
TEST (ProgramBankAggregatorTests, AddOrReplaceAndDefault)
{
    const auto app = makeApplication();
    ProgramBankAggregator list (&app);
    // The first bank becomes the default even with `false`, so a list that has banks has a
    // default. The second bank, also added with `false`, leaves it at 0.
    list.addOrReplaceBank (ProgramBank ("User", makeTemplate(), &app), false);
    EXPECT_EQ (list.getDefaultBankIndex(), 0);
    list.addOrReplaceBank (ProgramBank ("Factory", makeTemplate(), &app), false);
    EXPECT_EQ (list.getDefaultBankIndex(), 0);

    // Matches "User" without regard to case, so it takes over slot 0 with its new spelling and the
    // list stays at two banks.
    ProgramBank replacement ("user", makeTemplate(), &app);
    replacement.addOrReplaceProgram (named ("Lead"), true);
    list.addOrReplaceBank (replacement, true);
    ASSERT_EQ (list.getNumBanks(), 2);
    EXPECT_EQ (list.getBank (0).getName().toStdString(), "user");
    EXPECT_EQ (list.getBank (0).getNumPrograms(), 2);
    list.addOrReplaceBank (ProgramBank ("Third", makeTemplate(), &app), true);
    EXPECT_EQ (list.getDefaultBankIndex(), 2);
}

// A bank handed over whole keeps its programs, current program, metadata and read-only state, as a
// copied one does, whether it joins the list or replaces a bank of its name.
TEST (ProgramBankAggregatorTests, ABankHandedOverKeepsWhatItHeld)
{
    const auto app = makeApplication();
    // Runs once for each way into the list, appending and replacing. The list is prepared so that
    // the bank lands at index 1 of two either way, and the same checks serve both.
    for (const bool replacing : { false, true })
    {
        ProgramBankAggregator list (&app);
        list.addOrReplaceBank (ProgramBank ("Live", makeTemplate(), &app), false);
        if (replacing)
            list.addOrReplaceBank (ProgramBank ("Studio", makeTemplate(), &app), false);
        ProgramBank bank (replacing ? "studio" : "Stage", makeTemplate(), &app);
        bank.addOrReplaceProgram (named ("Clean"), false);
        bank.addOrReplaceProgram (named ("Lead"), true);
        bank.getMetadata().set ("Colour", Variant ("Red"));
        bank.setReadOnly (true);
        // Moves the bank, which picks the overload for temporaries if there is one. `bank` is not
        // read after this line; what it holds then is not part of the test.
        list.addOrReplaceBank (std::move (bank), true);

        ASSERT_EQ (list.getNumBanks(), 2);
        const ProgramBank& held = list.getBank (1);
        EXPECT_EQ (held.getName().toStdString(), replacing ? "studio" : "Stage");
        ASSERT_EQ (held.getNumPrograms(), 3);
        EXPECT_EQ (held.getProgram (2).getName().toStdString(), "Lead");
        EXPECT_EQ (held.getProgram (2).getBank(), held.getName());
        EXPECT_EQ (held.getCurrentProgramIndex(), 2);
        EXPECT_EQ (held.getMetadata().get ("Colour").toString().toStdString(), "Red");
        EXPECT_TRUE (held.isReadOnly());
        EXPECT_EQ (list.getDefaultBankIndex(), 1);
    }
}

TEST (ProgramBankAggregatorTests, LookupSelectionAndRemoval)
{
    const auto app = makeApplication();
    ProgramBankAggregator list (&app);
    list.addOrReplaceBank (ProgramBank ("User Presets 1", makeTemplate(), &app), false);
    list.addOrReplaceBank (ProgramBank ("Live", makeTemplate(), &app), false);
    EXPECT_EQ (list.indexOfBank ("LIVE"), 1);
    EXPECT_EQ (list.indexOfBank ("user presets 1"), 0);
    EXPECT_EQ (list.indexOfBank ("Studio"), -1);

    list.setDefaultBankIndex (1);
    EXPECT_EQ (list.getDefaultBankIndex(), 1);
    // With two banks, 2 is the first index past the end. Unlike a bank's current program, which
    // becomes -1 on a bad index, the default bank stays where it was.
    for (int outside : { -1, 2, 100 })
    {
        list.setDefaultBankIndex (outside);
        EXPECT_EQ (list.getDefaultBankIndex(), 1) << outside;
    }

    list.removeAllBanks();
    EXPECT_EQ (list.getNumBanks(), 0);
    EXPECT_EQ (list.getDefaultBankIndex(), -1);
    // In an empty list even 0 is out of range, so the request is ignored and the index remains -1.
    list.setDefaultBankIndex (0);
    EXPECT_EQ (list.getDefaultBankIndex(), -1);
}

TEST (ProgramBankAggregatorTests, RemovingABankMovesTheDefaultIndexWithItsBank)
{
    // Banks "A", "B", "C": removing before, at or after the default bank.
    using Case = RemovalCase;
    // Here no template takes up slot 0, so "A" is 0. In the first row "C" is the default at 2 and
    // moves to 1 once "B" is gone; in the second the default "B" itself goes and "A" at 0 takes
    // over.
    const Case cases[] = {
        { 2, 1, { "A", "C" }, 1 },      // before: the index follows its bank
        { 1, 1, { "A", "C" }, 0 },      // the default one: the bank before it
        { 0, 0, { "B", "C" }, 0 },      // the first and default: the new first
        { 0, 2, { "A", "B" }, 0 },      // after: unchanged
        { 2, 2, { "A", "B" }, 1 },      // the last and default
        { 1, 5, { "A", "B", "C" }, 1 }, // out of range: nothing
    };
    const auto app = makeApplication();
    for (const auto& c : cases)
    {
        ProgramBankAggregator list (&app);
        for (const char* name : { "A", "B", "C" })
            list.addOrReplaceBank (ProgramBank (name, makeTemplate(), &app), false);
        list.setDefaultBankIndex (c.current);

        list.removeBank (c.removed);

        std::vector<std::string> names;
        for (int i = 0; i < list.getNumBanks(); ++i)
            names.push_back (list.getBank (i).getName().toStdString());
        EXPECT_EQ (names, c.names) << c.current << " " << c.removed;
        EXPECT_EQ (list.getDefaultBankIndex(), c.expectedCurrent) << c.current << " " << c.removed;
    }

    ProgramBankAggregator single (&app);
    single.addOrReplaceBank (ProgramBank ("A", makeTemplate(), &app), true);
    // Renames the bank in place through the list's reference. The lookup must go by the present
    // name, so a list that kept its own copy of names would miss "renamed"; the stamp on the
    // programs stays "A".
    single.getBank (0).setName ("Renamed");
    EXPECT_EQ (single.indexOfBank ("renamed"), 0);
    EXPECT_EQ (single.getBank (0).getProgram (0).getBank().toStdString(), "A") << "programs keep their bank name";
    single.removeBank (0);
    EXPECT_EQ (single.getNumBanks(), 0);
    EXPECT_EQ (single.getDefaultBankIndex(), -1);
}

TEST (ProgramBankAggregatorTests, PreferredBank)
{
    const auto app = makeApplication();
    struct Case
    {
        std::vector<const char*> banks;
        bool firstIsDefault;
        int expected;
    };
    // A default bank named "Default" gives way to "User" in the first row. In the second the two
    // equal names replace each other, leaving one bank and no other to prefer, hence -1. In the
    // third "A" is the default and wins at once.
    const std::vector<Case> cases {
        { { "Default", "User" }, true, 1 },
        { { "Default", "Default" }, true, -1 },
        { { "A", "Default" }, true, 0 },
        { { "Default", "User" }, false, 1 },
        { {}, false, -1 },
    };
    for (const auto& c : cases)
    {
        ProgramBankAggregator list (&app);
        // The flag is set for the last bank only, and only if `firstIsDefault` is false; otherwise
        // the first bank stays the default because it was added first.
        for (size_t i = 0; i < c.banks.size(); ++i)
            list.addOrReplaceBank (ProgramBank (c.banks[i], makeTemplate(), &app),
                                   i + 1 == c.banks.size() && ! c.firstIsDefault);
        EXPECT_EQ (list.getPreferredBankIndex(), c.expected);
    }
}

TEST (ProgramBankAggregatorTests, BankListJsonRoundTrip)
{
    const auto app = makeApplication();
    ProgramBankAggregator list (&app);
    ProgramBank user ("User", makeTemplate(), &app);
    user.addOrReplaceProgram (named ("Lead"), true);
    list.addOrReplaceBank (ProgramBank ("Factory", makeTemplate(), &app), false);
    list.addOrReplaceBank (user, true);

    Variant json;
    // The default is stored as a position in the written array, here 1 for "User", so it has
    // meaning only together with the order of the banks.
    list.toJSON (json);
    EXPECT_EQ ((*json.getMembers())[0].name.toStdString(), "Program Banks");
    EXPECT_EQ ((*json.getMembers())[1].name.toStdString(), "Default Program Bank");
    EXPECT_EQ (json.getProperty ("Default Program Bank").getInt(), 1);

    // The reader needs the descriptor too, because it skips banks written for another application.
    ProgramBankAggregator read (&app);
    const Result result = read.fromJSON (parsed (JSON::write (json).toUTF8()));
    ASSERT_TRUE (result.wasOk());
    ASSERT_EQ (read.getNumBanks(), 2);
    EXPECT_EQ (read.getBank (1).getName().toStdString(), "User");
    EXPECT_EQ (programNames (read.getBank (1)), (std::vector<std::string> { "Init", "Lead" }));
    EXPECT_EQ (read.getDefaultBankIndex(), 1);
    // Banks read from a list use placeholder templates ("Parameter 0", ...): named values drop.
    EXPECT_EQ (read.getBank (1).getProgram (1).getParameter (0).name.toStdString(), "Parameter 0");
}

TEST (ProgramBankAggregatorTests, BankListReaderMessagesAndSkips)
{
    const auto app = makeApplication();
    ProgramBankAggregator list (&app);
    list.addOrReplaceBank (ProgramBank ("Kept", makeTemplate(), &app), false);

    // The first text has an array as root, the second an object where the array of banks belongs.
    // Both fail as a whole, and the bank already in the list must survive them.
    EXPECT_EQ (list.fromJSON (parsed ("[ ]")).getMessage().toStdString(), "JSON root is not an Object.");
    EXPECT_EQ (list.fromJSON (parsed (R"({ "Program Banks" : { } })")).getMessage().toStdString(),
               "Program Banks not found.");
    EXPECT_EQ (list.getNumBanks(), 1);

    // The number and the bank of application "Other" are dropped without an error, and "Good"
    // replaces the old content. Index 4 is outside the one bank that remains, so the default
    // becomes 0.
    const Result result =
        list.fromJSON (parsed (R"({ "Program Banks" : [ 1, { "Name" : "Alien", "Application" : { "Name" : "Other" } },
        { "Name" : "Good", "Application" : { "Name" : "Corvane" } } ], "Default Program Bank" : 4 })"));
    EXPECT_TRUE (result.wasOk());
    ASSERT_EQ (list.getNumBanks(), 1);
    EXPECT_EQ (list.getBank (0).getName().toStdString(), "Good");
    EXPECT_EQ (list.getDefaultBankIndex(), 0);

    // An empty array is a valid list: it clears the banks, and the stored default 0 then has
    // nothing to point at.
    EXPECT_TRUE (list.fromJSON (parsed (R"({ "Program Banks" : [ ], "Default Program Bank" : 0 })")).wasOk());
    EXPECT_EQ (list.getNumBanks(), 0);
    EXPECT_EQ (list.getDefaultBankIndex(), -1);
}
