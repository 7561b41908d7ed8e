/*
 * Exercises a panel with two cabinets, each playing either a built-in response or an external
 * file. Numeric settings travel as parameters, 41 to 50 for the first cabinet, 51 to 60 for the
 * second and 61 for the balance. Cabinet names, file paths and modes travel as program metadata,
 * which the view picks up on a tick. The tests act through mouse, selectors or host and compare
 * view, stored program and undo count. File choice, file reveal and the refusal message go through
 * replaceable callbacks, so no dialog has to open.
 */
#include "CabinetViewFixture.h"
#include "common/images/CorvaneResourceLoader.h"
#include "framework/juce_ext/JuceText.h"
#include "framework/program/MidiLearnHandler.h"
#include "gui/lookandfeel/CorvaneLookAndFeel.h"
#include "gui/panels/CabinetV2View.h"
#include "support/AudioFixtureWriter.h"
#include "support/TempHome.h"

#include <cmath>

using namespace corvane::test;

namespace
{
// The view over the stand-in host, which lists four installed cabinets in no particular order, as the
// processor hands out the packs it found. The processor's cabinet choice tests hold that listing, the
// loading of a chosen cabinet and the refusal of a response the cabinet cannot play.
class CabinetV2ViewTest : public CabinetViewFixture<CabinetV2View>
{
protected:
    TempHome files;
    juce::StringArray revealed;
    juce::File nextChoice;

    void SetUp() override
    {
        // The names are given to the processor before the base set-up runs, while the view is
        // first used after it. They are deliberately unsorted, so a sorted selector shows that the
        // view did the ordering.
        processor.traceCabinetList.names = { "4x12 Cali V30 - Dyn 57", "8x10 Origin OBC - B52",
                                             "4x12 Cali V30 - Ribbon 121", "2x12 Blue - MD421" };
        CabinetViewFixture::SetUp();
        view->chooseImpulseResponse = [this] { return nextChoice; };
        view->revealFile = [this] (const juce::File& file) { revealed.add (file.getFullPathName()); };
        for (const auto& [index, normalised] : { std::pair { 41, 0.5f },
                                                 { 42, 0.5f },
                                                 { 43, 0.0f },
                                                 { 44, 0.0f },
                                                 { 51, 0.5f },
                                                 { 52, 0.5f },
                                                 { 53, 0.0f },
                                                 { 54, 0.0f },
                                                 { 50, 1.0f },
                                                 { 60, 1.0f } })
            hostWrite (index, normalised);
        setText ("TracerAmpCabIRMode1", "TracerAmpCabIRModeInternal");
        setText ("TracerAmpCabIRMode2", "TracerAmpCabIRModeInternal");
        // Parameters written through hostWrite are checked without a further step, but metadata
        // needs this tick to show. The record is cleared after it, so the set-up is not counted.
        tick();
        traffic.clear();
    }

    juce::String text (const char* key)
    {
        return Norvex::juce_ext::toJuce (processor.getProgramMetadata (Norvex::String (key)).getString());
    }
    void setText (const char* key, const juce::String& value)
    {
        processor.setProgramMetadata (Norvex::String (key), Norvex::Variant (Norvex::juce_ext::fromJuce (value)));
    }

    // A folder of small .wav files in the test's home.
    juce::File irFolder (std::initializer_list<const char*> names)
    {
        const auto folder = juce::File (juce::String (files.path().string())).getChildFile ("IRs");
        for (const char* name : names)
            writeFileBytes (files.path() / "IRs" / name, unitImpulseWave());
        return folder;
    }

    // The synchronous notification runs the view's handler before this returns, so tests can check
    // the result at once. JUCE notifies only when the selection changes: choosing the id already
    // selected does nothing.
    void choose (juce::ComboBox& box, int id) { box.setSelectedId (id, juce::sendNotificationSync); }

    // The host refuses `file` as the cabinet refuses a file it cannot play.
    void refuse (const juce::File& file)
    {
        const auto path = Norvex::juce_ext::fromJuce (file.getFullPathName());
        processor.refusedMetadataValues.insert_or_assign (
            path.toStdString(),
            Norvex::Result::fail (Norvex::String ("File: ") + path + " is not a valid audio format"));
    }
};
} // namespace

