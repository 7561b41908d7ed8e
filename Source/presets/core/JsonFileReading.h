#pragma once

#include "framework/core/File.h"
#include "framework/core/Result.h"
#include "framework/core/Variant.h"

// Reads a whole file and parses it as JSON: the stream's status when the file cannot be opened,
// the parser's result when the text does not parse. Empty text reads as "{}".
Norvex::Result readJsonFile (const Norvex::File& file, Norvex::Variant& root);
