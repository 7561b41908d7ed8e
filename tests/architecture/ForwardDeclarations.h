#pragma once

#include "IncludeRules.h"

#include <filesystem>
#include <string>
#include <vector>

namespace corvane::test
{
// Every forward declaration of a class or struct at namespace scope in a source file below
// `sourceRoot` whose class is defined only in rows that stand later than the declaring file's row (a
// higher layer), one line each ("path:line: ..."): a lower layer that names a class of a higher one
// depends on it as much as an include would, so the layer order holds for declarations too. A class
// counts as defined where a file defines a class of that name, nested ones included; declarations
// inside namespace juce or std name those libraries' classes and are left out.
std::vector<std::string> findUpwardForwardDeclarations (const std::filesystem::path& sourceRoot,
                                                        const IncludeRules& rules);
} // namespace corvane::test
