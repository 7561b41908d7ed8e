#include "gui/panels/PedalModelSelector.h"

#include "framework/core/Variant.h"
#include "framework/juce_ext/AudioApplication.h"

PedalModelSelector::PedalModelSelector (Norvex::juce_ext::AudioApplication& applicationIn, const char* key)
    : selector (juce::String()), application (applicationIn), metadataKey (key)
{
}

void PedalModelSelector::fill (std::initializer_list<PedalModelMapper> rows, std::function<void()> onModelChanged)
{
    for (const auto& row : rows)
        modelTable.set (row.itemId, row);
    // Bucket order: for small item ids in 16 buckets, item order.
    for (const auto& entry : modelTable)
    {
        selector.addItem (entry.value.displayName, entry.value.itemId);
        modelIdsByName.set (entry.value.modelName, entry.value.itemId);
    }
    selector.onChange = std::move (onModelChanged);
}

Norvex::String PedalModelSelector::getProgramModel() const
{
    return application.getProgramMetadata (metadataKey).getString();
}

bool PedalModelSelector::isChangePending() const
{
    return selector.getSelectedId() != handledId;
}

bool PedalModelSelector::followProgram()
{
    if (isChangePending())
        return false;
    const Norvex::String model = getProgramModel();
    if (! modelIdsByName.contains (model))
    {
        const bool wasShowingOne = selector.getSelectedId() != 0;
        selector.setSelectedId (0, juce::dontSendNotification);
        handledId = 0;
        return wasShowingOne;
    }
    selector.setSelectedId (modelIdsByName.get (model), juce::sendNotificationAsync);
    return false;
}

const PedalModelMapper* PedalModelSelector::takeSelection()
{
    handledId = selector.getSelectedId();
    return modelTable.contains (handledId) ? &modelTable.get (handledId) : nullptr;
}

void PedalModelSelector::store (const PedalModelMapper& model)
{
    if (getProgramModel() != model.modelName)
        application.setProgramMetadata (metadataKey, Norvex::Variant (model.modelName));
}
