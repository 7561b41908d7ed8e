#pragma once

#include "framework/core/Array.h"
#include "framework/core/String.h"

#include <cstdint>

namespace Norvex
{

class NamedVariant;

// The framework's dynamic value: the in-memory form of every JSON document. It holds one of seven
// kinds; objects keep their members in insertion order and arrays their elements in order, both
// owned by the variant. A copy copies the whole tree (strings share their text), so changing a
// copy never changes its source. All-zero bytes are a valid null variant, and a variant may be
// relocated bitwise (the framework arrays move their elements that way).
class Variant
{
public:
    // The kind codes are part of the stored layout: 0 null ... 6 array.
    enum class Type : int32_t
    {
        Null = 0,
        Boolean = 1,
        Integer = 2,
        Double = 3,
        String = 4,
        Object = 5,
        Array = 6,
    };

    constexpr Variant() noexcept = default;
    Variant (bool value) noexcept;
    Variant (int32_t value) noexcept;
    Variant (double value) noexcept;
    Variant (const String& value);
    Variant (const char* zeroTerminatedUtf8);
    Variant (const void*) = delete; // no silent pointer-to-bool conversion

    Variant (const Variant& other);
    Variant (Variant&& other) noexcept;
    Variant& operator= (const Variant& other);
    Variant& operator= (Variant&& other) noexcept;
    ~Variant();

    // An object without members, an array without elements.
    static Variant makeObject();
    static Variant makeArray();

    // Giving the variant a kind releases the old payload first.
    void setNull() noexcept;
    void setEmptyObject();
    void setEmptyArray();

    Type getType() const noexcept { return type; }
    bool isNull() const noexcept { return type == Type::Null; }
    bool isBool() const noexcept { return type == Type::Boolean; }
    bool isInt() const noexcept { return type == Type::Integer; }
    bool isDouble() const noexcept { return type == Type::Double; }
    bool isString() const noexcept { return type == Type::String; }
    bool isObject() const noexcept { return type == Type::Object; }
    bool isArray() const noexcept { return type == Type::Array; }
    // Integer or double: a number written as "0" reads back as an integer.
    bool isNumber() const noexcept { return type == Type::Integer || type == Type::Double; }

    // Readers. Booleans, integers and doubles convert into one another (a double is truncated
    // toward zero and clamped to the 32-bit range for getInt); every other kind reads as false,
    // 0 or 0.0. getString gives the text of a string variant and nullString for any other kind.
    bool getBool() const noexcept;
    int32_t getInt() const noexcept;
    double getDouble() const noexcept;
    const String& getString() const noexcept;

    // The members of an object or the elements of an array; null for any other kind. An empty object
    // or array holds no storage (a document of many empty containers stays small): the changeable
    // forms make its container on first use, the constant forms give a shared empty one.
    Array<NamedVariant>* getMembers();
    const Array<NamedVariant>* getMembers() const noexcept;
    Array<Variant>* getElements();
    const Array<Variant>* getElements() const noexcept;

    // Member access on object variants (names compared byte for byte, so case-sensitively).
    // On any other kind: hasProperty is false, getProperty gives nullVariant, setProperty does
    // nothing.
    bool hasProperty (const String& name) const;
    // The value of the first member with that name, or the shared nullVariant (read-only).
    const Variant& getProperty (const String& name) const;
    // Replaces the value of an existing member in place, or appends a new member.
    void setProperty (const String& name, const Variant& value);

    // Diagnostic text: "<var::null>", "true", "-3", "2.500000", the text, "<var::Object>" ...
    String toString() const;

    // Strict equality: no conversion between kinds, a null variant equals nothing (not even
    // another null), doubles compare numerically, members compare in order.
    bool operator== (const Variant& other) const;
    bool operator!= (const Variant& other) const { return ! (*this == other); }

private:
    void release() noexcept;
    void copyPayloadFrom (const Variant& other);

    Type type = Type::Null;
    union Payload
    {
        uint64_t raw;
        bool boolean;
        int32_t integer;
        double number;
        String* string;
        Array<NamedVariant>* members;
        Array<Variant>* elements;
    } payload { 0 };
};

// One member of an object variant. The value is destroyed before the name is released.
class NamedVariant
{
public:
    NamedVariant() = default;
    NamedVariant (const String& memberName, const Variant& memberValue) : name (memberName), value (memberValue) {}

    // Both names present with the same bytes, and equal values (so a null value matches nothing).
    bool operator== (const NamedVariant& other) const;

    String name;
    Variant value;
};

// Variants and members hold only pointers to their payloads: the containers may move them bytewise.
template <>
struct IsBitwiseRelocatable<Variant> : std::true_type
{
};
template <>
struct IsBitwiseRelocatable<NamedVariant> : std::true_type
{
};

// The shared null variant handed out for absent members (defined in CoreStatics.cpp).
extern const Variant nullVariant;

} // namespace Norvex
