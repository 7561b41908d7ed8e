#pragma once

#include "gui/tracer/NeuralTracerPageBase.h"

// The setup page: the processed recording of a single trace, imported and checked. For now an empty page that lets the host go on.
class NeuralTracerPageSetupComponent : public NeuralTracerBlankPage
{
public:
    using NeuralTracerBlankPage::NeuralTracerBlankPage;
};
