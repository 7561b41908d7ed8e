/*
 * Holds what a pack's tile and its details popup share: the labels filled from the pack, the
 * folder button and the decision about what opening the pack does. The constructor copies the
 * pack's texts and cover into widgets and then registers as a change listener, which the
 * destructor undoes. openPack() branches on the pack's load state and either ignores the click,
 * asks through askToReload() or hands the pack's name to the browser. The pack and browser are
 * held by reference and must outlive the object.
 */
#include "gui/discover/browser/ArtistPackItemBase.h"
#include "gui/discover/DiscoverTextHelpers.h"

#include "common/images/CachedResampledImage.h"
#include "common/images/CustomImageCache.h"
#include "gui/dialogs/Alerts.h"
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

} // namespace

ArtistPackItemBase::ArtistPackItemBase (TavrelMainComponent& window, TavrelManager& managerToUse,
                                        PresetListBrowserInterface& browser, ArtistPackInterface& packToShow,
                                        SyncConfigManager* syncConfig)
    : UserImageHelperButton (managerToUse, juce::String()), presetListBrowser (browser), pack (packToShow),
      syncConfigManager (syncConfig), main (window), progressBar (packToShow.getProgress()),
      folderButton (std::make_unique<ExchangeWidget> (*CustomImageCache::getImage ("QX_Folder_Icon_Filmstrip.png"),
                                                      false, "Folder")),
      isAmpPack (packToShow.isAmpExpansion())
{
    presetsLabel.setText (juce::String (pack.getNumPresets()), juce::dontSendNotification);
    // A pack may have no cover, or one whose source image is invalid; both cases pass an empty
    // image.
    if (const auto* cover = pack.getCoverImage(); cover != nullptr && cover->getSourceImage().isValid())
        setImageOnce (cover->getSourceImage());
    else
        setImageOnce ({});

    nameLabel.setText (fromUtf8 (pack.getName()), juce::dontSendNotification);
    artistLabel.setText (fromUtf8 (pack.getAuthor()), juce::dontSendNotification);
    subtitleLabel.setText (fromUtf8 (pack.getCaption()), juce::dontSendNotification);
    for (auto* label : { &nameLabel, &artistLabel, &subtitleLabel })
        addAndMakeVisible (*label);
    folderButton->setClickingTogglesState (false);
    addAndMakeVisible (*folderButton);
    addAndMakeVisible (presetsLabel);
    // Added without being made visible, unlike the widgets above.
    addChildComponent (progressBar);

    updateFromPack (pack);
    pack.addChangeListener (this);
}

ArtistPackItemBase::~ArtistPackItemBase()
{
    // The pack outlives this object, so staying registered would leave it calling a destroyed
    // listener.
    pack.removeChangeListener (this);
}

void ArtistPackItemBase::showPackInBrowser()
{
    presetListBrowser.showPackInBrowser (pack.getName());
}

void ArtistPackItemBase::askToReload (juce::Component& asker, std::function<void()> reload)
{
    auto* alert =
        AlertManager::createAlertWindow (juce::MessageBoxIconType::NoIcon, "Warning", reloadQuestion,
                                         &OnlineFlowHost::findEditor (asker), &PopupAlertsLookAndFeel::getInstance());
    // Without an alert window nothing is asked and the reload does not run.
    if (alert == nullptr)
        return;
    alert->addButton ("Yes", 1, juce::KeyPress (juce::KeyPress::returnKey));
    alert->addButton ("No", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    // The answer comes later, when the asker may be gone. The SafePointer turns null in that case,
    // which also protects a reload function that captures the asker's this pointer, as openPack()
    // passes.
    AlertManager::showAlert (
        alert,
        juce::ModalCallbackFunction::create (
            [safe = juce::Component::SafePointer<juce::Component> (&asker), reload = std::move (reload)] (int result)
            {
                if (result == 1 && safe != nullptr && reload)
                    reload();
            }),
        false, nullptr, 8);
}

void ArtistPackItemBase::openPack()
{
    const auto state = pack.getLoadState();
    if (state == ArtistPackInterface::loading)
        return;
    if (state == ArtistPackInterface::failed)
        return askToReload (*this,
                            [this]
                            {
                                pack.reload();
                                showPackInBrowser();
                            });
    // The count is read from the pack again rather than taken from the label, whose text dates
    // from construction. A loaded pack with 0 presets leaves the Discover window open.
    if (state != ArtistPackInterface::loaded || pack.getNumPresets() < 1)
        return;
    if (main.onClose)
        main.onClose();
    showPackInBrowser();
}
