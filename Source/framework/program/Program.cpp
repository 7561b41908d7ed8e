#include "framework/program/Program.h"

#include "framework/core/JSON.h"

#include <cfloat>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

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

// The member names a program is read by, made once: a text made from a literal is decoded and
// encoded again, which would cost more than reading the member.
struct ProgramKeys
{
    const String name { "Name" };
    const String parameters { "Parameters" };
    const String model { "Model" };
    const String metadata { "Metadata" };
    const String attributes { "Attributes" };
    const String readOnly { "Read Only" };
    const String copyable { "Copyable" };
    const String favourited { "Favourited" };
    const String bank { "Bank" };
    const String version { "Version" };
};

const ProgramKeys& keys()
{
    static const ProgramKeys made;
    return made;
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

// A program JSON text read as JSON::parse reads it, except that the root's "Parameters" array is
// not built: its elements whose first member holds a number are kept as name and value. Anything
// the general reader might treat otherwise (a repeated root member, an element of several
// members, any error) ends the scan with false, and the text is then read the general way, so
// the outcome never differs from it.
class ProgramTextScanner
{
public:
    struct NumberElement
    {
        std::string_view name; // bytes of the text, or of an element kept whole
        float value;
    };

    explicit ProgramTextScanner (const String& text)
        : cursor { text.toUTF8(), text.toUTF8() + text.getSizeInBytes(), 0 }
    {
    }

    bool scan()
    {
        if (! enter ('{'))
            return false;
        auto& members = *root.getMembers();
        for (;;)
        {
            JSON::skipWhiteSpace (cursor);
            if (atEnd())
                return false;
            if (*cursor.position == '}')
                return true; // text after the root is not examined
            std::string_view name;
            if (! JSON::readMemberName (result, cursor, name))
                return false;
            if (name == "Parameters")
            {
                if (hasParameterArray || ! scanParameterArray())
                    return false;
                hasParameterArray = true;
            }
            else
            {
                // A repeated name, or more members than a program has (each would be searched
                // for), is left to the general reader.
                if (members.size() >= maximumRootMembers)
                    return false;
                for (const auto& member : members)
                    if (member.name.toStringView() == name)
                        return false;
                members.add (NamedVariant (String (name.data(), name.size()), Variant()));
                JSON::parseValue (result, cursor, members.getLast().value);
                if (result.failed())
                    return false;
            }
            if (! passSeparator ('}'))
                return false;
            if (cursor.position[-1] == '}')
                return true;
        }
    }

    // The root's members other than "Parameters".
    const Variant& getRoot() const { return root; }
    bool hasParameters() const { return hasParameterArray; }
    const std::vector<NumberElement>& getNumberElements() const { return numberElements; }

private:
    static constexpr int maximumRootMembers = 16;

    bool atEnd() const { return cursor.position >= cursor.end; }

    // True past the opening character of a container, which is one level deeper.
    bool enter (char opening)
    {
        JSON::skipWhiteSpace (cursor);
        if (atEnd() || *cursor.position != opening)
            return false;
        ++cursor.position;
        ++cursor.depth;
        return true;
    }

    // After a member or element: true past a ',' or the closing character.
    bool passSeparator (char closing)
    {
        JSON::skipWhiteSpace (cursor);
        const char next = atEnd() ? 0 : *cursor.position++;
        if (next == closing)
            --cursor.depth;
        return next == closing || next == ',';
    }

    bool scanParameterArray()
    {
        if (! enter ('['))
            return false;
        for (;;)
        {
            JSON::skipWhiteSpace (cursor);
            if (atEnd())
                return false;
            if (*cursor.position == ']')
            {
                ++cursor.position;
                --cursor.depth;
                return true;
            }
            if (! scanElement() || ! passSeparator (']'))
                return false;
            if (cursor.position[-1] == ']')
                return true;
        }
    }

    bool scanElement()
    {
        JSON::skipWhiteSpace (cursor);
        const char* const start = cursor.position;
        if (! enter ('{'))
        {
            Variant skipped; // not an object: read and left out
            JSON::parseValue (result, cursor, skipped);
            return result.wasOk();
        }
        JSON::skipWhiteSpace (cursor);
        if (atEnd())
            return false;
        if (*cursor.position == '}')
        {
            ++cursor.position; // no member: left out
            --cursor.depth;
            return true;
        }
        std::string_view name;
        Variant value;
        if (! JSON::readMemberName (result, cursor, name))
            return false;
        JSON::parseValue (result, cursor, value);
        if (result.failed() || ! passSeparator ('}'))
            return false;
        if (cursor.position[-1] == '}')
        {
            if (isNumber (value))
                numberElements.push_back ({ name, numberAsFloat (value) });
            return true;
        }

        // Several members, where a repeated name replaces the first one's value: read whole.
        cursor.position = start;
        --cursor.depth;
        Variant& element = keptElements.emplace_back();
        JSON::parseValue (result, cursor, element);
        if (result.failed())
            return false;
        if (const NamedVariant* member = numericFirstMember (element))
            numberElements.push_back ({ member->name.toStringView(), numberAsFloat (member->value) });
        return true;
    }

    JSON::Cursor cursor;
    Result result = Result::ok();
    Variant root = Variant::makeObject();
    bool hasParameterArray = false;
    std::vector<NumberElement> numberElements;
    std::vector<Variant> keptElements; // their texts stay where the names point
};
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
        json.isObject() && json.getProperty (keys().name).isString() && json.getProperty (keys().parameters).isArray();
    if (! valid)
    {
        name = String ("Error");
        return;
    }

    const auto& elements = *json.getProperty (keys().parameters).getElements();
    const Variant& modelValue = json.getProperty (keys().model);
    *this = Program (json.getProperty (keys().name).getString(), elements.size(),
                     modelValue.isString() ? modelValue.getString() : String());

    readAttributes (json);

    const ParameterRange unitRange (0.0f, 1.0f);
    for (int i = 0; i < elements.size(); ++i)
        if (const NamedVariant* member = numericFirstMember (elements[i]))
            addParameter (i, member->name, unitRange, String(), numberAsFloat (member->value));

    const Variant& metadataValue = json.getProperty (keys().metadata);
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
    if (readParameters()[index]->value == value) // a NaN on either side counts as a change
        return;
    ownParameters()[index]->value = value;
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
    if (! readMetadataMap().contains (entryName) || readMetadataMap().get (entryName).value == value)
        return;
    ownMetadata().get (entryName).value = value;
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

    for (const auto& entry : other.readMetadataMap())
        if (readMetadataMap().contains (entry.key))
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
    for (const Parameter* parameter : readParameters())
    {
        if ((parameter->description.flags & Transient) != 0)
            continue;
        Variant element = Variant::makeObject();
        element.setProperty (parameter->name, Variant ((double) parameter->value));
        parameterArray.getElements()->add (element);
    }
    object.setProperty ("Parameters", parameterArray);

    if (readMetadataMap().size() > 0)
    {
        Variant metadataObject = Variant::makeObject();
        for (const auto& entry : readMetadataMap())
            if ((entry.value.flags & Transient) == 0)
                metadataObject.setProperty (entry.key, entry.value.value);
        object.setProperty ("Metadata", metadataObject);
    }
}