TEST_F (CabinetV2ViewTest, ControlsLearnAndMoveTheirParameters)
{
    for (int c = 0; c < 2; ++c)
    {
        // The second cabinet's indices are the first one's plus 10: its knobs are 53 to 57, its
        // level 58, its phase 59 and its status 60.
        auto parts = view->cabinet (c);
        for (int k = 0; k < 5; ++k)
            checkBinding (*parts.knobs[k], 43 + 10 * c + k);
        checkBinding (*parts.level, 48 + 10 * c);
        // Both source buttons of a cabinet share its one status parameter. The choice between them
        // is held in the mode metadata, not in a parameter.
        for (auto* status : { parts.internalStatus, parts.externalStatus })
        {
            EXPECT_EQ (status->getMidiLearnTarget().target, 50 + 10 * c);
            EXPECT_EQ (status->getMidiLearnListener(), static_cast<MidiLearnListener*> (&processor));
        }
        EXPECT_EQ (parts.phase->getMidiLearnTarget().target, 49 + 10 * c);
    }
    EXPECT_EQ (view->getBalanceSlider().getMidiLearnTarget().target, 61);
}

TEST_F (CabinetV2ViewTest, ACabinetOffOrExternalDisablesWhatItDoesNotUse)
{
    auto one = view->cabinet (0);
    // The status buttons must stay enabled while the cabinet is off, since they are the way to
    // switch it on again. Only the first cabinet is switched off, and the second must not follow.
    hostWrite (50, 0.0f);
    for (juce::Component* child : std::initializer_list<juce::Component*> {
             one.knobs[0], one.knobs[1], one.knobs[2], one.knobs[3], one.knobs[4], one.level, one.phase, one.marker,
             one.speaker, one.internalSelector, one.externalSelector, one.internalArrows, one.externalArrows,
             one.captions[0], one.levelLabel })
        EXPECT_FALSE (child->isEnabled()) << child->getName();
    EXPECT_TRUE (one.internalStatus->isEnabled());
    EXPECT_TRUE (one.externalStatus->isEnabled());
    for (juce::Component* child :
         std::initializer_list<juce::Component*> { one.knobs[0], one.knobs[4], one.level, one.marker, one.speaker })
        EXPECT_FLOAT_EQ (child->getAlpha(), 0.4f);
    EXPECT_TRUE (view->cabinet (1).knobs[0]->isEnabled());

    hostWrite (50, 1.0f);
    setText ("TracerAmpCabIRMode1", "TracerAmpCabIRModeExternal");
    tick();
    // Knobs 0 and 1 are distance and angle, which place the microphone of a built-in cabinet and
    // mean nothing for an external file. The remaining knobs, the level and the phase still apply.
    for (juce::Component* child : std::initializer_list<juce::Component*> {
             one.knobs[0], one.knobs[1], one.marker, one.speaker, one.internalSelector, one.internalArrows })
        EXPECT_FALSE (child->isEnabled());
    for (juce::Component* child : std::initializer_list<juce::Component*> {
             one.knobs[2], one.knobs[3], one.knobs[4], one.level, one.phase, one.externalSelector })
        EXPECT_TRUE (child->isEnabled());
    EXPECT_FLOAT_EQ (one.knobs[2]->getAlpha(), 1.0f);
    EXPECT_TRUE (one.externalStatus->getToggleState());
    EXPECT_FALSE (one.internalStatus->getToggleState());

    // A mode that is not the internal one counts as external.
    setText ("TracerAmpCabIRMode1", "");
    tick();
    EXPECT_TRUE (one.externalStatus->getToggleState());
    EXPECT_FALSE (one.knobs[0]->isEnabled());
}

