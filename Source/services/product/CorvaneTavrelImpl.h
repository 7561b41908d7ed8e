#pragma once

#include "framework/program/Program.h"
#include "online/adapter/TavrelPluginInterface.h"
#include "services/traces/NeuralTraceManager.h"

#include <juce_core/juce_core.h>

// This product's side of the exchange service: its items are neural traces, kept by the trace
// manager. Programs reach it as CorvaneTavrelProgram; any other program is refused. The processor
// is reached through its hooks, which also lead to the open editor. Stores nothing of its own.
class CorvaneTavrelImpl : public TavrelPluginInterface
{
public:
    // The open editor's two services to the adapter.
    class EditorHooks
    {
    public:
        virtual ~EditorHooks() = default;
        // Loads a trace of the trace manager (both indexes valid) through the editor's trace view.
        virtual void loadTraceAt (int folderIndex, int programIndex) = 0;
        // Clears the texts of the preset information panel.
        virtual void clearPresetInfo() = 0;
    };

    // What the adapter asks of the plug-in processor; called on the message thread.
    class ProcessorHooks
    {
    public:
        virtual ~ProcessorHooks() = default;
        // Applies a trace program to the running chain. `recordAsLoaded`: an amplifier trace becomes the
        // session's currently loaded trace; `ignoreSectionLocks`: the user's section locks do not apply.
        virtual void loadTraceProgram (const Norvex::Program& trace, NeuralTraceManager::TracePlayerType playerType,
                                       bool recordAsLoaded, bool ignoreSectionLocks) = 0;
        // The open editor, or null.
        virtual EditorHooks* getEditorHooks() = 0;
    };

    CorvaneTavrelImpl (ProcessorHooks& processorHooks, NeuralTraceManager& traces);

    TavrelClient::ServiceConfig getServiceConfig() override;
    AccountSessionManager* getAccountSession() override;
    std::string getEntityType (const ProgramInterface& program) override;
    std::string getProgramName (const ProgramInterface& program) override;
    juce::DynamicObject* createEntityMetadata (const ProgramInterface& program) override;
    std::optional<juce::MemoryBlock> serializeProgram (const ProgramInterface& program) override;
    juce::Result validateProgramForUpload (const ProgramInterface& program, const std::string& userId) override;
    std::optional<std::string> getUploadWarning (const ProgramInterface& program) override;
    std::shared_ptr<ProgramInterface> prepareProgramForUpload (std::shared_ptr<ProgramInterface> program) override;
    std::shared_ptr<ProgramInterface> createProgramFromData (const juce::MemoryBlock& data,
                                                             std::string entityType) override;
    // Names from the service become folder and file names: they are checked before anything is made.
    // The saved trace is loaded afterwards (posted) when `processorInterface` is not null.
    juce::Result saveProgramIntoFolder (const ProgramInterface& program, std::string folderName,
                                        std::string programName, std::string entityType,
                                        PluginProcessorInterface* processorInterface) override;
    juce::Result checkProgramNameAvailable (std::string folderName, std::string programName,
                                            std::string entityType) override;
    juce::StringArray getFolderNames (std::string entityType) override;
    std::string getEntityDescription (const juce::var& metadata, const std::string& entityType) override;
    std::vector<std::pair<std::string, std::string>> getEntityTypeNames() override;
    std::vector<std::string> getSyncedConfigNamespaces() override;
    std::vector<std::string> getLocalConfigNamespaces() override;
    bool canAudition (const std::string& entityType) override;
    juce::Result auditionProgram (const ProgramInterface& program,
                                  PluginProcessorInterface& processorInterface) override;
    std::string getEntityTypeName (const TavrelClient::TavrelEntity& item) override;
    juce::Image getEntityImage (const TavrelClient::TavrelEntity& item) override;

private:
    // The trace manager's folder and, in it, the program with these names ignoring case; -1 for none.
    int findFolder (const juce::String& folderName) const;
    int findProgram (int folderIndex, const juce::String& programName) const;
    void loadSavedTrace (const juce::String& folderName, const juce::String& programName);

    ProcessorHooks& processor;
    NeuralTraceManager& traceManager;

    // The posted steps hold a weak reference: once the adapter is gone they do nothing.
    JUCE_DECLARE_WEAK_REFERENCEABLE (CorvaneTavrelImpl)
};
