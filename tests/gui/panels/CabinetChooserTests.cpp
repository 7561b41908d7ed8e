/*
 * Checks the arrow buttons that step a combo box and the cabinet box whose popup nests names by
 * first word, model and variant. Most menu tests copy a built menu into plain entries and compare
 * texts, ids and ticks without showing it. The last test records the menus the box would show and
 * plays the user's choice through their callback. Item ids start at 1 because 0 stands for no
 * selection in a combo box and for a dismissed popup menu.
 */
#include "PanelMenus.h"
#include "gui/StandInEditorHost.h"
#include "gui/lookandfeel/CorvaneLookAndFeel.h"
#include "gui/panels/ComboBoxCycleButtons.h"
#include "gui/panels/InternalCabIRComboBox.h"

using namespace corvane::test;

namespace
{

// Ids run one ahead of indices: three items have indices 0 to 2 and ids 1 to 3.
void fill (juce::ComboBox& box, int items)
{
    for (int i = 0; i < items; ++i)
        box.addItem ("item " + juce::String (i), i + 1);
}

// The colour of the first opaque pixel of a button's normal image drawn at 24 x 24.
juce::Colour inkOf (juce::DrawableButton& button)
{
    // The image starts fully transparent, so an opaque pixel can only come from the drawable.
    juce::Image image (juce::Image::ARGB, 24, 24, true);
    {
        juce::Graphics g (image);
        if (auto* drawable = button.getNormalImage())
            drawable->drawWithin (g, image.getBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
    }
    // Smoothed edges are partly transparent and are skipped, since only a full pixel shows the
    // plain ink colour.
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            if (image.getPixelAt (x, y).getAlpha() == 255)
                return image.getPixelAt (x, y);
    // Without an image or an opaque pixel the result is transparent black, which equals neither of
    // the opaque inks expected below.
    return {};
}

// A menu item as the test reads it: its text, id, tick, and its submenu's items.
struct Entry
{
    juce::String text;
    int id = 0;
    bool ticked = false;
    bool separator = false;
    // True for title rows, whose text comes from their header component.
    bool custom = false;
    std::vector<Entry> children;
};
// Copies what it reads, so the menu may be a temporary, as when buildMenu's result is passed
// straight in. Separators and titles are kept, so an index here is the position in the menu.
std::vector<Entry> entriesOf (const juce::PopupMenu& menu)
{
    std::vector<Entry> entries;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        Entry entry { item.text, item.itemID, item.isTicked, item.isSeparator, item.customComponent != nullptr, {} };
        if (auto* header = dynamic_cast<PopupMenuResizableHeader*> (item.customComponent.get()))
            entry.text = header->getTitle();
        // Submenus are read recursively; an item without one keeps an empty child list.
        if (item.subMenu != nullptr)
            entry.children = entriesOf (*item.subMenu);
        entries.push_back (std::move (entry));
    }
    return entries;
}

juce::StringArray namesOf (std::initializer_list<const char*> names)
{
    juce::StringArray result;
    for (const char* name : names)
        result.add (name);
    return result;
}

// Ids by position in the list, from 1.
std::function<int (const juce::String&)> idsIn (const juce::StringArray& items)
{
    // The list is captured by value, so the function stays valid after the argument is gone. A
    // text not in the list gives 0, because indexOf returns -1. The search respects case, so "cab
    // A - 1" and "Cab A - 1" get different ids.
    return [items] (const juce::String& text) { return items.indexOf (text) + 1; };
}
} // namespace

TEST (ComboBoxCycleButtons, ArrowsStepAndWrapWithinTheirRange)
{
    struct Case
    {
        // All are item indices except the count. A `selected` of -1 means no selection, and a
        // `first` or `last` of -1 leaves that end of the range at the end of the list.
        int items, selected, first, last, previous, next;
    };
    // In { 6, 1, 1, 3, 3, 2 } the range is items 1 to 3 and item 1 is selected, so previous wraps
    // to 3 and next goes to 2. With nothing selected among three items, previous gives 2 and next
    // gives 0; an empty box stays at -1.
    const Case cases[] = {
        { 0, -1, -1, -1, -1, -1 }, { 1, 0, -1, -1, 0, 0 },  { 1, 0, 0, 0, 0, 0 },  { 3, 0, -1, -1, 2, 1 },
        { 3, 2, -1, -1, 1, 0 },    { 3, -1, -1, -1, 2, 0 }, { 6, 1, 1, 3, 3, 2 },  { 6, 3, 1, 3, 2, 1 },
        { 6, 2, 1, 3, 1, 3 },      { 6, 1, 1, 1, 1, 1 },    { 5, 4, 0, -1, 3, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.items) + " " + juce::String (c.selected) + " " + juce::String (c.first) + " "
                      + juce::String (c.last));
        juce::ComboBox box;
        fill (box, c.items);
        if (c.selected >= 0)
            box.setSelectedItemIndex (c.selected, juce::dontSendNotification);
        ComboBoxCycleButtons arrows (box);
        arrows.setCycleRange (c.first, c.last);
        int changes = 0;
        // Attached after the starting selection is made, so only the arrows' steps are counted.
        box.onChange = [&changes] { ++changes; };

        arrows.buttonClicked (&arrows.getPreviousButton());
        EXPECT_EQ (box.getSelectedItemIndex(), c.previous);
        // A combo box posts its change and merges pending ones into a single call, so the loop
        // must run between the two steps or they could count as one.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        // Returns silently to the starting selection, so that next is tested from there and not
        // from where previous ended.
        if (c.selected >= 0)
            box.setSelectedItemIndex (c.selected, juce::dontSendNotification);
        else
            box.setSelectedId (0, juce::dontSendNotification);
        arrows.buttonClicked (&arrows.getNextButton());
        EXPECT_EQ (box.getSelectedItemIndex(), c.next);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        // Each step that selects another item notifies the box's handler.
        EXPECT_EQ (changes, (c.previous != c.selected ? 1 : 0) + (c.next != c.selected ? 1 : 0));
    }
}