TEST_F (CabinetV2ViewTest, BalanceAndLevelReadouts)
{
    struct Case
    {
        float balance;
        const char* left;
        const char* right;
    };
    // The balance is the right side's share and the left side gets the rest. For 0.125 the shares
    // are 87.5 and 12.5; rounding halves to even gives 88 and 12, so the two texts still add up to
    // 100.
    for (const Case& c : { Case { 0.25f, "75%", "25%" }, Case { 0.125f, "88%", "12%" }, Case { 0.5f, "50%", "50%" } })
    {
        hostWrite (61, c.balance);
        EXPECT_EQ (view->getBalanceLabel (false).getText(), c.left) << c.balance;
        EXPECT_EQ (view->getBalanceLabel (true).getText(), c.right) << c.balance;
    }
    EXPECT_TRUE (view->getBalanceSlider().isEnabled());
    // With both cabinets off there is nothing to balance, so the slider and both its texts go
    // dead.
    hostWrite (50, 0.0f);
    hostWrite (60, 0.0f);
    EXPECT_FALSE (view->getBalanceSlider().isEnabled());
    EXPECT_FALSE (view->getBalanceLabel (false).isEnabled());
    EXPECT_FALSE (view->getBalanceLabel (true).isEnabled());

    hostWrite (48, 0.5f);
    const auto shown = parameter (48).getCurrentValueAsText();
    // Without a space in the parameter's text the replacement below would change nothing, and the
    // comparison would prove nothing about the line break between number and unit.
    ASSERT_TRUE (shown.contains (" "));
    EXPECT_EQ (view->cabinet (0).levelLabel->getText(), shown.replaceCharacter (' ', '\n'));
}

TEST_F (CabinetV2ViewTest, TheLayoutScales)
{
    EXPECT_TRUE (showsAt (*view->cabinet (0).knobs[0], 504, 404));
    EXPECT_TRUE (showsAt (*view->cabinet (1).knobs[2], 584, 604));
    view->setSize (2178, 1274);
    EXPECT_TRUE (showsAt (*view->cabinet (0).knobs[0], 1008, 808));
    // At double size the first knob is centred at 1008, 808 and its readout 60 pixels higher,
    // which is 30 pixels in the unscaled layout.
    EXPECT_EQ (view->cabinet (0).readouts[0]->getBounds().getCentre(), juce::Point<int> (1008, 748));
    EXPECT_TRUE (showsAt (*view->cabinet (1).marker, 1666, 1036));
}

TEST_F (CabinetV2ViewTest, SchemesColourTheSelectorsAndSliders)
{
    auto& lookAndFeel = CorvaneLookAndFeel::getInstance();
    // The look and feel is one shared instance that outlives the test, so its scheme is remembered
    // here and put back at the end. The loop uses EXPECT checks, which do not return early and so
    // cannot skip the restoring.
    const int before = lookAndFeel.getColourScheme();
    for (const auto& [scheme, selector, thumb, caption] : { std::tuple { 0, 0xff161616u, 0xff43fe65u, 0xffffffffu },
                                                            std::tuple { 1, 0xffb6b6b6u, 0xff8216b1u, 0xff000000u } })
    {
        lookAndFeel.setColourScheme (scheme);
        view->applyColourScheme();
        auto parts = view->cabinet (1);
        EXPECT_EQ (parts.internalSelector->findColour (juce::ComboBox::backgroundColourId), juce::Colour (selector));
        EXPECT_EQ (parts.externalSelector->findColour (juce::ComboBox::backgroundColourId), juce::Colour (selector));
        EXPECT_EQ (parts.level->findColour (juce::Slider::thumbColourId), juce::Colour (thumb));
        EXPECT_EQ (view->getBalanceSlider().findColour (juce::Slider::thumbColourId), juce::Colour (thumb));
        EXPECT_EQ (parts.captions[0]->findColour (juce::Label::textColourId), juce::Colour (caption));
    }
    lookAndFeel.setColourScheme (before);
}

