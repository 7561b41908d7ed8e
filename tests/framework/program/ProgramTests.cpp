#include "framework/program/Program.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace Norvex;

namespace
{
// A template like the ones banks read programs onto: Gain, Bass, a transient Meter.
Program makeTemplate()
{
    Program program ("Template", 3, "Amp");
    program.addParameter (0, "Gain", ParameterRange (0.0f, 10.0f), String(), 0.5f);
    program.addParameter (1, "Bass", ParameterRange (-12.0f, 12.0f), String(), 0.5f);
    program.addParameter (2, "Meter", ParameterRange (0.0f, 1.0f), String(), 0.1f);
    program.addParameterFlags (2, ParametricComponent::Transient);
    program.addMetadata ("Author", Variant ("Someone"));
    return program;
}

Variant object (std::initializer_list<std::pair<const char*, Variant>> members)
{
    Variant v = Variant::makeObject();
    for (const auto& m : members)
        v.setProperty (m.first, m.second);
    return v;
}

Variant array (std::initializer_list<Variant> elements)
{
    Variant v = Variant::makeArray();
    for (const auto& e : elements)
        v.getElements()->add (e);
    return v;
}

Variant parameterJson (const char* name, Variant value)
{
    return object ({ { name, value } });
}

Variant minimalJson()
{
    return object (
        { { "Name", Variant ("Crunch") }, { "Parameters", array ({ parameterJson ("Gain", Variant (0.8)) }) } });
}

struct RecordingHandler : ProgramReadHandler
{
    std::vector<std::string> parameters;
    std::vector<std::string> metadata;

    void handleExtraParameter (Program&, const ParametricComponent::Parameter& p) override
    {
        parameters.push_back (p.name.toStdString() + "=" + std::to_string (p.value));
    }

    void handleExtraMetadata (Program&, const ParametricComponent::Metadata& m) override
    {
        metadata.push_back (m.name.toStdString() + "=" + m.value.toString().toStdString());
    }
};
}

TEST (Program, PlaceholderConstruction)
{
    Program program ("Clean", 3, "Amp");
    ASSERT_EQ (program.getNumParameters(), 3);
    for (int i = 0; i < 3; ++i)
    {
        const auto& p = program.getParameter (i);
        EXPECT_EQ (p.name, String (("Parameter " + std::to_string (i)).c_str()));
        EXPECT_EQ (p.description.hostName, p.name);
        EXPECT_EQ (p.value, 0.5f);
        EXPECT_EQ (p.savedValue, 0.5f);
        EXPECT_EQ (p.description.range, ParameterRange (0.0f, 1.0f));
    }
    EXPECT_EQ (program.getName(), String ("Clean"));
    EXPECT_EQ (program.getModel(), String ("Amp"));
    EXPECT_TRUE (program.isCopyable());
    EXPECT_FALSE (program.isModified());
    EXPECT_FALSE (program.isReadOnly());
    EXPECT_FALSE (program.isUnsaved());
    EXPECT_FALSE (program.isFavourited());
    EXPECT_TRUE (program.getBank().isEmpty());
    EXPECT_EQ (program.getVersion(), 0);
}

TEST (Program, ParameterChangesSetModifiedOnlyWhenTheValueDiffers)
{
    Program program = makeTemplate();
    program.setParameterValue (0, 0.5f);
    EXPECT_FALSE (program.isModified());
    program.setParameterValue ("Missing", 0.1f);
    EXPECT_FALSE (program.isModified());
    program.setParameterValue ("Gain", 0.6f);
    EXPECT_TRUE (program.isModified());
    EXPECT_EQ (program.getParameter (0).value, 0.6f);

    program.commitChanges();
    EXPECT_FALSE (program.isModified());
    EXPECT_EQ (program.getParameter (0).savedValue, 0.6f);

    program.setParameterValue (1, NAN);
    EXPECT_TRUE (program.isModified());
    program.revertChanges (false);
    EXPECT_FALSE (program.isModified());
    program.setParameterValue (1, NAN);
    program.commitChanges();
    program.setParameterValue (1, NAN); // NaN never equals the stored NaN
    EXPECT_TRUE (program.isModified());
}

