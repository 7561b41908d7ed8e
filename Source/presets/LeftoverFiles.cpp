/*
 * Sweeps one level of a folder by name pattern and age.
 */
#include "presets/LeftoverFiles.h"

void removeLeftovers (const juce::File& folder, const juce::String& pattern, int whatToFind)
{
    // A folder is judged by its own modification time, whatever it holds.
    const auto oldest = juce::Time::getCurrentTime() - juce::RelativeTime::minutes (1);
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, pattern, whatToFind))
        if (entry.getModificationTime() <= oldest && ! entry.getFile().isSymbolicLink())
            entry.getFile().deleteRecursively (false);
}
