#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

// The online client posts to JUCE's message loop, so the tests run inside a JUCE initialiser.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