TEST (Program, MetadataChangesSetModifiedOnlyWhenTheValueDiffers)
{
    Program program = makeTemplate();
    program.setMetadata ("Author", Variant ("Someone"));
    EXPECT_FALSE (program.isModified());
    program.setMetadata ("Missing", Variant (1)); // absent names are ignored
    EXPECT_FALSE (program.hasMetadata ("Missing"));
    EXPECT_FALSE (program.isModified());
    program.setMetadata ("Author", Variant ("Other"));
    EXPECT_TRUE (program.isModified());
}

TEST (Program, ReadOnlyBlocksSavedValuesAndNameButNotValues)
{
    Program program = makeTemplate();
    program.setReadOnly (true);
    program.setParameterSavedValue (0, 0.9f);
    program.setParameterSavedValue ("Bass", 0.9f);
    program.setMetadataSavedValue ("Author", Variant ("X"));
    program.setName ("Renamed");
    EXPECT_EQ (program.getParameter (0).savedValue, 0.5f);
    EXPECT_EQ (program.getParameter (1).savedValue, 0.5f);
    EXPECT_EQ (program.getMetadataEntry ("Author").savedValue, Variant ("Someone"));
    EXPECT_EQ (program.getName(), String ("Template"));

    program.setParameterValue (0, 0.9f);
    EXPECT_EQ (program.getParameter (0).value, 0.9f);
    program.commitChanges(); // refused
    EXPECT_TRUE (program.isModified());
    EXPECT_EQ (program.getParameter (0).savedValue, 0.5f);
}

TEST (Program, TemplateConstructionCommitsAndResetsFlags)
{
    Program source = makeTemplate();
    source.setReadOnly (true);
    source.setFavourited (true);
    source.setUnsaved (true);
    source.setCopyable (false);
    source.setParameterValue (0, 0.7f);

    Program program ("Lead", source, "My Bank", 12);
    EXPECT_EQ (program.getName(), String ("Lead"));
    EXPECT_FALSE (program.isReadOnly());
    EXPECT_FALSE (program.isFavourited());
    EXPECT_FALSE (program.isUnsaved());
    EXPECT_TRUE (program.isCopyable());
    EXPECT_FALSE (program.isModified());
    EXPECT_EQ (program.getParameter (0).savedValue, 0.7f);
    EXPECT_EQ (program.getBank(), String ("My Bank"));
    EXPECT_EQ (program.getVersion(), 12);
    EXPECT_EQ (program.getModel(), String ("Amp"));
}

TEST (Program, CopyAndAssignmentKeepAttributesAndClearModified)
{
    Program source = makeTemplate();
    source.setBank ("B");
    source.setVersion (3);
    source.setUnsaved (true);
    source.setParameterValue (0, 0.1f);
    ASSERT_TRUE (source.isModified());

    Program copy (source);
    EXPECT_FALSE (copy.isModified());
    EXPECT_TRUE (copy.isUnsaved());
    EXPECT_EQ (copy.getBank(), String ("B"));
    EXPECT_EQ (copy.getVersion(), 3);
    EXPECT_EQ (copy.getParameter (0).value, 0.1f);

    Program assigned ("X", 1, "Y");
    assigned = source;
    EXPECT_FALSE (assigned.isModified());
    EXPECT_EQ (assigned.getNumParameters(), 3);
    EXPECT_EQ (assigned.getName(), String ("Template"));
}

TEST (Program, CopyValuesFromMatchesNames)
{
    Program target = makeTemplate();
    Program other ("Other", 2, "Amp");
    other.addParameter (0, "Gain", ParameterRange (0.0f, 10.0f), String(), 0.9f);
    other.addParameter (1, "Treble", ParameterRange (0.0f, 10.0f), String(), 0.9f);
    other.addMetadata ("Author", Variant ("Them"));
    other.addMetadata ("Extra", Variant (1));
    other.setFavourited (true);

    target.copyValuesFrom (other);
    EXPECT_EQ (target.getParameter (0).value, 0.9f);
    EXPECT_EQ (target.getParameter (1).value, 0.5f);
    EXPECT_EQ (target.getMetadataEntry ("Author").value, Variant ("Them"));
    EXPECT_FALSE (target.hasMetadata ("Extra"));
    EXPECT_TRUE (target.isFavourited());
    EXPECT_TRUE (target.isModified());
    EXPECT_EQ (target.getName(), String ("Template"));
}

