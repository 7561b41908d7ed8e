#pragma once

#include "framework/juce_ext/AudioApplication.h"

#include <string>
#include <utility>
#include <vector>

namespace corvane::test
{

// The descriptor every test application shares: "Tolvaris Corvane" 2.7.4, five parameters.
const Norvex::AudioApplicationDescriptor& testDescriptor();

// The template program of the test application, parameter by parameter:
//   0 "Input Level"  -18 to 18, 2 decimals, unit "dB", saved value 0.5
//   1 "Drive"        0 to 10, 0 decimals, no unit, saved value 0.25
//   2 "Mode"         choice "Clean", "Crunch", "Lead" (kind 3), unit "ch", saved value 1.0
//   3 "Mix"          meta parameter, 0 to 100, text "<v> percent" from its own function
//   4 "Delay Time"   1 to 2000, 1 decimal, unit "ms", saved value 0.5
// and the metadata entries "MIDI Bindings" (null) and "Comment" ("").
Norvex::Program makeTestTemplate();

// A host adapter without a host: registers the template's parameters, holds one bank "Default"
// with one program "Default", and records what reaches its hooks.
class TestApplication : public Norvex::juce_ext::AudioApplication
{
public:
    TestApplication();
    ~TestApplication() override;

    const Norvex::AudioApplicationDescriptor* getApplicationDescriptor() const override { return &testDescriptor(); }
    void process (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }

    void onParameterChanged (int index, float value) override;
    void onProgramMetadataChanged (const Norvex::String& key, const Norvex::Variant& value) override;
    void onSessionMetadataChanged (const Norvex::String& key, const Norvex::Variant& value) override;
    void onProgramSelected() override { ++programSelections; }
    Norvex::Result validateProgramMetadata (const Norvex::String& key, const Norvex::Variant& value) override;
    void runSpecialAction (const Norvex::MidiBinding& binding) override;

    // Adds a bank holding programs of these names (made from the template), inside a program
    // change; it becomes current when makeCurrent is set.
    void addBank (const char* bankName, const std::vector<const char*>& programNames, bool makeCurrent);
    // The same for names held as strings, not made current; returns the bank as stored.
    Norvex::ProgramBank& addBank (const std::string& bankName, const std::vector<std::string>& programNames);

    // Routes the block's MIDI the way the plug-in does (learn completion or bindings).
    void routeAll (const juce::MidiBuffer& midi);

    using AudioApplication::routeMidiMessage;
    using AudioApplication::setAcceptsHostState;
    using AudioApplication::setStateEncryptor;
    using AudioApplication::stopPostedActions;

    const Norvex::Program templateProgram;
    std::vector<std::pair<int, float>> parameterChanges;
    std::vector<std::string> programMetadataChanges; // key=JSON of value
    std::vector<std::string> sessionMetadataChanges;
    std::vector<int> specialActions; // targets run on the message thread
    int programSelections = 0;
    bool refuseMetadata = false; // validateProgramMetadata fails when set
    bool recordHooks = true;     // off where hooks run on several threads
};

} // namespace corvane::test
