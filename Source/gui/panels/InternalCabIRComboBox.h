#pragma once

#include "gui/panels/CabinetMicPad.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class EditorHost;

// A title row inside a popup menu: clicking it neither chooses anything nor closes the menu. It
// takes the menu's width and the height it is given, and draws its title in the look-and-feel's
// header colour.
class PopupMenuResizableHeader : public juce::PopupMenu::CustomComponent
{
public:
    PopupMenuResizableHeader (const juce::String& title, int height);

    void getIdealSize (int& idealWidth, int& idealHeight) override;
    void paint (juce::Graphics& g) override;

    const juce::String& getTitle() const noexcept { return title; }

private:
    juce::String title;
    int idealHeight = 0;
};

// The chooser of a built-in cabinet: its items are the full cabinet names (guitar cabinets, then
// bass cabinets, ids from 1), and its popup groups them under "Guitar Cabinets" and "Bass Cabinets"
// in submenus by first word, model and variant, ticked along the path to the current cabinet.
class InternalCabIRComboBox : public juce::ComboBox
{
public:
    explicit InternalCabIRComboBox (EditorHost& processor);

    void showPopup() override;
    // Fills the items from the processor's cabinet list, without notification.
    void updateItems();

    // The parts of a cabinet name "first model - variant": the first word, the model between the
    // first blank and the last '-', and the variant after the last '-', each trimmed.
    static juce::String firstWordOf (const juce::String& name);
    static juce::String modelOf (const juce::String& name);
    static juce::String variantOf (const juce::String& name);

    // The grouped menu for these cabinet names and the current text: a title row (id -1) and the
    // guitar tree, a separator, a title row and the bass tree. A variant's id is what itemIdOf gives
    // for its full name (0 when no item has it).
    static juce::PopupMenu buildMenu (const juce::StringArray& cabinetNames, const juce::String& current,
                                      const std::function<int (const juce::String&)>& itemIdOf, int titleHeight);

    // Shows the popup; JUCE's asynchronous menu unless a test replaces it.
    CabinetMicPad::MenuPresenter showMenu = CabinetMicPad::asynchronousMenus();

private:
    EditorHost& processor;

    juce::StringArray cabinetNames() const;
    int firstItemIdWithText (const juce::String& text) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InternalCabIRComboBox)
};
