#pragma once

#include "gui/discover/browser/FeatureCardBase.h"
#include "gui/discover/browser/FeatureCardText.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class ArtistPackInterface;
class PresetListBrowserInterface;

// One large card of the landing page's "New releases" row: the item's square picture, its title,
// author and kind with release age, and the corner buttons of its kind. An Expansion card stands for
// an installed pack of the same name and opens it; Pack and Trace cards open their details popups.
// Message thread only.
class DiscoverBrowserFeatureCard : public FeatureCardBase
{
public:
    enum CardKind
    {
        expansionCard = 0,
        packCard = 1,
        traceCard = 2
    };

    DiscoverBrowserFeatureCard (TavrelMainComponent& window, PresetListBrowserInterface& browser,
                                TavrelManager& managerToUse, TavrelClient::DiscoverItemEntity itemToShow);
    ~DiscoverBrowserFeatureCard() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // The installed pack whose name is the item's title, or null.
    static ArtistPackInterface* findPackForItem (const std::vector<ArtistPackInterface*>& packs,
                                                 const TavrelClient::DiscoverItemEntity& item);

    static constexpr int baseWidth = 163;
    static constexpr int baseHeight = 231;
    static constexpr juce::uint32 cardColour = 0xff1a1a1a;
    static constexpr juce::uint32 pressedOverlayColour = 0x39000000;
    static constexpr juce::uint32 authorHoverColour = 0xff00e000;
    static constexpr juce::uint32 authorLeftColour = 0xffb0b0b0;

    // The calendar date the release ages count to; the local date unless a test sets another.
    static std::function<FeatureCardText::CalendarDate()> today;

    class FeatureCardMouseListener : public juce::MouseListener
    {
    public:
        explicit FeatureCardMouseListener (DiscoverBrowserFeatureCard* cardToUse) : card (cardToUse) {}
        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;

    private:
        DiscoverBrowserFeatureCard* card;
    };

    class LabelMouseListener : public juce::MouseListener
    {
    public:
        explicit LabelMouseListener (DiscoverBrowserFeatureCard* cardToUse) : card (cardToUse) {}
        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;

    private:
        DiscoverBrowserFeatureCard* card;
    };

    std::vector<std::shared_ptr<ExchangeWidget>> visibleWidgets;
    int cardKind = traceCard;
    TavrelMainComponent* discoverWindow;
    PresetListBrowserInterface* presetListBrowser;
    FeatureCardMouseListener cardMouseListener { this };
    bool hovering = false;
    bool pressed = false;
    LabelMouseListener labelMouseListener { this };
    juce::Label titleText;
    juce::Label authorText;
    juce::Label kindDateText;

private:
    void initializeExchangeWidgets();
    void initializeExpansionWidgets();
    ArtistPackInterface* installedPack() const;
    // The card's action for a click: details popup or, on an Expansion card, its installed pack.
    void openCard();
    void openInstalledPack();
    void showInstalledPack (ArtistPackInterface& pack);
    std::string authorName() const;

    JUCE_DECLARE_NON_COPYABLE (DiscoverBrowserFeatureCard)
};
