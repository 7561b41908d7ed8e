#pragma once

#include "gui/tracer/NeuralTracerPageBase.h"

// The batch setup page: the recordings of a batch, typed and checked. For now an empty page that lets the host go on.
class NeuralTracerPageBatchSetupComponent : public NeuralTracerBlankPage
{
public:
    using NeuralTracerBlankPage::NeuralTracerBlankPage;
};
