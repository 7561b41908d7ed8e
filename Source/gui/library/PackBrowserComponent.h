#pragma once

#include "gui/controls/FilmStripButtons.h"
#include "gui/library/PresetBrowserBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The presets of the installed profile packs: one pack's presets read from its loaded bank
// (currentPack), or every preset of every pack read from the packs' indexes (allPacks). Until the
// packs it needs are ready it shows a loading animation, or an error text when they cannot be had.
// Rows are rated with stars (a process-wide table written to each pack's ratings file) and marked
// as favourites in the account's pack-preset favourites. A row loads through the processor. Message
// thread only; the pack manager's loaders are only polled, never waited for.
class PackBrowserComponent : public PresetBrowserBase
{
public:
    enum BrowserMode : int32_t
    {
        currentPack = 0,
        allPacks = 1
    };

    enum ColumnId
    {
        presetColumn = 1,
        packColumn = 2,
        notesColumn = 8,
        gainLevelColumn = 11,
        ratingColumn = 13,
        favouriteColumn = 14
    };

    static const char* const fetchingText;
    static const char* const packErrorText;
    static const char* const indexesErrorText;
    // The texts when a pack, or the indexes, need a newer version of the product.
    static juce::String packVersionText();
    static juce::String indexesVersionText();

    // `settings` holds the default layouts ("Preset Table Settings", "Preset Filter Component Settings").
    PackBrowserComponent (LibraryProcessorInterface& processor, BrowserMode mode,
                          PluginGlobalSettings& settings = PluginGlobalSettings::getInstance());
    ~PackBrowserComponent() override;

    // The load-state cycle, on every tick of the editor and whenever the browser is shown: until the
    // rows or an error text are shown, it starts and follows the loading of the pack (or of the
    // indexes) it needs; the first call also selects the processor's current pack preset.
    void refreshLoadState();
    // Rebuilds every row for the mode, then filters them with every list refilled.
    void buildRows();

    // Shows the presets of the installed pack of exactly that name (the first of equal names): it
    // becomes the followed pack in the current-pack mode, no row stays selected and the search and
    // filters are reset. Nothing for an empty name or one no installed pack has.
    void showPack (const juce::String& packName);
    // The next refresh builds the rows again and selects the processor's current pack preset; the
    // remembered row is forgotten and every filter list deselected. The search text is set aside
    // (restored when the field next gains focus), except by the first clearing since construction.
    void resetSearchAndFilters();
    // "Next" steps to the row after the first selected one, wrapping, loads and selects it; without
    // a selection it loads the preset after (or before) the processor's current one in its pack.
    void selectAdjacentPreset (bool next);
    // The user gave a row 0 to 5 stars: the ratings table and the pack's ratings file take it and
    // the rows show it in their My Rating text.
    void rateRow (int row, int rating);
    // The row menu's "Save to My Presets": loads the pack preset, shows the library and asks for a
    // name for a copy of it among the user presets ("My <preset> Preset").
    void saveRowToMyPresets (const juce::String& pack, const juce::String& preset);

    // BrowserTable::Rows: asks first when what plays would be lost (unsaved edits, an unsaved My
    // Preset), then loads the row.
    void loadRow (int row) override;
    // Loads the row without a question (the caller has asked).
    void loadRowAsked (int row);
    // The row menu ("Save to My Presets"), shown asynchronously.
    void showRowMenu (int row) override;
    bool isCurrentRow (int row) override;
    int getHeartKey (int) override { return -1; }
    float getFactoryWidthFactor (int columnId) override { return columnId == notesColumn ? 3.0f : 1.0f; }
    int getFixedColumnWidth (int columnId) override;
    bool paintCellContent (juce::Graphics&, int row, int columnId, int width, int height, juce::Colour textColour,
                           juce::Colour rowColour) override;
    juce::Component* refreshOtherCellComponent (int row, int columnId, juce::Component* existing) override;
    bool stepToAdjacentRow (bool forwards) override;
    // After a favourite changed, the next sort change builds the rows again.
    bool rebuildRowsForSortChange() override;

    // BrowserInterface: favourites of installed packs' presets, keyed "pack;preset". A store that
    // fails keeps the heart's stored state.
    void setFavourite (int, const juce::String& pack, const juce::String& preset, bool favourite, bool notify) override;
    bool isFavourite (int, const juce::String& pack, const juce::String& preset) override;

    // "NextProfile" and "PreviousProfile" step to the neighbouring preset.
    void actionListenerCallback (const juce::String& message) override;
    void refresh() override
    {
        browserTable.refreshHookRan();
        refreshLoadState();
    }
    void onVisibilityChanged() override;
    void layoutComponents() override;
    void updateColourScheme() override;

    // The level meter of a Gain Level text: 0 to 1 in tenths ("7.6" gives 0.8); 0 for no number.
    static float gainLevelFraction (const juce::String& text);

    // Current-pack (0) or all-packs (1) rows.
    int mode;
    // The pack whose presets the current-pack mode lists; empty until the browser is ready.
    juce::String followedPackName;
    // The preset last followed in that pack; forgotten when another pack is shown.
    juce::String followedPresetName;
    // The followed pack's presets while they are listed (owned by the pack manager).
    const Norvex::ProgramBank* packBank = nullptr;
    // The next refresh selects the processor's current pack preset.
    bool syncSelection = true;
    // Set once the rows or an error text are shown; cleared by a reset, so the cycle runs again.
    bool initialised = false;
    // Set by the first clearing of the search since construction: later clearings set it aside.
    bool searchResetArmed = false;
    // A favourite changed: the next sort change rebuilds the rows (and the all-packs rows).
    bool rowsRebuildPending = false;
    bool cacheRebuildForced = false;
    // The number of packs whose index was loaded when the all-packs rows were last built.
    int indexedPackCount = 0;
    std::unique_ptr<juce::XmlElement> allPacksCache;

    FilmStripAnimation loadingAnimation;
    juce::Label fetchingLabel;

protected:
    // The load states the cycle polls: the pack manager's indexes state and a pack's load state.
    virtual int32_t getIndexesLoadState();
    virtual int32_t getPackLoadState (int position);

private:
    void closeRequested() override;
    void buildAllPacksCache();
    void addRatingAndFavourite (juce::XmlElement& row, const juce::String& pack, const juce::String& preset);
    // The rows, or the text in their place; the animation and the fetching text go away.
    void showReady (bool showTable, const juce::String& message);
    // Only the animation (and, for the indexes, the fetching text) shows.
    void showLoading (bool withFetchingText);
    void clearSearchAndFiltersForSelection() override;
    // The first clearing since construction only arms the next; later ones set a search aside.
    void clearSearchUnlessFirst();
    std::pair<juce::String, juce::String> rowNames (int row) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PackBrowserComponent)
};
