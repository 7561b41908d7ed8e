/*
 * Answers from the editor state, the current program's metadata, the favourites store and the
 * loaded packs, converting names between std::string, JUCE and framework strings as UTF-8. The
 * favourites methods treat a missing store and a standard exception alike, as no favourite or
 * nothing stored, and log the exception, so callers need no handling of their own. Loading by name
 * goes through the processor's own preset load and refreshes an open editor only when that
 * succeeded.
 */
#include "CorvaneProfilerAudioProcessor.h"

#include "common/ProcessorStateKeys.h"
#include "framework/core/Log.h"
#include "framework/juce_ext/AudioApplicationEditor.h"
#include "online/session/AutoLoginManager.h"
#include "online/session/SyncConfigManager.h"

#include <exception>

// The pack browser's view of the processor: its remembered state, the current pack preset and the
// account's pack-preset favourites; and the online views' lookups and loads of pack presets by name.

namespace
{
juce::String metadataText (const Norvex::Variant& value)
{
    // A value that is no text reads as an empty name, so a program without a pack preset can be
    // told by its empty strings.
    return value.isString() ? juce::String::fromUTF8 (value.getString().toUTF8()) : juce::String();
}

Norvex::String fromUtf8 (const std::string& text)
{
    // No length is passed, so a zero byte inside the text would end it there.
    return Norvex::String (text.c_str());
}
} // namespace

LibraryProcessorInterface::BrowserState CorvaneProfilerAudioProcessor::getPackBrowserState()
{
    // The values are matched by position. The two search texts have the same type, so swapping
    // them would still compile.
    return { editorState.values[EditorState::packSearchTextValue],
             editorState.values[EditorState::packPreviousSearchTextValue],
             editorState.values[EditorState::packFilterPanelValue], editorState.packColumns, editorState.packFilters };
}

std::pair<juce::String, juce::String> CorvaneProfilerAudioProcessor::getCurrentPackPreset()
{
    return { metadataText (getProgramMetadata (profilePackKey)), metadataText (getProgramMetadata (profileNameKey)) };
}

bool CorvaneProfilerAudioProcessor::isFavouritePackPreset (const juce::String& key)
{
    try
    {
        auto* store = services.getFavouritesStore();
        if (store == nullptr)
            return false;
        const auto& space = store->getPresetFavouritesNamespace();
        const std::string item = key.toStdString();
        // An absent key is answered here, before getItem is asked for it.
        if (! store->hasItem (space, item))
            return false;
        const auto value = store->getItem (space, item);
        // The type is tested first because get<bool>() throws on a JSON value of another type.
        return value.is_boolean() && value.get<bool>();
    }
    catch (const std::exception& e)
    {
        Norvex::writeLogLine (Norvex::String ("Pack preset favourites could not be read: ")
                              + Norvex::String (e.what()));
        return false;
    }
}

juce::StringArray CorvaneProfilerAudioProcessor::getFavouritePackPresetKeys()
{
    // Declared outside the try block, so keys gathered before an exception are still sorted and
    // returned.
    juce::StringArray keys;
    try
    {
        auto* store = services.getFavouritesStore();
        if (store == nullptr)
            return keys;
        // An item's presence is not enough: a preset taken off the favourites stays in the store
        // with the value false.
        for (const auto& [key, item] : store->getItems (store->getPresetFavouritesNamespace()))
            if (item.value.is_boolean() && item.value.get<bool>())
                keys.add (juce::String::fromUTF8 (key.c_str()));
    }
    catch (const std::exception& e)
    {
        Norvex::writeLogLine (Norvex::String ("Pack preset favourites could not be read: ")
                              + Norvex::String (e.what()));
    }
    // The store keeps no order: sorted, the favourites browser lists them the same way each time.
    keys.sort (false);
    return keys;
}

bool CorvaneProfilerAudioProcessor::setFavouritePackPreset (const juce::String& key, bool favourite)
{
    try
    {
        auto* store = services.getFavouritesStore();
        if (store == nullptr)
            return false;
        const auto& space = store->getPresetFavouritesNamespace();
        const std::string item = key.toStdString();
        // Taking a favourite off writes false instead of removing the item, which is why the
        // readers above test the value.
        store->setItem (space, item, nlohmann::json (favourite));
        // Without a signed-in user the namespace is not loaded and the store keeps nothing.
        const auto stored = store->getItem (space, item);
        // Success means the wanted value was read back. Anything other than a boolean counts as
        // not stored, also when the favourite was being taken off.
        return stored.is_boolean() && stored.get<bool>() == favourite;
    }
    catch (const std::exception& e)
    {
        Norvex::writeLogLine (Norvex::String ("A pack preset favourite was not stored: ") + Norvex::String (e.what()));
        return false;
    }
}

bool CorvaneProfilerAudioProcessor::isPackAvailable (const std::string& packName)
{
    // A negative index means that no pack has the name.
    return packPresets.findPack (fromUtf8 (packName)) >= 0;
}

bool CorvaneProfilerAudioProcessor::isPackPresetAvailable (const std::string& packName, const std::string& presetName)
{
    return packPresets.findPreset (fromUtf8 (packName), fromUtf8 (presetName)) != nullptr;
}

void CorvaneProfilerAudioProcessor::loadPackPresetByName (const std::string& packName, const std::string& presetName,
                                                          bool keepTraceMetadata)
{
    // Typed names may carry the typographic apostrophe where the pack has the plain one.
    const juce::String preset =
        juce::String::fromUTF8 (presetName.c_str()).replace (juce::String::fromUTF8 ("\xe2\x80\x99"), "'");
    if (loadPackPreset (fromUtf8 (packName), Norvex::String (preset.toRawUTF8()), keepTraceMetadata, true).failed())
        return;
    // The cast gives null both when no editor is open and when the open one is of another class;
    // the preset is loaded either way.
    if (auto* editor = dynamic_cast<Norvex::juce_ext::AudioApplicationEditor*> (getActiveEditor()))
        editor->refresh();
}
