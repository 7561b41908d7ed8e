// The assistant's conversation with 50 bubbles (questions, answers with bold words, suggestion
// lists). Goals: the relayout when the editor's scale goes from 1 to 1.25 (every bubble's text laid
// out again) within 20 ms; a repaint of the visible 768 x 500 region within 5 ms.

#include "ChatConversationBench.h"
#include "gui/assistant/ChatStackComponent.h"
#include "support/gui/RecordingProcessorInterface.h"

#include <benchmark/benchmark.h>

namespace
{
void fillConversation (ChatStackComponent& stack)
{
    stack.addMessage ("Hi! What can I help you with?", ChatBubbleComponent::MessageType::assistant, nullptr, nullptr,
                      true);
    addBenchConversation (stack);
}

void chatStackRescale (benchmark::State& state)
{
    corvane::test::RecordingProcessorInterface processor;
    ChatStackComponent stack (processor);
    fillConversation (stack);
    for (auto _ : state)
    {
        state.PauseTiming();
        stack.scale = 1.0;
        stack.resized();
        state.ResumeTiming();
        stack.scale = 1.25;
        stack.resized();
        benchmark::DoNotOptimize (stack.getHeight());
    }
}
BENCHMARK (chatStackRescale)->Unit (benchmark::kMillisecond);

void chatStackRepaintVisibleRegion (benchmark::State& state)
{
    corvane::test::RecordingProcessorInterface processor;
    ChatStackComponent stack (processor);
    fillConversation (stack);
    juce::Image image (juce::Image::ARGB, 768, 500, true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.reduceClipRegion (0, 0, 768, 500);
        stack.paintEntireComponent (g, false);
        benchmark::DoNotOptimize (image.getPixelAt (20, 20));
    }
}
BENCHMARK (chatStackRepaintVisibleRegion)->Unit (benchmark::kMillisecond);
} // namespace
