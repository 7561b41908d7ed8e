#pragma once

#include "gui/tracer/NeuralTracerPageBase.h"

// The batch tracing page: the batch run with its progress and error report. For now an empty page that lets the host go on.
class NeuralTracerPageBatchTracingComponent : public NeuralTracerBlankPage
{
public:
    using NeuralTracerBlankPage::NeuralTracerBlankPage;
};
