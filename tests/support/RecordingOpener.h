#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace corvane::test
{
// A stand-in for the desktop's opener program: a script named xdg-open in a fresh folder put first on
// PATH for the lifetime of the object. Each time it runs it appends its arguments, exactly as it
// received them, to a record the test reads back. Payloads that would create a file if a shell read
// them can name a file in `folder()`, which then must stay absent.
class RecordingOpener
{
public:
    RecordingOpener();
    ~RecordingOpener();
    RecordingOpener (const RecordingOpener&) = delete;
    RecordingOpener& operator= (const RecordingOpener&) = delete;

    const std::filesystem::path& folder() const { return root; }

    // The argument lists of the runs so far (without the program's own name), in order.
    std::vector<std::vector<std::string>> calls() const;

    // The files in the folder besides the script and its record: none unless something ran a payload.
    std::vector<std::string> strayFiles() const;

private:
    std::filesystem::path root;
    bool hadPath = false;
    std::string oldPath;
};
} // namespace corvane::test
