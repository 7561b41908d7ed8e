#pragma once

#include "gui/discover/browser/ArtistPackItem.h"
#include "gui/discover/browser/FeatureCardBase.h"
#include "gui/discover/browser/PopupMixins.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <string>

class ArtistPackInterface;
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
