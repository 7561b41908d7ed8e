/*
 * Checks the wizard's save page by putting values into the shared tracing session, showing the
 * page in a display mode and reading its controls back. The other direction is tested by changing
 * a control and looking at what the session then holds. The fixture supplies the wizard, the
 * session and the trace folders, so a test sets up folders and session texts before it shows the
 * page. Some page changes arrive through the message queue, and those tests pump messages before
 * they look at the result.
 */
#include "TracerSaveFixture.h"

#include <vector>

// This file's names stay its own when the program's files compile in batches.
namespace tracer_save_page_tests
{

namespace
{
using corvane::test::pumpMessages;
using corvane::test::TracerSaveWizard;
using Page = NeuralTracerPageSaveComponent;
using namespace NeuralTracerComponentCommons;

// GoogleTest takes the suite name from the fixture class, so this empty subclass keeps these tests
// in a suite of their own while they share the wizard's set-up.
class TracerSavePage : public TracerSaveWizard
{
};

// One gear field expected to be visible, with the centre of its label. The editor belongs 30
// pixels lower, so its position is derived and not listed.
struct Place
{
    int field;
    int x;
    int y;
};
} // namespace

TEST_F (TracerSavePage, TheTraceTypeDecidesWhichGearFieldsShowAndWhere)
{
    // The full two by two layout, with columns centred at 381 and 707. A field alone in its row
    // sits midway, at (381 + 707) / 2 = 544. The batch mode expects this layout whatever type the
    // session holds, which is why two batch cases share it.
    const std::vector<Place> whole = { { Page::amplifierField, 381, 390 },
                                       { Page::cabinetField, 707, 390 },
                                       { Page::microphoneField, 381, 460 },
                                       { Page::stompField, 707, 460 } };
    struct Case
    {
        DisplayMode mode;
        const char* type;
        // An empty list means that the four gear fields are all hidden, as for a merged trace.
        std::vector<Place> places;
    };
    const Case cases[] = {
        { newTracingSession, "Amp", { { Page::amplifierField, 544, 390 } } },
        { newTracingSession,
          "Amp + Cab",
          { { Page::amplifierField, 544, 390 },
            { Page::cabinetField, 381, 460 },
            { Page::microphoneField, 707, 460 } } },
        { traceEditor, "Stomp", { { Page::stompField, 544, 390 } } },
        { saveOneTrace, "Stomp + Amp", { { Page::amplifierField, 544, 390 }, { Page::stompField, 544, 460 } } },
        { newTracingSession, "Stomp + Amp + Cab", whole },
        { saveOneTrace, "Merged Amp", {} },
        { saveOneTrace, "Merged Amp + Cab", {} },
        { saveOneTrace, "Merged Stomp + Amp", {} },
        { saveOneTrace, "Merged Stomp + Amp + Cab", {} },
        { saveSelectedTraces, "Amp", whole },
        { saveSelectedTraces, "Merged Amp", whole },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.type) + " in mode " + juce::String (static_cast<int> (c.mode)));
        setSessionText ("TraceType", c.type);
        auto& page = showSavePage (c.mode);
        // The loop visits hidden fields as well as listed ones, so a field that shows by mistake
        // fails too. It relies on the gear fields having consecutive indices from amplifier to
        // stomp.
        for (int field = Page::amplifierField; field <= Page::stompField; ++field)
        {
            // Points into the case's own list, which outlives the loop body. Null stands for a
            // field that must be hidden.
            const auto* place = [&]() -> const Place*
            {
                for (const auto& p : c.places)
                    if (p.field == field)
                        return &p;
                return nullptr;
            }();
            // Labels and editors have separate index ranges. The distance from the amplifier field
            // is carried over to the labels, so both enumerations must list the gear in the same
            // order.
            auto& label = *page.fieldLabels[field - Page::amplifierField + Page::amplifierLabel];
            auto& editor = *page.textFields[field];
            EXPECT_EQ (editor.isVisible(), place != nullptr) << field;
            EXPECT_EQ (label.isVisible(), place != nullptr) << field;
            if (place == nullptr)
                continue;
            EXPECT_EQ (label.getBounds().getCentre(), juce::Point<int> (place->x, place->y)) << field;
            // A lone amplifier has its label centred at (544, 390) and therefore its editor at
            // (544, 420).
            EXPECT_EQ (editor.getBounds().getCentre(), juce::Point<int> (place->x, place->y + 30)) << field;
            EXPECT_EQ (editor.getWidth(), 250);
        }
        host->exitModalState (0);
    }
    auto& page = showSavePage (newTracingSession);
    EXPECT_EQ (page.fieldLabels[Page::amplifierLabel]->getText(), "Amplifer:");
    // The notes editor reaches across both columns: 257 + 574 / 2 = 544, the same centre line as a
    // lone gear field.
    EXPECT_EQ (page.textFields[Page::notesField]->getBounds(), juce::Rectangle<int> (257, 218, 574, 25));
    EXPECT_EQ (page.infoLabel.getText(), Page::infoText);
}

