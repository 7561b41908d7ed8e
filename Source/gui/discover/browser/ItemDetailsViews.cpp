#include "gui/discover/browser/ItemDetailsViews.h"
#include "gui/discover/DiscoverTextHelpers.h"

#include "gui/discover/MetadataText.h"
#include "gui/discover/browser/TavrelMainComponent.h"
#include "gui/flows/TavrelManager.h"
#include "gui/fonts/CorvaneFonts.h"
#include "online/session/AutoLoginManager.h"
#include "presets/ArtistPackInterface.h"

#include <cmath>
#include <exception>
#include <limits>

namespace
{
constexpr double designWidth = 850.0;
constexpr juce::uint32 separatorColour = 0xff454545;
constexpr juce::uint32 detailsTextColour = 0xd1ffffff;

using DiscoverText::fromUtf8;

int toPixel (double value)
{
    constexpr double lowest = std::numeric_limits<int>::min();
    constexpr double highest = std::numeric_limits<int>::max();
    return static_cast<int> (juce::jlimit (lowest, highest, value));
}

// A rectangle in design units as pixels: left and top rounded down, right and bottom up.
void place (juce::Component& child, double x, double y, double w, double h, double s)
{
    child.setBounds (juce::Rectangle<int>::leftTopRightBottom (
        toPixel (std::floor (x * s)), toPixel (std::floor (y * s)), toPixel (std::ceil ((x + w) * s)),
        toPixel (std::ceil ((y + h) * s))));
}

// The whole design unit `gap` units below a pixel edge.
double below (int pixelEdge, double gap, double s)
{
    return std::trunc (pixelEdge / s + gap);
}

using DiscoverText::setFontIfDifferent;

// The headings' font: the italic face restyled bold, as the design has it.
juce::Font headingFont (float height)
{
    auto font = CorvaneFonts::interItalic (height);
    font.setTypefaceStyle ("Bold");
    return font;
}

void setUpTextEditor (juce::TextEditor& editor, bool wordWrap)
{
    editor.setMultiLine (true, wordWrap);
    editor.setReadOnly (true);
    editor.setScrollbarsShown (! wordWrap);
    editor.setIndents (0, 0);
    editor.setJustification (juce::Justification::topLeft);
    editor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colour (0x00000000));
    editor.setColour (juce::TextEditor::textColourId, juce::Colour (detailsTextColour));
    editor.setLineSpacing (1.25f);
}

void applyEditorFont (juce::TextEditor& editor, float height)
{
    const auto font = CorvaneFonts::interRegular (height);
    if (editor.getFont() != font)
    {
        editor.setFont (font);
        editor.applyFontToAllText (font);
    }
}

// The badge of a card, when one is set, after the first row's text.
void placeBadge (juce::Drawable* badge, const juce::Label& firstRow, double s)
{
    if (badge == nullptr)
        return;
    const auto textWidth = std::ceil (firstRow.getFont().getStringWidthFloat (firstRow.getText()));
    const auto x = firstRow.getX()
                   + juce::jmin (static_cast<double> (firstRow.getWidth()), static_cast<double> (textWidth)) + 15.0 * s;
    badge->setTransformToFit (juce::Rectangle<double> (x, 41.0 * s, 50.0 * s, 36.0 * s).toFloat(),
                              juce::RectanglePlacement::centred);
}

// The parts of an item's details popup, laid out alike in every kind of popup.
struct DetailsParts
{
    juce::Component& closeButton;
    juce::Label& creator;
    juce::Label& name;
    juce::Component& bookmark;
    juce::Component& download;
    juce::Label& heading;
    juce::TextEditor& text;
    double textHeight;
};

// Fonts first (each only when it differs), then the bounds in design units of s pixels.
void layOutDetails (const DetailsParts& parts, double s)
{
    setFontIfDifferent (parts.creator, CorvaneFonts::interBold (static_cast<float> (52.0 * s)));
    setFontIfDifferent (parts.name, CorvaneFonts::interBold (static_cast<float> (32.0 * s)));
    setFontIfDifferent (parts.heading, headingFont (static_cast<float> (30.0 * s)));
    applyEditorFont (parts.text, static_cast<float> (28.0 * s));

    place (parts.closeButton, 810, 13, 29, 29, s);
    place (parts.creator, 305, 30, 485, 55, s);
    place (parts.name, 305, below (parts.creator.getHeight(), 40, s), 485, 35, s);
    const int nameBottom = parts.name.getBottom();
    place (parts.bookmark, 310, below (nameBottom, 10, s), 49, 49, s);
    place (parts.download, 369, below (nameBottom, 10, s), 49, 49, s);
    place (parts.heading, 305, below (nameBottom, 94, s), 485, 35, s);
    place (parts.text, 315, below (parts.heading.getBottom(), 10, s), 475, parts.textHeight, s);
}

