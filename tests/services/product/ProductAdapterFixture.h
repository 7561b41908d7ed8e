/*
 * Gives the product adapter tests a real trace manager in a temporary home and an adapter whose
 * calls to the processor and editor are recorded instead of carried out. The fixture fills the
 * manager with a template and an empty "Default" folder, and its helpers derive traces and further
 * folders from that template. Tests act on the adapter, drain the message queue where work was
 * posted, and then read the recorded calls.
 */
#pragma once

#include "services/product/CorvaneTavrelImpl.h"
#include "services/product/CorvaneTavrelProgram.h"
#include "support/TempHome.h"

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace juce
{
// Declared here so that the loop below can call JUCE's own function; the signature has to match
// JUCE's definition for the program to link.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace corvane::test
{
inline void deliverPostedMessages()
{
    // Passing true makes an empty queue end the loop instead of waiting for a message. Messages
    // posted by a handler while the loop runs are delivered too.
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}

struct RecordingEditorHooks : CorvaneTavrelImpl::EditorHooks
{
    void loadTraceAt (int folderIndex, int programIndex) override { loads.push_back ({ folderIndex, programIndex }); }
    void clearPresetInfo() override { ++clears; }

    // Each pair is folder index, then program index, in the order of the calls.
    std::vector<std::pair<int, int>> loads;
    int clears = 0;
};

struct RecordingProcessor : CorvaneTavrelImpl::ProcessorHooks, TavrelPluginInterface::PluginProcessorInterface
{
    struct Load
    {
        std::string name;
        NeuralTraceManager::TracePlayerType playerType;
        bool recordAsLoaded;
        bool ignoreSectionLocks;
    };

    void loadTraceProgram (const Norvex::Program& trace, NeuralTraceManager::TracePlayerType playerType,
                           bool recordAsLoaded, bool ignoreSectionLocks) override
    {
        // Only the name of the trace is kept, so a test can't inspect the loaded program's
        // parameters or metadata here.
        loads.push_back ({ trace.getName().toStdString(), playerType, recordAsLoaded, ignoreSectionLocks });
    }
    // Setting editorOpen to false makes this answer null, which is how a test plays a closed
    // editor.
    CorvaneTavrelImpl::EditorHooks* getEditorHooks() override { return editorOpen ? &editor : nullptr; }

    bool isPackPresetAvailable (const std::string&, const std::string&) override { return false; }
    bool isPackAvailable (const std::string&) override { return false; }
    void loadPackPresetByName (const std::string&, const std::string&, bool) override {}

    std::vector<Load> loads;
    RecordingEditorHooks editor;
    bool editorOpen = true;
};

// A real trace manager in a temporary home, its template a full plug-in program (201 parameters and
// the entries the adapter reads), and the adapter over it with recording hooks.
class ProductAdapterTest : public ::testing::Test
{
protected:
    // The body runs after all members are built, so the adapter already exists when the template
    // is replaced. The template has to be set before addFolder, which hands it to the new bank.
    ProductAdapterTest()
    {
        Norvex::Program full (Norvex::String ("Default"), 201, Norvex::String ("FullNeuralTraceModel"));
        for (const auto& summary : NeuralTraceManager::summaryKeys)
            full.addMetadata (summary.fullProgramKey, Norvex::Variant (Norvex::String ("")));
        for (const char* key : { "AmpType", "TracerAmpTrace", "TracerStomp1Trace", "TracerStomp2Trace",
                                 "TracerStomp3Trace", "TracerAmpCabIRMode1", "TracerAmpCabIRMode2" })
            full.addMetadata (Norvex::String (key), Norvex::Variant (Norvex::String ("")));
        manager.fullProgramTemplate = full;
        addFolder ("Default", {});
    }

    // A full trace program made the way the manager makes one, with the amplifier of a trace.
    Norvex::Program makeTrace (const char* name, const char* traceType = "Amp") const
    {
        Norvex::Program trace (manager.defaultTraceProgram);
        trace.setName (Norvex::String (name));
        trace.setMetadata (Norvex::String ("TraceType"), Norvex::Variant (Norvex::String (traceType)));
        Norvex::Program full = manager.makeFullTraceProgram (trace);
        // Set on the full program after the conversion, since the template's own "AmpType" is
        // empty.
        full.setMetadata (Norvex::String ("AmpType"), Norvex::Variant (Norvex::String ("TracerAmp")));
        return full;
    }

    static void setText (Norvex::Program& program, const char* key, const char* value)
    {
        program.setMetadata (Norvex::String (key), Norvex::Variant (Norvex::String (value)));
    }

    void addFolder (const char* name, std::vector<const char*> programNames)
    {
        Norvex::ProgramBank bank (Norvex::String (name), manager.fullProgramTemplate, &application);
        for (const char* programName : programNames)
            bank.addOrReplaceProgram (makeTrace (programName), false);
        manager.getBanks().addOrReplaceBank (bank, false);
        // The folder is made on disk as well, so that the manager's bank has a matching directory.
        tracesFolder().getChildFile (name).createDirectory();
    }

    juce::File tracesFolder() const { return juce::File (juce::String (home.path().string())).getChildFile ("Traces"); }

    // The order of these members matters: the manager's initialiser reads home through
    // tracesFolder and takes the address of application, and the adapter is built over processor
    // and manager. Destruction runs in reverse, so the adapter goes first and the home last.
    const TempHome home;
    Norvex::ApplicationDescriptor application { true };
    NeuralTraceManager manager { &application, tracesFolder(), "trace-test-key16" };
    RecordingProcessor processor;
    std::unique_ptr<CorvaneTavrelImpl> adapter = std::make_unique<CorvaneTavrelImpl> (processor, manager);
};
} // namespace corvane::test
