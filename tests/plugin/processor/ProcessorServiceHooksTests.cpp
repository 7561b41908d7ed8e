#include "plugin/CorvaneProfilerAudioProcessor.h"

#include <gtest/gtest.h>

// Without an open editor the exchange service's posted steps reach no editor.
TEST (ProcessorServiceHooks, WithoutAnEditorNoEditorIsReached)
{
    CorvaneProfilerAudioProcessor processor;
    CorvaneTavrelImpl::ProcessorHooks& hooks = processor;
    EXPECT_EQ (hooks.getEditorHooks(), nullptr);
}
