#include "framework/core/Variant.h"

#include <cmath>
#include <limits>
#include <utility>

namespace Norvex
{

Variant::Variant (bool value) noexcept : type (Type::Boolean)
{
    payload.boolean = value;
}

Variant::Variant (int32_t value) noexcept : type (Type::Integer)
{
    payload.integer = value;
}

Variant::Variant (double value) noexcept : type (Type::Double)
{
    payload.number = value;
}

Variant::Variant (const String& value) : type (Type::String)
{
    payload.string = new String (value);
}

Variant::Variant (const char* zeroTerminatedUtf8) : Variant (String (zeroTerminatedUtf8)) {}

Variant::Variant (const Variant& other)
{
    copyPayloadFrom (other);
}

Variant::Variant (Variant&& other) noexcept
    : type (std::exchange (other.type, Type::Null)), payload (std::exchange (other.payload, Payload { 0 }))
{
}

Variant& Variant::operator= (const Variant& other)
{
    if (this == &other)
        return *this;
    // Copy before releasing: the other value may live inside this variant's own payload.
    Variant copy (other);
    *this = std::move (copy);
    return *this;
}

Variant& Variant::operator= (Variant&& other) noexcept
{
    if (this == &other)
        return *this;
    const Type newType = std::exchange (other.type, Type::Null);
    const Payload newPayload = std::exchange (other.payload, Payload { 0 });
    release();
    type = newType;
    payload = newPayload;
    return *this;
}

Variant::~Variant()
{
    release();
}

Variant Variant::makeObject()
{
    Variant object;
    object.setEmptyObject();
    return object;
}

Variant Variant::makeArray()
{
    Variant array;
    array.setEmptyArray();
    return array;
}

void Variant::setNull() noexcept
{
    release();
}

void Variant::setEmptyObject()
{
    release();
    type = Type::Object;
    payload.members = nullptr; // made on the first member
}

void Variant::setEmptyArray()
{
    release();
    type = Type::Array;
    payload.elements = nullptr; // made on the first element
}

void Variant::release() noexcept
{
    switch (type)
    {
        case Type::String: delete payload.string; break;
        case Type::Object: delete payload.members; break;
        case Type::Array: delete payload.elements; break;
        default: break;
    }
    type = Type::Null;
    payload.raw = 0;
}

void Variant::copyPayloadFrom (const Variant& other)
{
    type = other.type;
    payload.raw = 0;
    switch (other.type)
    {
        case Type::Boolean:
        case Type::Integer:
        case Type::Double: payload = other.payload; break;
        case Type::String: payload.string = new String (*other.payload.string); break;
        case Type::Object:
            if (other.payload.members != nullptr)
                payload.members = new Array<NamedVariant> (*other.payload.members);
            break;
        case Type::Array:
            if (other.payload.elements != nullptr)
                payload.elements = new Array<Variant> (*other.payload.elements);
            break;
        default: break; // null and unknown codes copy only the code
    }
}

// ---------------------------------------------------------------------------------------------
// Readers

bool Variant::getBool() const noexcept
{
    switch (type)
    {
        case Type::Boolean: return payload.boolean;
        case Type::Integer: return payload.integer != 0;
        case Type::Double: return payload.number != 0.0;
        default: return false;
    }
}

int32_t Variant::getInt() const noexcept
{
    switch (type)
    {
        case Type::Boolean: return payload.boolean ? 1 : 0;
        case Type::Integer: return payload.integer;
        case Type::Double:
        {
            const double value = payload.number;
            if (std::isnan (value))
                return 0;
            if (value >= 2147483647.0)
                return std::numeric_limits<int32_t>::max();
            if (value <= -2147483648.0)
                return std::numeric_limits<int32_t>::min();
            return static_cast<int32_t> (value);
        }
        default: return 0;
    }
}

double Variant::getDouble() const noexcept
{
    switch (type)
    {
        case Type::Boolean: return payload.boolean ? 1.0 : 0.0;
        case Type::Integer: return payload.integer;
        case Type::Double: return payload.number;
        default: return 0.0;
    }
}

const String& Variant::getString() const noexcept
{
    return type == Type::String ? *payload.string : nullString;
}

namespace
{
// What the containers of an empty object or array read as before their first member or element
// (made on first use, so that variants in other units' constants can be read at load time).
const Array<NamedVariant>& noMembers()
{
    static const Array<NamedVariant> none;
    return none;
}

const Array<Variant>& noElements()
{
    static const Array<Variant> none;
    return none;
}
} // namespace

Array<NamedVariant>* Variant::getMembers()
{
    if (type != Type::Object)
        return nullptr;
    if (payload.members == nullptr)
        payload.members = new Array<NamedVariant>();
    return payload.members;
}

const Array<NamedVariant>* Variant::getMembers() const noexcept
{
    if (type != Type::Object)
        return nullptr;
    return payload.members != nullptr ? payload.members : &noMembers();
}

Array<Variant>* Variant::getElements()
{
    if (type != Type::Array)
        return nullptr;
    if (payload.elements == nullptr)
        payload.elements = new Array<Variant>();
    return payload.elements;
}

const Array<Variant>* Variant::getElements() const noexcept
{
    if (type != Type::Array)
        return nullptr;
    return payload.elements != nullptr ? payload.elements : &noElements();
}

// ---------------------------------------------------------------------------------------------
// Members

bool Variant::hasProperty (const String& name) const
{
    if (type != Type::Object || name.isNull())
        return false;
    for (const auto& member : *getMembers())
        if (! member.name.isNull() && member.name.equals (name))
            return true;
    return false;
}

const Variant& Variant::getProperty (const String& name) const
{
    if (type != Type::Object || name.isNull())
        return nullVariant;
    for (const auto& member : *getMembers())
        if (! member.name.isNull() && member.name.equals (name))
            return member.value;
    return nullVariant;
}

void Variant::setProperty (const String& name, const Variant& value)
{
    if (type != Type::Object)
        return;
    auto& members = *getMembers();
    for (auto& member : members)
    {
        if (! member.name.isNull() && member.name.equals (name))
        {
            member.value = value;
            return;
        }
    }
    members.add (NamedVariant (name, value));
}

// ---------------------------------------------------------------------------------------------
// Text and equality

String Variant::toString() const
{
    switch (type)
    {
        case Type::Null: return String ("<var::null>");
        case Type::Boolean: return String (payload.boolean ? "true" : "false");
        case Type::Integer: return formatInteger (payload.integer, "%i");
        case Type::Double: return formatDouble ("%f", payload.number);
        case Type::String: return *payload.string;
        case Type::Object: return String ("<var::Object>");
        case Type::Array: return String ("<var::Array>");
    }
    return String ("<Unsupported Variant type>");
}

bool Variant::operator== (const Variant& other) const
{
    if (type != other.type)
        return false;
    switch (type)
    {
        case Type::Boolean: return payload.boolean == other.payload.boolean;
        case Type::Integer: return payload.integer == other.payload.integer;
        case Type::Double: return payload.number == other.payload.number;
        case Type::String:
            return ! payload.string->isNull() && ! other.payload.string->isNull()
                   && payload.string->equals (*other.payload.string);
        case Type::Object:
        {
            const auto& mine = *getMembers();
            const auto& theirs = *other.getMembers();
            if (&mine == &theirs)
                return true;
            if (mine.size() != theirs.size())
                return false;
            for (int i = 0; i < mine.size(); ++i)
                if (! (mine[i] == theirs[i]))
                    return false;
            return true;
        }
        case Type::Array: return *getElements() == *other.getElements();
        default: return false; // null equals nothing
    }
}

bool NamedVariant::operator== (const NamedVariant& other) const
{
    return ! name.isNull() && ! other.name.isNull() && name.equals (other.name) && value == other.value;
}

} // namespace Norvex
