/*
 * Checks by text alone, without a compiler, that functions marked as run by the audio thread
 * neither name a forbidden word nor call unmarked functions of the application stack. The
 * constructor of the scan loads the source files, blanks what is not code and collects marks,
 * declarations and definitions. findProblems then joins these by name across files and reports
 * each breach with its file and line. All positions are offsets into the blanked text, which has
 * the same length as the original, so they serve for both. The reader of the rules text stands
 * apart and returns its entries in the same form and order as the scan's own list.
 */
#include "AudioThreadEntries.h"
#include "ForbiddenCalls.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace corvane::test
{
// findProblems looks for each word in the body of a marked function, whether it is called or only
// named, so a lock declared as a variable is found too. Text in comments and literals does not
// count, nor do branches for the message thread alone.
const std::vector<std::string> audioThreadForbiddenCalls = {
    // The allocator.
    "new", "delete", "malloc", "calloc", "realloc", "make_unique", "make_shared", "push_back", "emplace_back",
    "push_front", "emplace", "insert", "resize", "reserve", "toStdString", "makeObject", "setProperty",
    // Locks and waits.
    "mutex", "recursive_mutex", "lock_guard", "unique_lock", "scoped_lock", "shared_lock", "condition_variable",
    "CriticalSection", "ScopedLock", "ScopedWriteLock", "ScopedReadLock", "SpinLock", "WaitableEvent", "lock", "wait",
    "wait_for", "sleep", "sleep_for", "join", "ScopedProgramChange", "ScopedProgramRead", "beginChange",
    // Logging and files.
    "DBG", "printf", "fprintf", "cout", "cerr", "Logger", "fopen",
    // The message side: the message manager, asynchronous calls, timers, listeners, gestures and undo.
    "MessageManager", "callAsync", "postMessage", "sendChangeMessage", "triggerAsyncUpdate", "startTimer", "stopTimer",
    "addListener", "removeListener", "beginChangeGesture", "endChangeGesture", "setValueNotifyingHost",
    "sendValueChangedMessageToListeners", "updateHostDisplay", "setLatencySamples", "undoHandler", "getUndoHandler",
    "UndoManager", "beginParameterAction", "endParameterAction", "dispatchPostedActions", "runSpecialAction"
};

namespace
{
// Looked for in the stripped text, where preprocessor lines are blank, so a #define of the word is
// not taken for a mark.
constexpr const char* markWord = "NORVEX_AUDIO_THREAD";

bool isNameCharacter (char c)
{
    // The cast is needed because std::isalnum is undefined for negative values, which a byte of
    // UTF-8 text can be where char is signed.
    return std::isalnum (static_cast<unsigned char> (c)) != 0 || c == '_';
}

// The text with comments, string and character literals and preprocessor lines blanked (newlines
// kept), so that positions and lines stay those of the file.
std::string stripped (const std::string& text)
{
    // The loop reads the untouched text and blanks only the copy, so blanking never affects what
    // is recognised next.
    std::string out = text;
    const auto blank = [&out] (size_t from, size_t to)
    {
        for (size_t i = from; i < to && i < out.size(); ++i)
            if (out[i] != '\n')
                out[i] = ' ';
    };
    size_t i = 0;
    // Stays true over leading blanks, so an indented # still begins a directive, while one in the
    // middle of a line does not.
    bool lineStart = true;
    while (i < text.size())
    {
        const char c = text[i];
        if (c == '\n')
        {
            lineStart = true;
            ++i;
            continue;
        }
        if (lineStart && c == '#')
        {
            size_t end = i;
            // A newline after a backslash continues the directive, so a macro of several lines is
            // blanked whole. The final newline is left for the main loop.
            while (end < text.size() && (text[end] != '\n' || (end > 0 && text[end - 1] == '\\')))
                ++end;
            blank (i, end);
            i = end;
            continue;
        }
        if (c != ' ' && c != '\t')
            lineStart = false;
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '/')
        {
            const auto end = text.find ('\n', i);
            blank (i, end == std::string::npos ? text.size() : end);
            i = end == std::string::npos ? text.size() : end;
            continue;
        }
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '*')
        {
            const auto end = text.find ("*/", i + 2);
            const auto stop = end == std::string::npos ? text.size() : end + 2;
            blank (i, stop);
            i = stop;
            continue;
        }
        if (c == 'R' && i + 1 < text.size() && text[i + 1] == '"' && (i == 0 || ! isNameCharacter (text[i - 1])))
        {
            const auto open = text.find ('(', i + 2);
            if (open != std::string::npos)
            {
                // The delimiter between the quote and the parenthesis must come back at the end:
                // for R"x(a)x" the closing text is )x". Quotes and backslashes inside are then
                // plain content.
                const auto closing = ")" + text.substr (i + 2, open - i - 2) + "\"";
                const auto end = text.find (closing, open);
                const auto stop = end == std::string::npos ? text.size() : end + closing.size();
                blank (i + 1, stop);
                i = stop;
                continue;
            }
        }
        // An apostrophe after a hexadecimal digit is a digit separator, as in 1'000, and must not
        // open a character literal.
        if (c == '"' || (c == '\'' && (i == 0 || ! std::isxdigit (static_cast<unsigned char> (text[i - 1])))))
        {
            size_t end = i + 1;
            // A backslash takes the next character with it, so \" does not end the literal. That
            // step can go past the end of the text, hence the std::min below. The quotes
            // themselves stay in the result.
            while (end < text.size() && text[end] != c && text[end] != '\n')
                end += text[end] == '\\' ? 2 : 1;
            blank (i + 1, std::min (end, text.size()));
            i = end + 1;
            continue;
        }
        ++i;
    }
    return out;
}