TEST (Program, ToVariantWritesTheProgramForm)
{
    Program program = makeTemplate();
    program.setBank ("Factory");
    program.setVersion (7);
    program.setFavourited (true);
    program.setParameterValue (0, 0.0f);

    Variant json;
    program.toVariant (json);
    ASSERT_TRUE (json.isObject());
    const auto& members = *json.getMembers();
    ASSERT_EQ (members.size(), 5);
    const char* keys[] = { "Model", "Name", "Attributes", "Parameters", "Metadata" };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (members[i].name, String (keys[i]));

    EXPECT_EQ (json.getProperty ("Model"), Variant ("Amp"));
    EXPECT_EQ (json.getProperty ("Name"), Variant ("Template"));
    const Variant expectedAttributes = object ({ { "Read Only", Variant (false) },
                                                 { "Copyable", Variant (true) },
                                                 { "Favourited", Variant (true) },
                                                 { "Bank", Variant ("Factory") },
                                                 { "Version", Variant (7) } });
    EXPECT_EQ (json.getProperty ("Attributes"), expectedAttributes);

    // The transient Meter is left out.
    const Variant expectedParameters =
        array ({ parameterJson ("Gain", Variant (0.0)), parameterJson ("Bass", Variant (0.5)) });
    EXPECT_EQ (json.getProperty ("Parameters"), expectedParameters);
    EXPECT_EQ (json.getProperty ("Metadata"), object ({ { "Author", Variant ("Someone") } }));
}

TEST (Program, MetadataKeyOnlyWithEntriesAndEmptyWhenAllTransient)
{
    Program bare ("Bare", 1, "M");
    Variant json;
    bare.toVariant (json);
    EXPECT_FALSE (json.hasProperty ("Metadata"));

    bare.addMetadata ("Hidden", Variant (1));
    bare.addMetadataFlags ("Hidden", ParametricComponent::Transient);
    bare.toVariant (json);
    ASSERT_TRUE (json.hasProperty ("Metadata"));
    EXPECT_TRUE (json.getProperty ("Metadata").isObject());
    EXPECT_EQ (json.getProperty ("Metadata").getMembers()->size(), 0);
}

TEST (Program, ReadingFailsWithExactMessages)
{
    struct Case
    {
        Variant json;
        const char* message;
    };
    const Case cases[] = {
        { Variant (3), "JSON root is not an Object." },
        { array ({}), "JSON root is not an Object." },
        { object ({}), "Program Name not valid." },
        { object ({ { "Name", Variant (5) } }), "Program Name not valid." },
        { object ({ { "Name", Variant ("N") } }), "Parameters array not valid." },
        { object ({ { "Name", Variant ("N") }, { "Parameters", object ({}) } }), "Parameters array not valid." },
        { object ({ { "Name", Variant ("N") }, { "Parameters", array ({}) }, { "Metadata", array ({}) } }),
          "Metadata object not valid." },
        { object ({ { "Name", Variant ("N") }, { "Parameters", array ({}) }, { "Metadata", Variant ("x") } }),
          "Metadata object not valid." },
    };

    for (const auto& c : cases)
    {
        Program program = makeTemplate();
        const Result result = program.fromVariant (c.json, nullptr);
        EXPECT_FALSE (result.wasOk()) << c.message;
        EXPECT_EQ (result.getCode(), 0);
        EXPECT_EQ (result.getMessage(), String (c.message));
    }
}

TEST (Program, FailedParametersKeepModelAndAttributesButNotTheName)
{
    Program program = makeTemplate();
    const Variant json = object ({ { "Model", Variant ("Other") },
                                   { "Name", Variant ("New") },
                                   { "Attributes", object ({ { "Bank", Variant ("B") } }) } });
    EXPECT_FALSE (program.fromVariant (json, nullptr).wasOk());
    EXPECT_EQ (program.getModel(), String ("Other"));
    EXPECT_EQ (program.getBank(), String ("B"));
    EXPECT_EQ (program.getName(), String ("Template"));
}