TEST_F (CabinetV2ViewTest, StatusButtonsPickTheSourceAndSwitchTheCabinet)
{
    auto one = view->cabinet (0);
    ASSERT_TRUE (one.internalStatus->getToggleState());
    // Putting the lit button out switches the cabinet off and keeps the mode.
    window->separateClick (drawnCentre (*one.internalStatus));
    EXPECT_EQ (value (50), 0.0f);
    EXPECT_EQ (text ("TracerAmpCabIRMode1"), "TracerAmpCabIRModeInternal");
    // Switching on again is one undo step. Writing the unchanged mode as well would make it two.
    const int undo = undoActions();
    window->separateClick (drawnCentre (*one.internalStatus));
    EXPECT_EQ (value (50), 1.0f);
    EXPECT_EQ (undoActions(), undo + 1); // the status only: the mode was already internal

    hostWrite (50, 0.0f);
    // One click on the unlit button of a cabinet that is off does both: it stores the external
    // mode and switches the cabinet on.
    window->separateClick (drawnCentre (*one.externalStatus));
    EXPECT_EQ (text ("TracerAmpCabIRMode1"), "TracerAmpCabIRModeExternal");
    EXPECT_EQ (value (50), 1.0f);
    EXPECT_FALSE (one.internalStatus->getToggleState());
    EXPECT_TRUE (one.externalStatus->getToggleState());
}

TEST_F (CabinetV2ViewTest, ExternalFilesListInNaturalOrderWithTheirMenuItems)
{
    auto one = view->cabinet (0);
    auto& selector = *one.externalSelector;
    // An empty path leaves "Load..." as the only entry, because there is no folder to list and
    // nothing to remove or show.
    setText ("TracerAmpExternalCabIR1", "");
    tick();
    EXPECT_EQ (selector.getNumItems(), 1);
    EXPECT_EQ (selector.getTextWhenNothingSelected(), "No external IR selected");

    const auto folder = irFolder ({ "IR 10.wav", "ir 2.wav", "IR 1.wav" });
    setText ("TracerAmpExternalCabIR1", folder.getChildFile ("ir 2.wav").getFullPathName());
    tick();
    // Ids 1 to 3 belong to the actions, so files are numbered from 4 in list order. Natural order
    // ignores case and compares numbers by value, which puts 2 before 10. The extension is dropped
    // from the shown name.
    const std::pair<int, const char*> items[] = { { 1, "Load..." }, { 4, "IR 1" },   { 5, "ir 2" },
                                                  { 6, "IR 10" },   { 2, "Remove" }, { 3, "Show in Explorer" } };
    ASSERT_EQ (selector.getNumItems(), 6);
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ (selector.getItemId (i), items[i].first);
        EXPECT_EQ (selector.getItemText (i), items[i].second);
    }
    EXPECT_EQ (selector.getText(), "ir 2");
    // The arrows' range is given in item positions, not ids: positions 1 to 3 hold the files with
    // ids 4 to 6. This keeps the arrows from stepping onto an action.
    EXPECT_EQ (one.externalArrows->getCycleFirst(), 1);
    EXPECT_EQ (one.externalArrows->getCycleLast(), 3);

    // The arrows write the neighbour's path; the next tick lists it.
    one.externalArrows->buttonClicked (&one.externalArrows->getNextButton());
    PeerMouseWindow::pump (10);
    EXPECT_EQ (text ("TracerAmpExternalCabIR1"), folder.getChildFile ("IR 10.wav").getFullPathName());
    tick();
    EXPECT_EQ (selector.getText(), "IR 10");

    // An unchanged path is not listed again.
    folder.getChildFile ("IR 11.wav").replaceWithText ("x");
    tick();
    EXPECT_EQ (selector.getNumItems(), 6);

    // Show reveals the file; Remove empties the path.
    choose (selector, 3);
    EXPECT_EQ (revealed, juce::StringArray (folder.getChildFile ("IR 10.wav").getFullPathName()));
    // No tick follows here: removing has to empty both the stored path and the list within the
    // choice itself.
    choose (selector, 2);
    EXPECT_EQ (text ("TracerAmpExternalCabIR1"), "");
    EXPECT_EQ (selector.getTextWhenNothingSelected(), "No external IR selected");
    EXPECT_EQ (selector.getNumItems(), 1);
}

