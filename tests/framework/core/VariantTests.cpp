#include "framework/core/Variant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using Norvex::String;
using Norvex::Variant;

namespace
{

Variant objectOf (std::initializer_list<std::pair<const char*, Variant>> members)
{
    Variant object = Variant::makeObject();
    for (const auto& [name, value] : members)
        object.setProperty (String (name), value);
    return object;
}

Variant arrayOf (std::initializer_list<Variant> elements)
{
    Variant array = Variant::makeArray();
    for (const auto& element : elements)
        array.getElements()->add (element);
    return array;
}

std::vector<std::string> memberNames (const Variant& object)
{
    std::vector<std::string> names;
    for (const auto& member : *object.getMembers())
        names.push_back (member.name.toStdString());
    return names;
}

} // namespace

TEST (Variant, DefaultIsNull)
{
    const Variant v;
    EXPECT_TRUE (v.isNull());
    EXPECT_EQ (v.getType(), Variant::Type::Null);
    EXPECT_EQ (static_cast<int> (Variant::Type::Array), 6);
}

TEST (Variant, KindsAndReaders)
{
    EXPECT_TRUE (Variant (true).getBool());
    EXPECT_EQ (Variant (-3).getInt(), -3);
    EXPECT_EQ (Variant (2.5).getDouble(), 2.5);
    EXPECT_EQ (Variant ("text").getString().toStdString(), "text");
    EXPECT_EQ (Variant (7).getDouble(), 7.0); // "0"-style integers read as numbers
    EXPECT_EQ (Variant (2.9).getInt(), 2);
    EXPECT_EQ (Variant (1e20).getInt(), 2147483647);
    EXPECT_EQ (Variant ("5").getInt(), 0);
    EXPECT_TRUE (Variant (3).getString().isNull());
    EXPECT_EQ (Variant (3).getMembers(), nullptr);
    EXPECT_EQ (Variant (3).getElements(), nullptr);
}

struct ToStringCase
{
    const char* name;
    Variant value;
    const char* text;
};

class VariantToString : public ::testing::TestWithParam<ToStringCase>
{
};

