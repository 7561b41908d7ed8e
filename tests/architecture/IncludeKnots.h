#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace corvane::test
{
// The include knots of one folder below a source root: groups of two or more units that include one
// another in a circle, where a unit is a header with its source file (the same path but for the
// extension) and only includes between the folder's own files count. A quoted include is looked
// for beside the including file first, then from the root. One line a knot, its units (paths from
// the root, without extension) in path order joined by " ~ "; the knots in the order of their first
// unit. A folder without knots can be read one way, each unit after the units it includes.
std::vector<std::string> findIncludeKnots (const std::filesystem::path& sourceRoot, const std::string& folder);
} // namespace corvane::test