// The separator under the name's row and the creator's picture, over the popup's ground.
void paintDetails (juce::Graphics& g, UserImageHelperBase& picture, const juce::Label& name, float s)
{
    const auto y = static_cast<float> (name.getBottom()) + 79.0f * s;
    g.setColour (juce::Colour (separatorColour));
    g.drawLine (305.0f * s, y, 790.0f * s, y, 1.0f);
    picture.drawUserImage (g, juce::Colour (separatorColour), { 30.0f * s, 30.0f * s, 245.0f * s, 245.0f * s });
}
} // namespace

SyncConfigManager* syncConfigOf (TavrelManager& manager)
{
    if (manager.autoLoginManager == nullptr)
        return nullptr;
    try
    {
        return manager.autoLoginManager->getSyncConfigManager();
    }
    catch (const std::exception&)
    {
        return nullptr;
    }
}

FeatureCardDetailsViewBase::FeatureCardDetailsViewBase (FeatureCardBase* owner, TavrelMainComponent& window,
                                                        const TavrelClient::DiscoverItemEntity& item,
                                                        TavrelManager& managerToUse)
    : AdvancedPopupMixin<FeatureCardBase> (window, managerToUse, item)
{
    linkedCard = owner;
    closeButton.onClick = [this] { onItemDownloaded(); };
    setUpTextEditor (detailsEditor, false);
}

void FeatureCardDetailsViewBase::finishConstruction (const juce::String& text, const juce::String& heading,
                                                     int baseHeight)
{
    detailsEditor.setText (text);
    detailsLabel.setText (heading, juce::dontSendNotification);
    detailsLabel.setJustificationType (juce::Justification::centredLeft);
    addAndMakeVisible (detailsLabel, 0);

    const auto* preset = getActionItem();
    titleLabel.setText (preset != nullptr ? fromUtf8 (preset->userName) : juce::String(), juce::dontSendNotification);
    subtitleLabel.setText (preset != nullptr ? fromUtf8 (preset->name) : juce::String(), juce::dontSendNotification);
    for (auto* label : { &titleLabel, &subtitleLabel })
    {
        label->setColour (juce::Label::textColourId, juce::Colour (0xffffffff));
        addAndMakeVisible (*label);
    }
    addAndMakeVisible (detailsEditor);
    addAndMakeVisible (closeButton);

    // Without a preset there is nothing to act on: no buttons.
    bookmarkButton->setVisible (preset != nullptr);
    bookmarkButton->setEnabled (preset != nullptr);
    downloadButton->setVisible (preset != nullptr);
    for (auto* hidden : { auditionButton.get(), extraButton.get() })
        if (hidden != nullptr)
        {
            hidden->setVisible (false);
            hidden->setEnabled (false);
        }

    if (preset != nullptr)
        requestUserImage (preset->image, preset->imageUrl);
    showAsPopup (mainComponent, 425, baseHeight);
}

void FeatureCardDetailsViewBase::onItemDownloaded()
{
    exitModalState (0);
}

void FeatureCardDetailsViewBase::paint (juce::Graphics& g)
{
    AdvancedPopupMixin<FeatureCardBase>::paint (g);
    paintDetails (g, *this, subtitleLabel, static_cast<float> (getWidth() / designWidth));
}

void FeatureCardDetailsViewBase::resized()
{
    const double s = getWidth() / designWidth;
    if (s <= 0.0)
        return;
    layOutDetails ({ closeButton, titleLabel, subtitleLabel, *bookmarkButton, *downloadButton, detailsLabel,
                     detailsEditor, editorHeight() },
                   s);
    placeBadge (popupComponent.get(), titleLabel, s);
}