TEST (ComboBoxCycleButtons, HalvesAndSchemes)
{
    juce::ComboBox box;
    fill (box, 3);
    ComboBoxCycleButtons arrows (box);
    // An odd width: 41 halves to 20 for each button, and the last column is left over.
    arrows.setSize (41, 20);
    EXPECT_EQ (arrows.getPreviousButton().getBounds(), juce::Rectangle<int> (0, 0, 20, 20));
    EXPECT_EQ (arrows.getNextButton().getBounds(), juce::Rectangle<int> (20, 0, 20, 20));
    EXPECT_EQ (arrows.getPreviousButton().getConnectedEdgeFlags(), juce::Button::ConnectedOnRight);
    EXPECT_EQ (arrows.getNextButton().getConnectedEdgeFlags(), juce::Button::ConnectedOnLeft);

    auto& lookAndFeel = CorvaneLookAndFeel::getInstance();
    // The look and feel is a shared instance, so its scheme is put back at the end for the tests
    // that follow.
    const int before = lookAndFeel.getColourScheme();
    for (const auto& [scheme, ink, outline] :
         { std::tuple { 0, 0xffffffffu, 0x80161616u }, std::tuple { 1, 0xff000000u, 0x80b6b6b6u } })
    {
        SCOPED_TRACE (scheme);
        lookAndFeel.setColourScheme (scheme);
        arrows.applyColourScheme();
        for (auto* button : { &arrows.getPreviousButton(), &arrows.getNextButton() })
        {
            EXPECT_EQ (inkOf (*button), juce::Colour (ink));
            EXPECT_EQ (button->findColour (juce::ComboBox::outlineColourId), juce::Colour (outline));
        }
    }
    lookAndFeel.setColourScheme (before);
}

TEST (InternalCabinetChooser, NamesSplitIntoFirstWordModelAndVariant)
{
    struct Case
    {
        const char* name;
        const char* first;
        const char* model;
        const char* variant;
    };
    // The first word ends at the first blank. The variant is what follows the last dash, trimmed,
    // or the whole name without a dash. The model lies between the two, so "2x12 Blue-Dyn - MD421"
    // keeps the inner dash in "Blue-Dyn", while "A-B C" has its dash before the blank and gets no
    // model.
    for (const Case& c : { Case { "4x12 Cali V30 - Dyn 57", "4x12", "Cali V30", "Dyn 57" },
                           Case { "Single", "Single", "", "Single" }, Case { "A-B C", "A-B", "", "B C" },
                           Case { "2x12 Blue-Dyn - MD421", "2x12", "Blue-Dyn", "MD421" }, Case { "", "", "", "" } })
    {
        EXPECT_EQ (InternalCabIRComboBox::firstWordOf (c.name), c.first) << c.name;
        EXPECT_EQ (InternalCabIRComboBox::modelOf (c.name), c.model) << c.name;
        EXPECT_EQ (InternalCabIRComboBox::variantOf (c.name), c.variant) << c.name;
    }
}

