/*
 * Checks the strip that names the loaded preset or trace and shows five details about it, inside a
 * real editor window. A test writes what is loaded into the processor with loadPackPreset() or
 * loadSessionTrace(), calls updateInfo() and reads the labels and buttons. Kinds 0 and 1 take the
 * details from the registered packs, and kind 3 from the trace manager's current trace or the
 * session's record. updateInfo() rewrites the labels when what is loaded has changed, so a test
 * that needs a rewrite in any case calls clearInfo() first. Clicks and scheme changes take effect
 * once the message loop has been pumped.
 */
#include "../../presets/InstalledPackFiles.h"
#include "../editor/EditorFixture.h"
#include "UpdateCheckFixture.h"
#include "gui/lookandfeel/CorvaneLookAndFeel.h"

#include <cmath>
#include <filesystem>

// This file's names stay its own when the program's files compile in batches.
namespace preset_info_tests
{

namespace
{
using namespace corvane::test;
namespace fs = std::filesystem;

Norvex::Variant text (const char* value)
{
    return Norvex::Variant (Norvex::String (value));
}

// A window whose processor knows the pack "Info Pack" (from a folder of its own, so no other test's
// processor sees it): "Lead" with details to clean up, then "Clean".
class PresetInfo : public EditorWindow
{
protected:
    fs::path folder;

    void SetUp() override
    {
        EditorWindow::SetUp();
        // createTempFile() picks an unused name and creates nothing, so the folder has to be made
        // on the next line.
        folder = fs::path (juce::File::createTempFile ("packs").getFullPathName().toStdString());
        fs::create_directories (folder);
        // The details of "Lead" cover the cleaning: spaces around a name, "NA" in two spellings,
        // an empty text and one of blanks. "Clean" leaves out three of the keys, which is a
        // different case from an empty value.
        completePackFiles ("Info Pack",
                           { { "Lead",
                               0.5f,
                               { { "TraceAmplifier", " Marshall " },
                                 { "TraceCabinet", "NA" },
                                 { "TraceMicrophone", "na" },
                                 { "TracePedals", "" },
                                 { "TraceStomp", "Not this one" },
                                 { "TraceNotes", "  " } } },
                             { "Clean", 0.5f, { { "TraceAmplifier", "N/A" }, { "TracePedals", "Boost" } } } })
            .writeTo (folder);
        auto& packs = processor.getProfilesManager();
        // Registering comes first, because the next line finds the pack by its name. A failure of
        // either ends SetUp, and the test's body is then skipped.
        ASSERT_TRUE (packs.registerPackFile (Norvex::String ((folder / "Info Pack.cvt").string()), true).wasOk());
        ASSERT_TRUE (packs.loadPack (packs.findPack ("Info Pack")).wasOk());
    }

    void TearDown() override
    {
        EditorWindow::TearDown();
        // The look-and-feel is one instance for the whole process, and the scheme test ends on
        // scheme 1, so later tests would inherit it.
        CorvaneLookAndFeel::getInstance().setColourScheme (0);
        fs::remove_all (folder);
    }

    // Writes just the kind and the two names, and loads no preset. The panel looks the names up,
    // which lets tests name a pack or preset that does not exist. The labels change at the next
    // updateInfo().
    void loadPackPreset (const char* pack, const char* preset, int kind = 0)
    {
        processor.profileAmpKind = kind;
        processor.setProgramMetadataWithoutUndo (profilePackKey, text (pack));
        processor.setProgramMetadataWithoutUndo (profileNameKey, text (preset));
    }

    // Fills the session's record of a trace, with kind 3. The fixed details include cases to
    // clean: "Plexi " loses its space, and "nA" and the empty notes become "None".
    void loadSessionTrace (const char* uuid, const char* author, const char* name)
    {
        processor.profileAmpKind = 3;
        processor.setSessionMetadata (currentlyLoadedNeuralTraceUuidKey, text (uuid));
        processor.setSessionMetadata (currentlyLoadedNeuralTraceUserNameKey, text (author));
        processor.setSessionMetadata (currentlyLoadedTraceProgramNameKey, text (name));
        processor.setSessionMetadata (currentlyLoadedNeuralTraceAmpKey, text ("Plexi "));
        processor.setSessionMetadata (currentlyLoadedNeuralTraceCabKey, text ("nA"));
        processor.setSessionMetadata (currentlyLoadedNeuralTraceMicKey, text ("SM57"));
        processor.setSessionMetadata (currentlyLoadedNeuralTraceStompKey, text ("Tube Screamer"));
        processor.setSessionMetadata (currentlyLoadedNeuralTraceNotesKey, text (""));
    }

