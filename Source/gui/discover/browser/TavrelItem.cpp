/*
 * Lays out, paints and wires up one Discover card on top of the item base, which owns the entity,
 * the shared labels and the action buttons. The constructor settles which children are visible,
 * and the layout then reads that visibility to hand out button slots and leave the remaining width
 * to the text lines. Painting and layout take the margin and the picture rectangle from the same
 * two helpers, so the drawn picture and its click area coincide. Clicks on the author's name or
 * picture lead to the profile, while clicks that reach the card itself open a details popup.
 */
#include "gui/discover/browser/TavrelItem.h"

#include "common/images/CustomImageCache.h"
#include "gui/dialogs/Alerts.h"
#include "gui/discover/DiscoverTextHelpers.h"
#include "gui/discover/browser/ItemDetailsViews.h"
#include "gui/discover/browser/TavrelMainComponent.h"
#include "gui/flows/OnlineFlowHost.h"
#include "gui/flows/TavrelManager.h"
#include "gui/fonts/CorvaneFonts.h"
#include "gui/lookandfeel/TavrelLookAndFeel.h"
#include "online/client/TavrelRequests.h"

#include <cmath>
#include <set>

namespace
{
// On a 684-wide card this gives a margin of 8 pixels.
constexpr double marginRatio = 0.011695906432748537; // w / 85.5

using DiscoverText::fromUtf8;
using DiscoverText::setFontIfDifferent;

// The smallest integer rectangle holding the float one, moved by (offset, offset).
juce::Rectangle<int> container (double x, double y, double w, double h, int offset)
{
    // Rounding outwards comes before the shift, so the margin moves the rectangle without changing
    // its size. Slot 0 at card width 684 goes in as (604, 29, 46, 46) with offset 8 and comes out
    // at (612, 37).
    return juce::Rectangle<double> (x, y, w, h).getSmallestIntegerContainer().translated (offset, offset);
}
} // namespace

TavrelItem::TavrelItem (TavrelClient::TavrelEntity item, TavrelManager& managerToUse, TavrelMainComponent& window)
    : TavrelItemBase (std::move (item), managerToUse, window, true)
{
    auto* adapter = managerToUse.productAdapter.get();
    // The base has moved `item` into `entity` by now, so the record must be read from `entity`
    // here.
    const bool isPack = entity.entityType == packEntityType;

    detailsEditor.setMultiLine (true, isPack);
    detailsEditor.setReadOnly (true);
    detailsEditor.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    detailsEditor.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    if (adapter != nullptr)
    {
        const auto description = fromUtf8 (adapter->getEntityDescription (entity.entityMetadata, entity.entityType));
        detailsEditor.setText (description, false);
        detailsEditor.setTooltip (description);
    }

    // resized() tests this visibility, so an item without `belongs` gives the delete slot to its
    // text lines.
    if (entity.belongs)
        addAndMakeVisible (deleteButton);
    addAndMakeVisible (detailsEditor);

    userImageListener = std::make_unique<UserImageMouseListener> (*this);
    authorLabel.addMouseListener (&authorLabelListener, false);
    userImageButton.addMouseListener (userImageListener.get(), false);

    tracesLabel.setJustificationType (juce::Justification::centred);
    for (auto* label : { &nameLabel, &typeLabel, &authorLabel })
        label->setJustificationType (juce::Justification::centredLeft);
    typeLabel.setColour (juce::Label::textColourId, juce::Colour (0xffaeaeae));
    nameLabel.setColour (juce::Label::textColourId, juce::Colour (0xffffffff));
    authorLabel.setColour (juce::Label::textColourId, juce::Colour (authorColour));
    if (adapter != nullptr)
        typeLabel.setText (fromUtf8 (adapter->getEntityTypeName (entity)), juce::dontSendNotification);
    addAndMakeVisible (typeLabel);

    // Clicks on these labels fall through to the card and open its details. authorLabel is left
    // out because its own listener needs them.
    for (auto* label : { &nameLabel, &typeLabel, &downloadsLabel, &tracesLabel })
        label->setInterceptsMouseClicks (false, false);

    // The button has no images: paint() draws the picture and this is its click area. The alpha
    // threshold of 0 keeps the whole rectangle clickable although the button draws nothing.
    userImageButton.setImages (false, true, true, {}, 1.0f, {}, {}, 1.0f, {}, {}, 1.0f, {}, 0.0f);
    userImageButton.onClick = [this] { openAuthorProfile(); };
    addAndMakeVisible (userImageButton);
}

