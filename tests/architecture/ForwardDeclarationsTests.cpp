#include "ForwardDeclarations.h"
#include "IncludeRules.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
corvane::test::IncludeRules parsedRules (const std::string& text)
{
    corvane::test::IncludeRules rules;
    std::string error;
    EXPECT_TRUE (rules.parse (text, error)) << error;
    return rules;
}
} // namespace

// A lower layer names no class of a higher one, not even by a forward declaration: what it needs of
// the layer above comes as a face it declares itself.
TEST (ForwardDeclarations, NoLayerDeclaresAClassOfAHigherOne)
{
    const auto rules = parsedRules (corvane::test::readFileBytes (CORVANE_ALLOWED_INCLUDES));
    const auto upward = corvane::test::findUpwardForwardDeclarations (CORVANE_SOURCE_DIR, rules);
    EXPECT_TRUE (upward.empty()) << corvane::test::joinedLines (upward);
}

// Only declarations at namespace scope of a class that no row at or below the declaring one defines
// count; nested classes, JUCE's and the standard library's namespaces, comments and literals do not.
TEST (ForwardDeclarations, TheScanReportsDeclarationsOfHigherLayersClasses)
{
    corvane::test::TempHome home;
    const auto root = home.path() / "Source";
    const std::pair<const char*, const char*> files[] = {
        { "low/Low.h", "#pragma once\n"
                       "class Top;\n"
                       "namespace app::parts\n{\nstruct Mid;\n} // namespace app::parts\n"
                       "namespace juce\n{\nclass Window;\n}\n"
                       "class Shared;\n"
                       "class Holder\n{\n    class Top;\n};\n"
                       "// class Mid;\n"
                       "const char* text = \"{\";\n"
                       "template <typename Value>\nclass Local;\n" },
        { "low/Shared.h", "#pragma once\nclass Shared\n{\n};\n" },
        { "mid/Mid.h",
          "#pragma once\nclass Top;\nnamespace app::parts\n{\nstruct Mid final : public Base\n{\n};\n}\n" },
        { "top/Top.h", "#pragma once\nclass Top : public juce::Component,\n            private Helper\n{\n};\n"
                       "class Window\n{\n};\nclass Shared\n{\n};\n" },
    };
    for (const auto& [path, text] : files)
        corvane::test::writeFileBytes (root / path, text);
    const auto rules = parsedRules ("low:\nmid: low\ntop: mid low\n");
    EXPECT_EQ (corvane::test::findUpwardForwardDeclarations (root, rules),
               (std::vector<std::string> {
                   "low/Low.h:2: declares Top, a class of top, a later row than low",
                   "low/Low.h:5: declares Mid, a class of mid, a later row than low",
                   "mid/Mid.h:2: declares Top, a class of top, a later row than mid",
               }));
}
