#include "framework/program/ParametricComponent.h"

#include "framework/program/ParameterCurves.h"
#include "framework/program/ParameterTaper.h"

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
    : parameters (16), metadata (other.metadata), nameIndex (other.nameIndex)
{
    for (const Parameter* parameter : other.parameters)
        parameters.addNew (new Parameter (*parameter));
}

ParametricComponent& ParametricComponent::operator= (const ParametricComponent& other)
{
    if (this == &other)
        return *this;

    parameters.clear();
    parametersChanged();
    metadata = other.metadata;
    for (const Parameter* parameter : other.parameters)
        parameters.addNew (new Parameter (*parameter));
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
        for (int i = 0; i < parameters.size(); ++i)
        {
            if (index->firstIndexes.contains (parameters[i]->name))
                index->namesRepeat = true;
            else
                index->firstIndexes.set (parameters[i]->name, i);
        }
        nameIndex = std::move (index);
    }
    return *nameIndex;
}

int ParametricComponent::getParameterIndex (const String& name) const
{
    if (parameters.size() <= walkedParameters)
    {
        for (int i = 0; i < parameters.size(); ++i)
            if (parameters[i]->name == name)
                return i;
        return -1;
    }
    const auto& index = getNameIndex().firstIndexes;
    return index.contains (name) ? index.get (name) : -1;
}

int ParametricComponent::getParameterIndex (std::string_view name, int likelyIndex) const
{
    // The walk compares the bytes, as the text comparison of the other form does.
    if (parameters.size() <= walkedParameters)
    {
        for (int i = 0; i < parameters.size(); ++i)
            if (parameters[i]->name.toStringView() == name)
                return i;
        return -1;
    }
    if (likelyIndex >= 0 && likelyIndex < parameters.size() && ! name.empty()
        && parameters[likelyIndex]->name.toStringView() == name && ! getNameIndex().namesRepeat)
        return likelyIndex;
    return getParameterIndex (String (name.data(), name.size()));
}

void ParametricComponent::appendParameter (Parameter* parameter)
{
    parameters.addNew (parameter);
    parametersChanged();
}

void ParametricComponent::setParameterValue (int index, float value)
{
    parameters[index]->value = value;
}

void ParametricComponent::setParameterValue (const String& name, float value)
{
    const int index = getParameterIndex (name);
    if (index >= 0)
        parameters[index]->value = value;
}

void ParametricComponent::setParameterSavedValue (int index, float value)
{
    parameters[index]->savedValue = value;
}

void ParametricComponent::setParameterSavedValue (const String& name, float value)
{
    const int index = getParameterIndex (name);
    if (index >= 0)
        parameters[index]->savedValue = value;
}

void ParametricComponent::setParameterRange (int index, const ParameterRange& range)
{
    parameters[index]->description.range = range;
}

void ParametricComponent::setParameterRange (const String& name, const ParameterRange& range)
{
    const int index = getParameterIndex (name);
    if (index >= 0)
        parameters[index]->description.range = range;
}

void ParametricComponent::setParameterPlainValue (int index, float plainValue)
{
    Parameter& parameter = *parameters[index];
    parameter.value = parameter.description.range.toNormalisedValue (plainValue);
}

void ParametricComponent::setParameterPlainValue (const String& name, float plainValue)
{
    const int index = getParameterIndex (name);
    if (index >= 0)
        setParameterPlainValue (index, plainValue);
}

void ParametricComponent::addParameterFlags (int index, uint64_t flags)
{
    parameters[index]->description.flags |= flags;
}

void ParametricComponent::addParameterFlags (const String& name, uint64_t flags)
{
    const int index = getParameterIndex (name);
    if (index >= 0)
        parameters[index]->description.flags |= flags;
}

// Absent names are ignored rather than written through an unchecked lookup.
void ParametricComponent::setMetadata (const String& name, const Variant& value)
{
    if (metadata.contains (name))
        metadata.get (name).value = value;
}

void ParametricComponent::setMetadataSavedValue (const String& name, const Variant& value)
{
    if (metadata.contains (name))
        metadata.get (name).savedValue = value;
}

void ParametricComponent::addMetadataFlags (const String& name, uint64_t flags)
{
    if (metadata.contains (name))
        metadata.get (name).flags |= flags;
}

void ParametricComponent::revertChanges (bool notify)
{
    for (Parameter* parameter : parameters)
        parameter->value = parameter->savedValue;
    for (auto& entry : metadata)
        entry.value.value = entry.value.savedValue;

    if (! notify)
        return;

    // Subclasses react to each restored value through their own setters.
    for (int i = 0; i < parameters.size(); ++i)
        setParameterValue (i, parameters[i]->value);
    for (auto& entry : metadata)
    {
        const Variant value (entry.value.value);
        setMetadata (entry.key, value);
    }
}

void ParametricComponent::commitChanges()
{
    for (Parameter* parameter : parameters)
        parameter->savedValue = parameter->value;
    for (auto& entry : metadata)
        entry.value.savedValue = entry.value.value;
}

//==============================================================================
String ParametricComponent::getMetadataText (const String& name) const
{
    if (! metadata.contains (name))
        return {};
    const Variant& value = metadata.get (name).value;
    return value.isString() ? value.getString() : String();
}

void ParametricComponent::addMetadata (const String& name, const Variant& value)
{
    metadata.set (name, Metadata (name, value, value, 0));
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
    const int count = parameters.size();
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

    parameters.set (index, parameter); // the owning set deletes the old parameter
    parametersChanged();
}

} // namespace Norvex
