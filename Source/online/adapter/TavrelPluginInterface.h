#pragma once

#include "online/account/AccountSessionManager.h"
#include "online/client/TavrelClient.h"
#include "online/client/TavrelRecords.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace juce
{
// Only named here: the product's side of the service and the views that show items use graphics.
class Image;
} // namespace juce

// Everything the online side asks of the product: its service configuration and account session,
// how its programs become the service's items (entity type, metadata, file bytes) and back, which
// of them may be published, where downloads are stored, auditions, the texts and type names the
// Discover views show, and the namespaces of its configuration store. The online code never
// touches the product's programs, files or engine in any other way. Called on the message thread
// (getServiceConfig also while a plug-in instance is being built).
class TavrelPluginInterface
{
public:
    // A program as the service sees it: the owner's id and name and the service's id of the item.
    class ProgramInterface
    {
    public:
        virtual ~ProgramInterface() = default;

        virtual std::string getUserId() const = 0;
        // Without `overwrite` an owner already recorded stays.
        virtual void setUserId (const std::string& id, bool overwrite) = 0;
        virtual std::string getUserName() const = 0;
        virtual void setUserName (const std::string& name) = 0;
        virtual std::string getTavrelId() const = 0;
        virtual void setTavrelId (const std::string& id) = 0;
    };

    // The plug-in processor as the online views see it: the presets of installed profile packs.
    class PluginProcessorInterface
    {
    public:
        virtual ~PluginProcessorInterface() = default;

        // Pack names match exactly, preset names ignoring case.
        virtual bool isPackPresetAvailable (const std::string& packName, const std::string& presetName) = 0;
        virtual bool isPackAvailable (const std::string& packName) = 0;
        virtual void loadPackPresetByName (const std::string& packName, const std::string& presetName,
                                           bool keepTraceMetadata) = 0;
    };

    virtual ~TavrelPluginInterface() = default;

    virtual TavrelClient::ServiceConfig getServiceConfig() = 0;
    virtual AccountSessionManager* getAccountSession() = 0;

    // Uploads. Refusals are failed results whose message is shown to the user.
    virtual std::string getEntityType (const ProgramInterface& program) = 0;
    virtual std::string getProgramName (const ProgramInterface& program) = 0;
    // A new object with a reference count of 0: the caller takes it into a juce::var.
    virtual juce::DynamicObject* createEntityMetadata (const ProgramInterface& program) = 0;
    virtual std::optional<juce::MemoryBlock> serializeProgram (const ProgramInterface& program) = 0;
    virtual juce::Result validateProgramForUpload (const ProgramInterface& program, const std::string& userId) = 0;
    virtual std::optional<std::string> getUploadWarning (const ProgramInterface& program) = 0;
    virtual std::shared_ptr<ProgramInterface> prepareProgramForUpload (std::shared_ptr<ProgramInterface> program) = 0;

    // Downloads: null when the bytes are not a program of that entity type.
    virtual std::shared_ptr<ProgramInterface> createProgramFromData (const juce::MemoryBlock& data,
                                                                     std::string entityType) = 0;
    // `processor` may be null: the program is then stored without being loaded.
    virtual juce::Result saveProgramIntoFolder (const ProgramInterface& program, std::string folderName,
                                                std::string programName, std::string entityType,
                                                PluginProcessorInterface* processor) = 0;
    virtual juce::Result checkProgramNameAvailable (std::string folderName, std::string programName,
                                                    std::string entityType) = 0;
    virtual juce::StringArray getFolderNames (std::string entityType) = 0;

    // Texts and types shown by the Discover views.
    virtual std::string getEntityDescription (const juce::var& metadata, const std::string& entityType) = 0;
    // (entity type, display name) in the order the Discover window offers them.
    virtual std::vector<std::pair<std::string, std::string>> getEntityTypeNames() = 0;

    virtual std::vector<std::string> getSyncedConfigNamespaces() = 0;
    virtual std::vector<std::string> getLocalConfigNamespaces() = 0;

    virtual bool canAudition (const std::string& entityType) = 0;
    virtual juce::Result auditionProgram (const ProgramInterface& program, PluginProcessorInterface& processor) = 0;
    virtual std::string getEntityTypeName (const TavrelClient::TavrelEntity& item) = 0;
    // A null image keeps the picture the item card loads from the service.
    virtual juce::Image getEntityImage (const TavrelClient::TavrelEntity& item) = 0;
};