TEST_F (CabinetV2ViewTest, LoadingAskedForAFileAndCancellingKeepsTheOldOne)
{
    auto& selector = *view->cabinet (1).externalSelector;
    const auto folder = irFolder ({ "A.wav", "B.wav" });
    setText ("TracerAmpExternalCabIR2", folder.getChildFile ("A.wav").getFullPathName());
    tick();
    // An empty juce::File stands for a cancelled chooser.
    nextChoice = juce::File();
    choose (selector, 1);
    EXPECT_EQ (text ("TracerAmpExternalCabIR2"), folder.getChildFile ("A.wav").getFullPathName());
    // The selector must go back to the file after a cancel. If it stayed on "Load...", choosing id
    // 1 again would be no change and the chooser would not be asked a second time.
    EXPECT_EQ (selector.getText(), "A");

    nextChoice = folder.getChildFile ("B.wav");
    choose (selector, 1);
    EXPECT_EQ (text ("TracerAmpExternalCabIR2"), folder.getChildFile ("B.wav").getFullPathName());
    EXPECT_EQ (selector.getText(), "B");
}

// A file the cabinet cannot play is refused before it is stored: the program and the selector keep
// the response that plays, and the user is told why.
TEST_F (CabinetV2ViewTest, ARefusedResponseKeepsThePlayingOneAndSaysWhy)
{
    auto& selector = *view->cabinet (0).externalSelector;
    const auto folder = irFolder ({ "Good.wav" });
    const auto good = folder.getChildFile ("Good.wav").getFullPathName();
    const auto refused = unplayableResponseFiles();
    juce::StringArray shown;
    // The lambda holds a reference to the local list, so the callback must not run once this test
    // has returned.
    view->showRefusal = [&shown] (const juce::String& title, const juce::String& message)
    { shown.add (title + ": " + message); };
    setText ("TracerAmpExternalCabIR1", good);
    tick();
    for (const auto& [name, bytes] : refused)
    {
        SCOPED_TRACE (name);
        writeFileBytes (files.path() / "IRs" / name, bytes);
        nextChoice = folder.getChildFile (juce::String (name));
        // The refusal has to be registered before the choice, because the selector's handler tries
        // to store the path at once.
        refuse (nextChoice);
        shown.clear();
        choose (selector, 1);
        EXPECT_EQ (text ("TracerAmpExternalCabIR1"), good);
        // The return to "Good" also matters for the next round of the loop, which has to select id
        // 1 anew to be notified.
        EXPECT_EQ (selector.getText(), "Good");
        ASSERT_EQ (shown.size(), 1);
        EXPECT_TRUE (shown[0].startsWith ("The impulse response was not loaded: File: " + nextChoice.getFullPathName()))
            << shown[0];
    }
    // Refused when set directly too (a host or another view): the entry stays.
    EXPECT_TRUE (processor
                     .setProgramMetadata (Norvex::String ("TracerAmpExternalCabIR1"),
                                          Norvex::Variant (Norvex::juce_ext::fromJuce (
                                              folder.getChildFile ("Doubles.wav").getFullPathName())))
                     .failed());
    EXPECT_EQ (text ("TracerAmpExternalCabIR1"), good);
    EXPECT_EQ (selector.getTooltip(), "");

    // A stored entry that names a refused file (a session saved before, a preset from elsewhere)
    // keeps its name but shows as refused, with the reason.
    setText ("TracerAmpExternalCabIR1", "");
    tick();
    // Writing to the program object goes around the processor's setProgramMetadata, which would
    // refuse the path. This is how a refused name can come to be stored at all.
    processor.getCurrentProgramObject()->setMetadata (
        Norvex::String ("TracerAmpExternalCabIR1"),
        Norvex::Variant (Norvex::juce_ext::fromJuce (folder.getChildFile ("Doubles.wav").getFullPathName())));
    processor.applyCurrentProgram();
    tick();
    EXPECT_EQ (selector.getTextWhenNothingSelected(), "Error: selected external IR cannot be played");
    EXPECT_EQ (selector.getText(), "");
    EXPECT_TRUE (selector.getTooltip().startsWith ("File: " + folder.getChildFile ("Doubles.wav").getFullPathName()))
        << selector.getTooltip();
}

