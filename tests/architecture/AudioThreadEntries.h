#pragma once

#include "IncludeRules.h"

#include <filesystem>
#include <string>
#include <vector>

namespace corvane::test
{
// One function the audio thread runs outside the audio stack: the file that declares it (relative to
// Source/) and its name with its classes ("AudioApplication::processBlock").
struct AudioThreadEntry
{
    std::string file;
    std::string function;

    bool operator== (const AudioThreadEntry& other) const = default;
    auto operator<=> (const AudioThreadEntry& other) const = default;
};

// The entries the rule text lists, on its "audio-thread file: function function ..." lines, sorted.
std::vector<AudioThreadEntry> readListedAudioThreadEntries (const std::string& rulesText);

// The words a function the audio thread runs never names: what allocates, locks, waits, logs, or
// reaches the message side (undo, gestures, listeners, the message manager, timers).
extern const std::vector<std::string> audioThreadForbiddenCalls;

// The audio thread's entries outside the audio stack as the sources mark them, and what a scan of
// them finds. A function is marked by NORVEX_AUDIO_THREAD before its declaration (framework/core/
// AudioThread.h); its body is read inline or from its definition in any source file.
class AudioThreadScan
{
public:
    // Reads every source file below the root; `rules` tells each file's stack.
    AudioThreadScan (const std::filesystem::path& sourceRoot, const IncludeRules& rules);

    // Every marked function, sorted.
    const std::vector<AudioThreadEntry>& getMarkedEntries() const { return marked; }

    // One line each ("path:line: ..."):
    // - a forbidden word in a marked function's body, outside the branches under
    //   `if (isMessageThread())`, which are the message thread's;
    // - a call from a marked function's body to a function that only the application stack declares
    //   and that no mark names: an audio-thread entry left unmarked;
    // - an override, in the application stack, of a marked function or of the JUCE callbacks the
    //   host's audio thread calls (processBlock, processBlockBypassed) that is not marked;
    // - a marked function whose body is nowhere to be found (a pure virtual needs none), and a mark
    //   before anything else (an operator, a variable);
    // - a mark in the audio stack on anything but a pure virtual: the audio stack is the audio
    //   thread's as a whole, and marks there name only the faces the application implements for it.
    std::vector<std::string> findProblems() const;

private:
    struct SourceFile
    {
        std::string path; // relative to the root
        std::string stack;
        std::string text;     // as written
        std::string stripped; // comments, texts and preprocessor lines blanked, same length
    };
    struct Mark
    {
        AudioThreadEntry entry;
        size_t fileIndex = 0;
        size_t position = 0;
        std::string name; // the function's own name
        bool isVirtual = false;
        bool isPure = false;
        size_t statementBegin = 0, statementEnd = 0; // the declaration the mark stands in
    };
    struct Declaration
    {
        size_t fileIndex = 0;
        size_t position = 0;
        std::string name;
        bool isOverride = false;
        bool isMarked = false;
    };
    // A function's body outside any other body: "{" to its "}".
    struct Definition
    {
        std::string function; // with its classes
        size_t fileIndex = 0;
        size_t headPosition = 0;
        size_t bodyBegin = 0, bodyEnd = 0;
    };

    void readMarksAndDeclarations (size_t fileIndex);
    std::string lineOf (size_t fileIndex, size_t position) const;

    std::vector<SourceFile> files;
    std::vector<Mark> marks;
    std::vector<Declaration> declarations;
    std::vector<Definition> definitions;
    std::vector<AudioThreadEntry> marked;
};
} // namespace corvane::test
