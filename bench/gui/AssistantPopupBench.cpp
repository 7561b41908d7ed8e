// The tone assistant's popup over a conversation of 50 bubbles, on a processor built directly (the
// exchange service points at 127.0.0.1 through the temporary home; the configuration is stored fresh,
// so no request is made). Goals: a full repaint within 8 ms per frame at the scales 0.75, 1 and 1.25;
// one tick of the waiting animation repaints only the animation's own bounds, which the tick benchmark
// paints and reports.

#include "ChatConversationBench.h"
#include "gui/assistant/MixAssistantPopup.h"
#include "online/client/TavrelAnnouncements.h"
#include "online/session/AutoLoginManager.h"
#include "online/session/SessionMessages.h"
#include "online/session/SyncConfigManager.h"
#include "plugin/CorvaneProfilerAudioProcessor.h"
#include "support/TempHome.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <memory>

namespace
{
CorvaneProfilerAudioProcessor& assistantProcessor()
{
    static corvane::test::TempHome home;
    static CorvaneProfilerAudioProcessor processor;
    return processor;
}

// A ready popup (configuration stored fresh and taken) whose conversation holds 50 bubbles.
struct Popup
{
    Popup()
    {
        auto& processor = assistantProcessor();
        TavrelClient::BroadcastDataItem item;
        item.namespaceName = "assistant";
        item.value = { { "chatbotId", "bot" }, { "token", "t" },   { "endpointURL", "http://127.0.0.1:9/chat" },
                       { "model", "m" },       { "user", "user" }, { "userInputHelper", "" } };
        item.lastModified = juce::Time::currentTimeMillis() / 1000;
        item.expireInSeconds = 3600;
        // The store keeps items per user: the benchmark's user stands in for a signed-in one.
        auto* store = processor.getServices().tavrelSession.autoLoginManager->getSyncConfigManager();
        store->reloadForUser ("bench-user", {}, {});
        store->setItem ("local_def", "qx_assistant_broadcast_data", TavrelClient::toStoredJson (item));
        popup = std::make_unique<MixAssistantPopup> (processor, overlay, processor.getExchangeSession());
        popup->chatbot.actionListenerCallback (ASSISTANT_BROADCAST_DATA_UPDATED);

        addBenchConversation (popup->chatbot.getChatStack());
        popup->setVisible (true);
    }

    void setScale (double scale)
    {
        popup->baseWidth = 900;
        popup->baseHeight = 720;
        popup->scale = scale;
        popup->setSizeFromBase();
        auto& chat = popup->chatbot;
        auto& stack = chat.getChatStack();
        chat.chatViewport.setViewPosition (0, stack.getHeight() - chat.chatViewport.getHeight());
    }

    // Scales the popup to the benchmark's argument (percent); false, after reporting why, when the chat
    // view is not ready.
    bool prepare (benchmark::State& state)
    {
        if (popup->chatbot.getState() != ChatbotComponent::ready)
        {
            state.SkipWithError (popup->chatbot.errorLabel.getText().toRawUTF8());
            return false;
        }
        setScale (static_cast<double> (state.range (0)) / 100.0);
        return true;
    }

    ModalOverlayComponent overlay;
    std::unique_ptr<MixAssistantPopup> popup;
};

// Argument: the scale in percent.
void AssistantPopupRepaint (benchmark::State& state)
{
    Popup popup;
    if (! popup.prepare (state))
        return;
    auto& component = *popup.popup;
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        component.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (image.getPixelAt (0, 0));
    }
    state.SetLabel (std::to_string (component.getWidth()) + " x " + std::to_string (component.getHeight()));
}
BENCHMARK (AssistantPopupRepaint)->Arg (75)->Arg (100)->Arg (125)->ArgName ("scale")->Unit (benchmark::kMillisecond);

// One tick of the waiting animation under the last bubble: the frame advances and the region it marks
// dirty, its own bounds, is painted again through the popup.
void AssistantPopupAnimationTick (benchmark::State& state)
{
    Popup popup;
    if (! popup.prepare (state))
        return;
    auto& component = *popup.popup;
    auto& chat = component.chatbot;
    auto& stack = chat.getChatStack();
    stack.showLoadingAnimation();
    chat.chatViewport.setViewPosition (0, stack.getHeight() - chat.chatViewport.getHeight());
    auto* animation = stack.getLoadingAnimation();
    const auto dirty = component.getLocalArea (animation, animation->getLocalBounds());
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    for (auto _ : state)
    {
        animation->timerCallback();
        juce::Graphics g (image);
        g.reduceClipRegion (dirty);
        component.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (image.getPixelAt (dirty.getX(), dirty.getY()));
    }
    state.counters["dirtyPixels"] = dirty.getWidth() * dirty.getHeight();
    state.counters["popupPixels"] = component.getWidth() * component.getHeight();
}
BENCHMARK (AssistantPopupAnimationTick)
    ->Arg (75)
    ->Arg (100)
    ->Arg (125)
    ->ArgName ("scale")
    ->Unit (benchmark::kMicrosecond);
} // namespace
