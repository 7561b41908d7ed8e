#pragma once

#include "gui/library/PresetBrowserBase.h"

// The My Presets browser: every preset of the user's banks (but the seed folder and seed presets)
// as a row. Artist presets take most of their columns from the pack preset they were made from,
// the others from their own trace descriptions. Message thread only.
class UserPresetBrowserComponent : public PresetBrowserBase
{
public:
    // `settings` holds the default layouts (sections 7 and 8).
    explicit UserPresetBrowserComponent (LibraryProcessorInterface& processor,
                                         PluginGlobalSettings& settings = PluginGlobalSettings::getInstance());

    // The rows: every preset of the user's banks, then the filters with refillAllLists and
    // dropSelections.
    void buildRows();
    // What the editor does before showing the browser with a reset: the current preset is selected
    // at the next refresh, the search is set aside, the filter selections are cleared.
    void resetForShowing();

    // Loads the row's preset, asking first when an unsaved new preset would be dropped.
    void loadRow (int row) override;
    // The user presets view's item menu for the row's preset.
    void showRowMenu (int row) override;
    bool isCurrentRow (int row) override;
    // The preset's favourite flag, stored with its saved values; told to the others when asked.
    void setFavourite (int row, const juce::String& folder, const juce::String& name, bool favourite,
                       bool notify) override;
    bool isFavourite (int row, const juce::String& folder, const juce::String& name) override;

    void actionListenerCallback (const juce::String&) override {}
    void refresh() override;
    void onVisibilityChanged() override;

    bool selectCurrentPending = true;

private:
    void closeRequested() override;

    Norvex::ProgramBankAggregator& userPresetBanks;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UserPresetBrowserComponent)
};
