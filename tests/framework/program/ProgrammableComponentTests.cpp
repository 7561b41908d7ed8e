#include "framework/program/ProgrammableComponent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Norvex;

namespace
{
std::string number (float value)
{
    char text[32];
    std::snprintf (text, sizeof (text), "%g", (double) value);
    return text;
}

// Records every hook with its arguments; can refuse values and metadata.
class Recorder : public ProgrammableComponent
{
public:
    Recorder() : ProgrammableComponent ("Recorder", 3)
    {
        addParameter (0, "Status", ParameterRange (0.0f, 1.0f), 1.0f);
        addParameter (1, "Gain", ParameterRange (-24.0f, 6.0f), 0.5f);
        addParameter (2, "Mix", ParameterRange (0.0f, 100.0f), 0.3f);
        addMetadata ("Mode", Variant ("A"));
    }

    std::vector<std::string> calls;
    float refusedValue = -1.0f;
    bool refuseMetadata = false;

    bool validateParameter (int, float value) override { return value != refusedValue; }
    Result validateMetadata (const String&, const Variant&) override
    {
        return refuseMetadata ? Result::fail ("Bad mode") : Result::ok();
    }
    void parameterWillChange (int index, float value) override
    {
        calls.push_back ("will " + std::to_string (index) + " " + number (value));
    }
    void parameterChanged (int index, float value) override
    {
        calls.push_back ("changed " + std::to_string (index) + " " + number (value));
    }
    void parameterSavedValueChanged (int index, float value) override
    {
        calls.push_back ("saved " + std::to_string (index) + " " + number (value));
    }
    void parameterRangeChanged (int index, const ParameterRange&) override
    {
        calls.push_back ("range " + std::to_string (index));
    }
    void programCommitted() override { calls.push_back ("committed"); }
    void metadataChanged (const String& name, const Variant& value) override
    {
        calls.push_back ("metadata " + name.toStdString() + " " + value.toString().toStdString());
    }
};

class Listener : public ProgrammableComponent::ParameterChangeListener
{
public:
    explicit Listener (std::vector<std::string>& log, const char* tagText) : calls (log), tag (tagText) {}

    void parameterChanged (ProgrammableComponent&, int index, float value) override
    {
        calls.push_back (std::string (tag) + " parameter " + std::to_string (index) + " " + number (value));
    }

    void metadataChanged (ProgrammableComponent&, const String& name, const Variant& value) override
    {
        calls.push_back (std::string (tag) + " metadata " + name.toStdString() + " " + value.toString().toStdString());
    }

    std::vector<std::string>& calls;
    const char* tag;
};
}

TEST (ProgrammableComponent, ConstructionDeclaresBothPrograms)
{
    Recorder component;
    EXPECT_EQ (component.getName(), String ("Recorder"));
    EXPECT_EQ (component.getNumParameters(), 3);
    EXPECT_EQ (component.getCurrentProgram().getName(), String ("Default"));
    EXPECT_EQ (component.getCurrentProgram().getModel(), String ("Recorder"));
    EXPECT_EQ (component.getCommittedProgram().getModel(), String ("Recorder"));
    EXPECT_EQ (component.getParameter (1)->name, String ("Gain"));
    EXPECT_EQ (component.getParameterValue (1), 0.5f);
    EXPECT_EQ (component.getParameterSavedValue (2), 0.3f);
    EXPECT_FLOAT_EQ (component.getParameterPlainValue (1), -9.0f);
    EXPECT_EQ (component.getMetadata ("Mode"), Variant ("A"));
    EXPECT_EQ (component.getMetadata().size(), 1);
}

TEST (ProgrammableComponent, SetParameterRunsTheChangePathInOrder)
{
    Recorder component;
    std::vector<std::string> log;
    Listener first (log, "first"), second (log, "second");
    component.addListener (&first);
    component.addListener (&second);
    component.addListener (&first); // ignored

    EXPECT_TRUE (component.setParameter (1, 0.25f));
    EXPECT_EQ (component.calls, (std::vector<std::string> { "will 1 0.25", "changed 1 0.25" }));
    EXPECT_EQ (log, (std::vector<std::string> { "first parameter 1 0.25", "second parameter 1 0.25" }));
    EXPECT_EQ (component.getParameterValue (1), 0.25f);
    EXPECT_TRUE (component.getCurrentProgram().isModified());
    EXPECT_EQ (component.getParameterSavedValue (1), 0.5f);

    component.removeListener (&first);
    log.clear();
    component.setParameter (2, 0.1f);
    EXPECT_EQ (log, (std::vector<std::string> { "second parameter 2 0.1" }));
}