TEST_F (TracerSavePage, TheFolderBoxListsTheFoldersAndNarrowsForANewOne)
{
    makeFolders ({ "beta", "Alpha", "Gamma 10", "Gamma 9" });
    // With no remembered folder the box falls back to "Create new...", and the wizard text fills
    // the field for the new name.
    tracing.folderName = "";
    tracing.wizardText = "Fresh";
    auto& page = showSavePage (newTracingSession);
    auto& box = *page.comboBoxes[Page::folderBox];
    auto& newFolder = *page.textFields[Page::newFolderField];

    ASSERT_EQ (box.getNumItems(), 5);
    // The order ignores case, so "beta" follows "Alpha", and compares digits as numbers, so 9
    // comes before 10. The creating entry stays on top, outside the sorting.
    const juce::StringArray expected { "Create new...", "Alpha", "beta", "Gamma 9", "Gamma 10" };
    for (int i = 0; i < box.getNumItems(); ++i)
    {
        EXPECT_EQ (box.getItemText (i), expected[i]);
        // Ids start at 1 because a JUCE combo box uses 0 for "nothing selected".
        EXPECT_EQ (box.getItemId (i), i + 1);
    }
    EXPECT_EQ (box.getSelectedId(), Page::createNewFolderId);
    EXPECT_EQ (box.getBounds(), juce::Rectangle<int> (584, 78, 120, 25)) << "120 wide centred at (644, 90)";
    EXPECT_TRUE (newFolder.isVisible());
    // At 120 wide the field runs from 710 to 830. The narrowed box ends at 584 + 120 = 704, so the
    // two stand side by side without overlapping.
    EXPECT_EQ (newFolder.getBounds().getCentre(), juce::Point<int> (770, 90));
    EXPECT_EQ (newFolder.getWidth(), 120);
    EXPECT_EQ (newFolder.getText(), "Fresh");

    // The synchronous notification runs the change handler inside this call, so the folder and the
    // layout can be checked without pumping messages.
    box.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (folderName(), "beta");
    EXPECT_EQ (box.getBounds(), juce::Rectangle<int> (582, 78, 250, 25)) << "250 wide centred at (707, 90)";
    EXPECT_FALSE (newFolder.isVisible());

    // Going back to the creating entry restores "Fresh": picking "beta" in between did not lose
    // the new folder's name.
    box.setSelectedId (Page::createNewFolderId, juce::sendNotificationSync);
    EXPECT_EQ (folderName(), "Fresh");
    EXPECT_TRUE (newFolder.isVisible());
    EXPECT_EQ (box.getWidth(), 120);

    // A remembered folder is selected again; "Default" and a folder that went are not listed.
    for (const auto& [remembered, selected] :
         { std::pair { "Gamma 9", 4 }, std::pair { "Default", 1 }, std::pair { "Gone", 1 } })
    {
        SCOPED_TRACE (remembered);
        tracing.folderName = remembered;
        showAgain (page);
        EXPECT_EQ (box.getSelectedId(), selected);
        EXPECT_EQ (newFolder.isVisible(), selected == Page::createNewFolderId);
        EXPECT_EQ (folderName(), remembered) << "the refresh itself leaves the remembered folder alone";
        // A repeated showing can change the folder late. Pumping here lets that happen within this
        // case, before the next one sets its own remembered name.
        pumpMessages();
    }
}

