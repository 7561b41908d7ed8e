#include "gui/StandInEditorHost.h"
#include "gui/host/EditorHost.h"

#include <gtest/gtest.h>

using corvane::test::StandInEditorHost;

// The small faces a view reaches through its host read and write the host adapter's own state.
TEST (HostFaces, TheSessionsMetadataWrittenThroughTheFaceIsTheAdaptersAndBack)
{
    StandInEditorHost standIn;
    EditorHost& host = standIn; // as a view holds it
    auto& adapter = host.library().application();
    const Norvex::String key ("HostFacesSessionKey");

    ASSERT_TRUE (host.programState().setSessionMetadata (key, Norvex::Variant (3)).wasOk());
    // 3 goes in through the face and 4 through the adapter, so a write that stayed on its own side
    // fails one of the two reads.
    EXPECT_EQ (adapter.getSessionMetadata (key), Norvex::Variant (3));
    ASSERT_TRUE (adapter.setSessionMetadata (key, Norvex::Variant (4)).wasOk());
    EXPECT_EQ (host.programState().getSessionMetadata (key), Norvex::Variant (4));
}

TEST (HostFaces, TheHostWindowAnswersAsTheAdapter)
{
    StandInEditorHost standIn;
    EditorHost& host = standIn; // as a view holds it
    auto& adapter = host.library().application();
    auto window = host.hostWindow();

    EXPECT_EQ (window.isStandalone(), adapter.wrapperType == juce::AudioProcessor::wrapperType_Standalone);
    EXPECT_EQ (window.getOutputChannelCount(), adapter.getTotalNumOutputChannels());
    EXPECT_EQ (window.getActiveEditor(), adapter.getActiveEditor());
    // -1 and size() lie just outside the list, and both must give null.
    EXPECT_EQ (window.getParameter (-1), nullptr);
    EXPECT_EQ (window.getParameter (adapter.getParameters().size()), nullptr);
    ASSERT_FALSE (adapter.getParameters().isEmpty());
    EXPECT_EQ (window.getParameter (0), adapter.getParameters()[0]);
    EXPECT_EQ (&host.undoHistory(), &adapter.getUndoHandler());
    EXPECT_EQ (host.midiBindings().getMidiLearnHandler(), adapter.getMidiLearnHandler());
}

TEST (HostFaces, CancellingALearnEndsOnlyALearnInProgress)
{
    StandInEditorHost standIn;
    EditorHost& host = standIn; // as a view holds it
    auto* handler = host.midiBindings().getMidiLearnHandler();
    ASSERT_NE (handler, nullptr);
    host.midiBindings().cancelLearn(); // none in progress: nothing happens
    EXPECT_FALSE (handler->learning);
    // Set by hand, so that cancelLearn has a learn to end.
    handler->learning = true;
    host.midiBindings().cancelLearn();
    EXPECT_FALSE (handler->learning);
}