// The position of the bracket that closes the one at `open` ('(' or '{'), or npos.
size_t matchingClose (const std::string& text, size_t open)
{
    // Counts only brackets of the same kind, and relies on stripped text, where literals hold
    // none. For "(a(b)c)" with open at 0 the result is 6.
    const char opening = text[open];
    const char closing = opening == '(' ? ')' : '}';
    int depth = 0;
    for (size_t i = open; i < text.size(); ++i)
    {
        if (text[i] == opening)
            ++depth;
        else if (text[i] == closing && --depth == 0)
            return i;
    }
    return std::string::npos;
}

// The body with the statements under `if (isMessageThread())` (or `if (x.isMessageThread() && ...)`)
// blanked: they run on the message thread alone.
std::string withoutMessageThreadBranches (std::string body)
{
    // The test has to begin with the call, so a negated one such as if (! isMessageThread()) does
    // not match and its branch is still checked.
    static const std::regex condition (R"(^\s*((\w+)\s*(\.|->)\s*)?isMessageThread\s*\(\s*\)\s*(&&.*)?$)");
    static const std::regex ifHead (R"(\bif\s*\()");
    // Each round takes the first if left and blanks its head, so the loop ends and nested ifs get
    // their turn. Blanking in place keeps the length of the body, and with it the positions found
    // in this round.
    for (std::smatch match; std::regex_search (body, match, ifHead);)
    {
        const size_t open = static_cast<size_t> (match.position (0) + match.length (0) - 1);
        const size_t close = matchingClose (body, open);
        // With unbalanced parentheses the rest is returned as it stands, so its words are still
        // checked.
        if (close == std::string::npos)
            break;
        const std::string test = body.substr (open + 1, close - open - 1);
        size_t statementEnd = close + 1;
        if (std::regex_match (test, condition))
        {
            // The branch is either a block or a single statement up to its semicolon. An else part
            // after it is kept, since that one can run on the audio thread.
            size_t start = body.find_first_not_of (" \t\r\n", close + 1);
            if (start != std::string::npos && body[start] == '{')
                statementEnd = matchingClose (body, start) + 1;
            else if (start != std::string::npos)
                statementEnd = body.find (';', start) + 1;
            // When no closing brace or semicolon is found, npos + 1 wraps round to 0, and the
            // blanking runs to the end of the body.
            if (statementEnd == 0 || statementEnd > body.size())
                statementEnd = body.size();
            // Starts at the parenthesis, so calls in the condition itself are dropped along with
            // the branch.
            for (size_t i = open; i < statementEnd; ++i)
                if (body[i] != '\n')
                    body[i] = ' ';
        }
        // Blank the head looked at, so that the search moves on.
        for (size_t i = static_cast<size_t> (match.position (0)); i <= open; ++i)
            if (body[i] != '\n')
                body[i] = ' ';
    }
    return body;
}