// Each case checks the folder three times: after the first showing with its messages handled,
// right after the second showing, and after the second one's messages. "Gone" is not in the list,
// so the box falls back to the creating entry and the late change stores "Typed"; "Alpha" is found
// and stays.
TEST_F (TracerSavePage, TheFolderRefreshChangesTheFolderLateOnlyFromTheSecondShowingOn)
{
    makeFolders ({ "Alpha" });
    struct Case
    {
        const char* remembered;
        const char* afterFirst;
        const char* afterLater;
    };
    // The first showing starts from an empty box: nothing changes. A later one clears a box with a
    // selection, whose late change stores what the box then shows.
    for (const auto& c :
         { Case { "Gone", "Gone", "Typed" }, Case { "Alpha", "Alpha", "Alpha" }, Case { "", "", "Typed" } })
    {
        SCOPED_TRACE (c.remembered);
        tracing.folderName = c.remembered;
        tracing.wizardText = "Typed";
        host->setDisplayMode (newTracingSession);
        auto& page = showSavePage (newTracingSession);
        pumpMessages();
        EXPECT_EQ (folderName(), c.afterFirst);
        // The remembered name is put back so that the second showing starts from the same value as
        // the first.
        tracing.folderName = c.remembered;
        showAgain (page);
        EXPECT_EQ (folderName(), c.remembered);
        pumpMessages();
        EXPECT_EQ (folderName(), c.afterLater);
    }
}

TEST_F (TracerSavePage, CommittedTextsAreCleanedAndStored)
{
    struct Case
    {
        int field;
        const char* typed;
        const char* stored;
    };
    // Names of traces and folders lose blanks and dots at both ends but keep inner ones, so "Amp
    // v1.2 . . " becomes "Amp v1.2". The other fields lose only the surrounding white space: the
    // notes keep their final full stop and ". 4x12 ." its dots.
    const Case cases[] = {
        { Page::nameField, " .. My Trace .. ", "My Trace" },
        { Page::nameField, "Amp v1.2 . . ", "Amp v1.2" },
        { Page::newFolderField, "...Hidden. Folder...", "Hidden. Folder" },
        { Page::notesField, "  Played. Loud.  ", "Played. Loud." },
        { Page::amplifierField, " Brand Amp, Other Amp ", "Brand Amp, Other Amp" },
        { Page::cabinetField, " . 4x12 . ", ". 4x12 ." },
        { Page::microphoneField, "\t57\n", "57" },
        { Page::stompField, "", "" },
    };
    setSessionText ("TraceType", "Stomp + Amp + Cab");
    auto& page = showSavePage (newTracingSession);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        auto& field = *page.textFields[c.field];
        // The text is set without a change message, so what gets stored comes from the focus
        // handler called below.
        field.setText (c.typed, false);
        ASSERT_TRUE (field.onFocusLost != nullptr);
        field.onFocusLost();
        EXPECT_EQ (field.getText(), c.stored);
        EXPECT_EQ (field.getCaretPosition(), 0);
        const juce::String stored = [&]
        {
            switch (c.field)
            {
                case Page::nameField: return Norvex::juce_ext::toJuce (tracing.tracingProgram.getName());
                // A new folder's name has two destinations, the wizard text and the session's
                // folder, and both must receive the cleaned form.
                case Page::newFolderField:
                    EXPECT_EQ (Norvex::juce_ext::toJuce (tracing.wizardText), c.stored);
                    return folderName();
                case Page::notesField: return sessionText ("Notes");
                case Page::amplifierField: return sessionText ("Amplifier");
                case Page::cabinetField: return sessionText ("Cabinet");
                case Page::microphoneField: return sessionText ("Microphone");
                default: return sessionText ("Stomp");
            }
        }();
        EXPECT_EQ (stored, c.stored);
    }
    EXPECT_TRUE (tracing.tracingProgram.hasMetadata ("Stomp")) << "an empty text is stored, not removed";

    // A read-only traced program keeps its name.
    tracing.tracingProgram.setName ("Fixed");
    tracing.tracingProgram.setReadOnly (true);
    page.textFields[Page::nameField]->setText ("Other", false);
    page.textFields[Page::nameField]->onFocusLost();
    EXPECT_EQ (Norvex::juce_ext::toJuce (tracing.tracingProgram.getName()), "Fixed");
    tracing.tracingProgram.setReadOnly (false);
}

