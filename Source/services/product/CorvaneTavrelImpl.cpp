#include "CorvaneTavrelImpl.h"

#include "CorvaneTavrelProgram.h"
#include "ServiceConfiguration.h"
#include "TraceExchange.h"
#include "framework/core/File.h"
#include "framework/core/JSON.h"
#include "framework/core/NewFileNames.h"
#include "framework/juce_ext/JuceText.h"

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

using Norvex::juce_ext::fromJuce;
using Norvex::juce_ext::toJuce;

namespace
{
const char* const incorrectProgramType = "Incorrect program type";
const char* const invalidEntityType = "Invalid entity type";

// Only this product's programs are read; any other ProgramInterface is refused.
const Norvex::Program* traceOf (const TavrelPluginInterface::ProgramInterface& program)
{
    const auto* trace = dynamic_cast<const CorvaneTavrelProgram*> (&program);
    return trace != nullptr ? &trace->program : nullptr;
}

juce::String toJuceText (const std::string& text)
{
    return juce::String::fromUTF8 (text.data(), static_cast<int> (text.size()));
}
} // namespace

CorvaneTavrelImpl::CorvaneTavrelImpl (ProcessorHooks& processorHooks, NeuralTraceManager& traces)
    : processor (processorHooks), traceManager (traces)
{
}

TavrelClient::ServiceConfig CorvaneTavrelImpl::getServiceConfig()
{
    return getProductServiceConfig();
}

AccountSessionManager* CorvaneTavrelImpl::getAccountSession()
{
    return &AccountSessionManager::getInstance();
}

std::string CorvaneTavrelImpl::getEntityType (const ProgramInterface& program)
{
    const auto* trace = traceOf (program);
    return trace != nullptr
               ? TraceExchange::entityTypeOfTraceType (CorvaneTavrelProgram::metadataText (*trace, "TraceType"))
               : std::string();
}

std::string CorvaneTavrelImpl::getProgramName (const ProgramInterface& program)
{
    const auto* trace = traceOf (program);
    return trace != nullptr ? trace->getName().toStdString() : std::string();
}

juce::DynamicObject* CorvaneTavrelImpl::createEntityMetadata (const ProgramInterface& program)
{
    const auto* trace = traceOf (program);
    return trace != nullptr ? TraceExchange::createEntityMetadata (*trace) : new juce::DynamicObject();
}

std::optional<juce::MemoryBlock> CorvaneTavrelImpl::serializeProgram (const ProgramInterface& program)
{
    const auto* trace = traceOf (program);
    if (trace == nullptr)
        return std::nullopt;
    Norvex::Variant object;
    trace->toVariant (object);
    const auto bytes = traceManager.encodeProgramData (Norvex::JSON::write (object).toStdString());
    if (! bytes)
        return std::nullopt;
    return juce::MemoryBlock (bytes->data(), bytes->size());
}

juce::Result CorvaneTavrelImpl::validateProgramForUpload (const ProgramInterface& program, const std::string& userId)
{
    const auto* trace = traceOf (program);
    if (trace == nullptr)
        return juce::Result::fail ("Cannot upload Trace '' - incorrect program type.");
    return TraceExchange::validateForUpload (*trace, userId);
}

std::optional<std::string> CorvaneTavrelImpl::getUploadWarning (const ProgramInterface&)
{
    return std::nullopt;
}

std::shared_ptr<TavrelPluginInterface::ProgramInterface>
CorvaneTavrelImpl::prepareProgramForUpload (std::shared_ptr<ProgramInterface> program)
{
    return program;
}

std::shared_ptr<TavrelPluginInterface::ProgramInterface>
CorvaneTavrelImpl::createProgramFromData (const juce::MemoryBlock& data, std::string entityType)
{
    const auto trace = TraceExchange::readDownloadedTrace (traceManager, data, entityType);
    if (! trace)
        return nullptr;
    return std::make_shared<CorvaneTavrelProgram> (*trace);
}

juce::Result CorvaneTavrelImpl::saveProgramIntoFolder (const ProgramInterface& program, std::string folderName,
                                                       std::string programName, std::string entityType,
                                                       PluginProcessorInterface* processorInterface)
{
    if (! TraceExchange::isSupportedEntityType (entityType))
        return juce::Result::fail (invalidEntityType);
    const auto* trace = traceOf (program);
    if (trace == nullptr)
        return juce::Result::fail (incorrectProgramType);

    const juce::String folder = toJuceText (folderName);
    const juce::String name = toJuceText (programName);
    const juce::String cannotCreateFolder ("Cannot create folder. Please try a different folder.");
    // A folder that does not exist yet and the trace's name become new files: the stricter rule.
    if (Norvex::File::checkChildName (fromJuce (folder)).failed()
        || (findFolder (folder) < 0 && Norvex::checkNewFileName (fromJuce (folder)).failed()))
        return juce::Result::fail (cannotCreateFolder);
    if (const auto check = Norvex::checkNewFileName (fromJuce (name)); check.failed())
        return juce::Result::fail (toJuce (check.getMessage()));

    if (findFolder (folder) < 0
        && traceManager.createBank (fromJuce (folder), ProgramManager::namedStructureNotification).failed())
        return juce::Result::fail (cannotCreateFolder);

    const juce::Result saved =
        traceManager.saveProgramAs (Norvex::Program (*trace), fromJuce (name), findFolder (folder), false,
                                    ProgramManager::namedStructureNotification);
    if (saved.failed())
        return saved;

    if (processorInterface != nullptr)
    {
        juce::WeakReference<CorvaneTavrelImpl> self (this);
        juce::MessageManager::callAsync (
            [self, folder, name]
            {
                if (auto* adapter = self.get())
                    adapter->loadSavedTrace (folder, name);
            });
    }
    return juce::Result::ok();
}