    // Returns seven texts: the first title, which holds the pack or author, then the six values,
    // which are the preset or trace name, amplifier, cabinet, microphone, stomp and notes. The
    // other titles are fixed captions and are left out.
    static juce::StringArray shown (PresetInfoComponent& panel)
    {
        juce::StringArray texts;
        texts.add (panel.titleLabels[0].getText());
        for (auto& label : panel.valueLabels)
            texts.add (label.getText());
        return texts;
    }

    // In the order previous, next, name area.
    static std::array<bool, 3> enabled (PresetInfoComponent& panel)
    {
        return { panel.previousButton.isEnabled(), panel.nextButton.isEnabled(), panel.nameAreaButton.isEnabled() };
    }
};

TEST_F (PresetInfo, LaysItsColumnsOutFromTheDesignGrid)
{
    auto& editor = open();
    editor.setSize (Editor::designWidth, Editor::designHeight);
    auto& panel = editor.presetInfo;
    EXPECT_EQ (panel.getName(), "PresetInfoComponent");
    EXPECT_EQ (panel.getRefreshDivisor(), 4);
    ASSERT_EQ (panel.getWidth(), 865);
    ASSERT_EQ (panel.getHeight(), 62);
    // Columns are 129 wide and 144 apart, which leaves gaps of 15. The sixth starts at 8 + 5 * 144
    // = 728 and ends at 857, 8 short of the panel's 865, the same margin as on the left.
    EXPECT_EQ (panel.titleLabels[0].getBounds(), juce::Rectangle<int> (8, 0, 129, 31));
    EXPECT_EQ (panel.valueLabels[0].getBounds(), juce::Rectangle<int> (8, 30, 129, 31));
    for (int column = 1; column < PresetInfoComponent::numColumns; ++column)
    {
        EXPECT_EQ (panel.titleLabels[(size_t) column].getBounds(), juce::Rectangle<int> (8 + 144 * column, 0, 129, 31));
        EXPECT_EQ (panel.valueLabels[(size_t) column].getBounds().getY(), 30);
    }
    EXPECT_EQ (panel.titleLabels[5].getX(), 728);
    // The arrows straddle the edges of the names column: this one begins 4 pixels left of the
    // panel, and the other spans 127 to 147 around the column's right edge at 137.
    EXPECT_EQ (panel.previousButton.getBounds(), juce::Rectangle<int> (-4, 23, 20, 28));
    EXPECT_EQ (panel.nextButton.getBounds(), juce::Rectangle<int> (127, 23, 20, 28));
    EXPECT_EQ (panel.nameAreaButton.getBounds(), juce::Rectangle<int> (8, 0, 129, 62));
    EXPECT_EQ (panel.titleLabels[1].getText(), "Amplifier");
    EXPECT_EQ (panel.titleLabels[5].getText(), "Notes");
    EXPECT_FLOAT_EQ (panel.titleLabels[1].getFontHeightProportion(), 0.48f);
    EXPECT_FLOAT_EQ (panel.valueLabels[1].getFontHeightProportion(), 0.45f);
}

// Where the names would have to shrink below the captions' readable height (at Small) or be
// shortened, their column widens, up to half a column, and the five detail columns give the room in
// equal parts: the strip's two ends and the gaps between columns stay, and each name is drawn whole
// at the readable height. Names that fit keep the design grid.
TEST_F (PresetInfo, TheNamesColumnWidensOnlyWhereTheNamesNeedItToStayWholeAndReadable)
{
    // The same name needs the wider column at 981 and fits the grid at 1308. The last name is too
    // long even for the widened column, so it is the one that gets shortened.
    struct Case
    {
        int width;
        const char* pack;
        const char* preset;
        bool widened;
        // The preset's name is drawn whole.
        bool whole;
    };
    const Case cases[] = {
        { 981, "Info Pack", "Lead", false, true },
        { 981, "Corvane Core Vol 01", "00 Welcome to Corvane", true, true },
        { 981, "Corvane Core Vol 01", "00 Welcome to Corvane*", true, true },
        { 1308, "Corvane Core Vol 01", "00 Welcome to Corvane", false, true },
        { 1635, "Corvane Core Vol 01", "00 Welcome to Corvane", false, true },
        { 981, "Info Pack", "A Very Long Preset Name For The Sunday Rehearsals 12", true, false },
    };
    auto& editor = open();
    auto& panel = editor.presetInfo;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.width) + " " + c.preset);
        // The height follows the width, so the window keeps the design's proportions.
        editor.setSize (c.width, juce::roundToInt (c.width * Editor::designHeight / (double) Editor::designWidth));
        loadPackPreset (c.pack, c.preset);
        // The width changes with the names as well as with the size, so the new names have to be
        // shown before anything is measured.
        panel.updateInfo();
        const double ratio = panel.getWidth() / (double) PresetInfoComponent::designWidth;
        // The width the column has in the plain grid at this size, to which the real one is
        // compared.
        const int gridWidth = juce::roundToInt (129 * ratio);
        auto& names = panel.titleLabels[0];
        EXPECT_EQ (names.getWidth() > gridWidth, c.widened) << names.getWidth() << " for a column of " << gridWidth;
        // The column may grow by 70 design pixels, from 129 to 199. At that limit each of the five
        // detail columns gives 14 and is left with 115. The extra pixel allows for rounding.
        EXPECT_LE (names.getWidth(), juce::roundToInt ((129 + 70) * ratio) + 1);
        // The preset's name and the clickable area have to widen together with the title above
        // them.
        EXPECT_EQ (panel.valueLabels[0].getBounds().getHorizontalRange(), names.getBounds().getHorizontalRange());
        EXPECT_EQ (panel.nameAreaButton.getBounds().getHorizontalRange(), names.getBounds().getHorizontalRange());
        // The strip's ends and the gaps between columns, as in the grid.
        EXPECT_NEAR (names.getX(), 8 * ratio, 1.0);
        // The right end stays where the grid has it, at 857 design pixels, however much the names
        // take.
        EXPECT_NEAR (panel.titleLabels[5].getRight(), (728 + 129) * ratio, 2.0);
        for (int column = 1; column < PresetInfoComponent::numColumns; ++column)
        {
            const auto& label = panel.titleLabels[(size_t) column];
            EXPECT_NEAR (label.getX() - panel.titleLabels[(size_t) column - 1].getRight(), 15 * ratio, 2.0) << column;
            // Compared exactly with the first detail column: the room is taken from all five
            // alike, so none may differ by even a pixel.
            EXPECT_EQ (label.getWidth(), panel.titleLabels[1].getWidth()) << column;
        }
        for (auto* label : { &panel.titleLabels[0], &panel.valueLabels[0] })
        {
            // The label's width without its border, which is the room the text really has.
            const float width = label->getBorderSize().subtractedFrom (label->getLocalBounds()).toFloat().getWidth();
            // Repeats the fitting with the label's own text, font and room. Getting the same text
            // back means that the name is drawn whole, and a different text means that it was
            // shortened.
            const auto [text, font] = PresetInfoComponent::fitOnOneLine (
                label->getText(), label->getFont(), width, PresetInfoComponent::readableNameHeight (*label));
            // The pack's name is short in every case.
            EXPECT_EQ (text == label->getText(), c.whole || label == &panel.titleLabels[0]) << text;
            EXPECT_LE (font.getStringWidthFloat (text), width);
            // The small allowance is for float rounding, since a name may sit exactly at the
            // readable height.
            EXPECT_GE (font.getHeight(), PresetInfoComponent::readableNameHeight (*label) - 0.01f);
        }
    }
}

