/*
 * Builds a host adapter that needs no plug-in host: a fixed descriptor, a five-parameter template
 * program and an application that routes MIDI and leaves the audio as it came. Construction
 * registers the template's parameters, stores a bank made from it, applies the current program and
 * then empties two of the records. From then on the overridden hooks append to public vectors that
 * tests read, and addBank makes further banks from the same template.
 */
#include "TestApplication.h"

#include "framework/core/JSON.h"

namespace corvane::test
{

using namespace Norvex;

const AudioApplicationDescriptor& testDescriptor()
{
    // Built on first use and kept for the rest of the process, because the application and its
    // banks are given its address.
    static const AudioApplicationDescriptor descriptor = []
    {
        AudioApplicationDescriptor d (true);
        // Packs four characters into one int, the first in the highest byte.
        d.setCode (('C' << 24) | ('V' << 16) | ('P' << 8) | 'L');
        d.setName ("Tolvaris Corvane");
        d.setMaker ("Tolvaris");
        d.setVersion ("2.7.4");
        d.setTag (5);
        return d;
    }();
    return descriptor;
}

Program makeTestTemplate()
{
    Program program ("Default", 5, String());

    ParametricComponent::ParameterInfo level (nullptr, -18.0f, 18.0f);
    level.decimals = 2;
    level.unit = "dB";
    program.replaceParameter (0, "Input Level", level, "Input Level", false, 0.5f, 1);

    ParametricComponent::ParameterInfo drive (nullptr, 0.0f, 10.0f);
    drive.decimals = 0;
    drive.unit = "";
    program.replaceParameter (1, "Drive", drive, "Drive", false, 0.25f, 1);

    ParametricComponent::ParameterInfo mode (nullptr, 0.0f, 1.0f);
    mode.kind = 3;
    mode.unit = "ch";
    mode.choiceLabels.add ("Clean");
    mode.choiceLabels.add ("Crunch");
    mode.choiceLabels.add ("Lead");
    program.replaceParameter (2, "Mode", mode, "Mode", false, 1.0f, 1);

    // The text function drops the fraction rather than rounding: 49.9 reads as "49 percent".
    ParametricComponent::ParameterInfo mix (
        [] (float value, int)
        { return String (std::to_string (static_cast<int> (value)).c_str()).concatenate (" percent"); },
        0.0f, 100.0f);
    program.replaceParameter (3, "Mix", mix, "Mix", true, 0.5f, 2);

    ParametricComponent::ParameterInfo delay (nullptr, 1.0f, 2000.0f);
    delay.decimals = 1;
    delay.unit = "ms";
    program.replaceParameter (4, "Delay Time", delay, "Delay Time", false, 0.5f, 1);

    program.addMetadata ("MIDI Bindings", Variant());
    program.addMetadata ("Comment", Variant (""));
    program.commitChanges();
    return program;
}

TestApplication::TestApplication()
    : AudioApplication (&testDescriptor(), BusesProperties()
                                               .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                               .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      templateProgram (makeTestTemplate())
{
    // templateProgram is a member, so it does not exist yet while the base constructor runs;
    // everything that needs it waits for this body.
    registerParameters (templateProgram);
    addBank ("Default", {}, true);
    applyCurrentProgram();
    // Setup may already have called the hooks, so these lists are emptied before a test reads
    // them.
    parameterChanges.clear();
    programMetadataChanges.clear();
}

TestApplication::~TestApplication() = default;

void TestApplication::process (juce::AudioBuffer<float>&, juce::MidiBuffer& midi)
{
    routeAll (midi);
}

void TestApplication::routeAll (const juce::MidiBuffer& midi)
{
    for (const auto metadata : midi)
        routeMidiMessage (metadata.getMessage());
}

void TestApplication::onParameterChanged (int index, float value)
{
    // Checked before the vector is touched, since growing it allocates and it has no lock for
    // several threads.
    if (! recordHooks)
        return;
    parameterChanges.emplace_back (index, value);
}

void TestApplication::onProgramMetadataChanged (const String& key, const Variant& value)
{
    if (! recordHooks)
        return;
    programMetadataChanges.push_back (key.toStdString() + "=" + JSON::write (value).toStdString());
}

void TestApplication::onSessionMetadataChanged (const String& key, const Variant& value)
{
    sessionMetadataChanges.push_back (key.toStdString() + "=" + JSON::write (value).toStdString());
}

Result TestApplication::validateProgramMetadata (const String& key, const Variant& value)
{
    if (refuseMetadata)
        return Result::fail ("Refused");
    return AudioApplication::validateProgramMetadata (key, value);
}

void TestApplication::runSpecialAction (const MidiBinding& binding)
{
    // Recorded whatever recordHooks says, and before the base class acts on the binding.
    specialActions.push_back (binding.target);
    AudioApplication::runSpecialAction (binding);
}

void TestApplication::addBank (const char* bankName, const std::vector<const char*>& programNames, bool makeCurrent)
{
    ScopedProgramChange change (*this);
    ProgramBank bank (bankName, templateProgram, &testDescriptor());
    for (const char* name : programNames)
        bank.addOrReplaceProgram (Program (name, templateProgram), false);
    bank.setCurrentProgramIndex (0);
    getProgramBanks().addOrReplaceBank (bank, makeCurrent);
}

ProgramBank& TestApplication::addBank (const std::string& bankName, const std::vector<std::string>& programNames)
{
    // The pointers borrow from programNames, which outlives the call below.
    std::vector<const char*> pointers;
    for (const auto& name : programNames)
        pointers.push_back (name.c_str());
    addBank (bankName.c_str(), pointers, false);
    // Looked up by name in the stored list, because the bank the other overload built is a local
    // that is gone by now.
    return getProgramBanks().getBank (getProgramBanks().indexOfBank (bankName.c_str()));
}

} // namespace corvane::test
