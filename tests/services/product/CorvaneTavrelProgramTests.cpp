/*
 * Checks how an owner, a user name and a service id are written into a trace program and into the
 * programs embedded in its metadata. A helper builds a merged trace, a setter runs on it, and
 * another helper flattens the trace's own entry and the embedded ones into one comma-separated
 * line to compare. A plain trace and a bare program cover embedded values that are no program and
 * entries that are absent.
 */
#include "ProductAdapterFixture.h"

using corvane::test::ProductAdapterTest;
using Norvex::Program;
using Norvex::String;
using Norvex::Variant;

namespace
{
// The owner entries of a trace and of its embedded programs, in the order "TraceUserId" then "UserId"
// of each embedded key ("-" where the key holds no program), joined by commas.
std::string owners (const CorvaneTavrelProgram& trace, const char* ownKey, const char* embeddedKey)
{
    std::string text = CorvaneTavrelProgram::metadataText (trace.program, ownKey);
    for (const char* key : CorvaneTavrelProgram::embeddedTraceKeys)
    {
        const Variant& value = trace.program.getMetadataEntry (String (key)).value;
        text += ',';
        // An object whose entry is absent or empty gives an empty field, so "-" stays distinct as
        // the sign of a value that is not an object.
        text += value.isObject() ? CorvaneTavrelProgram::metadataText (Program (value), embeddedKey) : "-";
    }
    return text;
}

class TraceProgramTest : public ProductAdapterTest
{
protected:
    // A merged trace: each embedded key holds a program (one named "Default"), the second already owned.
    CorvaneTavrelProgram mergedTrace (const char* name, const char* owner)
    {
        Program full = makeTrace (name, "Merged Amp");
        setText (full, "TraceUserId", owner);
        // The loop is bounded by the embedded keys, not by this list, so a further key needs a
        // further name here or the read runs past the end.
        const char* embeddedNames[] = { "Amp", "Owned", "Default", "Fuzz" };
        for (size_t i = 0; i < CorvaneTavrelProgram::embeddedTraceKeys.size(); ++i)
        {
            Program embedded (manager.defaultTraceProgram);
            embedded.setName (String (embeddedNames[i]));
            if (i == 1)
                setText (embedded, "UserId", "old");
            Variant object;
            embedded.toVariant (object);
            full.setMetadata (String (CorvaneTavrelProgram::embeddedTraceKeys[i]), object);
        }
        // Building the trace may have marked it as modified; clearing the flag lets the tests
        // attribute a later mark to the setter.
        full.setModified (false);
        return CorvaneTavrelProgram (full);
    }
};
} // namespace

TEST_F (TraceProgramTest, OwnersAreWrittenIntoTheTraceAndEveryEmbeddedProgram)
{
    struct Case
    {
        const char* name;
        const char* owner;
        bool overwrite;
        const char* expected;
    };
    // In the second row the trace keeps "u0" and the second program "old", because overwrite is
    // off, while unowned programs get "u1". The third field stays empty throughout, as that
    // program is named "Default". The last row shows that a trace named "Default" is skipped
    // itself, yet its embedded programs are still written.
    const Case cases[] = {
        { "Lead", "", false, "u1,u1,old,,u1" },
        { "Lead", "u0", false, "u0,u1,old,,u1" },
        { "Lead", "u0", true, "u1,u1,u1,,u1" },
        { "Default", "", true, ",u1,u1,,u1" },
    };
    for (const auto& c : cases)
    {
        CorvaneTavrelProgram trace = mergedTrace (c.name, c.owner);
        trace.setUserId ("u1", c.overwrite);
        EXPECT_EQ (owners (trace, "TraceUserId", "UserId"), c.expected) << c.name << " " << c.owner;
        EXPECT_TRUE (trace.program.isModified());
        EXPECT_EQ (trace.getUserId(), CorvaneTavrelProgram::metadataText (trace.program, "TraceUserId"));
    }

    // Names replace earlier ones in every program not named "Default".
    CorvaneTavrelProgram named = mergedTrace ("Lead", "u0");
    named.setUserName ("Ann");
    named.setUserName ("Bob");
    EXPECT_EQ (owners (named, "TraceUserName", "User"), "Bob,Bob,Bob,,Bob");
    EXPECT_EQ (named.getUserName(), "Bob");
    CorvaneTavrelProgram defaultTrace = mergedTrace ("Default", "u0");
    defaultTrace.setUserName ("Ann");
    EXPECT_EQ (defaultTrace.getUserName(), "");
}

TEST_F (TraceProgramTest, TheServiceIdBelongsToTheTraceAlone)
{
    CorvaneTavrelProgram trace = mergedTrace ("Lead", "");
    const std::string before = owners (trace, "TraceQxId", "TraceQxId");
    EXPECT_EQ (trace.getTavrelId(), "");
    trace.setTavrelId ("qx-17");
    EXPECT_EQ (trace.getTavrelId(), "qx-17");
    EXPECT_TRUE (trace.program.isModified());
    // The substring starts at the first comma, so it holds the embedded fields as they were before
    // the call.
    EXPECT_EQ (owners (trace, "TraceQxId", "TraceQxId"), "qx-17" + before.substr (before.find (',')));
}

TEST_F (TraceProgramTest, APlainTraceChangesOnlyItsOwnEntries)
{
    // Not merged: the embedded trace program of the amplifier, and values that are no program.
    Program full = makeTrace ("Lead");
    setText (full, "TracerStomp1Trace", "not a program");
    Variant noProgram = Variant::makeObject();
    noProgram.setProperty (String ("Name"), Variant (String ("Broken")));
    full.setMetadata (String ("TracerStomp2Trace"), noProgram);
    CorvaneTavrelProgram trace (full);
    trace.setUserId ("u1", false);
    // The text value reads "-", and the object with only a name reads as empty: it gets no owner.
    EXPECT_EQ (owners (trace, "TraceUserId", "UserId"), "u1,u1,-,,-");
    EXPECT_EQ (trace.program.getMetadataEntry (String ("TracerStomp1Trace")).value.getString(),
               String ("not a program"));
    EXPECT_TRUE (trace.program.getMetadataEntry (String ("TracerStomp2Trace")).value == noProgram);

    // Without the entries the getters answer empty and the setters add them.
    CorvaneTavrelProgram bare (Program (String ("Bare"), 2, String()));
    // The joined text is empty only if all three getters answer empty.
    EXPECT_EQ (bare.getUserId() + bare.getUserName() + bare.getTavrelId(), "");
    bare.setUserId ("u9", false);
    bare.setTavrelId ("qx");
    EXPECT_EQ (bare.getUserId() + "/" + bare.getTavrelId(), "u9/qx");
}
