#pragma once

#include "framework/core/String.h"
#include "framework/program/Program.h"

#include <vector>

// The JSON text of a pack file: a bank of that name holding the presets (programs on the pack
// template) in their order, with the bank version and the application name it states. Pack files
// of the product and of the tests are written by it.
Norvex::String writePackBankText (const Norvex::String& bankName, const std::vector<Norvex::Program>& presets,
                                  int version, const Norvex::String& applicationName);
