#include "framework/core/File.h"
#include "support/ResourceArchiveInstall.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

// Components need JUCE's message manager, so the tests run inside a JUCE initialiser. The generated
// resource archive is installed in a temporary common-data folder before any image is asked for.
int main (int argc, char** argv)
{
    corvane::test::InstalledResourceArchive resources (CORVANE_RESOURCE_ARCHIVE);
    Norvex::File::setCommonApplicationDataFolder (Norvex::String (resources.commonDataFolder().string()));
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        ::testing::InitGoogleTest (&argc, argv);
        result = RUN_ALL_TESTS();
    }
    return result;
}