TEST (InternalCabinetChooser, TheMenuTicksThePathToTheCurrentCabinet)
{
    const auto names = namesOf (
        { "4x12 Cali V30 - Dyn 57", "4x12 Cali V30 - Ribbon 121", "2x12 Blue - MD421", "8x10 Origin OBC - B52" });
    // The ids come from this list, in another order than `names`, so the test can tell an id from
    // a position: "Dyn 57" comes first in `names` but is second here and must carry id 2.
    const auto items = namesOf (
        { "2x12 Blue - MD421", "4x12 Cali V30 - Dyn 57", "4x12 Cali V30 - Ribbon 121", "8x10 Origin OBC - B52" });
    const auto menu =
        entriesOf (InternalCabIRComboBox::buildMenu (names, "4x12 Cali V30 - Ribbon 121", idsIn (items), 21));
    // Guitar title, "2x12", "4x12", separator, bass title, "8x10". The assertion stops the test
    // before the indexing below could run past the end.
    ASSERT_EQ (menu.size(), 6u);
    EXPECT_TRUE (menu[0].custom);
    // Cabinet ids start at 1, so -1 can't be taken for one.
    EXPECT_EQ (menu[0].id, -1);
    EXPECT_EQ (menu[0].text, "Guitar Cabinets");
    // Guitar cabinets in natural order: 2x12 first.
    EXPECT_EQ (menu[1].text, "2x12");
    EXPECT_FALSE (menu[1].ticked);
    EXPECT_EQ (menu[2].text, "4x12");
    EXPECT_TRUE (menu[2].ticked);
    // Both "Cali V30" names share one model submenu and differ only in their variants.
    ASSERT_EQ (menu[2].children.size(), 1u);
    const auto& model = menu[2].children[0];
    EXPECT_EQ (model.text, "Cali V30");
    EXPECT_TRUE (model.ticked);
    ASSERT_EQ (model.children.size(), 2u);
    EXPECT_EQ (model.children[0].text, "Dyn 57");
    EXPECT_EQ (model.children[0].id, 2);
    EXPECT_FALSE (model.children[0].ticked);
    EXPECT_EQ (model.children[1].text, "Ribbon 121");
    EXPECT_EQ (model.children[1].id, 3);
    EXPECT_TRUE (model.children[1].ticked);
    EXPECT_TRUE (menu[3].separator);
    EXPECT_EQ (menu[4].text, "Bass Cabinets");
    EXPECT_EQ (menu[4].id, -1);
    // The bass cabinet only under the bass title.
    EXPECT_EQ (menu[5].text, "8x10");
    EXPECT_EQ (menu[5].children[0].children[0].id, 4);
}

TEST (InternalCabinetChooser, OddNamesStillBuildAMenu)
{
    // Neither a blank nor a dash, so the whole text serves as the first word.
    const auto longName = juce::String::repeatedString ("x", 10000);
    const auto names = namesOf ({ "cab A - 1", "Cab A - 1", "", "NoBlankOrDash", "Blank only" });
    auto all = names;
    all.add (longName);
    // The current name matches no cabinet, so no path may be ticked.
    const auto menu = entriesOf (InternalCabIRComboBox::buildMenu (all, "zz - none", idsIn (all), 20));
    // No bass cabinets: the menu ends with the separator and the bass title.
    ASSERT_GE (menu.size(), 3u);
    EXPECT_TRUE (menu[menu.size() - 2].separator);
    EXPECT_EQ (menu.back().text, "Bass Cabinets");
    juce::StringArray firstLevel;
    for (const auto& entry : menu)
        if (! entry.custom && ! entry.separator)
            firstLevel.add (entry.text);
    // First words differing in case are two submenus.
    EXPECT_TRUE (firstLevel.contains ("cab"));
    EXPECT_TRUE (firstLevel.contains ("Cab"));
    EXPECT_TRUE (firstLevel.contains (longName));
    // Checking the first level is enough to catch a ticked path, since ticks run from the first
    // word down to the variant.
    for (const auto& entry : menu)
        EXPECT_FALSE (entry.ticked) << entry.text;
}

TEST (InternalCabinetChooser, ItemsFollowTheCabinetListAndAChosenVariantSelectsIt)
{
    StandInEditorHost host;
    // Held by pointer so that the box can be destroyed while a recorded menu callback is still
    // around.
    auto box = std::make_unique<InternalCabIRComboBox> (host);
    box->setSize (250, 20);
    box->addItem ("4x12 Cali V30 - Dyn 57", 1);
    box->addItem ("4x12 Cali V30 - Ribbon 121", 2);
    std::vector<ShownMenu> menus;
    box->showMenu = recordMenusInto (menus);
    int changes = 0;
    box->onChange = [&changes] { ++changes; };
    box->showPopup();
    ASSERT_EQ (menus.size(), 1u);
    // The title rows never close the menu on a click.
    for (juce::PopupMenu::MenuItemIterator it (menus[0].menu); it.next();)
        if (auto* header = dynamic_cast<PopupMenuResizableHeader*> (it.getItem().customComponent.get()))
        {
            EXPECT_FALSE (header->isTriggeredAutomatically());
            // Starting at -1 shows that the header really writes both values; a width of 0 leaves
            // the menu's width to its other items.
            int width = -1, height = -1;
            header->getIdealSize (width, height);
            EXPECT_EQ (width, 0);
            EXPECT_GT (height, 0);
        }
    // The argument is an item id, as a menu returns it, not a position.
    menus[0].choose (2);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    EXPECT_EQ (box->getSelectedId(), 2);
    EXPECT_EQ (changes, 1);

    // Dismissed: nothing; the box gone while its menu is open: nothing either.
    box->showPopup();
    // A popup menu reports 0 when it is closed without a choice, and the earlier selection must
    // stay.
    menus[1].choose (0);
    EXPECT_EQ (box->getSelectedId(), 2);
    box->showPopup();
    auto choose = menus[2].choose;
    box.reset();
    // The callback outlives its box here and has to notice that before using it; the test passes
    // by returning normally.
    choose (1);
}
