#include "framework/program/Program.h"

#include <cfloat>
#include <cmath>
#include <string>

namespace Norvex
{

namespace
{
const char* const errorRootNotObject = "JSON root is not an Object.";
const char* const errorNameNotValid = "Program Name not valid.";
const char* const errorParametersNotValid = "Parameters array not valid.";
const char* const errorMetadataNotValid = "Metadata object not valid.";

String placeholderName (int index)
{
    return String (("Parameter " + std::to_string (index)).c_str());
}

// NaN is no value: it is skipped like null (the JSON writer writes it as null).
bool isNumber (const Variant& value)
{
    return value.isInt() || (value.isDouble() && ! std::isnan (value.getDouble()));
}

// A number beyond the float range would be stored as an infinity, which no file can hold: it is
// clamped to the normalised range instead (1 above it, 0 below it).
float numberAsFloat (const Variant& value)
{
    if (value.isInt())
        return (float) value.getInt();
    const double number = value.getDouble();
    if (number > FLT_MAX)
        return 1.0f;
    if (number < -FLT_MAX)
        return 0.0f;
    return (float) number;
}

// The first member of a parameter element, when the element is an object whose first member
// holds a number; null otherwise (such elements are skipped).
const NamedVariant* numericFirstMember (const Variant& element)
{
    if (! element.isObject())
        return nullptr;
    const auto& members = *element.getMembers();
    if (members.size() < 1 || ! isNumber (members[0].value))
        return nullptr;
    return &members[0];
}
}

//==============================================================================
Program::Program (const String& programName, int count, const String& programModel)
    : model (programModel), name (programName)
{
    const ParameterRange unitRange (0.0f, 1.0f);
    for (int i = 0; i < count; ++i)
    {
        const String parameterName = placeholderName (i);
        appendParameter (new Parameter (parameterName, unitRange, parameterName, 0.5f));
    }
}

Program::Program (const Program& other) : ParametricComponent (other)
{
    copyAttributesFrom (other);
}

Program::Program (const String& programName, const Program& templateProgram) : Program (templateProgram)
{
    favourited = false;
    readOnly = false;
    unsaved = false;
    copyable = true;
    setName (programName);
    commitChanges();
}

Program::Program (const String& programName, const Program& templateProgram, const String& programBank,
                  int programVersion)
    : Program (programName, templateProgram)
{
    bank = programBank;
    version = programVersion;
}

Program::Program (const Variant& json)
{
    const bool valid =
        json.isObject() && json.getProperty ("Name").isString() && json.getProperty ("Parameters").isArray();
    if (! valid)
    {
        name = String ("Error");
        return;
    }

    const auto& elements = *json.getProperty ("Parameters").getElements();
    const Variant& modelValue = json.getProperty ("Model");
    *this = Program (json.getProperty ("Name").getString(), elements.size(),
                     modelValue.isString() ? modelValue.getString() : String());

    readAttributes (json);

    const ParameterRange unitRange (0.0f, 1.0f);
    for (int i = 0; i < elements.size(); ++i)
        if (const NamedVariant* member = numericFirstMember (elements[i]))
            addParameter (i, member->name, unitRange, String(), numberAsFloat (member->value));

    const Variant& metadataValue = json.getProperty ("Metadata");
    if (metadataValue.isObject())
        for (const auto& member : *metadataValue.getMembers())
            addMetadata (member.name, member.value);

    setModified (false);
}

Program& Program::operator= (const Program& other)
{
    if (this == &other)
        return *this;

    ParametricComponent::operator= (other);
    copyAttributesFrom (other);
    return *this;
}

void Program::copyAttributesFrom (const Program& other)
{
    model = other.model;
    name = other.name;
    readOnly = other.readOnly;
    unsaved = other.unsaved;
    copyable = other.copyable;
    favourited = other.favourited;
    bank = other.bank;
    version = other.version;
    setModified (false);
}

//==============================================================================
void Program::setParameterValue (int index, float value)
{
    Parameter& parameter = *parameters[index];
    if (parameter.value == value) // a NaN on either side counts as a change
        return;
    parameter.value = value;
    setModified (true);
}

void Program::setParameterValue (const String& parameterName, float value)
{
    const int index = getParameterIndex (parameterName);
    if (index >= 0)
        Program::setParameterValue (index, value);
}

void Program::setParameterSavedValue (int index, float value)
{
    if (! readOnly)
        ParametricComponent::setParameterSavedValue (index, value);
}

void Program::setParameterSavedValue (const String& parameterName, float value)
{
    if (! readOnly)
        ParametricComponent::setParameterSavedValue (parameterName, value);
}

void Program::setMetadata (const String& entryName, const Variant& value)
{
    if (! metadata.contains (entryName))
        return;
    Metadata& entry = metadata.get (entryName);
    if (entry.value == value)
        return;
    entry.value = value;
    setModified (true);
}

void Program::setMetadataSavedValue (const String& entryName, const Variant& value)
{
    if (! readOnly)
        ParametricComponent::setMetadataSavedValue (entryName, value);
}

void Program::revertChanges (bool notify)
{
    ParametricComponent::revertChanges (notify);
    setModified (false);
}

void Program::commitChanges()
{
    if (readOnly)
        return;
    ParametricComponent::commitChanges();
    setModified (false);
}

void Program::setName (const String& newName)
{
    if (! readOnly)
        name = newName;
}

void Program::copyValuesFrom (const Program& other)
{
    favourited = other.favourited;

    for (int i = 0; i < other.getNumParameters(); ++i)
    {
        const Parameter& parameter = other.getParameter (i);
        if (getParameterIndex (parameter.name) >= 0)
            setParameterValue (parameter.name, parameter.value);
    }

    for (const auto& entry : other.metadata)
        if (metadata.contains (entry.key))
            setMetadata (entry.key, entry.value.value);
}

//==============================================================================
void Program::toVariant (Variant& object) const
{
    object = Variant::makeObject();
    object.setProperty ("Model", Variant (model));
    object.setProperty ("Name", Variant (name));

    Variant attributes = Variant::makeObject();
    attributes.setProperty ("Read Only", Variant (readOnly));
    attributes.setProperty ("Copyable", Variant (copyable));
    attributes.setProperty ("Favourited", Variant (favourited));
    attributes.setProperty ("Bank", Variant (bank));
    attributes.setProperty ("Version", Variant ((int) version));
    object.setProperty ("Attributes", attributes);

    Variant parameterArray = Variant::makeArray();
    for (const Parameter* parameter : parameters)
    {
        if ((parameter->description.flags & Transient) != 0)
            continue;
        Variant element = Variant::makeObject();
        element.setProperty (parameter->name, Variant ((double) parameter->value));
        parameterArray.getElements()->add (element);
    }
    object.setProperty ("Parameters", parameterArray);

    if (metadata.size() > 0)
    {
        Variant metadataObject = Variant::makeObject();
        for (const auto& entry : metadata)
            if ((entry.value.flags & Transient) == 0)
                metadataObject.setProperty (entry.key, entry.value.value);
        object.setProperty ("Metadata", metadataObject);
    }
}

void Program::readAttributes (const Variant& json)
{
    const Variant& attributes = json.getProperty ("Attributes");
    if (! attributes.isObject())
        return;

    const Variant& readOnlyValue = attributes.getProperty ("Read Only");
    const Variant& copyableValue = attributes.getProperty ("Copyable");
    const Variant& favouritedValue = attributes.getProperty ("Favourited");
    const Variant& bankValue = attributes.getProperty ("Bank");
    const Variant& versionValue = attributes.getProperty ("Version");

    readOnly = readOnlyValue.isBool() ? readOnlyValue.getBool() : false;
    copyable = copyableValue.isBool() ? copyableValue.getBool() : true;
    favourited = favouritedValue.isBool() ? favouritedValue.getBool() : false;
    if (bankValue.isString())
        bank = bankValue.getString();
    version = versionValue.isInt() ? versionValue.getInt() : 0;
}

Result Program::fromVariant (const Variant& json, ProgramReadHandler* handler)
{
    if (! json.isObject())
        return Result::fail (errorRootNotObject);

    const Variant& nameValue = json.getProperty ("Name");
    if (! nameValue.isString())
        return Result::fail (errorNameNotValid);

    const Variant& modelValue = json.getProperty ("Model");
    if (modelValue.isString())
        model = modelValue.getString();

    readAttributes (json);

    const Variant& parameterArray = json.getProperty ("Parameters");
    if (! parameterArray.isArray())
        return Result::fail (errorParametersNotValid);

    name = nameValue.getString();

    for (const Variant& element : *parameterArray.getElements())
    {
        const NamedVariant* member = numericFirstMember (element);
        if (member == nullptr)
            continue;

        const float value = numberAsFloat (member->value);
        const int index = getParameterIndex (member->name);
        if (index >= 0)
        {
            parameters[index]->value = value;
            parameters[index]->savedValue = value;
        }
        else if (handler != nullptr)
        {
            const Parameter extra (member->name, ParameterRange (0.0f, 1.0f), String(), value);
            handler->handleExtraParameter (*this, extra);
        }
    }

    const Variant& metadataValue = json.getProperty ("Metadata");
    if (metadataValue.isObject())
    {
        for (const auto& member : *metadataValue.getMembers())
        {
            if (metadata.contains (member.name))
            {
                Metadata& entry = metadata.get (member.name);
                entry.value = member.value;
                entry.savedValue = member.value;
            }
            else if (handler != nullptr)
            {
                const Metadata extra (member.name, member.value, member.value, 0);
                handler->handleExtraMetadata (*this, extra);
            }
        }
    }
    else if (! metadataValue.isNull())
    {
        return Result::fail (errorMetadataNotValid);
    }

    setModified (false);
    return Result::ok();
}

} // namespace Norvex
