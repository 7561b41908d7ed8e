// Opens arbitrary bytes as a downloaded pack archive and runs its extraction plan into a sink that
// writes nothing: every planned path must be a plain relative path, and every entry it names is
// inflated as the real extraction would.
#include "framework/core/MemoryOutputStream.h"
#include "presets/core/PackArchivePlan.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
void checkPlainPath (const Norvex::String& path)
{
    const auto text = path.toStdString();
    if (text.empty() || text.front() == '/' || text.find ('\\') != std::string::npos
        || text.find (std::string (1, '\0')) != std::string::npos)
        std::abort();
    size_t start = 0;
    while (start <= text.size())
    {
        const auto end = std::min (text.find ('/', start), text.size());
        const auto component = text.substr (start, end - start);
        if (component.empty() || component == "." || component == "..")
            std::abort();
        start = end + 1;
    }
}

class DiscardingSink : public PackArchiveSink
{
public:
    Norvex::String createFolder (const Norvex::String& path) override
    {
        checkPlainPath (path);
        return {};
    }

    Norvex::String writeFile (const Norvex::String& path, Norvex::ZipFile& archive,
                              const PackArchiveStep& step) override
    {
        checkPlainPath (path);
        Norvex::HeapBlock<unsigned char> block;
        Norvex::MemoryOutputStream stream (block);
        return archive.extractEntry (step.index, stream).wasOk()
                   ? Norvex::String()
                   : Norvex::String ("Failed to open the zip file for reading");
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    Norvex::ZipFile archive (data, static_cast<int64_t> (size));
    DiscardingSink sink;
    PackArchiveLimits limits;
    limits.maximumTotalBytes = 64ull * 1024 * 1024;
    extractPackArchive (archive, sink, limits);
    return 0;
}
