#include "FileLocalNames.h"

#include "support/TempHome.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace corvane::test
{
namespace
{
// The text without comments, string and character literals and preprocessor lines, which become
// spaces (line breaks stay).
std::string codeOnly (const std::string& source)
{
    std::string code;
    code.reserve (source.size());
    bool lineStart = true;
    for (size_t i = 0; i < source.size(); ++i)
    {
        const char c = source[i];
        const char next = i + 1 < source.size() ? source[i + 1] : '\0';
        if (lineStart && c == '#')
        {
            // A directive runs to the end of the line, continued lines included.
            while (i < source.size() && ! (source[i] == '\n' && source[i - 1] != '\\'))
                ++i;
            code += '\n';
            continue;
        }
        if (c == '/' && next == '/')
        {
            while (i < source.size() && source[i] != '\n')
                ++i;
            code += '\n';
            lineStart = true;
            continue;
        }
        if (c == '/' && next == '*')
        {
            i += 2;
            while (i + 1 < source.size() && ! (source[i] == '*' && source[i + 1] == '/'))
                ++i;
            ++i;
            code += ' ';
            continue;
        }
        if (c == 'R' && next == '"')
        {
            // A raw string: R"delimiter( ... )delimiter".
            const size_t open = source.find ('(', i);
            const std::string end = ")" + source.substr (i + 2, open - i - 2) + "\"";
            const size_t close = source.find (end, open);
            i = close == std::string::npos ? source.size() : close + end.size() - 1;
            code += " \"\" ";
            continue;
        }
        if (c == '"' || (c == '\'' && ! (i > 0 && std::isxdigit (static_cast<unsigned char> (source[i - 1])))))
        {
            ++i;
            while (i < source.size() && source[i] != c)
                i += source[i] == '\\' ? 2 : 1;
            code += " \"\" ";
            continue;
        }
        code += c;
        if (c == '\n')
            lineStart = true;
        else if (! std::isspace (static_cast<unsigned char> (c)))
            lineStart = false;
    }
    return code;
}

bool isWordCharacter (char c)
{
    return std::isalnum (static_cast<unsigned char> (c)) || c == '_';
}

std::vector<std::string> wordsOf (const std::string& text)
{
    std::vector<std::string> words;
    std::string word;
    for (const char c : text + " ")
    {
        if (isWordCharacter (c))
            word += c;
        else if (! word.empty())
        {
            words.push_back (word);
            word.clear();
        }
    }
    return words;
}

// The name one declaration (its text up to the first bracket, brace, '=' or ';') declares; empty for
// none (a nested namespace, an operator, a using-directive, a friend).
std::string declaredName (const std::string& head)
{
    const auto words = wordsOf (head);
    if (words.empty())
        return {};
    for (const char* skipped : { "namespace", "operator", "friend", "static_assert", "extern" })
        for (const auto& word : words)
            if (word == skipped)
                return {};
    // An alias declares its name; a using-declaration (`using std::min;`) names another's.
    if (words[0] == "using")
        return words.size() >= 2 && words[1] != "namespace" && head.find ("::") == std::string::npos ? words[1]
                                                                                                     : std::string();
    for (size_t k = 0; k + 1 < words.size(); ++k)
        if (words[k] == "struct" || words[k] == "class" || words[k] == "union"
            || (words[k] == "enum" && words[k + 1] != "class" && words[k + 1] != "struct"))
            return words[k + 1];
    // A type's name after `enum class`.
    for (size_t k = 0; k + 2 < words.size(); ++k)
        if (words[k] == "enum")
            return words[k + 2];
    return words.size() >= 2 ? words.back() : std::string();
}

// What tells two declarations of one name apart where both may stand in one batch: an alias's type
// ("= ..."; the same alias twice is allowed), a function's parameter types ("(...)"; overloads are
// allowed); empty for anything else, which may be declared once only.
std::string shapeOf (const std::string& text)
{
    const auto compact = [] (const std::string& t)
    {
        std::string out;
        for (const auto& word : wordsOf (t))
            out += (out.empty() ? "" : " ") + word;
        for (const char c : t)
            if (c == '*' || c == '&' || c == '<' || c == '>' || c == ',')
                out += c;
        return out;
    };
    const auto words = wordsOf (text);
    if (! words.empty() && words[0] == "using")
        return "= " + compact (text.substr (text.find ('=') + 1));
    const size_t open = text.find ('(');
    if (open == std::string::npos)
        return {};
    // The parameters' types: each parameter less its default and its name.
    std::string types = "(";
    int depth = 0;
    std::string parameter;
    const auto endParameter = [&]
    {
        std::string declared = parameter.substr (0, parameter.find ('='));
        auto parts = wordsOf (declared);
        if (parts.size() >= 2)
            declared = declared.substr (0, declared.rfind (parts.back()));
        types += compact (declared) + ";";
        parameter.clear();
    };
    for (size_t i = open + 1; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == '(' || c == '<' || c == '[' || c == '{')
            ++depth;
        if ((c == ')' || c == '>' || c == ']' || c == '}') && depth-- == 0)
            break;
        if (c == ',' && depth == 0)
            endParameter();
        else
            parameter += c;
    }
    endParameter();
    return types + ")";
}
} // namespace