TEST_F (TracerSavePage, EscapeEmptiesTheFieldAndCommitsTheEmptyText)
{
    setSessionText ("Notes", "Old notes");
    auto& page = showSavePage (newTracingSession);
    auto& notes = *page.textFields[Page::notesField];
    EXPECT_EQ (notes.getText(), "Old notes");
    // The editor can take the keyboard focus only in an active window, so the window comes to the
    // front first.
    window.toFront (true);
    notes.grabKeyboardFocus();
    pumpMessages();
    ASSERT_TRUE (notes.hasKeyboardFocus (false));
    notes.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    // JUCE's text editor posts its Escape, Return and focus-loss notifications as messages, so the
    // commit is visible only after pumping.
    pumpMessages();
    EXPECT_FALSE (notes.hasKeyboardFocus (false));
    EXPECT_TRUE (notes.isEmpty());
    EXPECT_EQ (sessionText ("Notes"), "");

    // Return only gives the focus away: the typed text is committed with it.
    notes.grabKeyboardFocus();
    pumpMessages();
    // The trailing blank shows that this path cleans the text as well: "Kept " is stored as
    // "Kept".
    notes.setText ("Kept ", false);
    notes.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    pumpMessages();
    EXPECT_FALSE (notes.hasKeyboardFocus (false));
    EXPECT_EQ (sessionText ("Notes"), "Kept");
}

