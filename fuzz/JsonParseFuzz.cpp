// libFuzzer target: the JSON reader must never crash, hang or leak on any input, and whatever it
// reads must write back to text that reads again.

#include "framework/core/JSON.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const Norvex::String text (reinterpret_cast<const char*> (data), size);
    Norvex::Variant value;
    const Norvex::Result result = Norvex::JSON::parse (text, value);
    if (! result.wasOk() || ! (value.isObject() || value.isArray()))
        return 0; // only a container is a document root

    // A document that was read writes out as text that reads back. Writing rounds doubles to six
    // decimals, so the text is stable from the second writing on.
    Norvex::Variant again;
    if (! Norvex::JSON::parse (Norvex::JSON::write (value), again).wasOk())
        std::abort();
    const Norvex::String normalised = Norvex::JSON::write (again);
    Norvex::Variant third;
    if (! Norvex::JSON::parse (normalised, third).wasOk())
        std::abort();
    if (Norvex::JSON::write (third).toStdString() != normalised.toStdString())
        std::abort();
    return 0;
}
