#pragma once

#include "gui/panels/CabinetMicPad.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace corvane::test
{
// A popup menu a panel asked to show: its items, its options and what choosing an item does.
struct ShownMenu
{
    juce::PopupMenu menu;
    juce::PopupMenu::Options options;
    std::function<void (int)> choose;
};

// Records the menus a panel shows in place of showing them.
inline CabinetMicPad::MenuPresenter recordMenusInto (std::vector<ShownMenu>& shown)
{
    return [&shown] (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options,
                     std::function<void (int)> done) {
        shown.push_back ({ menu, options, std::move (done) });
    };
}

// The items of a menu: (id, text, enabled), separators with id 0 and no text.
struct MenuItemView
{
    int id;
    juce::String text;
    bool enabled;
    bool operator== (const MenuItemView&) const = default;
};
inline std::vector<MenuItemView> itemsOf (const juce::PopupMenu& menu)
{
    std::vector<MenuItemView> items;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        items.push_back ({ item.isSeparator ? 0 : item.itemID, item.text, item.isEnabled });
    }
    return items;
}

// Answers the next modal alert box with that button (1 OK, 0 Cancel) once it is shown, recording
// its title and buttons; gives up after a few hundred message-loop turns.
struct AlertAnswer
{
    juce::String title;
    int buttons = 0;
};
inline void answerNextAlert (int button, std::shared_ptr<AlertAnswer> seen, int turnsLeft = 500)
{
    juce::MessageManager::callAsync (
        [button, seen, turnsLeft]
        {
            auto& modals = *juce::ModalComponentManager::getInstance();
            for (int i = modals.getNumModalComponents(); --i >= 0;)
                if (auto* alert = dynamic_cast<juce::AlertWindow*> (modals.getModalComponent (i)))
                {
                    seen->title = alert->getName();
                    seen->buttons = alert->getNumButtons();
                    alert->exitModalState (button);
                    return;
                }
            if (turnsLeft > 0)
                answerNextAlert (button, seen, turnsLeft - 1);
        });
}
} // namespace corvane::test