TEST_F (CabinetV2ViewTest, MissingAndNetworkPathsShowAnErrorAndAreNeverTouched)
{
    auto& selector = *view->cabinet (0).externalSelector;
    // A missing local folder, two spellings of a network share, a share address and a relative
    // path all end in the same error. The stored text stays as it was, so showing a program does
    // not alter it.
    for (const char* path : { "/no/such/folder/x.wav", "//server/share/x.wav", "\\\\server\\share\\x.wav",
                              "smb://server/x.wav", "relative.wav" })
    {
        SCOPED_TRACE (path);
        setText ("TracerAmpExternalCabIR1", path);
        tick();
        EXPECT_EQ (selector.getTextWhenNothingSelected(), "Error: selected external IR doesn't exist");
        EXPECT_EQ (selector.getNumItems(), 1);
        EXPECT_EQ (text ("TracerAmpExternalCabIR1"), juce::String (path));
    }
    // Two leading slashes mark a share, a single one an ordinary absolute path.
    EXPECT_TRUE (CabinetV2View::isNetworkPath ("//server/x.wav"));
    EXPECT_FALSE (CabinetV2View::isNetworkPath ("/home/x.wav"));
}

TEST_F (CabinetV2ViewTest, MicrophonePicturesFollowTheCabinetName)
{
    // The second name contains both B52 and 57 and takes the 57 picture, so finding B52 somewhere
    // in the name is not enough to decide. Empty and unknown names fall back to that same 57
    // picture.
    const std::pair<const char*, const char*> cases[] = {
        { "2x12 Blue - MD421", "KnobMicrophonePointerMD421Tilted.png" },
        { "8x10 Origin OBC - B52 57", "KnobMicrophonePointerSM57Tilted.png" },
        { "8x10 Origin OBC - B52", "KnobMicrophonePointerB52.png" },
        { "4x12 Cali V30 - Ribbon 121", "KnobMicrophonePointerR121.png" },
        { "", "KnobMicrophonePointerSM57Tilted.png" },
        { "Plain", "KnobMicrophonePointerSM57Tilted.png" },
    };
    for (const auto& [name, picture] : cases)
        EXPECT_STREQ (CabinetV2View::microphonePictureFor (name), picture) << name;
}

TEST_F (CabinetV2ViewTest, AChosenCabinetIsStoredOnceAndUndoAndRedoHold)
{
    auto& selector = *view->cabinet (0).internalSelector;
    const auto before = text ("TracerAmpInternalCabIR1");
    const int undo = undoActions();
    ASSERT_EQ (selector.getItemText (2), "4x12 Cali V30 - Ribbon 121");
    // Ids are positions plus one, so id 3 selects the item checked at position 2.
    selector.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (text ("TracerAmpInternalCabIR1"), "4x12 Cali V30 - Ribbon 121");
    EXPECT_EQ (undoActions(), undo + 1);

    // Refresh shows the stored cabinet without writing it again.
    tick();
    PeerMouseWindow::pump (20);
    EXPECT_EQ (undoActions(), undo + 1);

    processor.getUndoHandler().undo();
    tick();
    PeerMouseWindow::pump (20);
    EXPECT_EQ (text ("TracerAmpInternalCabIR1"), before);
    EXPECT_EQ (selector.getText(), before);
    // A refresh that wrote the shown name back after the undo would count as a new action, and an
    // undo history commonly drops its redo steps then.
    ASSERT_TRUE (processor.getUndoHandler().canRedo());
    processor.getUndoHandler().redo();
    tick();
    PeerMouseWindow::pump (20);
    EXPECT_EQ (text ("TracerAmpInternalCabIR1"), "4x12 Cali V30 - Ribbon 121");
    EXPECT_EQ (selector.getText(), "4x12 Cali V30 - Ribbon 121");
}