FeatureCardTraceDetailsView::FeatureCardTraceDetailsView (FeatureCardBase* owner, TavrelMainComponent& window,
                                                          const TavrelClient::DiscoverItemEntity& item,
                                                          TavrelManager& managerToUse)
    : FeatureCardDetailsViewBase (owner, window, item, managerToUse)
{
    std::string text;
    juce::String heading;
    if (const auto* preset = getActionItem())
    {
        if (auto* adapter = manager.productAdapter.get())
            text = adapter->getEntityDescription (preset->entityMetadata, preset->entityType);
        removeEmptyValueLines (text);
        heading = text.empty() ? "No details available." : "Trace Details:";
    }
    auto counted = text;
    const int lines = trimTrailingNewline (counted);
    finishConstruction (fromUtf8 (text), heading, baseHeightFor (lines));
}

FeatureCardTracePackDetailsView::FeatureCardTracePackDetailsView (FeatureCardBase* owner, TavrelMainComponent& window,
                                                                  const TavrelClient::DiscoverItemEntity& item,
                                                                  TavrelManager& managerToUse)
    : FeatureCardDetailsViewBase (owner, window, item, managerToUse)
{
    juce::StringArray names;
    juce::String heading;
    if (const auto* preset = getActionItem())
    {
        for (const auto& child : preset->childrenPresets)
            names.add (fromUtf8 (child.name));
        names.sort (true);
        itemCount = names.size();
        heading = "Pack Items (" + juce::String (itemCount) + ")";
    }
    finishConstruction (names.joinIntoString ("\n"), heading, baseHeightFor (itemCount));
}

ArtistPackDetailsView::ArtistPackDetailsView (ArtistPackItemBase*, TavrelMainComponent& window,
                                              TavrelManager& managerToUse, PresetListBrowserInterface& browser,
                                              ArtistPackInterface& packToShow)
    : AdvancedPopupMixin<ArtistPackItemBase> (window, managerToUse, browser, packToShow, syncConfigOf (managerToUse)),
      pack (packToShow)
{
    authorLabel.setText (fromUtf8 (pack.getAuthor()), juce::dontSendNotification);
    kindLabel.setText (pack.isAmpExpansion() ? "Amp Expansion" : "Artist Expansion", juce::dontSendNotification);
    closeButton.onClick = [this] { dismiss(); };
    for (auto* hidden :
         { static_cast<juce::Component*> (folderButton.get()), static_cast<juce::Component*> (&subtitleLabel) })
    {
        hidden->setVisible (false);
        hidden->setEnabled (false);
    }

    setUpTextEditor (descriptionEditor, true);
    descriptionEditor.setText (fromUtf8 (pack.getDescription()));
    descriptionLabel.setText ("Description:", juce::dontSendNotification);
    descriptionLabel.setJustificationType (juce::Justification::centredLeft);
    addAndMakeVisible (descriptionLabel);
    for (auto* label : { &authorLabel, &kindLabel })
    {
        label->setColour (juce::Label::textColourId, juce::Colour (0xffffffff));
        addAndMakeVisible (*label);
    }
    addAndMakeVisible (descriptionEditor);
    addAndMakeVisible (closeButton);
    showAsPopup (window, 425, baseHeight);
}

void ArtistPackDetailsView::dismiss()
{
    exitModalState (0);
}

void ArtistPackDetailsView::paint (juce::Graphics& g)
{
    AdvancedPopupMixin<ArtistPackItemBase>::paint (g);
    const auto s = static_cast<float> (getWidth() / designWidth);
    const auto y = static_cast<float> (kindLabel.getBottom()) + 20.0f * s;
    g.setColour (juce::Colour (separatorColour));
    g.drawLine (305.0f * s, y, 790.0f * s, y, 1.0f);
    drawUserImage (g, juce::Colour (separatorColour), { 30.0f * s, 30.0f * s, 245.0f * s, 245.0f * s });
}