TEST_F (PresetInfo, PackPresetsShowCleanedDetailsAndTheirStompFromThePedals)
{
    auto& editor = open();
    auto& panel = editor.presetInfo;
    for (const int kind : { 0, 1 })
    {
        loadPackPreset ("Info Pack", "Lead", kind);
        // The second round loads the same names with another kind. Clearing makes sure that its
        // labels are written anew and are not left from the first round.
        panel.clearInfo();
        panel.updateInfo();
        // " Marshall " is trimmed, and "NA", "na", the empty text and the blanks all become
        // "None". The stomp column reads TracePedals for pack presets, so "Not this one" from
        // TraceStomp must not appear.
        EXPECT_EQ (shown (panel),
                   juce::StringArray ({ "Info Pack", "Lead", "Marshall", "None", "None", "None", "None" }))
            << kind;
        EXPECT_EQ (enabled (panel), (std::array<bool, 3> { true, true, true }));
        EXPECT_EQ (panel.valueLabels[1].getTooltip(), "Marshall");
        EXPECT_EQ (panel.titleLabels[0].getTooltip(), "Info Pack");
    }
    loadPackPreset ("Info Pack", "Clean");
    panel.updateInfo();
    // "N/A" is not one of the spellings that are replaced, so it stays. The cabinet, microphone
    // and notes keys are missing, which gives "Unknown" and not "None", and the stomp column shows
    // the pedals' "Boost".
    EXPECT_EQ (shown (panel).joinIntoString ("|"), "Info Pack|Clean|N/A|Unknown|Unknown|Boost|Unknown");

    // Missing pack or preset: placeholders and disabled (still shown) buttons; the default program.
    struct Case
    {
        const char* pack;
        const char* preset;
        const char* placeholder;
    };
    // The names are shown as the program gives them even when nothing is found under them. The
    // details then all hold one placeholder, "NA" for something missing and "Default" for the
    // default program.
    for (const auto& c : { Case { "Gone", "Lead", "NA" }, Case { "Info Pack", "Gone", "NA" },
                           Case { "Default", "Default", "Default" } })
    {
        loadPackPreset (c.pack, c.preset);
        panel.updateInfo();
        EXPECT_EQ (shown (panel), juce::StringArray ({ c.pack, c.preset, c.placeholder, c.placeholder, c.placeholder,
                                                       c.placeholder, c.placeholder }));
        EXPECT_EQ (enabled (panel), (std::array<bool, 3> { false, false, false })) << c.pack << c.preset;
        EXPECT_TRUE (panel.previousButton.isVisible() && panel.nextButton.isVisible()
                     && panel.nameAreaButton.isVisible());
    }
}

