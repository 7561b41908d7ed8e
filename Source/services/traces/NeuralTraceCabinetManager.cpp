/*
 * Lists cabinet files by name at construction and unpacks each one on demand, handing out raw
 * pointers to cabinets it owns. An entry starts as notTried and moves once to loaded, unreadable
 * or failed; that state decides whether a later call returns the kept cabinet or null.
 */
#include "services/traces/NeuralTraceCabinetManager.h"

#include "common/HeaderConstants.h"
#include "framework/core/File.h"
#include "framework/core/ZipFile.h"

const juce::StringArray& NeuralTraceCabinetManager::bassCabinetKeywords = bassCabinetNameMarkers;

juce::File NeuralTraceCabinetManager::getDefaultCabinetsFolder()
{
    const auto shared = Norvex::File::getSpecialLocation (Norvex::File::commonApplicationDataDirectory);
    return juce::File (juce::String::fromUTF8 (shared.getFullPathName().toUTF8()))
        .getChildFile ("Tolvaris")
        .getChildFile ("Corvane")
        .getChildFile ("Resources")
        .getChildFile ("Cabinets");
}

NeuralTraceCabinetManager::NeuralTraceCabinetManager (const juce::File& folder) : cabinetsFolder (folder)
{
    // With an empty path the list stays empty, so every loadCabinet() call returns null.
    if (cabinetsFolder.getFullPathName().isEmpty())
        return;
    for (const auto& file : cabinetsFolder.findChildFiles (juce::File::findFiles, true, "*." + cabinetFileExtension,
                                                           juce::File::FollowSymlinks::no))
        entries.push_back ({ file.getFileNameWithoutExtension(), notTried, -1 });
}

NeuralTraceCabinetManager::~NeuralTraceCabinetManager() = default;

Norvex::CorvaneCabinetV2* NeuralTraceCabinetManager::loadCabinet (const juce::String& name)
{
    // Held during reading and unpacking too, so two threads asking for the same new name cannot
    // both load it.
    const std::lock_guard<std::mutex> lock (loadLock);
    const auto entry =
        std::find_if (entries.begin(), entries.end(), [&name] (const auto& e) { return e.name == name; });
    if (entry == entries.end())
        return nullptr;

    if (entry->state == notTried)
    {
        const juce::File file = cabinetsFolder.getChildFile (name + "." + cabinetFileExtension);
        juce::MemoryBlock bytes;
        if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
            entry->state = failed;
        else if (! file.loadFileAsData (bytes))
            entry->state = unreadable;
        else
        {
            auto cabinet = std::make_unique<Norvex::CorvaneCabinetV2>();
            Norvex::ZipFile archive (bytes.getData(), static_cast<int64_t> (bytes.getSize()));
            if (Norvex::loadCabinetV2Pack (*cabinet, archive).wasOk())
            {
                // Taken before the push: the first cabinet gets 0, the second 1. Failed loads add
                // nothing, so indices follow the order of loading and not that of the entries.
                entry->cabinetIndex = static_cast<int32_t> (cabinets.size());
                entry->state = loaded;
                // Growing the vector moves the unique_ptrs but not the cabinets, so pointers
                // returned earlier stay valid.
                cabinets.push_back (std::move (cabinet));
            }
            else
            {
                entry->state = failed;
            }
        }
    }
    return entry->state == loaded ? cabinets[static_cast<size_t> (entry->cabinetIndex)].get() : nullptr;
}