TEST (ProgrammableComponent, SameValueStillNotifiesButLeavesModified)
{
    Recorder component;
    EXPECT_TRUE (component.setParameter (1, 0.5f));
    EXPECT_EQ (component.calls, (std::vector<std::string> { "will 1 0.5", "changed 1 0.5" }));
    EXPECT_FALSE (component.getCurrentProgram().isModified());
}

TEST (ProgrammableComponent, LockedAndInvalidValuesAreRefused)
{
    Recorder component;
    std::vector<std::string> log;
    Listener listener (log, "l");
    component.addListener (&listener);

    component.addParameterFlags (1, ParametricComponent::Locked);
    EXPECT_EQ (component.getCurrentProgram().getParameter (1).description.flags, 4u);
    EXPECT_EQ (component.getParameterFlags (1), 4u);
    EXPECT_FALSE (component.setParameter (1, 0.9f));
    EXPECT_FALSE (component.refreshParameter (1, false, true));
    EXPECT_EQ (component.getParameterValue (1), 0.5f);
    EXPECT_TRUE (component.calls.empty());
    EXPECT_TRUE (log.empty());

    // A forced refresh ignores the lock and re-applies the current value.
    EXPECT_TRUE (component.refreshParameter (1, true, true));
    EXPECT_EQ (component.calls, (std::vector<std::string> { "will 1 0.5", "changed 1 0.5" }));
    EXPECT_EQ (log, (std::vector<std::string> { "l parameter 1 0.5" }));

    component.calls.clear();
    component.refusedValue = 0.75f;
    EXPECT_FALSE (component.setParameter (2, 0.75f));
    EXPECT_FALSE (component.setParameterSavedValue (2, 0.75f));
    EXPECT_EQ (component.getParameterValue (2), 0.3f);
    EXPECT_TRUE (component.calls.empty());
}

TEST (ProgrammableComponent, IndexesOutsideTheListChangeNothing)
{
    Recorder component;
    std::vector<std::string> log;
    Listener listener (log, "l");
    component.addListener (&listener);

    for (int index : { -1, 3, 1000 })
    {
        EXPECT_FALSE (component.setParameter (index, 0.9f)) << index;
        EXPECT_FALSE (component.refreshParameter (index, true, true)) << index;
        EXPECT_FALSE (component.setParameterPlainValue (index, 1.0f)) << index;
        EXPECT_FALSE (component.setParameterSavedValue (index, 0.9f)) << index;
    }
    EXPECT_TRUE (component.calls.empty());
    EXPECT_TRUE (log.empty());
    EXPECT_EQ (component.getParameterValue (2), 0.3f);
}

TEST (ProgrammableComponent, RefreshWithoutNotificationSkipsListeners)
{
    Recorder component;
    std::vector<std::string> log;
    Listener listener (log, "l");
    component.addListener (&listener);
    EXPECT_TRUE (component.refreshParameter (2, false, false));
    EXPECT_EQ (component.calls, (std::vector<std::string> { "will 2 0.3", "changed 2 0.3" }));
    EXPECT_TRUE (log.empty());
}

