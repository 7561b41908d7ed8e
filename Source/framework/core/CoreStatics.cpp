// Program-wide values that the framework hands out where it has nothing better to give. They are
// constant-initialised, so they exist before any other unit's load-time set-up can read them.

#include "framework/core/String.h"
#include "framework/core/Variant.h"

namespace Norvex
{

namespace
{

// A text whose buffer lives in static storage and is never released: it starts with one
// permanent holder plus the reference held by its String constant. The union keeps its destructor
// from running at unload, so copies that outlive this unit's constants stay valid.
union PermanentText
{
    constexpr PermanentText (const char* bytes, size_t byteCount) noexcept : text (bytes, byteCount, 2) {}
    ~PermanentText() {}

    String::Text text;
};

constinit PermanentText permanentEmptyText ("", 0);
constinit PermanentText permanentOkText ("OK", 2);

} // namespace

constinit const Variant nullVariant;
constinit const String nullString;
constinit const String emptyString (&permanentEmptyText.text, 0, String::AlreadyHeld::yes);
constinit const String okString (&permanentOkText.text, 2, String::AlreadyHeld::yes);

} // namespace Norvex