void Program::readAttributes (const Variant& json)
{
    const Variant& attributes = json.getProperty (keys().attributes);
    if (! attributes.isObject())
        return;

    const Variant& readOnlyValue = attributes.getProperty (keys().readOnly);
    const Variant& copyableValue = attributes.getProperty (keys().copyable);
    const Variant& favouritedValue = attributes.getProperty (keys().favourited);
    const Variant& bankValue = attributes.getProperty (keys().bank);
    const Variant& versionValue = attributes.getProperty (keys().version);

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

    const Variant& nameValue = json.getProperty (keys().name);
    if (! nameValue.isString())
        return Result::fail (errorNameNotValid);

    const Variant& modelValue = json.getProperty (keys().model);
    if (modelValue.isString())
        model = modelValue.getString();

    readAttributes (json);

    const Variant& parameterArray = json.getProperty (keys().parameters);
    if (! parameterArray.isArray())
        return Result::fail (errorParametersNotValid);

    name = nameValue.getString();

    for (const Variant& element : *parameterArray.getElements())
        if (const NamedVariant* member = numericFirstMember (element))
            readParameterValue (member->name, numberAsFloat (member->value), handler);

    return readMetadata (json.getProperty (keys().metadata), handler);
}

Result Program::fromJsonText (const String& text, ProgramReadHandler* handler)
{
    ProgramTextScanner scanner (text);
    const Variant& root = scanner.getRoot();
    const bool readable = scanner.scan() && scanner.hasParameters() && root.getProperty (keys().name).isString();
    if (! readable)
    {
        // The general way, which reports what is wrong exactly as it always has.
        Variant json;
        const Result parsed = JSON::parse (text, json);
        return parsed.failed() ? parsed : fromVariant (json, handler);
    }

    const Variant& modelValue = root.getProperty (keys().model);
    if (modelValue.isString())
        model = modelValue.getString();
    readAttributes (root);
    name = root.getProperty (keys().name).getString();

    // Program files list their parameters in their template's order, so the parameter after the
    // last one found is looked at first, without making a text of the element's name.
    int likelyIndex = 0;
    for (const auto& element : scanner.getNumberElements())
    {
        const int index = getParameterIndex (element.name, likelyIndex);
        if (index >= 0)
        {
            storeReadValue (index, element.value);
            likelyIndex = index + 1;
        }
        else if (handler != nullptr)
        {
            handOverExtraParameter (String (element.name.data(), element.name.size()), element.value, *handler);
        }
    }
    return readMetadata (root.getProperty (keys().metadata), handler);
}

void Program::readParameterValue (const String& parameterName, float value, ProgramReadHandler* handler)
{
    const int index = getParameterIndex (parameterName);
    if (index >= 0)
    {
        storeReadValue (index, value);
    }
    else if (handler != nullptr)
    {
        handOverExtraParameter (parameterName, value, *handler);
    }
}

void Program::storeReadValue (int index, float value)
{
    // A value the shared parameters already hold keeps them shared.
    const Parameter& held = *readParameters()[index];
    if (sharesParameters() && held.value == value && held.savedValue == value)
        return;
    Parameter& parameter = *ownParameters()[index];
    parameter.value = value;
    parameter.savedValue = value;
}

void Program::handOverExtraParameter (const String& parameterName, float value, ProgramReadHandler& handler)
{
    const Parameter extra (parameterName, ParameterRange (0.0f, 1.0f), String(), value);
    handler.handleExtraParameter (*this, extra);
}

Result Program::readMetadata (const Variant& metadataValue, ProgramReadHandler* handler)
{
    if (metadataValue.isObject())
    {
        for (const auto& member : *metadataValue.getMembers())
        {
            if (readMetadataMap().contains (member.name))
            {
                // A value the shared entries already hold keeps them shared.
                const Metadata& held = readMetadataMap().get (member.name);
                if (sharesMetadata() && held.value == member.value && held.savedValue == member.value)
                    continue;
                Metadata& entry = ownMetadata().get (member.name);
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
