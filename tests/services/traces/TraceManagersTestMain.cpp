#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

// The tests run inside a JUCE initialiser, whose thread (this one) is the message thread.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
