// libFuzzer target: a trace model document from outside must load or be refused with an exception,
// never crash, hang or take unbounded memory, and a loaded model must play a short block.

#include "zezida_voradi/network/TraceModelLoader.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const nlohmann::json document = nlohmann::json::parse (data, data + size, nullptr, false);
    if (document.is_discarded())
        return 0;

    std::unique_ptr<Norvex::WaveNetModel> model;
    try
    {
        Norvex::loadTraceModel (model, document);
    }
    catch (const std::exception&)
    {
        if (model != nullptr)
            std::abort(); // a failed load leaves nothing behind
        return 0;
    }

    double block[64];
    for (size_t t = 0; t < 64; ++t)
        block[t] = std::sin (double (t) * 0.1);
    model->process (block, block, 64, true, 1.0f, 1.0f, -80.0f);
    return 0;
}
