#include "gui/controls/ConfigurableControl.h"

namespace
{
constexpr int menuMinimumWidth = 128;
constexpr int menuMaximumColumns = 28;

// No result callback: the chosen item's own action runs, a dismissed menu does nothing.
void openMenu (juce::PopupMenu& menu, juce::Rectangle<int> screenArea)
{
    menu.showMenuAsync (juce::PopupMenu::Options()
                            .withTargetScreenArea (screenArea)
                            .withMinimumWidth (menuMinimumWidth)
                            .withMaximumNumColumns (menuMaximumColumns));
}
} // namespace

ConfigurableControl::ConfigurableControl() = default;

ConfigurableControl::~ConfigurableControl() = default;

void ConfigurableControl::setMenuTriggerModifiers (juce::ModifierKeys modifiers)
{
    menuTriggerModifiers = modifiers.getRawFlags();
}

void ConfigurableControl::addMenuItem (const juce::String& text, std::function<void()> action)
{
    // JUCE gives action items the id -1: an item with id 0 could never be chosen.
    menu.addItem (text, std::move (action));
}

void ConfigurableControl::addMenuSeparator()
{
    menu.addSeparator();
}

void ConfigurableControl::setMenuItemStatusChecker (MenuItemStatusChecker* checker)
{
    statusChecker = checker;
}

bool ConfigurableControl::shouldShowMenu (juce::ModifierKeys modifiers)
{
    bool hasItem = false;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (! it.getItem().isSeparator)
        {
            hasItem = true;
            break;
        }
    // Exact match: a held key or a second button makes it an ordinary click.
    return hasItem && modifiers.getRawFlags() == menuTriggerModifiers;
}

void ConfigurableControl::showMenu()
{
    updateMenuItemsStatus();
    const auto mouse = juce::Desktop::getMousePosition();
    openMenu (menu, { mouse.x, mouse.y, 0, 0 });
}

void ConfigurableControl::showMenuAt (juce::Rectangle<int> screenArea)
{
    updateMenuItemsStatus();
    openMenu (menu, screenArea);
}

void ConfigurableControl::updateMenuItemsStatus()
{
    if (statusChecker == nullptr)
        return;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        auto& item = it.getItem();
        item.isEnabled = ! statusChecker->isItemEnabled || statusChecker->isItemEnabled (item.itemID, item.text);
        item.isTicked = statusChecker->isItemTicked && statusChecker->isItemTicked (item.itemID, item.text);
    }
}