TEST (ProgrammableComponent, PlainValuesUseTheCommittedRange)
{
    Recorder component;
    EXPECT_TRUE (component.setParameterPlainValue (1, 100.0f));
    EXPECT_EQ (component.getParameterValue (1), 1.0f);
    EXPECT_TRUE (component.setParameterPlainValue (1, -30.0f));
    EXPECT_EQ (component.getParameterValue (1), 0.0f);
    EXPECT_TRUE (component.setParameterPlainValue (1, -9.0f));
    EXPECT_FLOAT_EQ (component.getParameterValue (1), 0.5f);

    component.calls.clear();
    component.setParameterRange (2, ParameterRange (0.0f, 100.0f, 1, 9.0f, 0.0f));
    EXPECT_EQ (component.calls, (std::vector<std::string> { "range 2" }));
    EXPECT_EQ (component.getCurrentProgram().getParameter (2).description.range.curve, 1);
    component.setParameter (2, 0.5f);
    EXPECT_NEAR (component.getParameterPlainValue (2), 10.0f, 1.0e-4);
    component.setParameterPlainValue (2, 10.0f);
    EXPECT_NEAR (component.getParameterValue (2), 0.5f, 1.0e-6);
}

TEST (ProgrammableComponent, SavedValueGoesToBothProgramsWithoutListeners)
{
    Recorder component;
    std::vector<std::string> log;
    Listener listener (log, "l");
    component.addListener (&listener);

    EXPECT_TRUE (component.setParameterSavedValue (2, 0.6f));
    EXPECT_EQ (component.getCurrentProgram().getParameter (2).savedValue, 0.6f);
    EXPECT_EQ (component.getParameterSavedValue (2), 0.6f);
    EXPECT_EQ (component.getCommittedProgram().getParameter (2).value, 0.6f);
    EXPECT_EQ (component.getParameterValue (2), 0.3f);
    EXPECT_EQ (component.calls, (std::vector<std::string> { "saved 2 0.6" }));
    EXPECT_TRUE (log.empty());

    component.getCurrentProgram().setReadOnly (true);
    component.getCommittedProgram().setReadOnly (true);
    EXPECT_TRUE (component.setParameterSavedValue (2, 0.2f));
    EXPECT_EQ (component.getCurrentProgram().getParameter (2).savedValue, 0.6f);
    EXPECT_EQ (component.getParameterSavedValue (2), 0.6f);
    EXPECT_EQ (component.getCommittedProgram().getParameter (2).value, 0.2f);
}

TEST (ProgrammableComponent, MetadataChangesLocksAndValidation)
{
    Recorder component;
    std::vector<std::string> log;
    Listener listener (log, "l");
    component.addListener (&listener);

    Result result = component.setMetadata ("Mode", Variant ("B"));
    EXPECT_TRUE (result.wasOk());
    EXPECT_EQ (result.getMessage(), String ("OK"));
    EXPECT_EQ (component.getMetadata ("Mode"), Variant ("B"));
    EXPECT_EQ (component.calls, (std::vector<std::string> { "metadata Mode B" }));
    EXPECT_EQ (log, (std::vector<std::string> { "l metadata Mode B" }));
    EXPECT_TRUE (component.getCurrentProgram().isModified());

    component.calls.clear();
    component.refuseMetadata = true;
    result = component.setMetadata ("Mode", Variant ("C"));
    EXPECT_FALSE (result.wasOk());
    EXPECT_EQ (result.getMessage(), String ("Bad mode"));
    EXPECT_EQ (component.getMetadata ("Mode"), Variant ("B"));
    EXPECT_TRUE (component.calls.empty());

    component.addMetadataFlags ("Mode", ParametricComponent::Locked);
    EXPECT_EQ (component.getMetadataFlags ("Mode"), 4u);
    EXPECT_EQ (component.getCurrentProgram().getMetadataEntry ("Mode").flags, 4u);
    result = component.setMetadata ("Mode", Variant ("D"));
    EXPECT_FALSE (result.wasOk());
    EXPECT_EQ (result.getCode(), 0);
    EXPECT_EQ (result.getMessage(), String ("Metadata locked"));
    EXPECT_TRUE (component.calls.empty());

    result = component.setMetadata ("Absent", Variant (1));
    EXPECT_FALSE (result.wasOk());
    component.addMetadataFlags ("Absent", 4); // ignored
}

