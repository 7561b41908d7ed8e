#include "framework/program/ParametricComponent.h"

#include "framework/program/ParameterCurves.h"
#include "framework/program/ParameterTaper.h"

#include <utility>
#include <vector>

namespace Norvex
{

//==============================================================================
float ParameterRange::toPlainValue (float normalised) const
{
    return minimum + (maximum - minimum) * mapParameterCurve (curve, normalised, curveShape, curvePoint);
}

float ParameterRange::toNormalisedValue (float plain) const
{
    if (plain >= maximum)
        return 1.0f;
    if (plain <= minimum)
        return 0.0f;
    return applyParameterTaper (curve, (plain - minimum) / (maximum - minimum), curveShape, curvePoint);
}

bool ParameterRange::operator== (const ParameterRange& other) const
{
    return minimum == other.minimum && maximum == other.maximum && curve == other.curve
           && curveShape == other.curveShape && curvePoint == other.curvePoint
           && includesMinimum == other.includesMinimum && includesMaximum == other.includesMaximum;
}

//==============================================================================
ParametricComponent::ParameterInfo::ParameterInfo (ValueToText function, float minimum, float maximum)
    : range (minimum, maximum), valueToText (std::move (function))
{
}

ParametricComponent::Parameter::Parameter (const String& parameterName, const ParameterRange& range,
                                           const String& hostName, float defaultValue)
    : name (parameterName), value (defaultValue), savedValue (defaultValue)
{
    description.parameter = this;
    description.range = range;
    description.hostName = hostName.isEmpty() ? parameterName : hostName;
}

ParametricComponent::Parameter::Parameter (const String& parameterName, const ParameterInfo& info, float defaultValue)
    : name (parameterName), value (defaultValue), savedValue (defaultValue), description (info)
{
    description.parameter = this;
}

ParametricComponent::Parameter::Parameter (const Parameter& other)
    : name (other.name), value (other.value), savedValue (other.savedValue), description (other.description)
{
    description.parameter = this;
}

//==============================================================================
ParametricComponent::ParametricComponent() : parameters (16) {}

ParametricComponent::ParametricComponent (const ParametricComponent& other)
    : metadata (other.sharedMetadata != nullptr ? MetadataMap() : other.metadata),
      sharedMetadata (other.sharedMetadata), parameters (16), nameIndex (other.nameIndex)
{
    copyParametersFrom (other);
}

void ParametricComponent::copyParametersFrom (const ParametricComponent& other)
{
    if (other.sharedParameters != nullptr)
    {
        sharedParameters = other.sharedParameters;
        return;
    }
    sharedParameters.reset();
    for (const Parameter* parameter : other.parameters)
        parameters.addNew (new Parameter (*parameter));
}

ParametricComponent::SharedParameters ParametricComponent::freezeParameters() const
{
    if (sharedParameters != nullptr)
        return sharedParameters;
    auto frozen = std::make_shared<OwnedPointersSet<Parameter>> (16);
    for (const Parameter* parameter : parameters)
        frozen->addNew (new Parameter (*parameter));
    return frozen;
}

void ParametricComponent::shareParameters (const SharedParameters& frozen)
{
    parameters.clear();
    sharedParameters = frozen;
}

ParametricComponent::SharedMetadata ParametricComponent::freezeMetadata() const
{
    return sharedMetadata != nullptr ? sharedMetadata : std::make_shared<const MetadataMap> (metadata);
}

void ParametricComponent::shareMetadata (const SharedMetadata& frozen)
{
    metadata = MetadataMap();
    sharedMetadata = frozen;
}

ParametricComponent::MetadataMap& ParametricComponent::ownMetadata()
{
    if (sharedMetadata != nullptr)
    {
        metadata = *sharedMetadata;
        sharedMetadata.reset();
    }
    return metadata;
}

OwnedPointersSet<ParametricComponent::Parameter>& ParametricComponent::ownParameters()
{
    if (sharedParameters != nullptr)
    {
        const auto frozen = std::move (sharedParameters);
        sharedParameters.reset();
        for (const Parameter* parameter : *frozen)
            parameters.addNew (new Parameter (*parameter));
    }
    return parameters;
}

ParametricComponent& ParametricComponent::operator= (const ParametricComponent& other)
{
    if (this == &other)
        return *this;

    parameters.clear();
    parametersChanged();
    metadata = other.sharedMetadata != nullptr ? MetadataMap() : other.metadata;
    sharedMetadata = other.sharedMetadata;
    copyParametersFrom (other);
    nameIndex = other.nameIndex;
    return *this;
}

ParametricComponent::~ParametricComponent() = default;

//==============================================================================
namespace
{
// Components with few parameters are searched by a walk over the names instead of an index.
constexpr int walkedParameters = 32;
} // namespace

const ParametricComponent::NameIndex& ParametricComponent::getNameIndex() const
{
    if (nameIndex == nullptr)
    {
        auto index = std::make_shared<NameIndex>();
        for (int i = 0; i < readParameters().size(); ++i)
        {
            if (index->firstIndexes.contains (readParameters()[i]->name))
                index->namesRepeat = true;
            else
                index->firstIndexes.set (readParameters()[i]->name, i);
        }
        nameIndex = std::move (index);
    }
    return *nameIndex;
}

int ParametricComponent::getParameterIndex (const String& name) const
{
    if (readParameters().size() <= walkedParameters)
    {
        for (int i = 0; i < readParameters().size(); ++i)
            if (readParameters()[i]->name == name)
                return i;
        return -1;
    }
    const auto& index = getNameIndex().firstIndexes;
    return index.contains (name) ? index.get (name) : -1;
}

int ParametricComponent::getParameterIndex (std::string_view name, int likelyIndex) const
{
    // The walk compares the bytes, as the text comparison of the other form does.
    if (readParameters().size() <= walkedParameters)
    {
        for (int i = 0; i < readParameters().size(); ++i)
            if (readParameters()[i]->name.toStringView() == name)
                return i;
        return -1;
    }
    if (likelyIndex >= 0 && likelyIndex < readParameters().size() && ! name.empty()
        && readParameters()[likelyIndex]->name.toStringView() == name && ! getNameIndex().namesRepeat)
        return likelyIndex;
    return getParameterIndex (String (name.data(), name.size()));
}

void ParametricComponent::appendParameter (Parameter* parameter)
{
    ownParameters().addNew (parameter);
    parametersChanged();
}

namespace
{
// Whether the parameter at index already holds what a change would write: a sharing component
// then keeps sharing.
template <typename Field>
bool alreadyHolds (const OwnedPointersSet<ParametricComponent::Parameter>& parameters, bool sharing, int index,
                   Field&& holds)
{
    return sharing && holds (*parameters[index]);
}
} // namespace

void ParametricComponent::setParameterValue (int index, float value)
{
    if (alreadyHolds (readParameters(), sharesParameters(), index,
                      [value] (const Parameter& parameter) { return parameter.value == value; }))
        return;
    ownParameters()[index]->value = value;
}

void ParametricComponent::setParameterValue (const String& name, float value)
{
    const int index = getParameterIndex (name);
    if (index >= 0)
        ParametricComponent::setParameterValue (index, value);
}

void ParametricComponent::setParameterSavedValue (int index, float value)
{
    if (alreadyHolds (readParameters(), sharesParameters(), index,
                      [value] (const Parameter& parameter) { return parameter.savedValue == value; }))
        return;
    ownParameters()[index]->savedValue = value;
}

void ParametricComponent::setParameterSavedValue (const String& name, float value)
{
    const int index = getParameterIndex (name);
    if (index >= 0)
        ParametricComponent::setParameterSavedValue (index, value);
}

void ParametricComponent::setParameterRange (int index, const ParameterRange& range)
{
    if (alreadyHolds (readParameters(), sharesParameters(), index,
                      [&range] (const Parameter& parameter) { return parameter.description.range == range; }))
        return;
    ownParameters()[index]->description.range = range;
}

void ParametricComponent::setParameterRange (const String& name, const ParameterRange& range)
{
    const int index = getParameterIndex (name);
    if (index >= 0)
        ParametricComponent::setParameterRange (index, range);
}

void ParametricComponent::setParameterPlainValue (int index, float plainValue)
{
    const float value = readParameters()[index]->description.range.toNormalisedValue (plainValue);
    if (alreadyHolds (readParameters(), sharesParameters(), index,
                      [value] (const Parameter& parameter) { return parameter.value == value; }))
        return;
    ownParameters()[index]->value = value;
}

void ParametricComponent::setParameterPlainValue (const String& name, float plainValue)
{
    const int index = getParameterIndex (name);
    if (index >= 0)
        setParameterPlainValue (index, plainValue);
}

void ParametricComponent::addParameterFlags (int index, uint64_t flags)
{
    if (alreadyHolds (readParameters(), sharesParameters(), index,
                      [flags] (const Parameter& parameter) { return (parameter.description.flags & flags) == flags; }))
        return;
    ownParameters()[index]->description.flags |= flags;
}

void ParametricComponent::addParameterFlags (const String& name, uint64_t flags)
{
    const int index = getParameterIndex (name);
    if (index >= 0)
        ParametricComponent::addParameterFlags (index, flags);
}

// Absent names are ignored rather than written through an unchecked lookup.
void ParametricComponent::setMetadata (const String& name, const Variant& value)
{
    if (readMetadataMap().contains (name))
        ownMetadata().get (name).value = value;
}

void ParametricComponent::setMetadataSavedValue (const String& name, const Variant& value)
{
    if (readMetadataMap().contains (name))
        ownMetadata().get (name).savedValue = value;
}

void ParametricComponent::addMetadataFlags (const String& name, uint64_t flags)
{
    if (readMetadataMap().contains (name))
        ownMetadata().get (name).flags |= flags;
}

bool ParametricComponent::parametersAreSaved() const
{
    for (const Parameter* parameter : readParameters())
        if (! (parameter->value == parameter->savedValue))
            return false;
    return true;
}

bool ParametricComponent::metadataIsSaved() const
{
    for (const auto& entry : readMetadataMap())
        if (! (entry.value.value == entry.value.savedValue))
            return false;
    return true;
}

void ParametricComponent::revertChanges (bool notify)
{
    // Shared parameters and entries hold no unsaved values to revert.
    if (! sharesParameters() || ! parametersAreSaved())
        for (Parameter* parameter : ownParameters())
            parameter->value = parameter->savedValue;
    if (! sharesMetadata() || ! metadataIsSaved())
        for (auto& entry : ownMetadata())
            entry.value.value = entry.value.savedValue;

    if (! notify)
        return;

    // Subclasses react to each restored value through their own setters. The entries are read
    // from a map kept alive while a setter may take a copy of shared ones.
    for (int i = 0; i < getNumParameters(); ++i)
        setParameterValue (i, readParameters()[i]->value);
    const auto keptShared = sharedMetadata;
    const MetadataMap& entries = keptShared != nullptr ? *keptShared : metadata;
    std::vector<std::pair<String, Variant>> restored;
    for (const auto& entry : entries)
        restored.emplace_back (entry.key, entry.value.value);
    for (const auto& [key, value] : restored)
        setMetadata (key, value);
}

void ParametricComponent::commitChanges()
{
    if (! sharesParameters() || ! parametersAreSaved())
        for (Parameter* parameter : ownParameters())
            parameter->savedValue = parameter->value;
    if (! sharesMetadata() || ! metadataIsSaved())
        for (auto& entry : ownMetadata())
            entry.value.savedValue = entry.value.value;
}

//==============================================================================
String ParametricComponent::getMetadataText (const String& name) const
{
    if (! readMetadataMap().contains (name))
        return {};
    const Variant& value = readMetadataMap().get (name).value;
    return value.isString() ? value.getString() : String();
}

void ParametricComponent::addMetadata (const String& name, const Variant& value)
{
    ownMetadata().set (name, Metadata (name, value, value, 0));
}

void ParametricComponent::addParameter (int index, const String& name, const ParameterRange& range,
                                        const String& hostName, float defaultValue)
{
    ParameterInfo description;
    description.range = range;
    replaceParameter (index, name, description, hostName, false, defaultValue, 1);
}

void ParametricComponent::replaceParameter (int index, const String& name, const ParameterInfo& description,
                                            const String& hostName, bool isMetaParameter, float defaultValue,
                                            int versionHint)
{
    const int count = getNumParameters();
    if (count > 0 && (index < 0 || index >= count))
        return;

    auto* parameter = new Parameter (name, description, defaultValue);
    parameter->description.hostName = hostName.isEmpty() ? name : hostName;
    parameter->description.isMetaParameter = isMetaParameter;
    parameter->description.versionHint = versionHint;

    if (count == 0)
    {
        appendParameter (parameter);
        return;
    }

    ownParameters().set (index, parameter); // the owning set deletes the old parameter
    parametersChanged();
}

} // namespace Norvex
