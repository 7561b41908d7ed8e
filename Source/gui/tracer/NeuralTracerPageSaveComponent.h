#pragma once

#include "gui/tracer/NeuralTracerPageBase.h"

// The save page: name, folder and descriptive data of a trace. For now an empty page that lets the host go on.
class NeuralTracerPageSaveComponent : public NeuralTracerBlankPage
{
public:
    using NeuralTracerBlankPage::NeuralTracerBlankPage;
};
