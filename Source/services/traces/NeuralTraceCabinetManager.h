#pragma once

#include "common/CabinetNames.h"
#include "dsp/cabinets/CabinetPackReader.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <mutex>
#include <vector>

// The cabinets installed with the plug-in for the slots after an amplifier trace: their files are
// listed once, and each is read and unpacked the first time it is asked for by name, then kept for
// the manager's life. A cabinet that cannot be read is asked for again without touching the disk.
class NeuralTraceCabinetManager
{
public:
    enum CabinetLoadState : int32_t
    {
        notTried = 0,
        loaded = 1,
        unreadable = 2,
        failed = 3
    };

    struct TraceCabinetEntry
    {
        juce::String name;
        CabinetLoadState state = notTried;
        int32_t cabinetIndex = -1;
    };

    // <shared data>/Tolvaris/Corvane/Resources/Cabinets.
    static juce::File getDefaultCabinetsFolder();

    // Lists the cabinet files of the folder and its sub-folders (symbolic links to folders are not followed).
    explicit NeuralTraceCabinetManager (const juce::File& cabinetsFolder = getDefaultCabinetsFolder());
    virtual ~NeuralTraceCabinetManager();

    // The named cabinet (read on the first call), or null when there is none or it cannot be read.
    // Calls from several threads are served one at a time.
    Norvex::CorvaneCabinetV2* loadCabinet (const juce::String& name);

    const std::vector<TraceCabinetEntry>& getEntries() const noexcept { return entries; }

    static const juce::StringArray& bassCabinetKeywords;

    const juce::File cabinetsFolder;
    const juce::String cabinetFileExtension { "cvc" };

private:
    std::vector<TraceCabinetEntry> entries;
    std::vector<std::unique_ptr<Norvex::CorvaneCabinetV2>> cabinets;
    std::mutex loadLock;
};
