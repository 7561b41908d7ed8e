/*
 * Builds the clickable pack tile on top of the labels and folder button that ArtistPackItemBase
 * has already filled and added. The constructor splits the clicks: the folder button goes to
 * openPack(), the cover and the artist's name go to openArtistProfile(), and the rest of the tile
 * creates the details popup. Two small mouse listeners recolour the artist's name on hover.
 * Geometry is derived from the tile's width in resized() and pictureArea(), and paint() draws the
 * cover in the same square that the invisible-edged picture button covers.
 */
#include "gui/discover/browser/ArtistPackItem.h"
#include "gui/discover/DiscoverTextHelpers.h"

#include "common/images/CachedResampledImage.h"
#include "common/images/CustomImageCache.h"
#include "gui/dialogs/Alerts.h"
#include "gui/discover/browser/ItemDetailsViews.h"
#include "gui/discover/browser/PresetListBrowserInterface.h"
#include "gui/discover/browser/TavrelMainComponent.h"
#include "gui/flows/OnlineFlowHost.h"
#include "gui/fonts/CorvaneFonts.h"
#include "gui/lookandfeel/TavrelLookAndFeel.h"
#include "presets/ArtistPackInterface.h"

#include <cmath>

namespace
{
using DiscoverText::fromUtf8;

using DiscoverText::setFontIfDifferent;

// Left and top edges use this and right and bottom edges use ceilOf, so a scaled box is never
// smaller than its exact size: 14.5 to 37.5 becomes 14 to 38.
int floorOf (double value)
{
    return static_cast<int> (std::floor (value));
}

int ceilOf (double value)
{
    return static_cast<int> (std::ceil (value));
}
} // namespace

ArtistPackItemV2::ArtistPackItemV2 (TavrelMainComponent& window, TavrelManager& managerToUse,
                                    PresetListBrowserInterface& browser, ArtistPackInterface& packToShow,
                                    SyncConfigManager* syncConfig)
    : ArtistPackItemBase (window, managerToUse, browser, packToShow, syncConfig),
      pictureListener (std::make_unique<UserImageMouseListener> (*this))
{
    // With false the listener hears only events on the label itself, not on children nested in it.
    artistLabel.addMouseListener (&artistLabelListener, false);
    pictureButton.addMouseListener (pictureListener.get(), false);
    // These labels lie over the tile and would swallow clicks; letting them through makes the
    // tile's own onClick fire there.
    nameLabel.setInterceptsMouseClicks (false, false);
    subtitleLabel.setInterceptsMouseClicks (false, false);
    presetsLabel.setInterceptsMouseClicks (false, false);
    folderButton->setClickingTogglesState (false);

    folderButton->onClick = [this] { openPack(); };
    pictureButton.onClick = [this] { openArtistProfile(); };
    // The popup is created with new and no pointer to it is kept here.
    onClick = [this] { new ArtistPackDetailsView (this, main, manager, presetListBrowser, pack); };

    presetsLabel.setJustificationType (juce::Justification::centred);
    nameLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    artistLabel.setColour (juce::Label::textColourId, juce::Colour (artistColour));
    subtitleLabel.setColour (juce::Label::textColourId, juce::Colour (artistColour));
    folderButton->setColour (juce::ToggleButton::textColourId, juce::Colours::white);
    addAndMakeVisible (pictureButton);
}

ArtistPackItemV2::~ArtistPackItemV2()
{
    // artistLabel belongs to the base class and is destroyed after this class's listeners, so it
    // must not be left pointing at them.
    pictureButton.removeMouseListener (pictureListener.get());
    artistLabel.removeMouseListener (&artistLabelListener);
}

void ArtistPackItemV2::openArtistProfile()
{
    main.showUserProfile (pack.getAuthor());
}

juce::Rectangle<double> ArtistPackItemV2::pictureArea() const
{
    // d is a margin around the card and u scales the cover. A tile 342 wide and 73 high has d = 4
    // and u of about 0.454, so the cover is about 37.6 pixels a side, starts near x 13.5 and is
    // centred in the 65 pixels between the margins.
    const double d = getWidth() / 85.5;
    const double u = getWidth() * 0.5 / 377.0;
    const double band = juce::jmax (0.0, getHeight() - 2.0 * d);
    const double side = 83.0 * u;
    return { d + 21.0 * u, d + (band - side) / 2.0, side, side };
}

