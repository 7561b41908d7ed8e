#pragma once

#include "gui/discover/browser/ArtistPackItemBase.h"
#include "gui/discover/browser/FeatureCardBase.h"
#include "gui/discover/browser/PopupMixins.h"
#include "gui/discover/browser/TavrelItemBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <string>

class ArtistPackInterface;
class SyncConfigManager;
class PresetListBrowserInterface;

// The details popups opened from the Discover window's cards and tiles: the item's picture and names
// in large type over a text of details, laid out in design units of an 850-unit width. Each is made
// with new, shows itself at the mouse as a modal popup (base width 425) and deletes itself when
// closed. The owner card or tile may be null and is never called; the trace popups mirror their
// downloads and bookmarks onto it while it exists. Message thread only.

// The trace popups' common part: Bookmark and Download, never Audition, and the close hook.
class FeatureCardDetailsViewBase : public AdvancedPopupMixin<FeatureCardBase>
{
public:
    FeatureCardDetailsViewBase (FeatureCardBase* owner, TavrelMainComponent& window,
                                const TavrelClient::DiscoverItemEntity& item, TavrelManager& managerToUse);

    // Every finished download started here, and the close button, end the popup.
    void onItemDownloaded() override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::TextEditor detailsEditor;
    juce::Label detailsLabel;

protected:
    // The rest of construction once the text and heading are known: children, buttons, picture, show.
    void finishConstruction (const juce::String& text, const juce::String& heading, int baseHeight);
    // The editor's height in design units.
    virtual double editorHeight() const = 0;
};

// A single preset or trace: its metadata text, one entry a line, under "Trace Details:".
class FeatureCardTraceDetailsView : public FeatureCardDetailsViewBase
{
public:
    FeatureCardTraceDetailsView (FeatureCardBase* owner, TavrelMainComponent& window,
                                 const TavrelClient::DiscoverItemEntity& item, TavrelManager& managerToUse);

    // (35 lines + 313) / 2, no upper bound.
    static int baseHeightFor (int lines) { return static_cast<int> ((35 * lines + 313) * 0.5); }

protected:
    double editorHeight() const override { return 259.0; }
};

// A folder of presets: their names, sorted ignoring case, under "Pack Items (n)".
class FeatureCardTracePackDetailsView : public FeatureCardDetailsViewBase
{
public:
    FeatureCardTracePackDetailsView (FeatureCardBase* owner, TavrelMainComponent& window,
                                     const TavrelClient::DiscoverItemEntity& item, TavrelManager& managerToUse);

    // At most ten names count towards the height; the list scrolls.
    static int baseHeightFor (int names) { return static_cast<int> ((juce::jmin (35 * names, 350) + 313) * 0.5); }

    int32_t itemCount = 0;

protected:
    double editorHeight() const override { return 350.0; }
};

// The signed-in user's configuration store; none when it cannot be opened (the pack views keep it
// for the pack's owner and never fail on the database).
SyncConfigManager* syncConfigOf (TavrelManager& manager);

// An installed pack: its artist, its kind and its description.
class ArtistPackDetailsView : public AdvancedPopupMixin<ArtistPackItemBase>
{
public:
    ArtistPackDetailsView (ArtistPackItemBase* owner, TavrelMainComponent& window, TavrelManager& managerToUse,
                           PresetListBrowserInterface& browser, ArtistPackInterface& packToShow);

    void dismiss() override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    static constexpr int baseHeight = 213;

    ArtistPackInterface& pack;
    juce::TextEditor descriptionEditor;
    juce::Label descriptionLabel;
    juce::Label authorLabel { "Author" };
    juce::Label kindLabel { "Name" };
};

// The details popups of the Discover lists' item cards: the card's item with its creator's picture
// and name, its name, the card's Bookmark and Download buttons (never Audition or the pack folder), a
// heading and a read-only text. Opened by a card, which becomes the popup's linked item, so that
// bookmarks and downloads made here reach it. A download's end or a delete closes the popup, as do
// its cross and clicks outside it.
class TavrelItemDetailsBase : public AdvancedPopupMixin<TavrelItemBase>
{
public:
    TavrelItemDetailsBase (TavrelItemBase* owner, TavrelMainComponent& window, const TavrelClient::TavrelEntity& item,
                           TavrelManager& managerToUse, double textFieldHeight);

    void itemActionCompleted() override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    static constexpr int baseWidth = 425;

    juce::TextEditor detailsTextEditor { juce::String() };
    juce::Label detailsHeadingLabel;

protected:
    // The heading, the texts' colours, the visible children and the hidden buttons.
    void finishChildren (const juce::String& heading);

private:
    double textHeight;
};

// A single item: its description without the entries of empty value, under "Trace Details:", or
// "No details available." over an empty text.
class TavrelItemDetailsView : public TavrelItemDetailsBase
{
public:
    TavrelItemDetailsView (TavrelItemBase* owner, TavrelMainComponent& window, const TavrelClient::TavrelEntity& item,
                           TavrelManager& managerToUse);

    // int((35 lines + 313) / 2), the sum in single precision; no upper bound.
    static int baseHeightFor (int lines) { return static_cast<int> (static_cast<float> (lines * 35 + 313) * 0.5f); }
};

// A pack of traces: the traces' names sorted ignoring case, under "Pack Items (n):".
class TracePackDetailsView : public TavrelItemDetailsBase
{
public:
    TracePackDetailsView (TavrelItemBase* owner, TavrelMainComponent& window, const TavrelClient::TavrelEntity& item,
                          TavrelManager& managerToUse);

    // As a single item's, with at most ten names counted; the list scrolls.
    static int baseHeightFor (int names)
    {
        return static_cast<int> (static_cast<float> (juce::jmin (static_cast<int> (names * 35.0f), 350) + 313) * 0.5f);
    }

    int packItemCount = 0;
};