TavrelItem::~TavrelItem()
{
    userImageButton.removeMouseListener (userImageListener.get());
    // authorLabel belongs to the base and is destroyed after this class's members, so it must let
    // go of the listener here.
    authorLabel.removeMouseListener (&authorLabelListener);
}

void TavrelItem::openAuthorProfile()
{
    mainComponent.showUserProfile (entity.userName);
}

int TavrelItem::slotLeft (int slot)
{
    // The cast drops the fraction, so slots 0 to 4 start at 604, 548, 492, 436 and 380.
    return static_cast<int> (604.204 - 56.016 * slot);
}

double TavrelItem::margin() const
{
    return getWidth() * marginRatio;
}

juce::Rectangle<float> TavrelItem::pictureArea() const
{
    const double m = margin();
    const double rh = juce::jmax (0.0, getHeight() - 2.0 * m);
    // At width 684 u is about 0.907, which makes the picture about 75 pixels square. 41.5 is half
    // of 83, so the picture is centred vertically between the margins.
    const double u = getWidth() * 0.5 / 377.0;
    return juce::Rectangle<double> (m + 21.0 * u, m + rh / 2.0 - 41.5 * u, 83.0 * u, 83.0 * u).toFloat();
}

void TavrelItem::paint (juce::Graphics& g)
{
    const double m = margin();
    const auto background =
        juce::Rectangle<double> (m, m, juce::jmax (0.0, getWidth() - 2.0 * m), juce::jmax (0.0, getHeight() - 2.0 * m))
            .toFloat();
    const auto colour = juce::Colour (cardColour);
    // The `true` counts the children too, so the card stays bright while the mouse is over one of
    // its buttons.
    g.setColour (isMouseOverOrDragging (true) ? colour.brighter (0.02f) : colour);
    g.fillRoundedRectangle (background, 0.015f * background.getWidth());

    if (typeIcon.isValid())
    {
        const auto rw = static_cast<double> (background.getWidth());
        const auto rh = static_cast<double> (background.getHeight());
        const auto box = juce::Rectangle<double> ((0.58 * rw + m) * 0.778, (0.5 * rh + m) * 0.778, 0.3 * rw * 0.778,
                                                  0.45 * rh * 0.778)
                             .toFloat();
        g.drawImageWithin (typeIcon, juce::roundToInt (box.getX()), juce::roundToInt (box.getY()),
                           juce::roundToInt (box.getWidth()), juce::roundToInt (box.getHeight()),
                           juce::RectanglePlacement::centred);
    }

    drawUserImage (g, juce::Colours::transparentBlack, pictureArea());
}

