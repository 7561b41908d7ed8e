#include "CorvaneProfilerAudioProcessor.h"

#include "framework/juce_ext/AudioApplicationEditor.h"
#include "online/account/AccountSessionManager.h"
#include "online/session/AutoLoginManager.h"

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
