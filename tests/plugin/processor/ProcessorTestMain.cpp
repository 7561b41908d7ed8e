#include "support/TempHome.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

// The processor's host adapter needs JUCE's message manager, so the tests run inside a JUCE
// initialiser. The processor settles its data folders with the first instance of the process: they
// lie in a temporary home for the whole run.
int main (int argc, char** argv)
{
    corvane::test::TempHome home;
    juce::ScopedJuceInitialiser_GUI juce;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
