#pragma once

#include "DiscoverRig.h"
#include "gui/discover/browser/ItemActions.h"
#include "services/product/ProductAdapterFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace corvane::test
{
// A processor the Discover views can audition into.
class AuditionProcessor : public SilentProcessor, public TavrelPluginInterface::PluginProcessorInterface
{
public:
    bool isPackPresetAvailable (const std::string&, const std::string&) override { return false; }
    bool isPackAvailable (const std::string&) override { return false; }
    void loadPackPresetByName (const std::string&, const std::string&, bool) override {}
};

// A plug-in window on the desktop over a processor the Discover views can audition into.
struct AuditionHost
{
    AuditionProcessor processor;
    DiscoverTestEditor window { processor };

    AuditionHost()
    {
        window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window.setVisible (true);
    }
};

// The Discover window over the real product adapter and trace manager in a temporary home; the
// stand-in service answers the download and bookmark paths and serves trace files made by the adapter.
class ItemActionsTest : public ProductAdapterTest
{
protected:
    ItemActionsTest() { rig.adapter->product = adapter.get(); }
    ~ItemActionsTest() override
    {
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        DiscoverRig::pump (50);
    }

    std::string url (const std::string& path) const { return rig.server.baseUrl() + path; }

    // Shows the item at the top left of the parent (the Discover window when there is none) at the size.
    template <typename Item>
    std::unique_ptr<Item> place (std::unique_ptr<Item> item, int width, int height, juce::Component* parent)
    {
        item->setBounds (0, 0, width, height);
        (parent != nullptr ? *parent : static_cast<juce::Component&> (*rig.window)).addAndMakeVisible (*item);
        return item;
    }

    // The download path of an item answers with these addresses.
    void serveAddresses (const std::string& id, const std::string& json)
    {
        rig.server.reply ("/v1/actions/download/" + id, StandInReply (200, json));
    }

    void serveTrace (const std::string& path, const char* name)
    {
        const auto bytes = adapter->serializeProgram (CorvaneTavrelProgram (makeTrace (name)));
        rig.server.reply (
            path, StandInReply (200, std::string (static_cast<const char*> (bytes->getData()), bytes->getSize()),
                                "application/octet-stream"));
    }

    static juce::Button* findButton (juce::Component& parent, const juce::String& text)
    {
        for (auto* child : parent.getChildren())
            if (auto* button = dynamic_cast<juce::Button*> (child);
                button != nullptr && button->getButtonText() == text)
                return button;
        return nullptr;
    }

    // Types the folder name into the card's open save dialog and presses one of its buttons.
    static void answerDialog (ItemActionCard& item, const juce::String& folder, const juce::String& button = "Save")
    {
        auto& dialog = item.getSaveDialog();
        ASSERT_NE (dialog, nullptr);
        DiscoverRig::pump(); // the dialog's first change notice arrives before the user types
        dialog->getTextEditor ("BankName")->setText (folder, false);
        findButton (*dialog, button)->triggerClick();
    }

    size_t downloadRequests (const std::string& id) const
    {
        return rig.server.requestsTo ("/v1/actions/download/" + id).size();
    }

    DiscoverRig rig;
};
} // namespace corvane::test
