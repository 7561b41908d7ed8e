#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Decides, per menu item, whether it is enabled and whether it is ticked. Either function may be
// empty: an empty is-item-enabled leaves every item enabled, an empty is-item-ticked unticks all.
struct MenuItemStatusChecker
{
    std::function<bool (int itemId, const juce::String& itemText)> isItemEnabled;
    std::function<bool (int itemId, const juce::String& itemText)> isItemTicked;
};

// The context-menu half of a control: owns a popup menu, tells from the mouse modifiers whether
// a click is a menu click, brings the item states up to date and opens the menu at the mouse.
// Concrete controls inherit from a JUCE component first and from this second, and route their
// mouse events through shouldShowMenu before the component's own handling. Message thread only.
class ConfigurableControl
{
public:
    ConfigurableControl();
    virtual ~ConfigurableControl();

    // The exact raw modifier flags of a menu click (a plain right click by default).
    virtual void setMenuTriggerModifiers (juce::ModifierKeys modifiers);
    // Appends an enabled, unticked item that runs the action when chosen.
    virtual void addMenuItem (const juce::String& text, std::function<void()> action);
    // Appends a separator, except to an empty menu or after another separator.
    virtual void addMenuSeparator();
    // The checker is not owned: the caller keeps it alive as long as the control. Null leaves
    // the item states as they were added.
    virtual void setMenuItemStatusChecker (MenuItemStatusChecker* checker);
    // True when the menu has an item and the modifiers are exactly the trigger.
    virtual bool shouldShowMenu (juce::ModifierKeys modifiers);
    // Opens the menu asynchronously at the mouse position; the chosen item's action does the work.
    virtual void showMenu();
    // The same, with the given screen rectangle as the target area.
    virtual void showMenuAt (juce::Rectangle<int> screenArea);
    // Applies the status checker to every item.
    virtual void updateMenuItemsStatus();

    int getMenuTriggerModifiers() const noexcept { return menuTriggerModifiers; }
    juce::PopupMenu& getMenu() noexcept { return menu; }
    const juce::PopupMenu& getMenu() const noexcept { return menu; }
    MenuItemStatusChecker* getMenuItemStatusChecker() const noexcept { return statusChecker; }

private:
    int menuTriggerModifiers = juce::ModifierKeys::rightButtonModifier;
    juce::PopupMenu menu;
    MenuItemStatusChecker* statusChecker = nullptr;

    JUCE_DECLARE_NON_COPYABLE (ConfigurableControl)
};
