#pragma once

#include "gui/tracer/NeuralTracerPageBase.h"

// The tracing page: the training run of a single trace. For now an empty page that lets the host go on.
class NeuralTracerPageTracingComponent : public NeuralTracerBlankPage
{
public:
    using NeuralTracerBlankPage::NeuralTracerBlankPage;
};