TEST (ProgrammableComponent, CommitThenRevert)
{
    Recorder component;
    component.setParameter (0, 0.2f);
    component.setMetadata ("Mode", Variant ("B"));
    component.calls.clear();
    component.commitProgram();

    EXPECT_EQ (component.getParameterSavedValue (0), 0.2f);
    EXPECT_EQ (component.getCurrentProgram().getParameter (0).savedValue, 0.2f);
    EXPECT_EQ (component.getCommittedProgram().getParameter (0).value, 0.2f);
    EXPECT_EQ (component.getCommittedProgram().getMetadataEntry ("Mode").value, Variant ("B"));
    EXPECT_FALSE (component.getCommittedProgram().isModified());
    EXPECT_FALSE (component.getCurrentProgram().isModified());
    EXPECT_EQ (component.calls, (std::vector<std::string> { "committed" }));

    component.setParameter (0, 0.7f);
    component.setMetadata ("Mode", Variant ("C"));
    component.calls.clear();
    component.revertProgram();
    EXPECT_EQ (component.getParameterValue (0), 0.2f);
    EXPECT_EQ (component.getMetadata ("Mode"), Variant ("B"));
    EXPECT_EQ (component.calls,
               (std::vector<std::string> { "changed 0 0.2", "changed 1 0.5", "changed 2 0.3", "metadata Mode B" }));
}

TEST (ProgrammableComponent, CommitWithReadOnlyPrograms)
{
    Recorder component;
    component.getCurrentProgram().setReadOnly (true);
    component.setParameter (1, 0.9f);
    component.commitProgram();
    EXPECT_TRUE (component.getCurrentProgram().isModified()); // a read-only current program keeps its state
    EXPECT_EQ (component.getParameterSavedValue (1), 0.9f);

    Recorder locked;
    locked.getCommittedProgram().setReadOnly (true);
    locked.setParameter (1, 0.9f);
    locked.commitProgram();
    EXPECT_EQ (locked.getParameterSavedValue (1), 0.5f);
    EXPECT_EQ (locked.getCommittedProgram().getParameter (1).value, 0.5f);
    EXPECT_FALSE (locked.getCurrentProgram().isModified());
}

TEST (ProgrammableComponent, ApplyProgramCallsHooksOnly)
{
    Recorder component;
    std::vector<std::string> log;
    Listener listener (log, "l");
    component.addListener (&listener);
    component.applyProgram();
    EXPECT_EQ (component.calls,
               (std::vector<std::string> { "changed 0 1", "changed 1 0.5", "changed 2 0.3", "metadata Mode A" }));
    EXPECT_TRUE (log.empty());
}

TEST (ProgrammableComponent, LoadProgramDirectlyOrThroughSetters)
{
    Program subset ("Subset", 1, "Recorder");
    subset.addParameter (0, "Mix", ParameterRange (0.0f, 100.0f), String(), 0.9f);
    subset.addMetadata ("Mode", Variant ("Z"));
    subset.addMetadata ("Other", Variant (1));

    Recorder throughSetters;
    std::vector<std::string> log;
    Listener listener (log, "l");
    throughSetters.addListener (&listener);
    throughSetters.addParameterFlags (1, ParametricComponent::Locked);
    throughSetters.loadProgram (subset, true);
    EXPECT_EQ (throughSetters.getParameterValue (2), 0.9f);
    EXPECT_EQ (throughSetters.getParameterValue (0), 1.0f);
    EXPECT_EQ (throughSetters.getMetadata ("Mode"), Variant ("Z"));
    EXPECT_EQ (throughSetters.calls, (std::vector<std::string> { "will 2 0.9", "changed 2 0.9", "metadata Mode Z" }));
    EXPECT_EQ (log, (std::vector<std::string> { "l parameter 2 0.9", "l metadata Mode Z" }));
    EXPECT_FALSE (throughSetters.hasMetadata ("Other"));

    Recorder direct;
    direct.getCurrentProgram().setFavourited (false);
    subset.setFavourited (true);
    direct.loadProgram (subset, false);
    EXPECT_EQ (direct.getParameterValue (2), 0.9f);
    EXPECT_TRUE (direct.getCurrentProgram().isFavourited());
    EXPECT_TRUE (direct.getCurrentProgram().isModified());
    EXPECT_EQ (direct.calls,
               (std::vector<std::string> { "changed 0 1", "changed 1 0.5", "changed 2 0.9", "metadata Mode Z" }));
}