const std::set<std::string>& keywords()
{
    // Words that may stand before a parenthesis without being a function's name. Both the reading
    // of declarations and the search for calls skip them.
    static const std::set<std::string> words = {
        "if",           "for",      "while",    "switch",        "return",           "sizeof",
        "alignof",      "decltype", "noexcept", "static_cast",   "reinterpret_cast", "const_cast",
        "dynamic_cast", "catch",    "defined",  "static_assert", "operator",         "co_return",
        "co_await",     "throw",    "typeid",   "alignas",       "requires",         "case",
        "else",         "do",       "new",      "delete"
    };
    return words;
}

// The lock-free calls of the standard library and of JUCE's host parameters, whose names classes of the
// application stack also use.
const std::set<std::string>& lockFreeLibraryCalls()
{
    // Exempts these names from the check of calls only. The list of forbidden words is applied
    // separately.
    static const std::set<std::string> names = {
        "load",     "store", "exchange", "fetch_add", "fetch_sub", "compare_exchange_weak", "compare_exchange_strong",
        "bit_cast", "min",   "max",      "clamp",     "getValue"
    };
    return names;
}
} // namespace

std::vector<AudioThreadEntry> readListedAudioThreadEntries (const std::string& rulesText)
{
    // A line such as "audio-thread gui/A.h: B::c d" gives two entries for gui/A.h, B::c and d.
    // Lines of other kinds and lines without a colon are passed over.
    std::vector<AudioThreadEntry> entries;
    std::istringstream lines (rulesText);
    for (std::string line; std::getline (lines, line);)
    {
        // Without a # the find returns npos, and substr then takes the whole line.
        line = trimmed (line.substr (0, line.find ('#')));
        if (line.rfind ("audio-thread ", 0) != 0)
            continue;
        const auto colon = line.find (':');
        if (colon == std::string::npos)
            continue;
        // 13 is the length of "audio-thread " with its space, and must follow that word if it
        // changes.
        const auto file = trimmed (line.substr (13, colon - 13));
        // The first colon after the file ends it: a function's "::" comes later.
        std::istringstream names (line.substr (colon + 1));
        for (std::string name; names >> name;)
            entries.push_back ({ file, name });
    }
    std::sort (entries.begin(), entries.end());
    return entries;
}

AudioThreadScan::AudioThreadScan (const std::filesystem::path& sourceRoot, const IncludeRules& rules)
{
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator (sourceRoot))
        if (entry.is_regular_file() && isSourceFile (entry.path()))
            paths.push_back (entry.path());
    // Directory iteration has no fixed order. Sorting gives the same file indexes and the same
    // order of problems on each run.
    std::sort (paths.begin(), paths.end());
    for (const auto& path : paths)
    {
        SourceFile file;
        // Relative and with forward slashes on each platform, so that paths can be compared with
        // those in the rules.
        file.path = path.lexically_relative (sourceRoot).generic_string();
        file.stack = rules.stackOf (rules.folderOf (file.path));
        std::ifstream in (path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        file.text = text.str();
        file.stripped = stripped (file.text);
        files.push_back (std::move (file));
    }
    // Marks, declarations and definitions refer to a file by its index here, so the list must not
    // be reordered or shortened afterwards.
    for (size_t i = 0; i < files.size(); ++i)
        readMarksAndDeclarations (i);
    for (const auto& mark : marks)
        marked.push_back (mark.entry);
    std::sort (marked.begin(), marked.end());
    // A function marked at both its declaration and its definition in one file gives the same
    // entry twice. std::unique removes only neighbours, so the sort has to come first.
    marked.erase (std::unique (marked.begin(), marked.end()), marked.end());
}

