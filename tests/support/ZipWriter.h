#pragma once

#include "framework/core/ZipWriter.h"

namespace corvane::test
{
// The framework's zip writer, under the name the tests have always used.
using Norvex::deflateRaw;
using Norvex::ZipWriter;
} // namespace corvane::test