TEST_F (CabinetV2ViewTest, ShowingAStoredCabinetNeverWritesItOverALaterOne)
{
    auto& selector = *view->cabinet (0).internalSelector;
    setText ("TracerAmpInternalCabIR1", "4x12 Cali V30 - Dyn 57");
    tick();
    PeerMouseWindow::pump (20);
    const int undo = undoActions();

    // One preset's cabinet shows on a tick; another preset loads before the next message-loop turn.
    setText ("TracerAmpInternalCabIR1", "2x12 Blue - MD421");
    tick();
    EXPECT_EQ (selector.getText(), "2x12 Blue - MD421");
    // Comparing juce::Image objects tests whether they share the same pixel data, not whether they
    // look alike. The check therefore relies on the loader handing out the same image for the same
    // name.
    EXPECT_TRUE (view->cabinet (0).marker->getFilmStrip()
                 == CorvaneResourceLoader::getImage ("KnobMicrophonePointerMD421Tilted.png"));
    // The program now holds B52 while the selector still shows MD421. A notification left over
    // from showing MD421 would arrive in the pump below and store it over B52.
    setText ("TracerAmpInternalCabIR1", "8x10 Origin OBC - B52");
    const int afterLoads = undoActions();
    PeerMouseWindow::pump (20);
    EXPECT_EQ (text ("TracerAmpInternalCabIR1"), "8x10 Origin OBC - B52");
    EXPECT_EQ (undoActions(), afterLoads) << "the view wrote nothing";
    tick();
    PeerMouseWindow::pump (20);
    EXPECT_EQ (selector.getText(), "8x10 Origin OBC - B52");
    EXPECT_EQ (text ("TracerAmpInternalCabIR1"), "8x10 Origin OBC - B52");
    EXPECT_EQ (undoActions(), afterLoads);
    // The two setText calls since the first count are the only undo steps allowed.
    EXPECT_EQ (afterLoads, undo + 2) << "the two loads only";
}

TEST_F (CabinetV2ViewTest, MarkersMoveTurnAndResetOnTheirPads)
{
    auto two = view->cabinet (1);
    hostWrite (51, 0.2f);
    hostWrite (53, 1.0f);
    hostWrite (54, 1.0f);
    // In this view the marker grows from scale 0.45 at distance 0 to 0.5 at distance 1. The frame
    // for angle 1 depends on the microphone picture: it is 18 here, while another picture has 45
    // frames.
    EXPECT_FLOAT_EQ (two.marker->getTransform().mat00, 0.5f);
    EXPECT_EQ (two.marker->getCurrentFrameIndex(), 18);
    // Moving the clock on separates this pair from any earlier press. The two clicks then follow
    // each other without a gap and count as a double click.
    window->time += 1000;
    window->click (drawnCentre (*two.marker));
    window->click (drawnCentre (*two.marker));
    tick();
    EXPECT_EQ (value (51), 0.5f);
    EXPECT_EQ (value (54), 0.0f);
    EXPECT_FLOAT_EQ (two.marker->getTransform().mat00, 0.45f);
    EXPECT_TRUE (showsAt (*two.marker, 833, 518));

    auto one = view->cabinet (0);
    // The target is a point outside the view, not an offset. Both values end at the 45 degree
    // point of the circle: 0.5 - 0.5 * sqrt(0.5), about 0.1464.
    drag (drawnCentre (*one.marker), { -30.0f, -30.0f });
    EXPECT_NEAR (value (41), 0.1464f, 1e-4f);
    EXPECT_NEAR (value (42), 0.1464f, 1e-4f);
    hostWrite (41, 0.5f);
    hostWrite (42, 0.5f);
    // The whole pad shows: a drag below the circle reaches its bottom, Y 1.
    drag (drawnCentre (*one.marker), { 258.0f, 636.0f });
    EXPECT_EQ (value (42), 1.0f);
    EXPECT_TRUE (showsAt (*one.marker, 258, 616));

    hostWrite (44, 0.2f);
    // 71 pixels cover the full angle range, so 35 pixels up give 0.2 + 35 / 71, about 0.69296. The
    // 100 pixels down that follow exceed the range and stop at 0.
    drag (drawnCentre (*one.marker), drawnCentre (*one.marker).translated (0.0f, -35.0f), rightButton);
    EXPECT_NEAR (value (44), 0.69296f, 1e-4f);
    drag (drawnCentre (*one.marker), drawnCentre (*one.marker).translated (0.0f, 100.0f), rightButton);
    EXPECT_EQ (value (44), 0.0f);
    EXPECT_TRUE (menus.empty());

    // A right click learns; a press outside the markers starts nothing.
    window->separateClick (drawnCentre (*one.marker), rightButton);
    ASSERT_EQ (menus.size(), 1u);
    auto* handler = processor.getMidiLearnHandler();
    ASSERT_NE (handler, nullptr);
    handler->learning = false;
    // Id 4 is the marker's Y in the global scope, hence target 42 and scope 1.
    menus[0].choose (4);
    EXPECT_TRUE (handler->learning);
    EXPECT_EQ (handler->learnBinding.target, 42);
    EXPECT_EQ (handler->learnBinding.scope, 1);
    traffic.clear();
    // Both ends of this drag lie away from the two markers, so not a single parameter may change.
    drag ({ 600.0f, 200.0f }, { 650.0f, 260.0f });
    EXPECT_TRUE (traffic.changes.empty());
}