std::string AudioThreadScan::lineOf (size_t fileIndex, size_t position) const
{
    const auto& text = files[fileIndex].text;
    const auto line = 1 + std::count (text.begin(), text.begin() + static_cast<std::ptrdiff_t> (position), '\n');
    return files[fileIndex].path + ":" + std::to_string (line);
}

// One pass over the stripped text: the scopes (namespaces, classes, bodies) and, outside bodies, the
// statements, of which those with a parenthesis after a name declare or define a function.
void AudioThreadScan::readMarksAndDeclarations (size_t fileIndex)
{
    SourceFile& file = files[fileIndex];
    const std::string& text = file.stripped;

    enum class Kind
    {
        space,
        type,
        body
    };
    struct Scope
    {
        Kind kind;
        std::string name;
    };
    std::vector<Scope> scopes;
    // How many of the open scopes are bodies. Statements are read only while this is 0, so local
    // variables and calls are not taken for declarations.
    int bodies = 0;
    // What the next opening brace will open. It is a body unless a namespace or type head came
    // before it in the same statement.
    Kind pendingKind = Kind::body;
    std::string pendingName;
    size_t statementStart = 0;
    // After the name there must be a base list, a brace or the end. So "class X;", "struct X f()"
    // and the "class T" of a template parameter open no type.
    static const std::regex typeHead (
        R"(^(class|struct|union)\s+(?:\[\[[^\]]*\]\]\s*)?([A-Za-z_][\w:]*)\s*(final\s*)?(:[^:]|\{|$))");

    // Joins the open types only, giving "A::B" for B inside A. Namespaces are left out, so they do
    // not appear in the names of entries.
    const auto classPath = [&scopes]
    {
        std::string path;
        for (const auto& scope : scopes)
            if (scope.kind == Kind::type)
                path += (path.empty() ? "" : "::") + scope.name;
        return path;
    };

    // A statement outside bodies, ended by `end` (';', '{' or '}').
    const auto readStatement = [&] (size_t from, size_t to, char end, size_t endPosition)
    {
        std::string statement = text.substr (from, to - from);
        // Access labels come before the declaration in the same statement.
        static const std::regex label (R"(^\s*(public|private|protected)\s*:(?!:))");
        // Counts the characters cut off with the labels, so that the position of the name can
        // still be given in the whole text.
        size_t offset = 0;
        for (std::smatch match; std::regex_search (statement, match, label);)
        {
            offset += static_cast<size_t> (match.length (0));
            statement = statement.substr (static_cast<size_t> (match.length (0)));
        }
        const auto open = statement.find ('(');
        if (open == std::string::npos)
            return;
        size_t nameEnd = open;
        while (nameEnd > 0 && std::isspace (static_cast<unsigned char> (statement[nameEnd - 1])))
            --nameEnd;
        // Walks back from the parenthesis over the name and its qualifiers: "void A::B::f (int)"
        // gives A::B::f as qualified and f as name.
        size_t nameStart = nameEnd;
        while (nameStart > 0
               && (isNameCharacter (statement[nameStart - 1]) || statement[nameStart - 1] == ':'
                   || statement[nameStart - 1] == '~'))
            --nameStart;
        std::string qualified = statement.substr (nameStart, nameEnd - nameStart);
        while (! qualified.empty() && qualified.front() == ':')
            qualified.erase (0, 1);
        const auto lastColon = qualified.rfind ("::");
        const std::string name = lastColon == std::string::npos ? qualified : qualified.substr (lastColon + 2);
        if (name.empty() || ! (std::isalpha (static_cast<unsigned char> (name[0])) || name[0] == '_' || name[0] == '~'))
            return;
        const std::string prefix = statement.substr (0, nameStart);
        // What stands before the name must look like specifiers and a return type. "int x = f (2)"
        // is dropped for its equals sign and "x.run (1)" for its dot.
        if (prefix.find_first_of ("=.;()\"'[]{}") != std::string::npos || prefix.find ("->") != std::string::npos
            || keywords().count (name) > 0 || holdsWord (prefix, "return") || holdsWord (prefix, "operator"))
            return;
        const auto close = matchingClose (statement, open);
        // The part behind the parameters, where override, final and = 0 stand. It is empty if the
        // parentheses do not close.
        const std::string after = close == std::string::npos ? std::string() : statement.substr (close + 1);

        Declaration declaration;
        declaration.fileIndex = fileIndex;
        declaration.position = from + offset + nameStart;
        declaration.name = name;
        declaration.isOverride = holdsWord (after, "override") || holdsWord (after, "final");
        declaration.isMarked = holdsWord (prefix, markWord);
        declarations.push_back (declaration);

        const std::string path = classPath();
        // An f declared inside class A and a definition written as A::f outside it both become
        // "A::f". This is how a mark in a header finds its body in another file.
        const std::string full = path.empty() ? qualified : path + "::" + qualified;
        // Only a statement ended by a brace has a body. If that brace never closes, the end is
        // npos and findProblems leaves the definition out.
        if (end == '{')
            definitions.push_back (
                { full, fileIndex, declaration.position, endPosition, matchingClose (text, endPosition) });
        if (! declaration.isMarked)
            return;
        Mark mark;
        mark.entry = { file.path, full };
        mark.fileIndex = fileIndex;
        mark.position = declaration.position;
        mark.name = name;
        // An override is virtual even without the word, so marking one also obliges other
        // application overrides of that name to carry the mark.
        mark.isVirtual = holdsWord (prefix, "virtual") || declaration.isOverride;
        mark.isPure = std::regex_search (after, std::regex (R"(=\s*0\s*$)"));
        // The bounds let findProblems tell whether an occurrence of the mark word belongs to a
        // function that was read.
        mark.statementBegin = from;
        mark.statementEnd = to;
        marks.push_back (mark);
    };

    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (bodies == 0 && isNameCharacter (c) && (i == 0 || ! isNameCharacter (text[i - 1])))
        {
            if (text.compare (i, 9, "namespace") == 0 && (i + 9 >= text.size() || ! isNameCharacter (text[i + 9])))
            {
                pendingKind = Kind::space;
                pendingName.clear();
            }
            else
            {
                std::smatch match;
                // A copy is made at each word outside bodies, so it is limited to 400 characters.
                // A longer type head would not be recognised.
                const auto rest = text.substr (i, 400);
                if (std::regex_search (rest, match, typeHead) && match.position (0) == 0)
                {
                    pendingKind = Kind::type;
                    pendingName = match[2];
                }
            }
        }
        if (c == '{')
        {
            // Read before the new scope is pushed, so that the class path is the one around the
            // declaration.
            if (bodies == 0)
                readStatement (statementStart, i, '{', i);
            // Within a body each brace opens another body, even that of a local type, so bodies
            // returns to 0 only when the outermost one closes.
            if (bodies > 0 || pendingKind == Kind::body)
            {
                ++bodies;
                scopes.push_back ({ Kind::body, {} });
            }
            else
            {
                scopes.push_back ({ pendingKind, pendingName });
            }
            pendingKind = Kind::body;
            pendingName.clear();
            statementStart = i + 1;
        }
        else if (c == '}')
        {
            // A closing brace too many, as conditional code can leave once its directives are
            // blanked, must not pop an empty list.
            if (! scopes.empty())
            {
                if (scopes.back().kind == Kind::body)
                    --bodies;
                scopes.pop_back();
            }
            statementStart = i + 1;
        }
        else if (c == ';' && bodies == 0)
        {
            readStatement (statementStart, i, ';', i);
            // A statement such as "namespace a = b;" sets a pending namespace without opening one.
            // Without this reset the next function's brace would count as a namespace.
            pendingKind = Kind::body;
            pendingName.clear();
            statementStart = i + 1;
        }
    }
}

