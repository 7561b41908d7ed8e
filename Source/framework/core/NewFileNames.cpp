/*
 * Applies the shared child-name check first, then scans the UTF-8 bytes for what a new name may
 * not contain, returning the first failure.
 */
#include "framework/core/NewFileNames.h"

#include "framework/core/File.h"

#include <string>

namespace Norvex
{
Result checkNewFileName (const String& name)
{
    if (const Result check = File::checkChildName (name); check.failed())
        return check;
    const std::string text = name.toStdString();
    if (text.find ('\\') != std::string::npos)
        return Result::fail (String ("Invalid file name (contains a backslash): ") + name);
    for (size_t i = 0; i < text.size(); ++i)
    {
        const auto byte = static_cast<unsigned char> (text[i]);
        const auto next = i + 1 < text.size() ? static_cast<unsigned char> (text[i + 1]) : 0;
        // U+0080 to U+009F are encoded as C2 80 to C2 9F. The second byte must be tested too,
        // since C2 A0 is a no-break space and passes.
        const bool c1Control = byte == 0xc2 && next >= 0x80 && next < 0xa0;
        if (byte < 0x20 || byte == 0x7f || c1Control)
            return Result::fail (String ("Invalid file name (contains a control character)"));
    }
    if (text[0] == '-')
        return Result::fail (String ("Invalid file name (starts with -): ") + name);
    return Result::ok();
}
} // namespace Norvex
