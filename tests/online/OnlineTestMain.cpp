#include "support/AllottedDisplay.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

// The online client posts to JUCE's message loop, so the tests run inside a JUCE initialiser. The
// service flows' windows go to the display ctest allotted, if any.
int main (int argc, char** argv)
{
    corvane::test::useAllottedDisplay();
    juce::ScopedJuceInitialiser_GUI juce;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
