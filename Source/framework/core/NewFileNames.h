#pragma once

#include "framework/core/Result.h"
#include "framework/core/String.h"

namespace Norvex
{
// The rule for a name about to become a new file or folder (names from downloads, the service or
// typing): File::checkChildName's (the name stays inside its folder), and also no backslash (a
// separator elsewhere), no control character and no leading "-" (read as an option by programs a
// path may be handed to). Names that are only odd ("$", quotes, brackets) pass: no shell reads them.
// Names of files that already exist keep passing File::checkChildName alone, so none becomes unusable.
Result checkNewFileName (const String& name);
} // namespace Norvex
