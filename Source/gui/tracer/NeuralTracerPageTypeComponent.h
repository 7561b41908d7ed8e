#pragma once

#include "gui/tracer/NeuralTracerPageBase.h"

// The trace type page: what kind of gear the trace captures. For now an empty page that lets the host go on.
class NeuralTracerPageTypeComponent : public NeuralTracerBlankPage
{
public:
    using NeuralTracerBlankPage::NeuralTracerBlankPage;
};
