/*
 * Checks the audio-thread scan in two ways: against the product's own sources and rule file, and
 * against small trees written to disk whose problems are known in advance. The product tests parse
 * the rule file, build an AudioThreadScan over the source root with those rules, and then compare
 * its marked entries with the listed ones or expect no problems. The remaining tests feed the scan
 * and the list reader short texts and compare complete results, order included. CORVANE_SOURCE_DIR
 * and CORVANE_ALLOWED_INCLUDES must be defined by the build.
 */
#include "AudioThreadEntries.h"
#include "IncludeRules.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
std::string readText (const std::string& path)
{
    // A file that cannot be opened gives an empty string here, not an error, so callers have to
    // notice missing text themselves.
    std::ifstream in (path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

corvane::test::IncludeRules productRules()
{
    corvane::test::IncludeRules rules;
    std::string error;
    // A fatal ASSERT_TRUE cannot stand in a function that returns a value. After a parse failure
    // the test is marked failed but goes on with whatever the rules then hold.
    EXPECT_TRUE (rules.parse (readText (CORVANE_ALLOWED_INCLUDES), error)) << error;
    return rules;
}

// Turns entries into "file: function" strings, which a failed comparison prints readably. The
// order is kept, so both sides of a comparison must be sorted alike.
std::vector<std::string> describe (const std::vector<corvane::test::AudioThreadEntry>& entries)
{
    std::vector<std::string> lines;
    for (const auto& entry : entries)
        lines.push_back (entry.file + ": " + entry.function);
    return lines;
}
} // namespace

// The rule file names exactly the functions the sources mark as the audio thread's outside the audio
// stack, and each is marked where the rule file says it is declared.
TEST (AudioThreadEntries, TheRuleFileListsExactlyTheMarkedFunctions)
{
    const auto rules = productRules();
    const corvane::test::AudioThreadScan scan (CORVANE_SOURCE_DIR, rules);
    const auto listed = corvane::test::readListedAudioThreadEntries (readText (CORVANE_ALLOWED_INCLUDES));
    // Without this, a rule file that could not be read and a scan that found no marks would
    // compare equal, and the test would pass having checked nothing.
    EXPECT_FALSE (listed.empty());
    EXPECT_EQ (describe (scan.getMarkedEntries()), describe (listed));
}

// No marked function allocates, locks, waits or reaches the message side; none calls an application
// function that is not marked; every override of an audio-thread function is marked.
TEST (AudioThreadEntries, NoAudioThreadEntryCallsWhatTheAudioThreadMustNot)
{
    const auto rules = productRules();
    const corvane::test::AudioThreadScan scan (CORVANE_SOURCE_DIR, rules);
    const auto problems = scan.findProblems();
    EXPECT_TRUE (problems.empty()) << corvane::test::joinedLines (problems);
}

// A small tree shows what the scan reports, case by case.
TEST (AudioThreadEntries, TheScanReportsEachKindOfProblem)
{
    corvane::test::IncludeRules rules;
    std::string error;
    // The stacks are given by top folder: core is audio, app is application. The files written
    // below use the same two folders, so each falls into a known stack.
    ASSERT_TRUE (rules.parse ("stack audio: core\nstack application: juce app\ncore:\napp: core juce\n", error))
        << error;

    struct Case
    {
        const char* what;
        const char* header;
        const char* source;
        std::vector<std::string> expected;
        const char* core = ""; // after the audio stack's two plain declarations
    };
    const Case cases[] = {
        { "a clean entry, its message-thread branch and an audio-stack call",
          "class P\n{\npublic:\n    NORVEX_AUDIO_THREAD void process (int n);\n    void slow();\n};\n",
          "void P::process (int n)\n{\n    if (isMessageThread())\n    {\n        slow();\n        std::lock_guard "
          "g (m);\n    }\n    if (application.isMessageThread() && n > 0)\n        slow();\n    coreRun (n);\n}\n",
          {} },
        { "an allocation, a lock and a message-side call",
          "class P\n{\n    NORVEX_AUDIO_THREAD void process();\n};\n",
          "// new in a comment is no call\nvoid P::process()\n{\n    auto* x = new int (1);\n    const "
          "juce::ScopedLock held (lock);\n    juce::MessageManager::callAsync ([] {});\n    log (\"wait\");\n}\n",
          { "app/P.cpp:2: P::process names new", "app/P.cpp:2: P::process names ScopedLock",
            "app/P.cpp:2: P::process names lock", "app/P.cpp:2: P::process names MessageManager",
            "app/P.cpp:2: P::process names callAsync" } },
        { "a call to an unmarked application function, also in the else branch",
          "class P\n{\n    NORVEX_AUDIO_THREAD void process();\n    void helper();\n};\n",
          "void P::process()\n{\n    if (! isMessageThread())\n        helper();\n}\nvoid P::helper() {}\n",
          { "app/P.cpp:1: P::process calls helper, which only the application stack declares and no mark names" } },
        { "an unmarked override of a marked function and of JUCE's block callback",
          "class B\n{\n    NORVEX_AUDIO_THREAD virtual void process() = 0;\n};\nclass D : public B\n{\n    void "
          "process() override;\n    void processBlock (int&, int&) override;\n};\n",
          "void D::process() {}\nvoid D::processBlock (int&, int&) {}\n",
          { "app/P.h:7: process overrides a function the audio thread runs and is not marked",
            "app/P.h:8: processBlock overrides a function the audio thread runs and is not marked" } },
        { "an inline body, a mark nothing defines and a mark on a variable",
          "struct Q\n{\n    NORVEX_AUDIO_THREAD int get() const noexcept { return values.resize (2), 1; }\n    "
          "NORVEX_AUDIO_THREAD void gone();\n};\n",
          "NORVEX_AUDIO_THREAD int counter = 0;\n",
          { "app/P.cpp:1: a mark before no function the scan can read", "app/P.h:3: Q::get names resize",
            "app/P.h:4: Q::gone is marked but no source file defines it" } },
        { "a face of the audio stack: its implementation is marked, and a mark on audio code is refused",
          "class H : public Face\n{\n    float value (int i) override;\n};\n",
          "float H::value (int i)\n{\n    return i;\n}\n",
          { "app/P.h:3: value overrides a function the audio thread runs and is not marked",
            "core/Core.h:6: Rig::run is marked in the audio stack but is no face the application implements" },
          "struct Face { NORVEX_AUDIO_THREAD virtual float value (int i) = 0; };\nstruct Rig\n{\n    NORVEX_AUDIO_THREAD void "
          "run() {}\n};\n" },
    };
    for (const auto& test : cases)
    {
        corvane::test::TempHome home;
        const auto root = home.path() / "Source";
        corvane::test::writeFileBytes (root / "core/Core.h",
                                       std::string ("void coreRun (int n);\nvoid slow();\n") + test.core);
        corvane::test::writeFileBytes (root / "app/P.h", test.header);
        corvane::test::writeFileBytes (root / "app/P.cpp", test.source);
        // The constructor reads the tree, so all three files have to be written before this line.
        const corvane::test::AudioThreadScan scan (root, rules);
        // Whole vectors are compared, so a missing, extra or reordered report fails. The check is
        // not fatal, so the later cases still run.
        EXPECT_EQ (scan.findProblems(), test.expected) << test.what;
    }
}

// The list reads "audio-thread file: functions" lines only, whatever else the rule file holds.
TEST (AudioThreadEntries, TheListIsReadFromItsOwnLines)
{
    const auto entries = corvane::test::readListedAudioThreadEntries (
        "# audio-thread a/B.h: Not::this\nstack audio: core\naudio-thread app/P.h: P::process P::Q::push  # why\n"
        "app: core\naudio-thread app/A.h: A::run\n");
    // The commented-out line and the trailing "# why" leave nothing behind, and one line with two
    // functions gives two entries. Sorting goes by file, then by function in character order:
    // "P::Q::push" precedes "P::process" because 'Q' sorts before 'p'.
    EXPECT_EQ (describe (entries),
               (std::vector<std::string> { "app/A.h: A::run", "app/P.h: P::Q::push", "app/P.h: P::process" }));
}