void TavrelItem::resized()
{
    // Order matters from here: the buttons come first, since the count labels are centred on them
    // and the text column ends at the leftmost one; the fonts come before the author label is cut
    // to its measured text.
    const double k = getWidth() * 0.5 / 342.0;
    const int g = static_cast<int> (margin());
    const auto place = [k, g] (juce::Component& button, int slot)
    { button.setBounds (container (slotLeft (slot) * k, 29.0 * k, 46.0 * k, 46.0 * k, g)); };

    place (downloadButton, 0);
    place (bookmarkButton, 1);
    place (auditionButton, 2);
    // A hidden audition button frees slot 2: on a pack the folder takes 2 and delete 3, while on a
    // trace that can be auditioned delete takes 3.
    int slot = auditionButton.isVisible() ? 3 : 2;
    if (folderButton != nullptr)
        place (*folderButton, slot++);
    const int deleteSlot = slot;
    place (deleteButton, deleteSlot);

    const auto below = [k] (juce::Label& label, const juce::Component& button, double width)
    {
        // Size before centre, because setCentrePosition works out the top left corner from the
        // current size.
        label.setSize (static_cast<int> (width * k), static_cast<int> (43.0 * k));
        const auto centre = button.getBounds().getCentre();
        label.setCentrePosition (centre.x, static_cast<int> (centre.y + 38.9 * k));
    };
    below (downloadsLabel, downloadButton, 80.0);
    if (folderButton != nullptr)
        below (tracesLabel, *folderButton, 135.0);

    // q is the leftmost slot in use. A pack without a delete button has q = 2, so the column is
    // 492.172 - 115 = 377 units wide; with the button q is 3 and the column 321.
    const int q = deleteButton.isVisible() ? deleteSlot : deleteSlot - 1;
    const double columnRight = 604.204 - 56.016 * q;
    const int columnWidth = static_cast<int> (columnRight - 115.0);
    const auto line = [k, g, columnWidth] (juce::Label& label, double row)
    { label.setBounds (container (115.0 * k, static_cast<int> (g + row) * k, columnWidth * k, 24.0 * k, g)); };
    line (nameLabel, 14.448);
    line (authorLabel, 49.448);
    line (typeLabel, 84.448);

    const auto small = CorvaneFonts::interRegular (static_cast<float> (26.5 * 0.778 * k));
    const auto regular = CorvaneFonts::interRegular (static_cast<float> (30.0 * 0.778 * k));
    setFontIfDifferent (tracesLabel, small);
    setFontIfDifferent (downloadsLabel, small);
    setFontIfDifferent (authorLabel, regular);
    setFontIfDifferent (typeLabel, regular);
    setFontIfDifferent (nameLabel, CorvaneFonts::interBold (static_cast<float> (30.0 * 0.778 * k)));

    // The description editor is a visible child but takes up no area on the card.
    detailsEditor.setBounds (0, 0, 0, 0);

    // nameWidth measures the author's user name, not the item's name. The label shrinks from the
    // column width to its text plus padding, so the empty space beside a short name neither
    // highlights nor opens the profile. At k = 1 a text 100 pixels wide gives 107 here and a label
    // 130 wide.
    const auto nameWidth = static_cast<int> (regular.getStringWidthFloat (fromUtf8 (entity.userName)) + 7.78);
    authorLabel.setSize (static_cast<int> (23.34 * k + juce::jmin (authorLabel.getWidth(), nameWidth)),
                         static_cast<int> (24.896 * k));

    const auto picture = pictureArea();
    userImageButton.setBounds (juce::roundToInt (picture.getX()), juce::roundToInt (picture.getY()),
                               juce::roundToInt (picture.getWidth()), juce::roundToInt (picture.getHeight()));
}

void TavrelItem::buttonStateChanged()
{
    // The background colour in paint() depends on the mouse state, so a change of state needs a
    // new paint.
    repaint();
}

void TavrelItem::clicked()
{
    // The popup belongs to the modal component manager, which deletes it when it closes.
    if (entity.entityType == packEntityType)
        new TracePackDetailsView (this, mainComponent, entity, manager);
    else
        new TavrelItemDetailsView (this, mainComponent, entity, manager);
}

void TavrelItem::MyLabelMouseListener::mouseEnter (const juce::MouseEvent&)
{
    card.authorLabel.setColour (juce::Label::textColourId, juce::Colour (authorHoverColour));
}

void TavrelItem::MyLabelMouseListener::mouseExit (const juce::MouseEvent&)
{
    card.authorLabel.setColour (juce::Label::textColourId, juce::Colour (authorColour));
}

void TavrelItem::MyLabelMouseListener::mouseUp (const juce::MouseEvent&)
{
    // Runs on the release of a press that began on the label. The picture gets there through its
    // button's onClick, so its listener needs no mouseUp.
    card.openAuthorProfile();
}

void TavrelItem::UserImageMouseListener::mouseEnter (const juce::MouseEvent&)
{
    // The events come from the picture button but the colour changes on the author label, so name
    // and picture highlight as one link.
    card.authorLabel.setColour (juce::Label::textColourId, juce::Colour (authorHoverColour));
}

void TavrelItem::UserImageMouseListener::mouseExit (const juce::MouseEvent&)
{
    card.authorLabel.setColour (juce::Label::textColourId, juce::Colour (authorColour));
}
