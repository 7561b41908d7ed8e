#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

// Components need JUCE's message manager, so the tests run inside a JUCE initialiser.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
