/*
 * Offers the built-in cabinets as a flat list of combo box items and shows them as a tree of
 * submenus. updateItems numbers the items; showPopup then reads the cabinet names afresh, splits
 * them into first word, model and variant, and joins the parts again to find each item's id by its
 * text. The popup can therefore choose only what updateItems has already put into the box. The
 * menu's result comes back in a callback, which sets the selection.
 */
#include "gui/panels/InternalCabIRComboBox.h"

#include "common/CabinetNames.h"
#include "gui/host/EditorHost.h"

PopupMenuResizableHeader::PopupMenuResizableHeader (const juce::String& headerTitle, int height)
    : juce::PopupMenu::CustomComponent (false), title (headerTitle), idealHeight (height)
{
}

void PopupMenuResizableHeader::getIdealSize (int& width, int& height)
{
    // The menu's own width rules.
    width = 0;
    height = idealHeight;
}

void PopupMenuResizableHeader::paint (juce::Graphics& g)
{
    auto& lookAndFeel = getLookAndFeel();
    g.setColour (lookAndFeel.findColour (juce::PopupMenu::headerTextColourId));
    auto font = lookAndFeel.getPopupMenuFont();
    // The font follows the row's height: a row of 28 gives (28 - 2) / 1.3 = 20, and the title is
    // then indented by half of that, 10.
    font.setHeight (static_cast<float> (getHeight() - 2) / 1.3f);
    g.setFont (font);
    g.drawFittedText (title, juce::roundToInt (font.getHeight()) / 2, 0, getWidth(), getHeight(),
                      juce::Justification::centredLeft, 1);
}

InternalCabIRComboBox::InternalCabIRComboBox (EditorHost& owner) : juce::ComboBox (juce::String()), processor (owner) {}

juce::String InternalCabIRComboBox::firstWordOf (const juce::String& name)
{
    return name.upToFirstOccurrenceOf (" ", false, false).trim();
}

juce::String InternalCabIRComboBox::modelOf (const juce::String& name)
{
    // In "Alpha 4x12 - Mid" the blank is at 5 and the last dash at 11, so characters 6 to 10 are
    // taken and trimmed to "4x12". A name without a dash, or whose last dash lies in its first
    // word, has an empty model.
    const int blank = name.indexOfChar (' ');
    const int start = blank < 0 ? 0 : blank + 1;
    const int dash = name.lastIndexOfChar ('-');
    return dash < start ? juce::String() : name.substring (start, dash).trim();
}

juce::String InternalCabIRComboBox::variantOf (const juce::String& name)
{
    // Without a dash this is the whole name.
    return name.fromLastOccurrenceOf ("-", false, false).trim();
}

namespace
{
void addTitle (juce::PopupMenu& menu, const juce::String& title, int height)
{
    menu.addCustomItem (-1, std::make_unique<PopupMenuResizableHeader> (title, height), nullptr, juce::String());
}

// First words, then their models, then the models' variants, each in order of first appearance.
void addTree (juce::PopupMenu& menu, const juce::StringArray& names, const juce::String& current,
              const std::function<int (const juce::String&)>& itemIdOf)
{
    juce::StringArray firstWords;
    for (const auto& name : names)
        firstWords.addIfNotAlreadyThere (InternalCabIRComboBox::firstWordOf (name));
    for (const auto& word : firstWords)
    {
        juce::StringArray models;
        for (const auto& name : names)
            if (irNameFirstWordEquals (name, word))
                models.addIfNotAlreadyThere (InternalCabIRComboBox::modelOf (name));
        // The menus are filled from the inside out, because addSubMenu takes the submenu by value
        // and later additions would not reach it.
        juce::PopupMenu wordMenu;
        for (const auto& model : models)
        {
            juce::StringArray variants;
            for (const auto& name : names)
                if (irNameFirstWordEquals (name, word) && irNameMiddlePartEquals (name, model))
                    variants.addIfNotAlreadyThere (InternalCabIRComboBox::variantOf (name));
            juce::PopupMenu modelMenu;
            for (const auto& variant : variants)
            {
                // The text must equal the item's text exactly to find its id and its tick, so this
                // relies on names spelled with one blank after the first word and " - " before the
                // variant.
                const auto fullName = word + " " + model + " - " + variant;
                modelMenu.addItem (itemIdOf (fullName), variant, true, fullName == current);
            }
            wordMenu.addSubMenu (model, modelMenu, true, nullptr,
                                 irNameFirstWordEquals (current, word) && irNameMiddlePartEquals (current, model));
        }
        menu.addSubMenu (word, wordMenu, true, nullptr, irNameFirstWordEquals (current, word));
    }
}
} // namespace

juce::PopupMenu InternalCabIRComboBox::buildMenu (const juce::StringArray& names, const juce::String& current,
                                                  const std::function<int (const juce::String&)>& itemIdOf,
                                                  int titleHeight)
{
    juce::PopupMenu menu;
    addTitle (menu, "Guitar Cabinets", titleHeight);
    addTree (menu, filterGuitarCabinetIRNames (names), current, itemIdOf);
    menu.addSeparator();
    addTitle (menu, "Bass Cabinets", titleHeight);
    addTree (menu, filterBassCabinetIRNames (names), current, itemIdOf);
    return menu;
}

juce::StringArray InternalCabIRComboBox::cabinetNames() const
{
    return processor.getTraceCabinets().getCabinetNames();
}

int InternalCabIRComboBox::firstItemIdWithText (const juce::String& text) const
{
    // Ids start at 1, which leaves 0 free to mean no match. If a name occurs twice, the earlier
    // item wins.
    for (int i = 0; i < getNumItems(); ++i)
        if (getItemText (i) == text)
            return getItemId (i);
    return 0;
}

void InternalCabIRComboBox::updateItems()
{
    const auto names = cabinetNames();
    // The old items must go first, since ids start again at 1 and a combo box needs them unique.
    // Numbering runs on across the groups: after three guitar cabinets the first bass cabinet gets
    // 4.
    clear (juce::dontSendNotification);
    int id = 1;
    for (const auto& group : { filterGuitarCabinetIRNames (names), filterBassCabinetIRNames (names) })
        for (const auto& name : group)
            addItem (name, id++);
}

void InternalCabIRComboBox::showPopup()
{
    auto& lookAndFeel = getLookAndFeel();
    juce::Label label;
    // This label is never shown: the look-and-feel lays it out as it would the box's text, which
    // gives the title rows' height and the popup options.
    lookAndFeel.positionComboBoxText (*this, label);
    auto menu = buildMenu (
        cabinetNames(), getText(), [this] (const juce::String& text) { return firstItemIdWithText (text); },
        label.getHeight());
    menu.setLookAndFeel (&lookAndFeel);
    // The box may be gone when the menu closes; otherwise this is what the box does after its own popup.
    showMenu (menu, lookAndFeel.getOptionsForComboBoxPopupMenu (*this, label),
              [safeThis = juce::Component::SafePointer<InternalCabIRComboBox> (this)] (int result)
              {
                  if (safeThis == nullptr)
                      return;
                  // This comes before the check of the result, so that the box also leaves its
                  // popup state when the menu is dismissed (result 0) and can open again. The
                  // selection then stays as it was.
                  safeThis->hidePopup();
                  if (result != 0)
                      safeThis->setSelectedId (result, juce::sendNotificationAsync);
              });
}
