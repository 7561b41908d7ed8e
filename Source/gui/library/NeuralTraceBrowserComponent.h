#pragma once

#include "gui/library/PresetBrowserBase.h"

// The My Traces browser: every trace of the user's trace folders (but the "Default" seed folder and
// seed traces) as a row. The mode it is opened in decides which trace types it lists and which
// player a chosen trace loads into: 0 everything (a "Stomp" trace into the stomp slot, the others
// into the amplifier), 1 to 3 only "Stomp" traces for the tracer's stomp slot of that number, 4 the
// amplifier's traces without the merged types, 5 everything but "Stomp" traces. Message thread only.
class NeuralTraceBrowserComponent : public PresetBrowserBase
{
public:
    enum Mode
    {
        allTracesMode = 0,
        firstStompMode = 1,
        lastStompMode = 3,
        amplifierMode = 4,
        noStompMode = 5
    };

    static constexpr int favouriteColumn = 12;
    static const char* const emptyMessage;

    // `settings` holds the default layouts ("Trace Table Settings", "Trace Filter Component Settings").
    explicit NeuralTraceBrowserComponent (LibraryProcessorInterface& processor,
                                          PluginGlobalSettings& settings = PluginGlobalSettings::getInstance());

    // The rows from the trace folders, then the filters with every list refilled.
    void buildRows();
    // What the editor does before showing the browser: with reset, the trace last loaded is selected
    // at the next refresh and the search (set aside) and filter selections are cleared, the mode back
    // at 0; then a different mode is taken and the rows filtered again.
    void prepareForShowing (int newMode, bool reset);
    // Clears the search (set aside for the field's next focus) and every filter selection; with
    // resetMode the mode goes back to 0 first.
    void resetSearchAndFilters (bool resetMode);
    // Selects the first trace (bank order, "Default" included) whose "TraceUuid" is the id; for an
    // empty or unknown id the search and filter selections are cleared and no row stays selected.
    void showTraceById (const juce::String& id);
    // The player a row of the visible rows loads into: 1 to 3 the stomp slots, 4 the amplifier.
    int getPlayerForRow (int row);

    // Loads the row's trace through the editor into the player of the mode.
    void loadRow (int row) override;
    // The trace manager view's item menu for the row's trace.
    void showRowMenu (int row) override;
    // The row of the trace last loaded (the trace manager's current program).
    bool isCurrentRow (int row) override;
    float getFactoryWidthFactor (int columnId) override;
    // The trace's favourite flag, stored with its saved values. A failed save keeps the old flag and
    // tells no one.
    void setFavourite (int, const juce::String& folder, const juce::String& name, bool favourite, bool notify) override;
    bool isFavourite (int, const juce::String& folder, const juce::String& name) override;

    // "NextNeuralAmpTrace" and "PreviousNeuralAmpTrace" step to the neighbouring row (wrapping) and
    // load it, the browser first switched to mode 5.
    void actionListenerCallback (const juce::String& message) override;
    void refresh() override;
    void onVisibilityChanged() override;

    // One of Mode. Set without filtering again it takes effect at the next filter pass (the editor
    // does so after a trace program was loaded).
    int mode = allTracesMode;
    bool hasAmpTraces = false;
    bool hasStompTraces = false;
    // Set at first and by each reset: the next refresh selects the trace last loaded.
    bool selectLoadedTraceRequested = true;

protected:
    bool narrowsRowsByKind() override { return mode != allTracesMode; }
    bool keepsRow (const juce::XmlElement& row) override;

private:
    void closeRequested() override;
    // The bank and program index of a trace by exact names; -1 where missing.
    std::pair<int, int> findTrace (const juce::String& folder, const juce::String& name) const;
    bool showsTable() const;
    void stepAndLoad (bool forwards);

    Norvex::ProgramBankAggregator& traceBanks;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NeuralTraceBrowserComponent)
};