TEST (Program, MetadataOfWrongTypeFailsAfterParametersWereApplied)
{
    Program program = makeTemplate();
    Variant json = minimalJson();
    json.setProperty ("Metadata", array ({}));
    const Result result = program.fromVariant (json, nullptr);
    EXPECT_EQ (result.getMessage(), String ("Metadata object not valid."));
    EXPECT_FLOAT_EQ (program.getParameter (0).value, 0.8f);
    EXPECT_EQ (program.getName(), String ("Crunch"));
}

TEST (Program, AttributeDefaultsWhenReading)
{
    struct Case
    {
        const char* label;
        Variant attributes;
        bool hasAttributes;
        bool readOnly;
        bool copyable;
        bool favourited;
        int version;
        const char* bank;
    };
    const Case cases[] = {
        { "no attributes", Variant(), false, true, false, true, 5, "Old" },
        { "attributes not an object", Variant (1), true, true, false, true, 5, "Old" },
        { "empty attributes", object ({}), true, false, true, false, 0, "Old" },
        { "all given",
          object ({ { "Read Only", Variant (true) },
                    { "Copyable", Variant (false) },
                    { "Favourited", Variant (true) },
                    { "Bank", Variant ("New") },
                    { "Version", Variant (9) } }),
          true, true, false, true, 9, "New" },
        { "version as a double", object ({ { "Version", Variant (3.0) } }), true, false, true, false, 0, "Old" },
        { "wrong kinds",
          object ({ { "Read Only", Variant (1) }, { "Copyable", Variant ("no") }, { "Bank", Variant (4) } }), true,
          false, true, false, 0, "Old" },
    };

    for (const auto& c : cases)
    {
        Program program = makeTemplate();
        program.setReadOnly (true);
        program.setCopyable (false);
        program.setFavourited (true);
        program.setVersion (5);
        program.setBank ("Old");
        Variant json = minimalJson();
        if (c.hasAttributes)
            json.setProperty ("Attributes", c.attributes);

        ASSERT_TRUE (program.fromVariant (json, nullptr).wasOk()) << c.label;
        EXPECT_EQ (program.isReadOnly(), c.readOnly) << c.label;
        EXPECT_EQ (program.isCopyable(), c.copyable) << c.label;
        EXPECT_EQ (program.isFavourited(), c.favourited) << c.label;
        EXPECT_EQ (program.getVersion(), c.version) << c.label;
        EXPECT_EQ (program.getBank(), String (c.bank)) << c.label;
    }
}

TEST (Program, ParameterElementsAreReadOrSkipped)
{
    Program program = makeTemplate();
    program.setReadOnly (true); // reading writes saved values even so
    const Variant json = object ({
        { "Name", Variant ("Read") },
        { "Parameters",
          array ({ parameterJson ("Gain", Variant (1)), parameterJson ("Bass", Variant ("1")), object ({}), Variant (7),
                   object ({ { "Bass", Variant (0.25) }, { "Gain", Variant (0.0) } }),
                   parameterJson ("gain", Variant (0.3)) }) },
    });

    RecordingHandler handler;
    ASSERT_TRUE (program.fromVariant (json, &handler).wasOk());
    EXPECT_EQ (program.getParameter (0).value, 1.0f); // integer 1 reads as 1.0; the second member is ignored
    EXPECT_EQ (program.getParameter (0).savedValue, 1.0f);
    EXPECT_EQ (program.getParameter (1).value, 0.25f); // the string was skipped, the later element read
    EXPECT_EQ (program.getParameter (1).savedValue, 0.25f);
    EXPECT_EQ (program.getParameter (2).value, 0.1f); // not mentioned: unchanged
    EXPECT_FALSE (program.isModified());
    EXPECT_EQ (handler.parameters, (std::vector<std::string> { "gain=0.300000" }));
}