TEST_F (PresetInfo, TracesShowTheirSessionDetailsAndAnUnknownAuthor)
{
    auto& editor = open();
    auto& panel = editor.presetInfo;
    // The author is empty, which is shown as "Unknown Username" and not as "None".
    loadSessionTrace ("uuid-1", "", "My Plexi");
    panel.updateInfo();
    // A trace takes its stomp from the stomp key, "Tube Screamer" here, whereas pack presets take
    // it from the pedals.
    EXPECT_EQ (shown (panel), juce::StringArray ({ "Unknown Username", "My Plexi", "Plexi", "None", "SM57",
                                                   "Tube Screamer", "None" }));
    EXPECT_EQ (enabled (panel), (std::array<bool, 3> { true, true, true }));
    EXPECT_EQ (panel.shownMarker, "TracerAmp");
}

TEST_F (PresetInfo, TheTraceManagersCurrentTraceWinsOverTheSessionOnceRegistered)
{
    auto& editor = open();
    auto& panel = editor.presetInfo;
    auto& traces = processor.getServices().traceManager;
    // The bank gets its program and its current index first and is then handed to the manager, so
    // that selecting it by name makes "Plexi Trace" the current trace.
    Norvex::ProgramBank folder ("Amps", traces.fullProgramTemplate, processor.getApplicationDescriptor());
    Norvex::Program trace (traces.fullProgramTemplate);
    trace.setName ("Plexi Trace");
    // The pairs hold the addresses of the keys, which gives them all one type, as the braced list
    // needs.
    for (const auto& [key, value] : { std::pair { &traceUuidKey, "uuid-plexi" }, std::pair { &traceUserNameKey, "Kim" },
                                      std::pair { &traceAmplifierKey, " Plexi" }, std::pair { &traceCabinetKey, "NA" },
                                      std::pair { &traceMicrophoneKey, "" }, std::pair { &traceStompKey, "Fuzz" },
                                      std::pair { &traceNotesKey, "warm" } })
        trace.setMetadata (*key, text (value));
    // A decoy: for a trace the stomp column must show "Fuzz" from the stomp key and ignore the
    // pedals.
    trace.setMetadata ("TracePedals", text ("Not this one"));
    folder.addOrReplaceProgram (trace, false);
    folder.setCurrentProgramIndex (folder.indexOfProgram ("Plexi Trace"));
    traces.getBanks().addOrReplaceBank (folder, false);
    // A different trace in the session's record, so that the labels reveal which of the two
    // sources was used.
    loadSessionTrace ("uuid-session", "Ann", "Session Trace");
    traces.selectBankByName ("Amps", false);
    // Both checks confirm the setup. Without a current trace in the manager, the comparison below
    // would say nothing about which source wins.
    ASSERT_NE (traces.getCurrentProgramOfCurrentBank(), nullptr);
    ASSERT_EQ (traces.getCurrentProgramOfCurrentBank()->getName(), Norvex::String ("Plexi Trace"));
    panel.updateInfo();
    EXPECT_EQ (shown (panel).joinIntoString ("|"), "Kim|Plexi Trace|Plexi|None|None|Fuzz|warm");
    EXPECT_EQ (panel.shownTrace, "uuid-plexi");

    // Until the traces are registered the session's record is what is loaded.
    traces.setRegistrationState (NeuralTraceManager::notRegistered);
    panel.updateInfo();
    EXPECT_EQ (shown (panel).joinIntoString ("|"), "Ann|Session Trace|Plexi|None|SM57|Tube Screamer|None");
    // Puts back the state in which the manager's trace is used.
    traces.setRegistrationState (NeuralTraceManager::registered);
}