std::vector<std::string> AudioThreadScan::findProblems() const
{
    std::vector<std::string> problems;

    // These two are JUCE's audio callbacks, whose overrides need the mark even if no scanned file
    // marks a base function.
    std::set<std::string> markedNames, markedVirtualNames { "processBlock", "processBlockBypassed" };
    for (const auto& mark : marks)
    {
        markedNames.insert (mark.name);
        if (mark.isVirtual)
            markedVirtualNames.insert (mark.name);
    }
    std::set<std::string> applicationNames, audioNames;
    // A name declared in both stacks lands in both sets, and the check of calls then accepts it as
    // an audio one.
    for (const auto& declaration : declarations)
        (files[declaration.fileIndex].stack == "audio" ? audioNames : applicationNames).insert (declaration.name);

    // Overrides of audio-thread functions in the application stack.
    for (const auto& declaration : declarations)
        if (files[declaration.fileIndex].stack != "audio" && declaration.isOverride && ! declaration.isMarked
            && markedVirtualNames.count (declaration.name) > 0)
            problems.push_back (lineOf (declaration.fileIndex, declaration.position) + ": " + declaration.name
                                + " overrides a function the audio thread runs and is not marked");

    // Every mark stands before a function's declaration or definition that the scan reads.
    for (size_t fileIndex = 0; fileIndex < files.size(); ++fileIndex)
    {
        const std::string& text = files[fileIndex].stripped;
        for (auto at = text.find (markWord); at != std::string::npos; at = text.find (markWord, at + 1))
            if (std::none_of (marks.begin(), marks.end(),
                              [&] (const Mark& mark) {
                                  // The same file and a place within the statement, its end
                                  // excluded. The mark word can stand anywhere in the statement.
                                  return mark.fileIndex == fileIndex && at >= mark.statementBegin
                                         && at < mark.statementEnd;
                              }))
                problems.push_back (lineOf (fileIndex, at) + ": a mark before no function the scan can read");
    }

    static const std::regex call (R"((\b[A-Za-z_]\w*)\s*\()");
    for (const auto& mark : marks)
    {
        if (files[mark.fileIndex].stack == "audio" && ! mark.isPure)
            problems.push_back (lineOf (mark.fileIndex, mark.position) + ": " + mark.entry.function
                                + " is marked in the audio stack but is no face the application implements");
        // Names are compared without parameters, so all overloads of a marked function are held to
        // the same rules.
        std::vector<const Definition*> bodies;
        for (const auto& definition : definitions)
            // A function of no class is the file's own (file-local helpers of the same name differ).
            if (definition.function == mark.entry.function && definition.bodyEnd != std::string::npos
                && (mark.entry.function.find ("::") != std::string::npos || definition.fileIndex == mark.fileIndex))
                bodies.push_back (&definition);
        // A pure function needs no body, as its overrides are checked through their own marks.
        if (bodies.empty() && ! mark.isPure)
            problems.push_back (lineOf (mark.fileIndex, mark.position) + ": " + mark.entry.function
                                + " is marked but no source file defines it");
        for (const Definition* definition : bodies)
        {
            const std::string& text = files[definition->fileIndex].stripped;
            const std::string body = withoutMessageThreadBranches (
                text.substr (definition->bodyBegin, definition->bodyEnd - definition->bodyBegin + 1));
            // Points to the definition and not to the mark, since the offending code is there.
            const auto where = lineOf (definition->fileIndex, definition->headPosition) + ": " + mark.entry.function;
            for (const auto& word : audioThreadForbiddenCalls)
                if (holdsWord (body, word))
                    problems.push_back (where + " names " + word);
            std::set<std::string> reported;
            for (std::sregex_iterator at (body.begin(), body.end(), call), end; at != end; ++at)
            {
                const std::string name = (*at)[1];
                // A name is reported only if the application stack alone declares it and no mark
                // has it. So std::sin passes when no scanned file declares a sin. The insert comes
                // last because it changes the set: it makes a name called several times in one
                // body count once.
                if (keywords().count (name) > 0 || lockFreeLibraryCalls().count (name) > 0
                    || markedNames.count (name) > 0 || audioNames.count (name) > 0 || applicationNames.count (name) == 0
                    || ! reported.insert (name).second)
                    continue;
                problems.push_back (where + " calls " + name
                                    + ", which only the application stack declares and no mark names");
            }
        }
    }
    return problems;
}
} // namespace corvane::test