void CorvaneTavrelImpl::loadSavedTrace (const juce::String& folderName, const juce::String& programName)
{
    auto* editor = processor.getEditorHooks();
    if (editor == nullptr)
        return;
    // The folder or the trace may have gone meanwhile: then nothing is loaded.
    const int folderIndex = findFolder (folderName);
    const int programIndex = findProgram (folderIndex, programName);
    if (programIndex >= 0)
        editor->loadTraceAt (folderIndex, programIndex);
}

juce::Result CorvaneTavrelImpl::checkProgramNameAvailable (std::string folderName, std::string programName,
                                                           std::string entityType)
{
    if (! TraceExchange::isSupportedEntityType (entityType))
        return juce::Result::fail (invalidEntityType);
    const juce::String folder = toJuceText (folderName);
    const juce::String name = toJuceText (programName);
    if (findProgram (findFolder (folder), name) < 0)
        return juce::Result::ok();
    return juce::Result::fail ("A Trace named '" + name + "' already exists in '" + folder
                               + "'. Please remove it and try again or choose another name or folder.");
}

juce::StringArray CorvaneTavrelImpl::getFolderNames (std::string entityType)
{
    if (! TraceExchange::isSupportedEntityType (entityType))
        return {};
    return traceManager.getFolderNamesExceptDefault();
}

std::string CorvaneTavrelImpl::getEntityDescription (const juce::var& metadata, const std::string& entityType)
{
    return TraceExchange::describeEntity (metadata, entityType);
}

std::vector<std::pair<std::string, std::string>> CorvaneTavrelImpl::getEntityTypeNames()
{
    return TraceExchange::entityTypeNames();
}

std::vector<std::string> CorvaneTavrelImpl::getSyncedConfigNamespaces()
{
    return {};
}

std::vector<std::string> CorvaneTavrelImpl::getLocalConfigNamespaces()
{
    return {};
}

bool CorvaneTavrelImpl::canAudition (const std::string& entityType)
{
    return entityType != "entity_type_2";
}

juce::Result CorvaneTavrelImpl::auditionProgram (const ProgramInterface& program, PluginProcessorInterface&)
{
    const auto* trace = traceOf (program);
    if (trace == nullptr)
        return juce::Result::fail (incorrectProgramType);

    const bool stomp = CorvaneTavrelProgram::metadataText (*trace, "TraceType") == "Stomp";
    processor.loadTraceProgram (
        *trace, stomp ? NeuralTraceManager::stompTracePlayer : NeuralTraceManager::ampTracePlayer, true, true);

    juce::WeakReference<CorvaneTavrelImpl> self (this);
    juce::MessageManager::callAsync (
        [self]
        {
            if (auto* adapter = self.get())
                if (auto* editor = adapter->processor.getEditorHooks())
                    editor->clearPresetInfo();
        });
    return juce::Result::ok();
}

std::string CorvaneTavrelImpl::getEntityTypeName (const TavrelClient::TavrelEntity& item)
{
    return TraceExchange::entityTypeName (item.entityType);
}

juce::Image CorvaneTavrelImpl::getEntityImage (const TavrelClient::TavrelEntity&)
{
    return {};
}

int CorvaneTavrelImpl::findFolder (const juce::String& folderName) const
{
    if (folderName.isEmpty())
        return -1;
    const auto& banks = traceManager.getBanks();
    for (int i = 0; i < banks.getNumBanks(); ++i)
        if (toJuce (banks.getBank (i).getName()).equalsIgnoreCase (folderName))
            return i;
    return -1;
}

int CorvaneTavrelImpl::findProgram (int folderIndex, const juce::String& programName) const
{
    if (folderIndex < 0 || programName.isEmpty())
        return -1;
    const auto& bank = traceManager.getBanks().getBank (folderIndex);
    for (int i = 0; i < bank.getNumPrograms(); ++i)
        if (toJuce (bank.getProgram (i).getName()).equalsIgnoreCase (programName))
            return i;
    return -1;
}