TEST_F (PresetInfo, OnlyAChangeOrAClearRewritesTheLabels)
{
    auto& editor = open();
    auto& panel = editor.presetInfo;
    loadPackPreset ("Info Pack", "Lead");
    panel.clearInfo();
    panel.updateInfo();
    // The text set by hand is a probe: it survives an updateInfo() that finds nothing changed and
    // disappears when the labels are rewritten.
    panel.valueLabels[2].setText ("changed by hand", juce::dontSendNotification);
    panel.updateInfo();
    EXPECT_EQ (panel.valueLabels[2].getText(), "changed by hand") << "nothing changed, nothing rewritten";
    // Forgets what was shown, so the next update writes the labels although the preset is the
    // same.
    panel.clearInfo();
    panel.updateInfo();
    EXPECT_EQ (panel.valueLabels[2].getText(), "None");

    // A trace, then the same pack preset again: the marker differs, so it rewrites.
    loadSessionTrace ("uuid-2", "Ann", "Trace");
    panel.updateInfo();
    EXPECT_EQ (panel.titleLabels[0].getText(), "Ann");
    panel.valueLabels[2].setText ("changed by hand", juce::dontSendNotification);
    panel.updateInfo();
    EXPECT_EQ (panel.valueLabels[2].getText(), "changed by hand");
    // The preset shown before the trace. It has to be rewritten, which requires that showing the
    // trace replaced what the panel remembers.
    loadPackPreset ("Info Pack", "Lead");
    panel.updateInfo();
    EXPECT_EQ (panel.titleLabels[0].getText(), "Info Pack");
    EXPECT_EQ (panel.valueLabels[2].getText(), "None");
}

TEST_F (PresetInfo, ArrowsAskTheBrowserOfTheLoadedKindToStep)
{
    auto& editor = open();
    auto& panel = editor.presetInfo;
    struct Case
    {
        int kind;
        // A pointer to the member, so the table can name a button and the loop can click it on the
        // panel at hand.
        juce::TextButton PresetInfoComponent::*button;
        const juce::String* message;
    };
    for (const auto& c : { Case { 0, &PresetInfoComponent::nextButton, &nextProfileMessage },
                           Case { 1, &PresetInfoComponent::previousButton, &previousProfileMessage },
                           Case { 3, &PresetInfoComponent::nextButton, &nextNeuralAmpTraceMessage },
                           Case { 3, &PresetInfoComponent::previousButton, &previousNeuralAmpTraceMessage } })
    {
        if (c.kind == 3)
            loadSessionTrace ("uuid-3", "Ann", "Trace");
        else
            loadPackPreset ("Info Pack", "Lead", c.kind);
        // Brings the panel to the loaded kind and enables the arrows. A disabled button would
        // ignore the click.
        panel.updateInfo();
        // Forgets the messages of the round before, so the wait below ends on the message of this
        // click.
        viewRecords.forgetMessages (editor.packBrowser);
        viewRecords.forgetMessages (editor.traceBrowser);
        (panel.*c.button).triggerClick();
        ASSERT_TRUE (
            pumpUntil ([this, &editor] { return viewRecords.lastMessage (editor.traceBrowser).isNotEmpty(); }));
        // The wait watches the trace browser alone, so some more pumping makes sure that the pack
        // browser has had its message too.
        pumpFor (20);
        // Both browsers receive the same message whichever kind is loaded. The message itself says
        // which kind is to step.
        EXPECT_EQ (viewRecords.lastMessage (editor.packBrowser), *c.message);
        EXPECT_EQ (viewRecords.lastMessage (editor.traceBrowser), *c.message);
    }

    // ">" on a pack preset: the pack browser loads the next preset of the pack.
    editor.showPackBrowser (false);
    loadPackPreset ("Info Pack", "Lead");
    panel.clearInfo();
    panel.updateInfo();
    // Puts the browser on the pack, so that the step to the next preset goes from "Lead" to
    // "Clean".
    editor.packBrowser.showPack ("Info Pack");
    panel.nextButton.triggerClick();
    ASSERT_TRUE (pumpUntil (
        [this]
        {
            // Checks the type first, as the text is read from the value only when it is a string.
            return processor.getProgramMetadata (profileNameKey).isString()
                   && juce::String (processor.getProgramMetadata (profileNameKey).getString().toUTF8()) == "Clean";
        }));
}

