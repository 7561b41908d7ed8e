// The posted actions take posts from several threads at once, and the gestures and host notes they
// carry reach the message thread in the order each thread sent them, the last of each never lost.
#include "TestApplication.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <thread>
#include <vector>

using corvane::test::TestApplication;

namespace
{
// The values each parameter hears through its host listeners, in order.
struct HeardValues : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        heard[static_cast<size_t> (index)].push_back (value);
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    std::vector<std::vector<float>> heard = std::vector<std::vector<float>> (5);
};
} // namespace

// Two threads, neither the message thread, each post more gestures than the queue holds for a
// parameter of their own: each parameter ends on its thread's last value, its values heard in the
// order they were sent.
TEST (AudioApplicationPostedNotes, GesturesFromTwoThreadsArriveInOrderAndEndOnTheLastValue)
{
    TestApplication application;
    HeardValues listener;
    application.juce::AudioProcessor::addListener (&listener);
    constexpr int perThread = 400;
    const auto post = [&] (int index)
    {
        EXPECT_FALSE (application.isMessageThread());
        for (int i = 1; i <= perThread; ++i)
            application.postParameterGesture (index, static_cast<float> (i) / perThread);
    };
    std::thread first (post, 1);
    std::thread second (post, 4);
    first.join();
    second.join();
    application.dispatchPostedActions();
    application.dispatchPostedActions();

    for (int index : { 1, 4 })
    {
        const auto& values = listener.heard[static_cast<size_t> (index)];
        ASSERT_FALSE (values.empty()) << index;
        EXPECT_EQ (values.back(), 1.0f) << index;
        for (size_t i = 1; i < values.size(); ++i)
            EXPECT_LT (values[i - 1], values[i]) << index << " at " << i;
        EXPECT_EQ (application.getParameters()[index]->getValue(), 1.0f) << index;
    }
    // Each gesture that ran is one undo step, recorded on the message thread.
    EXPECT_GT (application.getUndoHandler().getNumActions(), 0);
    application.juce::AudioProcessor::removeListener (&listener);
}

// A gesture posted once the queue is full is kept aside: its value reaches the message thread bit for
// bit, whatever its lowest bit.
TEST (AudioApplicationPostedNotes, AGestureKeptAsideFromAFullQueueKeepsItsExactValue)
{
    TestApplication application;
    HeardValues listener;
    application.juce::AudioProcessor::addListener (&listener);
    const float odd = std::bit_cast<float> (std::bit_cast<uint32_t> (0.5f) | 1u);
    std::thread host (
        [&]
        {
            // More than the queue holds: the last gesture finds it full.
            for (int i = 0; i < 300; ++i)
                application.postParameterGesture (2, 0.25f);
            application.postParameterGesture (2, odd);
        });
    host.join();
    application.dispatchPostedActions();
    application.dispatchPostedActions();

    const auto& values = listener.heard[2];
    ASSERT_FALSE (values.empty());
    EXPECT_EQ (std::bit_cast<uint32_t> (values.back()), std::bit_cast<uint32_t> (odd));
    application.juce::AudioProcessor::removeListener (&listener);
}

// A gesture begun and ended on another thread is recorded on the message thread, as one step.
TEST (AudioApplicationPostedNotes, AGestureOfAnotherThreadIsRecordedOnTheMessageThread)
{
    TestApplication application;
    std::thread host (
        [&]
        {
            auto* parameter = application.getParameters()[0];
            parameter->beginChangeGesture();
            parameter->endChangeGesture();
        });
    host.join();
    EXPECT_EQ (application.getUndoHandler().getNumActions(), 0);
    application.dispatchPostedActions();
    EXPECT_EQ (application.getUndoHandler().getNumActions(), 1);
}
