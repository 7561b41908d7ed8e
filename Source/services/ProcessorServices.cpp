#include "ProcessorServices.h"

#include "FavouritePackMigration.h"
#include "common/PluginProperties.h"
#include "common/ProcessorStateKeys.h"
#include "common/ProductKeys.h"
#include "common/SharedInstance.h"
#include "framework/juce_ext/JuceText.h"
#include "online/account/AccountSessionManager.h"
#include "online/session/AutoLoginManager.h"
#include "online/session/SessionMessages.h"
#include "online/session/SyncConfigManager.h"
#include "presets/CorvaneProfilesManager.h"

#include <array>
#include <memory>
#include <mutex>

namespace
{
// The registry of profile packs the instances of the process share: the first one makes it, the
// others take it while any holds it.
std::shared_ptr<CorvaneProfilesManager> obtainProfilesManager()
{
    static std::mutex mutex;
    static std::weak_ptr<CorvaneProfilesManager> manager;
    return obtainSharedInstance (mutex, manager, [] { return std::make_shared<CorvaneProfilesManager>(); });
}
} // namespace

ProcessorServices::ProcessorServices (Host& owner, CorvaneTavrelImpl::ProcessorHooks& hooks)
    : packs (obtainProfilesManager()), exportKey (ProductKeys::traceFileKey()),
      traceManager (&PluginProperties::getInstance(),
                    juce::File (Norvex::juce_ext::toJuce (getTracerTracesFolder().getFullPathName())), exportKey),
      tavrelSession (std::make_unique<CorvaneTavrelImpl> (hooks, traceManager)),
      usageReporter (tavrelSession.getReportHandler()),
      tracingManager (NeuralTraceTracingManager::TracerFiles::ofPlugin()),
      tracePrograms { traceManager.defaultTraceProgram, traceManager.defaultTraceProgram,
                      traceManager.defaultTraceProgram, traceManager.defaultTraceProgram },
      host (owner)
{
}

ProcessorServices::~ProcessorServices() = default;

// The online members themselves are built with the services (tavrelSession, usageReporter); here the
// instance takes its part in what the process shares.
void ProcessorServices::connect (int32_t wrapperType)
{
    // Instances of one process get consecutive numbers from the shared handler.
    usageId = usageReporter.handler->nextReportId();
    usageWrapperType = wrapperType;
    usageOsType = static_cast<int32_t> (juce::SystemStats::getOperatingSystemType());
    usageHostType = static_cast<int32_t> (juce::PluginHostType().type);

    if (tavrelSession.accountSession != nullptr)
        tavrelSession.accountSession->addListener (this);

    // The shared pack registry installs the packs the session announces. The first instance that
    // hands it the session starts the announcement check (every 8 hours, the first one now on the
    // session's job pool); later instances leave the running timer alone.
    const auto& session = tavrelSession.autoLoginManager;
    if (session != nullptr && packs->attachOnlineSession (session))
        session->startAnnouncements();
}

void ProcessorServices::disconnect()
{
    if (tavrelSession.accountSession != nullptr)
        tavrelSession.accountSession->removeListener (this);
    if (tavrelSession.autoLoginManager != nullptr)
        tavrelSession.autoLoginManager->removeActionListener (this);
    waitingForSignIn = false;
}

void ProcessorServices::migrateFavouritePacks()
{
    std::vector<Norvex::String> installed;
    for (int i = 0; i < packs->getNumPacks(); ++i)
        if (const ProgramBankReference* reference = packs->getPack (i))
            installed.push_back (reference->getPackName());

    const auto& session = tavrelSession.autoLoginManager;
    FavouritePackMigration::Account account;
    account.userId = [] { return getCurrentServiceUserId(); };
    account.addFavouritePack = [&session] (const Norvex::String& packName)
    {
        if (session == nullptr)
            return false;
        try
        {
            SyncConfigManager* store = session->getSyncConfigManager();
            if (store == nullptr)
                return false;
            store->setItem (store->getPackFavouritesNamespace(), packName.toStdString(), true);
            return true;
        }
        catch (const std::exception&)
        {
            return false; // the database refused it: the name stays for a later run
        }
    };
    const auto outcome = FavouritePackMigration::run (PluginGlobalSettings::getInstance(), installed, account);
    if (outcome == FavouritePackMigration::Outcome::waitingForSignIn && session != nullptr && ! waitingForSignIn)
    {
        session->addActionListener (this);
        waitingForSignIn = true;
    }
}

void ProcessorServices::actionListenerCallback (const juce::String& message)
{
    if (message.toStdString() != USER_ID_CHANGED)
        return;
    if (waitingForSignIn && tavrelSession.autoLoginManager != nullptr)
        tavrelSession.autoLoginManager->removeActionListener (this);
    waitingForSignIn = false;
    migrateFavouritePacks();
}

SyncConfigManager* ProcessorServices::getFavouritesStore()
{
    const auto& session = tavrelSession.autoLoginManager;
    return session != nullptr ? session->getSyncConfigManager() : nullptr;
}

UsageRecords::Context ProcessorServices::collectUsageContext()
{
    UsageRecords::Context context;
    if (const Norvex::Program* program = host.getProgramForUsage())
    {
        context.profilePack = program->getMetadataText (profilePackKey).toStdString();
        context.profileName = program->getMetadataText (profileNameKey).toStdString();
        context.ampType = program->getMetadataText (ampTypeKey).toStdString();
        context.traceQxId = program->getMetadataText (traceQxIdKey).toStdString();
        for (int k = 0; k < traceSlotCount; ++k)
            context.slotTexts[k] = program->getMetadataText (traceSlotKey (k)).toStdString();
    }
    for (int k = 0; k < traceSlotCount; ++k)
        context.slots[k] = { traceProgram (k).getName().toStdString(),
                             traceProgram (k).getMetadataText (traceTypeKey).toStdString(),
                             traceProgram (k).getMetadataText (traceQxIdKey).toStdString() };
    // A pack is known to the service by its name, the registry's identity; the product by its own
    // name. Only the pack the program names can be the main entity.
    if (! context.profilePack.empty())
        if (const ProgramBankReference* pack = packs->getPack (packs->findPack (Norvex::String (context.profilePack))))
            context.packs.push_back ({ context.profilePack, context.profilePack, pack->isAmpExpansion() });
    context.productIdentifier = PluginProperties::getInstance().getName().toStdString();
    context.accountId = getCurrentServiceUserId();
    context.usageId = usageId;
    context.wrapperType = usageWrapperType;
    context.osType = usageOsType;
    context.hostType = usageHostType;
    return context;
}

void ProcessorServices::reportUsageBlocks()
{
    UsageRecords::Block block;
    if (! usageBlocks.pop (block))
        return;
    const UsageRecords::Context context = collectUsageContext();
    do
        usageReporter.handler->pushReport (UsageRecords::buildReport (block, context));
    while (usageBlocks.pop (block));
}

const Norvex::String& ProcessorServices::traceSlotKey (int slot)
{
    // Built at the first call: the keys are other files' constants.
    static const std::array<const Norvex::String*, traceSlotCount> keys { &tracerAmpTraceKey, &tracerStomp1TraceKey,
                                                                          &tracerStomp2TraceKey,
                                                                          &tracerStomp3TraceKey };
    return *keys[static_cast<size_t> (slot)];
}

int ProcessorServices::traceSlotOfKey (const Norvex::String& slotKey)
{
    for (int slot = 0; slot < traceSlotCount - 1; ++slot)
        if (slotKey == traceSlotKey (slot))
            return slot;
    return traceSlotCount - 1;
}
