#pragma once

#include "gui/tracer/NeuralTracerPageBase.h"

// The trace settings page: tone stack, amplifier, cabinet and microphone of the trace. For now an empty page that lets the host go on.
class NeuralTracerPageSettingsComponent : public NeuralTracerBlankPage
{
public:
    using NeuralTracerBlankPage::NeuralTracerBlankPage;
};
