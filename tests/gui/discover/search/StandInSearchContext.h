#pragma once

#include "../../library/LibraryProcessorStandIn.h"
#include "gui/discover/search/LocalSearchContext.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

namespace corvane::test
{
// The window as the local search sees it: the stand-in processor's folders, packs and loads, and the
// window's own operations recorded as texts.
struct StandInSearchContext : LocalSearchContext
{
    explicit StandInSearchContext (LibraryProcessorStandIn& standIn) : processor (standIn) {}

    Norvex::ProgramBankAggregator& getUserPresetBanks() override { return processor.getUserPresetBanks(); }
    Norvex::ProgramBankAggregator& getTraceBanks() override { return processor.getTraceBanks(); }
    CorvaneProfilesManager& getProfilesManager() override { return processor.getProfilesManager(); }
    Norvex::Result loadPackPreset (const Norvex::String& pack, const Norvex::String& preset, bool keep,
                                   bool notify) override
    {
        return processor.loadPackPreset (pack, preset, keep, notify);
    }
    void loadUserPreset (int bank, int program) override { processor.loadUserPreset (bank, program); }
    void showPackInBrowser (const std::string& pack) override { calls.add ("pack browser " + juce::String (pack)); }
    void showUserPresetBrowser (bool show, bool reset) override
    {
        // The flags become digits without a separator: show true and reset false give "preset
        // browser 10".
        calls.add ("preset browser " + juce::String ((int) show) + juce::String ((int) reset));
    }
    void showNeuralTraceBrowser (bool show, int mode, bool reset) override
    {
        // Show, mode and reset run together: true, 2 and false give "trace browser 120".
        calls.add ("trace browser " + juce::String ((int) show) + juce::String (mode) + juce::String ((int) reset));
    }
    void loadNeuralTrace (const juce::String& folder, const juce::String& name, int slot) override
    {
        calls.add ("trace " + folder + "/" + name + " " + juce::String (slot));
    }
    void refreshAfterProgramChange() override { calls.add ("refresh"); }
    juce::Component* getSearchPromptParent() override { return &window; }

    LibraryProcessorStandIn& processor;
    juce::Component window;
    // Grows in call order and is not emptied here, so a test that checks several steps clears it
    // in between.
    juce::StringArray calls;
};
} // namespace corvane::test
