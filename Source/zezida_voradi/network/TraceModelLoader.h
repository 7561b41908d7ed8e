#pragma once

#include "zezida_voradi/network/WaveNetModel.h"

#include <memory>
#include <nlohmann/json.hpp>

namespace Norvex
{
// Reads a trace model document into target. target is cleared first and owns the new model only on
// success; every failure propagates one exception (a runtime error with the loader's text, or the
// JSON library's type error) and leaves target empty. The document is not modified.
void loadTraceModel (std::unique_ptr<WaveNetModel>& target, const nlohmann::json& document);
} // namespace Norvex