std::map<std::string, std::set<std::string>> fileLocalDeclarations (const std::string& source)
{
    const std::string code = codeOnly (source);
    // What each open brace opened: an anonymous namespace, a named one, or anything else.
    enum class Scope
    {
        anonymous,
        named,
        other
    };
    std::vector<Scope> scopes;
    std::vector<std::string> scopeNames; // each namespace's name (empty: anonymous)
    std::map<std::string, std::set<std::string>> names;
    std::string head;       // the current declaration's text so far, at namespace scope
    bool headEnded = false; // its name part has ended (at a bracket or '=')
    std::string headText;   // its text up to there
    int bracketDepth = 0;

    const auto inNamespace = [&]
    { return std::all_of (scopes.begin(), scopes.end(), [] (Scope s) { return s != Scope::other; }); };
    const auto inAnonymous = [&] { return ! scopes.empty() && scopes.back() == Scope::anonymous; };
    const auto endDeclaration = [&]
    {
        const std::string& text = headEnded ? headText : head;
        const auto words = wordsOf (text);
        const bool isStatic = ! words.empty() && (words[0] == "static" || (words.size() > 1 && words[1] == "static"));
        if (inAnonymous() || isStatic)
            if (const std::string name = declaredName (text); ! name.empty())
            {
                // Qualified by the named namespaces around it: files that keep their names in
                // namespaces of their own do not clash.
                std::string qualified;
                for (const auto& scopeName : scopeNames)
                    if (! scopeName.empty())
                        qualified += scopeName + "::";
                names[qualified + name].insert (shapeOf (head));
            }
        head.clear();
        headText.clear();
        headEnded = false;
    };

    for (const char c : code)
    {
        if (! inNamespace())
        {
            if (c == '{')
            {
                scopes.push_back (Scope::other);
                scopeNames.emplace_back();
            }
            else if (c == '}')
            {
                scopes.pop_back();
                scopeNames.pop_back();
            }
            continue;
        }
        if (c == '(' || c == '[')
            ++bracketDepth;
        if (c == ')' || c == ']')
            --bracketDepth;
        if (! headEnded && bracketDepth > 0 && (c == '(' || c == '['))
        {
            headText = head;
            headEnded = true;
        }
        if (bracketDepth > 0)
        {
            head += c;
            continue;
        }
        if (c == '=' && ! headEnded)
        {
            headText = head;
            headEnded = true;
        }
        if (c == ';')
        {
            endDeclaration();
            continue;
        }
        if (c == '{')
        {
            const auto words = wordsOf (head);
            const bool isNamespace = std::find (words.begin(), words.end(), "namespace") != words.end();
            if (isNamespace)
            {
                const bool anonymous = words.back() == "namespace";
                scopes.push_back (anonymous ? Scope::anonymous : Scope::named);
                // A named namespace's name qualifies what is declared in it (`a::b` stands as one).
                std::string name;
                for (auto word = std::find (words.begin(), words.end(), "namespace") + 1; word != words.end(); ++word)
                    name += (name.empty() ? "" : "::") + *word;
                scopeNames.push_back (name);
                head.clear();
                continue;
            }
            // A body or a braced initialiser: the declaration's name is known now.
            if (! headEnded)
            {
                headText = head;
                headEnded = true;
            }
            endDeclaration();
            scopes.push_back (Scope::other);
            scopeNames.emplace_back();
            continue;
        }
        if (c == '}')
        {
            if (! scopes.empty())
            {
                scopes.pop_back();
                scopeNames.pop_back();
            }
            head.clear();
            headText.clear();
            headEnded = false;
            continue;
        }
        head += c;
    }
    return names;
}

std::set<std::string> fileLocalNames (const std::string& source)
{
    std::set<std::string> names;
    for (const auto& [name, shapes] : fileLocalDeclarations (source))
        names.insert (name);
    return names;
}

std::map<std::string, std::vector<std::string>> parseBatchedTargets (const std::string& text)
{
    std::map<std::string, std::vector<std::string>> targets;
    std::istringstream lines (text);
    for (std::string line; std::getline (lines, line);)
    {
        const size_t colon = line.find (':');
        if (colon == std::string::npos)
            continue;
        std::istringstream files (line.substr (colon + 1));
        auto& list = targets[line.substr (0, colon)];
        for (std::string file; files >> file;)
            list.push_back (file);
    }
    return targets;
}

std::vector<std::string> findFileLocalClashes (const std::map<std::string, std::vector<std::string>>& targets,
                                               const std::set<std::string>& allowed)
{
    std::vector<std::string> clashes;
    for (const auto& [target, files] : targets)
    {
        // Each name's declarations, by file: two files clash on a name where one of them declares
        // it once only (not an alias nor a function) or both declare it alike.
        std::map<std::string, std::vector<std::pair<std::string, std::set<std::string>>>> declarationsOfName;
        for (const auto& file : files)
            for (const auto& [name, shapes] : fileLocalDeclarations (readFileBytes (file)))
                declarationsOfName[name].push_back ({ file, shapes });
        for (const auto& [name, declarations] : declarationsOfName)
        {
            std::vector<std::string> where;
            for (size_t i = 0; i < declarations.size(); ++i)
                for (size_t j = 0; j < declarations.size(); ++j)
                {
                    if (i == j)
                        continue;
                    const auto& mine = declarations[i].second;
                    const auto& theirs = declarations[j].second;
                    // A declaration once only, the same function twice, or aliases of two types.
                    bool clash = false;
                    for (const auto& shape : mine)
                        for (const auto& other : theirs)
                            clash = clash || shape.empty() || other.empty()
                                    || (shape[0] == '(' ? shape == other : other[0] == '(' || shape != other);
                    if (clash && std::find (where.begin(), where.end(), declarations[i].first) == where.end())
                        where.push_back (declarations[i].first);
                }
            if (where.size() < 2 || allowed.count (target + ": " + name) != 0)
                continue;
            std::string line = target + ": " + name + ":";
            for (const auto& file : where)
                line += " " + file;
            clashes.push_back (line);
        }
    }
    return clashes;
}
} // namespace corvane::test