void ArtistPackItemV2::paint (juce::Graphics& g)
{
    const double d = getWidth() / 85.5;
    const auto ground =
        juce::Rectangle<double> (d, d, juce::jmax (0.0, getWidth() - 2.0 * d), juce::jmax (0.0, getHeight() - 2.0 * d))
            .toFloat();
    const auto colour = juce::Colour (tileColour);
    // The true argument counts child components too, so the card stays bright while the mouse is
    // over the cover or the folder button.
    g.setColour (isMouseOverOrDragging (true) ? colour.brighter (0.02f) : colour);
    g.fillRoundedRectangle (ground, 0.015f * ground.getWidth());
    drawUserImage (g, juce::Colours::transparentBlack, pictureArea().toFloat());
}

void ArtistPackItemV2::resized()
{
    // At a width of 342, f is 0.5 and m is 4, which puts the folder button at x 306 to 329 and y
    // 18 to 42.
    const double f = getWidth() * 0.5 / 342.0;
    const int m = static_cast<int> (getWidth() / 85.5);

    folderButton->setBounds (juce::Rectangle<int>::leftTopRightBottom (m + floorOf (604.0 * f), m + floorOf (29.0 * f),
                                                                       m + ceilOf (650.0 * f), m + ceilOf (75.0 * f)));
    presetsLabel.setSize (static_cast<int> (105.03 * f), static_cast<int> (33.454 * f));
    const auto buttonCentre = folderButton->getBounds().toDouble().getCentre();
    // The count sits below the folder button and follows its centre, so the button must have its
    // bounds first.
    presetsLabel.setCentrePosition (static_cast<int> (buttonCentre.x), static_cast<int> (buttonCentre.y + 38.9 * f));
    setFontIfDifferent (presetsLabel, CorvaneFonts::interRegular (static_cast<float> (26.5 * f * 0.778)));

    const auto row = [this, f, m] (juce::Label& label, double top)
    {
        label.setBounds (juce::Rectangle<int>::leftTopRightBottom (
            m + floorOf (115.0 * f), m + floorOf (top * f), m + ceilOf (716.0 * f), m + ceilOf ((top + 24.0) * f)));
    };
    // m is added to the design offset here and again in pixels inside row(). With f = 0.5 and m =
    // 4 the name's top is 4 + floor(18 * 0.5) = 13 and its bottom is 25.
    row (nameLabel, m + 14.0);
    row (artistLabel, m + 49.0);
    row (subtitleLabel, m + 84.0);

    const auto fontHeight = static_cast<float> (30.0 * f * 0.778);
    const auto regular = CorvaneFonts::interRegular (fontHeight);
    setFontIfDifferent (nameLabel, CorvaneFonts::interBold (fontHeight));
    setFontIfDifferent (artistLabel, regular);
    setFontIfDifferent (subtitleLabel, regular);

    // The artist's name reacts only over its text.
    const int textWidth = static_cast<int> (regular.getStringWidthFloat (artistLabel.getText()) + 7.78);
    // This narrows the full-width row set above, so it has to follow row(), which restores the
    // full width at the next layout. jmin keeps a long name from using more than the row's width
    // plus one font height.
    artistLabel.setSize (static_cast<int> (fontHeight + juce::jmin (artistLabel.getWidth(), textWidth)),
                         static_cast<int> (24.896 * f));

    const auto picture = pictureArea();
    pictureButton.setBounds (juce::roundToInt (picture.getX()), juce::roundToInt (picture.getY()),
                             juce::roundToInt (picture.getWidth()), juce::roundToInt (picture.getHeight()));
}

void ArtistPackItemV2::MyLabelMouseListener::mouseEnter (const juce::MouseEvent&)
{
    tile.artistLabel.setColour (juce::Label::textColourId, juce::Colour (artistHoverColour));
}

void ArtistPackItemV2::MyLabelMouseListener::mouseExit (const juce::MouseEvent&)
{
    tile.artistLabel.setColour (juce::Label::textColourId, juce::Colour (artistColour));
}

void ArtistPackItemV2::MyLabelMouseListener::mouseUp (const juce::MouseEvent&)
{
    tile.openArtistProfile();
}

// There is no mouseUp here because a click on the cover already arrives through
// pictureButton.onClick.
void ArtistPackItemV2::UserImageMouseListener::mouseEnter (const juce::MouseEvent&)
{
    tile.artistLabel.setColour (juce::Label::textColourId, juce::Colour (artistHoverColour));
}

void ArtistPackItemV2::UserImageMouseListener::mouseExit (const juce::MouseEvent&)
{
    tile.artistLabel.setColour (juce::Label::textColourId, juce::Colour (artistColour));
}