TEST_F (TracerSavePage, ShowingFillsTheControlsAndTheModeTheirTitleAndAccess)
{
    makeFolders ({ "Alpha" });
    tracing.tracingProgram.setName ("Named");
    tracing.folderName = "Alpha";
    tracing.wizardText = "Unused";
    setSessionText ("TraceType", "Amp + Cab");
    setSessionText ("GainType", "High Gain");
    setSessionText ("Notes", "Some notes");
    setSessionText ("Amplifier", "An amp");
    setSessionText ("Cabinet", "A cab");
    setSessionText ("Microphone", "A mic");
    struct Case
    {
        DisplayMode mode;
        const char* title;
        const char* instrument;
        // The id of the matching list item, or 0 when the text matches none. "Bassy" is still
        // shown as text but selects nothing.
        int instrumentId;
    };
    const Case cases[] = {
        { newTracingSession, "Save", "Guitar", 1 },
        { traceEditor, "Info", "Bass", 2 },
        { saveOneTrace, "Info", "Bassy", 0 },
        { saveSelectedTraces, "Batch Info", "", 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title);
        setSessionText ("InstrumentType", c.instrument);
        auto& page = showSavePage (c.mode);
        EXPECT_EQ (page.titleLabel.getText(), c.title);
        auto& instrument = *page.comboBoxes[Page::instrumentBox];
        EXPECT_EQ (instrument.getText(), c.instrument);
        EXPECT_EQ (instrument.getSelectedId(), c.instrumentId);
        EXPECT_EQ (page.comboBoxes[Page::gainTypeBox]->getSelectedId(), 4);
        EXPECT_EQ (page.comboBoxes[Page::folderBox]->getText(), "Alpha");
        // In the order of the text field indices. The new folder's field is filled even though
        // "Alpha" is selected, and the stomp text was not set, so it is empty.
        const juce::String expectedTexts[] = { "Named", "Unused", "Some notes", "An amp", "A cab", "A mic", "" };
        for (int i = 0; i < Page::textFieldCount; ++i)
        {
            EXPECT_EQ (page.textFields[i]->getText(), expectedTexts[i]) << i;
            EXPECT_EQ (page.textFields[i]->getCaretPosition(), 0) << i;
        }

        // Several traces cannot share one name, so the batch mode closes the name and folder
        // controls and fades the text to white at alpha 0x33, a fifth of full opacity.
        const bool batch = c.mode == saveSelectedTraces;
        const auto textColour = batch ? juce::Colour (0x33ffffff) : juce::Colours::white;
        for (const int i : { static_cast<int> (Page::nameField), static_cast<int> (Page::newFolderField) })
        {
            auto& field = *page.textFields[i];
            EXPECT_EQ (field.isEnabled(), ! batch) << i;
            bool clicks = false, childClicks = false;
            field.getInterceptsMouseClicks (clicks, childClicks);
            EXPECT_EQ (clicks, ! batch) << i;
            EXPECT_EQ (childClicks, ! batch) << i;
            EXPECT_EQ (field.findColour (juce::TextEditor::textColourId), textColour) << i;
        }
        EXPECT_EQ (page.comboBoxes[Page::folderBox]->isEnabled(), ! batch);
        EXPECT_EQ (page.fieldLabels[Page::nameLabel]->isEnabled(), ! batch);
        EXPECT_EQ (page.fieldLabels[Page::folderLabel]->isEnabled(), ! batch);
        EXPECT_TRUE (page.comboBoxes[Page::instrumentBox]->isEnabled());
        // The page lets the user proceed even with an instrument that is empty or not in the list.
        EXPECT_TRUE (page.canProceed());
        host->exitModalState (0);
    }
    // A pick stores the item's text.
    auto& page = showSavePage (newTracingSession);
    page.comboBoxes[Page::instrumentBox]->setSelectedId (2, juce::sendNotificationSync);
    page.comboBoxes[Page::gainTypeBox]->setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (sessionText ("InstrumentType"), "Bass");
    EXPECT_EQ (sessionText ("GainType"), "Low Gain");
}

TEST_F (TracerSavePage, AResetBlanksTheControlsAndTheNextShowingFillsThemAgain)
{
    tracing.tracingProgram.setName ("Named");
    setSessionText ("InstrumentType", "Guitar");
    auto& page = showSavePage (newTracingSession);
    // The reset must blank the controls without committing the blanks. Otherwise the session's
    // name would be lost and the next showing would have nothing to fill in.
    page.resetPage();
    for (auto* field : page.textFields)
        EXPECT_TRUE (field->isEmpty());
    for (auto* box : page.comboBoxes)
        EXPECT_TRUE (box->getText().isEmpty());
    EXPECT_EQ (Norvex::juce_ext::toJuce (tracing.tracingProgram.getName()), "Named");
    showAgain (page);
    EXPECT_EQ (page.textFields[Page::nameField]->getText(), "Named");
    EXPECT_EQ (page.comboBoxes[Page::instrumentBox]->getSelectedId(), 1);
}

TEST_F (TracerSavePage, ThePagePaintsItsPanelOnBlack)
{
    auto& page = showSavePage (newTracingSession);
    // At scale 1 an image pixel equals a page coordinate. The point at x = 230 lies left of the
    // fields, which start at about 256, so it meets the bare panel; 100 and 1000 lie outside the
    // panel.
    const auto image = page.createComponentSnapshot (page.getLocalBounds(), true, 1.0f);
    EXPECT_EQ (image.getPixelAt (100, 300), juce::Colours::black);
    EXPECT_EQ (image.getPixelAt (230, 300), juce::Colour (0xff2f2f2f));
    EXPECT_EQ (image.getPixelAt (1000, 300), juce::Colours::black);
}

} // namespace tracer_save_page_tests
