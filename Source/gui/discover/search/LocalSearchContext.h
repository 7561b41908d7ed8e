#pragma once

#include "framework/core/Result.h"
#include "framework/core/String.h"

#include <string>

class CorvaneProfilesManager;
namespace juce
{
class Component;
class String;
} // namespace juce
namespace Norvex
{
class ProgramBankAggregator;
}

// What the local search reads and what its rows do, as the plug-in window offers it: the user's
// preset and trace folders, the installed packs, loading the items found and opening the browsers
// that list them. Message thread; the context outlives the rows whose actions refer to it.
class LocalSearchContext
{
public:
    virtual ~LocalSearchContext() = default;

    // The user's preset folders (their current folder and preset included).
    virtual Norvex::ProgramBankAggregator& getUserPresetBanks() = 0;
    // The user's trace folders.
    virtual Norvex::ProgramBankAggregator& getTraceBanks() = 0;
    virtual CorvaneProfilesManager& getProfilesManager() = 0;

    // Loads a preset of an installed pack; fails with "Pack not found" or "Preset not found in
    // selected Pack".
    virtual Norvex::Result loadPackPreset (const Norvex::String& packName, const Norvex::String& presetName,
                                           bool keepTraceMetadata, bool notifyHost) = 0;
    // Loads a user preset by its folder and preset indices.
    virtual void loadUserPreset (int bankIndex, int programIndex) = 0;

    // The pack browser on that pack, its search and filters reset.
    virtual void showPackInBrowser (const std::string& packName) = 0;
    virtual void showUserPresetBrowser (bool show, bool resetSearch) = 0;
    virtual void showNeuralTraceBrowser (bool show, int mode, bool resetSearch) = 0;
    // Loads a trace of the user's folders into a player: 1 the stomp slot, 4 the amplifier slot.
    virtual void loadNeuralTrace (const juce::String& folder, const juce::String& name, int playerType) = 0;
    // After a program was loaded: the views that show it.
    virtual void refreshAfterProgramChange() = 0;
    // The window questions asked by the rows' actions belong to.
    virtual juce::Component* getSearchPromptParent() = 0;
    // The question to ask before a row replaces what plays, because an unsaved My Preset or a
    // preset's unsaved edits would be lost; empty when nothing would be (an unsaved current user
    // preset is asked about even where this gives nothing).
    virtual juce::String getLeavingPresetQuestion() { return {}; }
};
