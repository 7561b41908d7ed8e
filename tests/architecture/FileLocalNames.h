#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace corvane::test
{
// The names a C++ source file keeps to itself: what it declares at the top of an anonymous namespace
// (functions, variables, types, aliases) and the `static` functions and variables at namespace scope.
// Read from the text, without a compiler: comments, strings and preprocessor lines are skipped, and
// only the declarations standing directly in a namespace count (not those inside classes or bodies).
std::set<std::string> fileLocalNames (const std::string& source);

// The same names, each with what tells its declarations apart where two files both make one: an
// alias's type, a function's parameter types, nothing for any other declaration (which clashes with
// any other of its name).
std::map<std::string, std::set<std::string>> fileLocalDeclarations (const std::string& source);

// The programs and libraries built in batches, one line each: "target: file file ...", the files
// being the ones the batches include.
std::map<std::string, std::vector<std::string>> parseBatchedTargets (const std::string& text);

// Every file-local name that two files of one batched target both define, one line each
// ("target: name: file, file"), unless "target: name" is one of the allowed clashes. Paths as given.
std::vector<std::string> findFileLocalClashes (const std::map<std::string, std::vector<std::string>>& targets,
                                               const std::set<std::string>& allowed);
} // namespace corvane::test