TEST (Program, MetadataMembersAreReadOrHandedOver)
{
    Program program = makeTemplate();
    Variant json = minimalJson();
    json.setProperty ("Metadata", object ({ { "Author", Variant ("Me") }, { "Unknown", Variant (2) } }));

    RecordingHandler handler;
    ASSERT_TRUE (program.fromVariant (json, &handler).wasOk());
    EXPECT_EQ (program.getMetadataEntry ("Author").value, Variant ("Me"));
    EXPECT_EQ (program.getMetadataEntry ("Author").savedValue, Variant ("Me"));
    EXPECT_FALSE (program.hasMetadata ("Unknown"));
    EXPECT_EQ (handler.metadata, (std::vector<std::string> { "Unknown=2" }));

    // Without a handler the extras are dropped silently; null metadata is nothing to read.
    Program other = makeTemplate();
    json.setProperty ("Metadata", Variant());
    EXPECT_TRUE (other.fromVariant (json, nullptr).wasOk());
}

TEST (Program, RoundTripThroughTheProgramForm)
{
    Program program = makeTemplate();
    program.setParameterValue (0, 0.125f);
    program.setParameterValue (1, 0.75f);
    program.setParameterValue (2, 0.9f); // transient: not written
    program.setMetadata ("Author", Variant ("Writer"));
    program.setBank ("Factory");
    program.setVersion (4);
    program.setFavourited (true);
    program.setName ("Saved");

    Variant json;
    program.toVariant (json);

    Program read = makeTemplate();
    ASSERT_TRUE (read.fromVariant (json, nullptr).wasOk());
    EXPECT_EQ (read.getName(), String ("Saved"));
    EXPECT_EQ (read.getModel(), String ("Amp"));
    EXPECT_EQ (read.getBank(), String ("Factory"));
    EXPECT_EQ (read.getVersion(), 4);
    EXPECT_TRUE (read.isFavourited());
    EXPECT_EQ (read.getParameter (0).value, 0.125f);
    EXPECT_EQ (read.getParameter (1).value, 0.75f);
    EXPECT_EQ (read.getParameter (2).value, 0.1f); // keeps the template's value
    EXPECT_EQ (read.getMetadataEntry ("Author").value, Variant ("Writer"));
    EXPECT_FALSE (read.isModified());

    // Reverting a freshly read program restores what was read.
    read.setParameterValue (0, 0.9f);
    read.revertChanges (false);
    EXPECT_EQ (read.getParameter (0).value, 0.125f);
}

TEST (Program, BuiltFromJsonAlone)
{
    const Variant json = object ({
        { "Model", Variant ("Amp") },
        { "Name", Variant ("Standalone") },
        { "Attributes", object ({ { "Favourited", Variant (true) }, { "Version", Variant (2) } }) },
        { "Parameters", array ({ parameterJson ("Gain", Variant (0.25)), Variant (7) }) },
        { "Metadata", object ({ { "Author", Variant ("A") } }) },
    });

    Program program (json);
    EXPECT_EQ (program.getName(), String ("Standalone"));
    EXPECT_EQ (program.getModel(), String ("Amp"));
    ASSERT_EQ (program.getNumParameters(), 2);
    EXPECT_EQ (program.getParameter (0).name, String ("Gain"));
    EXPECT_EQ (program.getParameter (0).value, 0.25f);
    EXPECT_EQ (program.getParameter (0).savedValue, 0.25f);
    EXPECT_EQ (program.getParameter (1).name, String ("Parameter 1"));
    EXPECT_EQ (program.getParameter (1).value, 0.5f);
    EXPECT_TRUE (program.isFavourited());
    EXPECT_EQ (program.getVersion(), 2);
    EXPECT_EQ (program.getMetadataEntry ("Author").value, Variant ("A"));
    EXPECT_FALSE (program.isModified());
}

TEST (Program, InvalidJsonGivesTheErrorProgram)
{
    const Variant cases[] = {
        Variant (1),
        object ({ { "Parameters", array ({}) } }),
        object ({ { "Name", Variant ("X") } }),
        object ({ { "Name", Variant ("X") }, { "Parameters", Variant (2) } }),
    };
    for (const auto& json : cases)
    {
        Program program (json);
        EXPECT_EQ (program.getName(), String ("Error"));
        EXPECT_EQ (program.getNumParameters(), 0);
        EXPECT_TRUE (program.getModel().isEmpty());
        EXPECT_TRUE (program.isCopyable());
        EXPECT_FALSE (program.isReadOnly());
        EXPECT_EQ (program.getVersion(), 0);
        EXPECT_EQ (program.getMetadataMap().size(), 0);
    }
}