TEST_P (VariantToString, GivesDiagnosticText)
{
    EXPECT_EQ (GetParam().value.toString().toStdString(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P (Cases, VariantToString,
                          ::testing::Values (ToStringCase { "null", Variant(), "<var::null>" },
                                             ToStringCase { "boolTrue", Variant (true), "true" },
                                             ToStringCase { "boolFalse", Variant (false), "false" },
                                             ToStringCase { "integer", Variant (-3), "-3" },
                                             ToStringCase { "double", Variant (2.5), "2.500000" },
                                             ToStringCase { "doubleZero", Variant (0.0), "0" },
                                             ToStringCase { "string", Variant ("abc"), "abc" },
                                             ToStringCase { "object", Variant::makeObject(), "<var::Object>" },
                                             ToStringCase { "array", Variant::makeArray(), "<var::Array>" }),
                          [] (const auto& info) { return std::string (info.param.name); });

struct EqualityCase
{
    const char* name;
    Variant left;
    Variant right;
    bool equal;
};

class VariantEquality : public ::testing::TestWithParam<EqualityCase>
{
};

TEST_P (VariantEquality, IsStrict)
{
    const auto& c = GetParam();
    EXPECT_EQ (c.left == c.right, c.equal);
    EXPECT_EQ (c.right == c.left, c.equal);
    EXPECT_EQ (c.left != c.right, ! c.equal);
}

INSTANTIATE_TEST_SUITE_P (
    Cases, VariantEquality,
    ::testing::Values (EqualityCase { "nullNull", Variant(), Variant(), false },
                       EqualityCase { "intInt", Variant (1), Variant (1), true },
                       EqualityCase { "intDouble", Variant (1), Variant (1.0), false },
                       EqualityCase { "zeroIntZeroDouble", Variant (0), Variant (0.0), false },
                       EqualityCase { "boolInt", Variant (true), Variant (1), false },
                       EqualityCase { "boolBool", Variant (false), Variant (false), true },
                       EqualityCase { "doubleSignedZeros", Variant (0.0), Variant (-0.0), true },
                       EqualityCase { "nan", Variant (std::numeric_limits<double>::quiet_NaN()),
                                      Variant (std::numeric_limits<double>::quiet_NaN()), false },
                       EqualityCase { "strings", Variant ("a"), Variant (String ("a")), true },
                       EqualityCase { "stringsDiffer", Variant ("a"), Variant ("A"), false },
                       EqualityCase { "nullStrings", Variant (String()), Variant (String()), false },
                       EqualityCase { "emptyStrings", Variant (""), Variant (""), true },
                       EqualityCase { "nullAndEmptyString", Variant (String()), Variant (""), false },
                       EqualityCase { "stringAndInt", Variant ("1"), Variant (1), false },
                       EqualityCase { "objects", objectOf ({ { "a", Variant (1) }, { "b", Variant (2) } }),
                                      objectOf ({ { "a", Variant (1) }, { "b", Variant (2) } }), true },
                       EqualityCase { "objectsOrder", objectOf ({ { "a", Variant (1) }, { "b", Variant (2) } }),
                                      objectOf ({ { "b", Variant (2) }, { "a", Variant (1) } }), false },
                       EqualityCase { "objectsValue", objectOf ({ { "a", Variant (1) } }),
                                      objectOf ({ { "a", Variant (1.0) } }), false },
                       EqualityCase { "objectsWithNullMember", objectOf ({ { "a", Variant() } }),
                                      objectOf ({ { "a", Variant() } }), false },
                       EqualityCase { "emptyObjects", Variant::makeObject(), Variant::makeObject(), true },
                       EqualityCase { "arrays", arrayOf ({ Variant (1), Variant ("x") }),
                                      arrayOf ({ Variant (1), Variant ("x") }), true },
                       EqualityCase { "arraysCount", arrayOf ({ Variant (1) }), arrayOf ({ Variant (1), Variant (1) }),
                                      false },
                       EqualityCase { "emptyArrays", Variant::makeArray(), Variant::makeArray(), true },
                       EqualityCase { "objectAndArray", Variant::makeObject(), Variant::makeArray(), false },
                       EqualityCase { "nested", arrayOf ({ objectOf ({ { "k", arrayOf ({ Variant (true) }) } }) }),
                                      arrayOf ({ objectOf ({ { "k", arrayOf ({ Variant (true) }) } }) }), true }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (VariantObject, CopyIsIndependent)
{
    Variant source = objectOf ({ { "a", Variant (1) }, { "list", arrayOf ({ Variant (1) }) } });
    Variant copy (source);
    EXPECT_TRUE (copy == source);
    copy.setProperty (String ("a"), Variant (2));
    EXPECT_EQ (source.getProperty (String ("a")).getInt(), 1);
    EXPECT_FALSE (copy == source);
}

TEST (VariantObject, CopiedArrayKeepsCapacity)
{
    Variant source = Variant::makeArray();
    for (int i = 0; i < 20; ++i)
        source.getElements()->add (Variant (i));
    const Variant copy (source);
    EXPECT_EQ (copy.getElements()->size(), 20);
    EXPECT_EQ (copy.getElements()->getCapacity(), source.getElements()->getCapacity());
    EXPECT_NE (copy.getElements(), source.getElements());
}

// Empty objects and arrays hold no container until their first value; read, they are empty.
TEST (VariantObject, EmptyContainersHoldNoStorageUntilTheirFirstValue)
{
    Variant array = Variant::makeArray();
    const Variant& readArray = array;
    EXPECT_EQ (readArray.getElements()->size(), 0);
    EXPECT_EQ (readArray.getElements()->getCapacity(), 0);
    EXPECT_TRUE (Variant (array) == array);
    EXPECT_FALSE (array == Variant::makeObject());
    array.getElements()->add (Variant (1));
    EXPECT_EQ (readArray.getElements()->size(), 1);
    EXPECT_FALSE (array == Variant::makeArray());

    Variant object = Variant::makeObject();
    const Variant& readObject = object;
    EXPECT_EQ (readObject.getMembers()->size(), 0);
    EXPECT_FALSE (object.hasProperty (String ("a")));
    EXPECT_TRUE (object.getProperty (String ("a")).isNull());
    EXPECT_TRUE (Variant (object) == Variant::makeObject());
    object.setProperty (String ("a"), Variant (2));
    EXPECT_EQ (readObject.getMembers()->size(), 1);
    EXPECT_EQ (object.getProperty (String ("a")).getInt(), 2);
    object.getMembers()->removeLast();
    EXPECT_TRUE (object == Variant::makeObject());
}

TEST (VariantObject, SetPropertyReplacesInPlaceOrAppends)
{
    Variant object = objectOf ({ { "a", Variant (1) }, { "b", Variant (2) }, { "c", Variant (3) } });
    object.setProperty (String ("b"), Variant ("two"));
    EXPECT_EQ (memberNames (object), (std::vector<std::string> { "a", "b", "c" }));
    EXPECT_EQ (object.getProperty (String ("b")).getString().toStdString(), "two");
    object.setProperty (String ("d"), Variant (4));
    EXPECT_EQ (memberNames (object), (std::vector<std::string> { "a", "b", "c", "d" }));
}

TEST (VariantObject, NamesAreCaseSensitive)
{
    const Variant object = objectOf ({ { "Name", Variant (1) } });
    EXPECT_TRUE (object.hasProperty (String ("Name")));
    EXPECT_FALSE (object.hasProperty (String ("name")));
    EXPECT_TRUE (object.getProperty (String ("name")).isNull());
    EXPECT_FALSE (object.hasProperty (String()));
}

TEST (VariantObject, MissingMemberIsTheSharedNullVariant)
{
    const Variant object = Variant::makeObject();
    const Variant& missing = object.getProperty (String ("absent"));
    EXPECT_EQ (&missing, &Norvex::nullVariant);
    EXPECT_EQ (missing.getInt(), 0);
    EXPECT_EQ (missing.getDouble(), 0.0);
    EXPECT_TRUE (missing.getString().isNull());
}

TEST (VariantObject, MemberAccessOnOtherKinds)
{
    Variant number (5);
    EXPECT_FALSE (number.hasProperty (String ("a")));
    EXPECT_EQ (&number.getProperty (String ("a")), &Norvex::nullVariant);
    number.setProperty (String ("a"), Variant (1));
    EXPECT_EQ (number.getInt(), 5);
}

TEST (VariantObject, AssigningOwnMemberKeepsACopy)
{
    Variant object = objectOf ({ { "inner", objectOf ({ { "x", Variant (9) } }) }, { "other", Variant (1) } });
    object = object.getProperty (String ("inner"));
    ASSERT_TRUE (object.isObject());
    EXPECT_EQ (object.getProperty (String ("x")).getInt(), 9);
    EXPECT_FALSE (object.hasProperty (String ("other")));

    Variant array = arrayOf ({ arrayOf ({ Variant ("deep") }), Variant (2) });
    array = (*array.getElements())[0];
    ASSERT_TRUE (array.isArray());
    EXPECT_EQ ((*array.getElements())[0].getString().toStdString(), "deep");
}

TEST (VariantObject, SetPropertyWithOwnMemberValue)
{
    Variant object = objectOf ({ { "a", objectOf ({ { "b", Variant (1) } }) } });
    object.setProperty (String ("copy"), object.getProperty (String ("a")));
    object.setProperty (String ("a"), object.getProperty (String ("a")));
    EXPECT_EQ (object.getProperty (String ("copy")).getProperty (String ("b")).getInt(), 1);
    EXPECT_EQ (object.getProperty (String ("a")).getProperty (String ("b")).getInt(), 1);
}

TEST (VariantObject, KindChangesReleaseThePayload)
{
    Variant v ("text");
    v.setEmptyObject();
    EXPECT_TRUE (v.isObject());
    EXPECT_EQ (v.getMembers()->size(), 0);
    v.setEmptyArray();
    EXPECT_TRUE (v.isArray());
    v = Variant (3);
    EXPECT_TRUE (v.isInt());
    v.setNull();
    EXPECT_TRUE (v.isNull());
}

TEST (VariantObject, StringsShareTheirText)
{
    const String text ("shared");
    const Variant a (text);
    const Variant b (a);
    EXPECT_EQ (a.getString().getCharPointer(), text.getCharPointer());
    EXPECT_EQ (b.getString().getCharPointer(), text.getCharPointer());
}

TEST (VariantObject, MovedFromIsNull)
{
    Variant a = arrayOf ({ Variant (1) });
    Variant b (std::move (a));
    EXPECT_TRUE (a.isNull()); // NOLINT(bugprone-use-after-move)
    EXPECT_TRUE (b.isArray());
}