TEST_F (CabinetV2ViewTest, TheBuiltInCabinetsAreGroupedAndAChoiceReachesTheCabinet)
{
    auto& selector = *view->cabinet (0).internalSelector;
    // The processor lists the four names in another order; the ids follow the sorted one.
    const char* expected[] = { "2x12 Blue - MD421", "4x12 Cali V30 - Dyn 57", "4x12 Cali V30 - Ribbon 121",
                               "8x10 Origin OBC - B52" };
    ASSERT_EQ (selector.getNumItems(), 4);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (selector.getItemText (i), expected[i]);
        EXPECT_EQ (selector.getItemId (i), i + 1);
    }

    selector.setSize (250, 20);
    std::vector<ShownMenu> popups;
    // Opened menus are recorded in the local list instead of being shown, so their items can be
    // read and a choice made from code.
    selector.showMenu = recordMenusInto (popups);
    selector.showPopup();
    ASSERT_EQ (popups.size(), 1u);
    juce::StringArray guitar, bass;
    bool pastSeparator = false;
    // The iterator visits the top level only. Sizes appear there as submenus, and the separator
    // divides the guitar sizes from the bass sizes, so what follows it is counted as bass.
    for (juce::PopupMenu::MenuItemIterator it (popups[0].menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
            pastSeparator = true;
        else if (item.subMenu != nullptr)
            (pastSeparator ? bass : guitar).add (item.text);
    }
    EXPECT_EQ (guitar, juce::StringArray ({ "2x12", "4x12" }));
    EXPECT_EQ (bass, juce::StringArray ({ "8x10" }));

    // The variant "Ribbon 121" of "4x12 Cali V30": the cabinet is stored and its microphone shows
    // (that a stored cabinet is loaded for the chain: the processor's cabinet choice tests).
    popups[0].choose (3);
    PeerMouseWindow::pump (20);
    EXPECT_EQ (text ("TracerAmpInternalCabIR1"), "4x12 Cali V30 - Ribbon 121");
    // The frame count shows that the marker's picture was exchanged along with the stored name.
    EXPECT_EQ (view->cabinet (0).marker->getFrameCount(), 45);
}

TEST_F (CabinetV2ViewTest, TheSpeakersShowWholeAndTheMarkersTellWhatTheyDo)
{
    for (int c = 0; c < 2; ++c)
    {
        auto cabinet = view->cabinet (c);
        EXPECT_TRUE (view->getLocalBounds().contains (cabinet.speaker->getBounds())) << c;
        // Below the choosers' rows.
        EXPECT_GE (cabinet.speaker->getY(), cabinet.externalSelector->getBottom()) << c;
        EXPECT_EQ (view->tooltipAt (drawnCentre (*cabinet.marker).toInt()), CabinetV2View::markerTip) << c;
    }
    // Away from the markers the tooltip must be empty, not the tip of the nearest one.
    EXPECT_EQ (view->tooltipAt ({ 5, 5 }), juce::String());
}
