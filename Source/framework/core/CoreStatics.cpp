// Program-wide values that the framework hands out where it has nothing better to give. They are
// constant-initialised, so they exist before any other unit's load-time set-up can read them.

#include "framework/core/String.h"
#include "framework/core/Variant.h"

namespace Norvex
{

namespace
{

// The empty text's buffer lives in static storage and is never released: it starts with one
// permanent holder plus the reference held by emptyString. The union keeps its destructor from
// running at unload, so copies that outlive this unit's constants stay valid.
union PermanentEmptyText
{
    constexpr PermanentEmptyText() noexcept : text ("", 0, 2) {}
    ~PermanentEmptyText() {}

    String::Text text;
};

constinit PermanentEmptyText permanentEmptyText;

} // namespace

constinit const Variant nullVariant;
constinit const String nullString;
constinit const String emptyString (&permanentEmptyText.text, 0, String::AlreadyHeld::yes);

} // namespace Norvex