TEST_F (PresetInfo, TheNameAreaTogglesTheBrowserOfTheLoadedKind)
{
    auto& editor = open();
    auto& panel = editor.presetInfo;
    loadPackPreset ("Info Pack", "Lead");
    panel.updateInfo();
    // The window opened on a program without a pack, which shows the pack browser.
    editor.showPackBrowser (false);
    panel.nameAreaButton.triggerClick();
    pumpFor (20);
    EXPECT_TRUE (editor.packBrowser.isVisible());
    // The same click closes the browser again, since the button toggles it.
    panel.nameAreaButton.triggerClick();
    pumpFor (20);
    EXPECT_FALSE (editor.packBrowser.isVisible());

    // With a trace loaded, the same button opens the trace browser instead.
    loadSessionTrace ("uuid-4", "Ann", "Trace");
    panel.updateInfo();
    panel.nameAreaButton.triggerClick();
    pumpFor (20);
    EXPECT_TRUE (editor.traceBrowser.isVisible());
    EXPECT_EQ (editor.traceBrowser.mode, 5);
    panel.nameAreaButton.triggerClick();
    pumpFor (20);
    EXPECT_FALSE (editor.traceBrowser.isVisible());
}

TEST_F (PresetInfo, TextAndButtonsFollowTheScheme)
{
    auto& editor = open();
    editor.setSize (Editor::designWidth, Editor::designHeight);
    auto& panel = editor.presetInfo;
    loadPackPreset ("Info Pack", "Lead");
    panel.clearInfo();
    panel.updateInfo();
    for (const int scheme : { 0, 1 })
    {
        CorvaneLookAndFeel::getInstance().setColourScheme (scheme);
        // Lets the change of scheme reach the panel before its picture is taken.
        pumpFor (30);
        const auto ink = scheme == 0 ? juce::Colours::white : juce::Colours::black;
        // Takes in the amplifier's value alone, so no button or neighbouring text falls into the
        // count.
        const auto snapshot = panel.createComponentSnapshot (panel.valueLabels[1].getBounds());
        // The text of "Marshall" is drawn in the scheme's ink: its solid pixels are the ink's.
        int inked = 0, other = 0;
        for (int y = 0; y < snapshot.getHeight(); ++y)
            for (int x = 0; x < snapshot.getWidth(); ++x)
            {
                const auto pixel = snapshot.getPixelAt (x, y);
                // Leaves out the soft edges of the letters, where the ink is partly transparent,
                // and the empty background.
                if (pixel.getAlpha() < 200)
                    continue;
                // White has brightness 1 and black 0, so a pixel counts as ink above 0.85 in
                // scheme 0 and below 0.15 in scheme 1.
                const bool matches = std::abs (pixel.getBrightness() - ink.getBrightness()) < 0.15f;
                (matches ? inked : other) += 1;
            }
        // A single solid pixel in another shade fails the test. The next check makes sure that
        // text was drawn at all, since an empty picture would pass this one.
        EXPECT_EQ (other, 0) << scheme;
        EXPECT_GT (inked, 5) << scheme;
        EXPECT_EQ (panel.nextButton.findColour (juce::TextButton::textColourOffId), ink);
        // Alpha is 0 in both schemes, so the buttons' background stays invisible and just its
        // hidden colour follows the scheme.
        EXPECT_EQ (panel.nextButton.findColour (juce::TextButton::buttonColourId),
                   scheme == 0 ? juce::Colour (0x00000000) : juce::Colour (0x00ffffff));
        EXPECT_EQ (panel.nameAreaButton.findColour (juce::TextButton::buttonColourId),
                   scheme == 0 ? juce::Colour (0x00000000) : juce::Colour (0x00ffffff));
    }
}
} // namespace

} // namespace preset_info_tests