void ArtistPackDetailsView::resized()
{
    const double s = getWidth() / designWidth;
    if (s <= 0.0)
        return;
    setFontIfDifferent (authorLabel, CorvaneFonts::interBold (static_cast<float> (52.0 * s)));
    setFontIfDifferent (kindLabel, CorvaneFonts::interBold (static_cast<float> (32.0 * s)));
    setFontIfDifferent (descriptionLabel, headingFont (static_cast<float> (30.0 * s)));
    applyEditorFont (descriptionEditor, static_cast<float> (28.0 * s));

    place (authorLabel, 305, 30, 485, 55, s);
    place (kindLabel, 305, below (authorLabel.getHeight(), 40, s), 485, 35, s);
    place (descriptionLabel, 305, below (kindLabel.getBottom(), 35, s), 485, 35, s);
    place (descriptionEditor, 315, below (descriptionLabel.getBottom(), 10, s), 475, 350, s);
    place (closeButton, 810, 13, 29, 29, s);
    placeBadge (popupComponent.get(), authorLabel, s);
}

TavrelItemDetailsBase::TavrelItemDetailsBase (TavrelItemBase* owner, TavrelMainComponent& window,
                                              const TavrelClient::TavrelEntity& item, TavrelManager& managerToUse,
                                              double textFieldHeight)
    : AdvancedPopupMixin<TavrelItemBase> (item, managerToUse, window, true), textHeight (textFieldHeight)
{
    linkedItem = owner;
    closeButton.onClick = [this] { itemActionCompleted(); };
    setUpTextEditor (detailsTextEditor, false);
}

void TavrelItemDetailsBase::finishChildren (const juce::String& heading)
{
    detailsHeadingLabel.setText (heading, juce::dontSendNotification);
    detailsHeadingLabel.setJustificationType (juce::Justification::centredLeft);
    addAndMakeVisible (detailsHeadingLabel);
    for (auto* label : { &authorLabel, &nameLabel })
        label->setColour (juce::Label::textColourId, juce::Colour (0xffffffff));
    addAndMakeVisible (detailsTextEditor);
    addAndMakeVisible (closeButton);
    for (auto* hidden :
         { static_cast<juce::Component*> (&auditionButton), static_cast<juce::Component*> (folderButton.get()) })
        if (hidden != nullptr)
        {
            hidden->setEnabled (false);
            hidden->setVisible (false);
        }
}

void TavrelItemDetailsBase::itemActionCompleted()
{
    exitModalState (0);
}

void TavrelItemDetailsBase::paint (juce::Graphics& g)
{
    AdvancedPopupMixin<TavrelItemBase>::paint (g);
    paintDetails (g, *this, nameLabel, static_cast<float> (getWidth() / designWidth));
}

void TavrelItemDetailsBase::resized()
{
    const double s = getWidth() / designWidth;
    if (s <= 0.0)
        return;
    setFontIfDifferent (downloadsLabel, CorvaneFonts::interRegular (static_cast<float> (25.0 * s)));
    layOutDetails ({ closeButton, authorLabel, nameLabel, bookmarkButton, downloadButton, detailsHeadingLabel,
                     detailsTextEditor, textHeight },
                   s);
}

TavrelItemDetailsView::TavrelItemDetailsView (TavrelItemBase* owner, TavrelMainComponent& window,
                                              const TavrelClient::TavrelEntity& item, TavrelManager& managerToUse)
    : TavrelItemDetailsBase (owner, window, item, managerToUse, 259.0)
{
    std::string text;
    if (auto* adapter = manager.productAdapter.get())
        text = adapter->getEntityDescription (entity.entityMetadata, entity.entityType);
    removeEmptyValueLines (text);
    detailsTextEditor.setText (fromUtf8 (text), true);
    finishChildren (text.empty() ? "No details available." : "Trace Details:");

    auto counted = text;
    const int lines = trimTrailingNewline (counted);
    showAsPopup (window, baseWidth, baseHeightFor (lines));
}

TracePackDetailsView::TracePackDetailsView (TavrelItemBase* owner, TavrelMainComponent& window,
                                            const TavrelClient::TavrelEntity& item, TavrelManager& managerToUse)
    : TavrelItemDetailsBase (owner, window, item, managerToUse, 350.0)
{
    juce::StringArray names;
    for (const auto& child : entity.childrenPresets)
        names.add (fromUtf8 (child.name));
    names.sort (true);
    packItemCount = names.size();
    detailsTextEditor.setText (names.joinIntoString ("\n"));
    finishChildren ("Pack Items (" + juce::String (packItemCount) + "):");
    showAsPopup (window, baseWidth, baseHeightFor (packItemCount));
}
