#include "CorvaneProfilerAudioProcessor.h"

#include "FavouritePackMigration.h"
#include "framework/juce_ext/AudioApplicationEditor.h"
#include "online/account/AccountSessionManager.h"
#include "online/session/AutoLoginManager.h"
#include "online/session/SessionMessages.h"
#include "online/storage/SyncConfigManager.h"

namespace
{
Norvex::String fromUtf8 (const std::string& text)
{
    return Norvex::String (text.c_str());
}
} // namespace

// The online members themselves are built before this runs (tavrelManager, usageReporter); here the
// instance takes its part in what the process shares.
void CorvaneProfilerAudioProcessor::connectOnlineServices()
{
    // Instances of one process get consecutive numbers from the shared handler.
    usageId = usageReporter.handler->nextReportId();
    usageWrapperType = static_cast<int32_t> (wrapperType);
    usageOsType = static_cast<int32_t> (juce::SystemStats::getOperatingSystemType());
    usageHostType = static_cast<int32_t> (juce::PluginHostType().type);

    if (tavrelManager.accountSession != nullptr)
        tavrelManager.accountSession->addListener (this);

    // The shared pack registry installs the packs the session announces. The first instance that
    // hands it the session starts the announcement check (every 8 hours, the first one now on the
    // session's job pool); later instances leave the running timer alone.
    const auto& session = tavrelManager.autoLoginManager;
    if (session != nullptr && profilesManager->attachOnlineSession (session))
        session->startAnnouncements();
}

void CorvaneProfilerAudioProcessor::disconnectOnlineServices()
{
    if (tavrelManager.accountSession != nullptr)
        tavrelManager.accountSession->removeListener (this);
    if (tavrelManager.autoLoginManager != nullptr)
        tavrelManager.autoLoginManager->removeActionListener (this);
    waitingForSignIn = false;
}

void CorvaneProfilerAudioProcessor::migrateFavouritePacks()
{
    std::vector<Norvex::String> installed;
    for (int i = 0; i < profilesManager->getNumPacks(); ++i)
        if (const ProgramBankReference* reference = profilesManager->getPack (i))
            installed.push_back (reference->getPackName());

    const auto& session = tavrelManager.autoLoginManager;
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

void CorvaneProfilerAudioProcessor::actionListenerCallback (const juce::String& message)
{
    if (message.toStdString() != USER_ID_CHANGED)
        return;
    if (waitingForSignIn && tavrelManager.autoLoginManager != nullptr)
        tavrelManager.autoLoginManager->removeActionListener (this);
    waitingForSignIn = false;
    migrateFavouritePacks();
}

bool CorvaneProfilerAudioProcessor::isPackAvailable (const std::string& packName)
{
    const Norvex::String name = fromUtf8 (packName);
    for (int i = 0; i < profilesManager->getNumPacks(); ++i)
        if (const ProgramBankReference* reference = profilesManager->getPack (i))
            if (reference->getPackName() == name)
                return true;
    return false;
}

bool CorvaneProfilerAudioProcessor::isPackPresetAvailable (const std::string& packName, const std::string& presetName)
{
    const Norvex::String pack = fromUtf8 (packName);
    const Norvex::String preset = fromUtf8 (presetName);
    for (int i = 0; i < profilesManager->getNumPacks(); ++i)
        if (const ProgramBankReference* reference = profilesManager->getPack (i))
            if (reference->getPackName() == pack)
            {
                const Norvex::ProgramBank& bank = profilesManager->getPackProgramBank (i);
                for (int p = 0; p < bank.getNumPrograms(); ++p)
                    if (bank.getProgram (p).getName().equalsIgnoreCase (preset))
                        return true;
                return false;
            }
    return false;
}

void CorvaneProfilerAudioProcessor::loadPackPresetByName (const std::string& packName, const std::string& presetName,
                                                          bool keepTraceMetadata)
{
    // Typed names may carry the typographic apostrophe where the pack has the plain one.
    const juce::String preset =
        juce::String::fromUTF8 (presetName.c_str()).replace (juce::String::fromUTF8 ("\xe2\x80\x99"), "'");
    if (loadPackPreset (fromUtf8 (packName), Norvex::String (preset.toRawUTF8()), keepTraceMetadata, true).failed())
        return;
    if (auto* editor = dynamic_cast<Norvex::juce_ext::AudioApplicationEditor*> (getActiveEditor()))
        editor->refresh();
}
