/*
 * Follows favourite pack presets from the processor's setter through the session's per-user store
 * and back out as the key list.
 */
#include "online/session/AutoLoginManager.h"
#include "online/session/SyncConfigManager.h"
#include "plugin/CorvaneProfilerAudioProcessor.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

// The pack browser's hearts and the favourites browser's rows read one store: the entries of the
// signed-in user's pack-preset favourites that hold true.
TEST (ProcessorPackFavourites, TheFavouritesBrowserListsTheEntriesStoredTrue)
{
    CorvaneProfilerAudioProcessor processor;
    auto* store = processor.getServices().tavrelSession.autoLoginManager->getSyncConfigManager();
    ASSERT_NE (store, nullptr);
    // Without a user there is nowhere to keep a favourite, so the setter reports false.
    store->reloadForUser ({}, {}, {});
    EXPECT_FALSE (processor.setFavouritePackPreset ("Alpha;Clean", true));
    EXPECT_TRUE (processor.getFavouritePackPresetKeys().isEmpty());

    // A fresh random user name keeps entries of earlier runs out of the list.
    store->reloadForUser ("favourites-" + juce::Uuid().toDashedString().toStdString(), {}, {});
    ASSERT_TRUE (processor.setFavouritePackPreset ("Beta;Lead", true));
    ASSERT_TRUE (processor.setFavouritePackPreset ("Alpha;Clean", true));
    ASSERT_TRUE (processor.setFavouritePackPreset ("Alpha;Crunch", false));
    // Written past the setter: a text is not true, so this key must stay out.
    store->setItem (store->getPresetFavouritesNamespace(), "Gamma;Odd", "yes");
    // Sorted by key: Beta was stored first.
    EXPECT_EQ (processor.getFavouritePackPresetKeys(), juce::StringArray ({ "Alpha;Clean", "Beta;Lead" }));

    ASSERT_TRUE (processor.setFavouritePackPreset ("Beta;Lead", false));
    EXPECT_EQ (processor.getFavouritePackPresetKeys(), juce::StringArray ({ "Alpha;Clean" }));
    store->reloadForUser ({}, {}, {});
}
