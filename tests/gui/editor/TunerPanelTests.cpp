/*
 * Drives the tuner panel in a headless window and checks three things against each other: what its
 * controls show, what the session metadata stores under the tuner keys, and what the rig's tuner
 * block holds. User input travels from key presses, clicks and drags through the panel to both the
 * session and the block. Values set from outside go the other way and reach the controls at the
 * next tick. Sound is a synthetic sine run through the tuner block before a tick, after which the
 * note label and the meter can be read. The last two parts use windows of their own, to count
 * repaints and to see the panel inside the whole editor.
 */
#include "common/ProcessorStateKeys.h"
#include "gui/editor/TunerComponent.h"
#include "support/gui/HeadlessPeer.h"

#include "../panels/PanelFixture.h"
#include "EditorFixture.h"

#include <cmath>
#include <vector>

namespace corvane::test
{
namespace
{
// Both colours are compared with painted pixels for exact equality, so a change to the panel's
// band colours has to be repeated here.
const juce::Colour middleBand (0xff1d2430);
const juce::Colour outerBands (0xff10141b);

// Return and Escape reach the field's callbacks through a posted message.
void press (juce::TextEditor& field, const juce::KeyPress& key)
{
    field.keyPressed (key);
    PeerMouseWindow::pump (10);
}

void type (juce::TextEditor& field, const juce::String& text)
{
    // Each character is a key press of its own, so the field accepts or rejects it separately, as
    // with a real keyboard. A string inserted in one piece would not show which characters are
    // dropped.
    for (auto character : text)
        press (field, juce::KeyPress ((int) character, {}, character));
}
} // namespace

class TunerPanel : public PanelFixture
{
protected:
    TunerComponent* tuner = nullptr;

    void SetUp() override
    {
        PanelFixture::SetUp();
        // The base SetUp has to run first, because show() needs what it prepares. The pointer is
        // only borrowed; this class never deletes the panel.
        tuner = &show<TunerComponent>();
    }

    void sizeTo (int width)
    {
        // Keeps the panel's 1089 x 637 proportions, on which the expected positions in the tests
        // are based. A width of 817 gives a height of 477.9, rounded to 478.
        tuner->setSize (width, juce::roundToInt (width * 637.0 / 1089.0));
        PeerMouseWindow::pump (2);
    }

    juce::TextEditor& field() { return tuner->getReferenceEditor(); }

    // The field with the keyboard focus and its text emptied, as after a click and a delete.
    void startTyping()
    {
        // The window comes forward before the field asks for the focus, and the pump lets the
        // focus change arrive before the text is emptied. The false argument empties the field
        // without sending a text-change notification.
        window->toFront (true);
        field().grabKeyboardFocus();
        PeerMouseWindow::pump (20);
        field().setText ({}, false);
    }

    double stored (const Norvex::String& key) { return processor.getSessionMetadata (key).getDouble(); }
    float calibration()
    {
        // Read as a plain value, in hertz, so it compares directly with the stored reference. The
        // mute and sensitivity checks use getParameterValue instead, where on is 1 and off is 0.
        return processor.getRig().blocks().tuner.getParameterPlainValue (
            Norvex::GuitarTuner::CalibrationFrequencyParameter);
    }

    // Runs a sine through the tuner, switched on as the footer does while the view shows. This thread
    // runs the blocks: it plays the tuner itself, through the rig.
    void playSine (double hz)
    {
        // 16384 samples at 44100 Hz last about 0.37 s, some 41 periods of a 110 Hz tone. The 44100
        // in the sine has to match the rate the tuner works at, or the note it hears shifts by the
        // ratio of the two rates.
        std::vector<double> samples (16384);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = 0.5 * std::sin (6.283185307179586 * hz * (double) i / 44100.0);
        // The lambda holds the samples by reference, so it must have run before this function
        // returns. A failed assertion leaves only this helper; the calling test carries on.
        ASSERT_TRUE (processor.getRig().configureBlocksHere (
            [&samples] (Norvex::RigBlocks& b)
            {
                // The tuner is switched on before the block is processed, and the same buffer is
                // passed for both pointers.
                b.tuner.setParameter (Norvex::GuitarTuner::StatusParameter, 1.0f);
                b.tuner.processDoubleLayout0 (samples.data(), samples.data(), (int) samples.size());
            }));
    }
    void switchTheTunerOn()
    {
        // Switches the tuner on as playSine does but feeds it no samples, which gives the state of
        // listening with nothing heard.
        ASSERT_TRUE (processor.getRig().configureBlocksHere (
            [] (Norvex::RigBlocks& b) { b.tuner.setParameter (Norvex::GuitarTuner::StatusParameter, 1.0f); }));
    }
};

TEST_F (TunerPanel, TheReferenceFieldTakesThreeDigitsAndNothingElse)
{
    startTyping();
    // The focus is checked separately because press() calls the field directly and does not depend
    // on it.
    ASSERT_TRUE (field().hasKeyboardFocus (true));
    type (field(), "1234");
    // The fourth digit is dropped; it neither replaces a digit nor pushes the first one out.
    EXPECT_EQ (field().getText(), "123");
    field().setText ({}, false);
    // The letters and the point are refused one by one and use up none of the three places, so
    // both 4s remain.
    type (field(), "4a.B4");
    EXPECT_EQ (field().getText(), "44");
}

TEST_F (TunerPanel, TheReferenceShowsItsThreeDigitsWholeAtEverySize)
{
    // Three quarters, the whole and five quarters of the design width of 1089, rounded to whole
    // pixels.
    for (int width : { 817, 1089, 1361 })
    {
        sizeTo (width);
        for (const char* text : { "440", "888" })
        {
            field().setText (text, false);
            // The border is taken off the field's width because the text cannot use it. The 4
            // pixels added to the text width are the caret's room, and the layout test further
            // down subtracts the same 4.
            const auto border = field().getBorder();
            // The text and the caret fit the field, so it never scrolls its first digit out of sight.
            EXPECT_LE (field().getFont().getStringWidthFloat (text) + 4.0f,
                       static_cast<float> (field().getWidth() - border.getLeftAndRight()))
                << width << " " << text;
        }
    }
}

TEST_F (TunerPanel, ReturnStoresTheReferenceWithinTheTunersRange)
{
    struct Case
    {
        const char* typed;
        double stored;
        const char* shown;
    };
    // 100 is raised to the lower limit of 200 and 999 lowered to the upper limit of 600, while the
    // other two pass unchanged. 432 has to stay last, since the empty-field check after the loop
    // expects it as the stored value.
    for (const auto& c : { Case { "100", 200.0, "200" }, Case { "999", 600.0, "600" }, Case { "440", 440.0, "440" },
                           Case { "432", 432.0, "432" } })
    {
        SCOPED_TRACE (c.typed);
        startTyping();
        type (field(), c.typed);
        press (field(), juce::KeyPress (juce::KeyPress::returnKey));
        EXPECT_DOUBLE_EQ (stored (tunerFrequencyKey), c.stored);
        // The session keeps the double exactly, but the tuner's parameter is a float, hence the
        // tolerance here.
        EXPECT_NEAR (calibration(), c.stored, 1e-3);
        EXPECT_EQ (field().getText(), c.shown);
        EXPECT_FALSE (field().hasKeyboardFocus (true));
        // The refresh must agree with the limited value and not bring back the typed one.
        tick();
        EXPECT_EQ (field().getText(), c.shown);
    }
    // An empty field stores nothing and keeps the focus.
    startTyping();
    press (field(), juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_DOUBLE_EQ (stored (tunerFrequencyKey), 432.0);
    EXPECT_EQ (field().getText(), "432");
    EXPECT_TRUE (field().hasKeyboardFocus (true));
}

TEST_F (TunerPanel, EscapeOrLeavingTheFieldDiscardsTheTypedText)
{
    // Written straight to the session, bypassing the field, so the field learns of it only at the
    // tick.
    processor.setSessionMetadata (tunerFrequencyKey, Norvex::Variant (442.0));
    tick();
    EXPECT_EQ (field().getText(), "442");

    startTyping();
    type (field(), "3");
    press (field(), juce::KeyPress (juce::KeyPress::escapeKey));
    // Escape brings the stored value back at once, without a tick.
    EXPECT_EQ (field().getText(), "442");
    EXPECT_FALSE (field().hasKeyboardFocus (true));
    EXPECT_DOUBLE_EQ (stored (tunerFrequencyKey), 442.0);

    startTyping();
    type (field(), "51");
    // While the user types, the refresh leaves the field alone.
    tick();
    EXPECT_EQ (field().getText(), "51");
    field().giveAwayKeyboardFocus();
    PeerMouseWindow::pump (20);
    // Leaving the field clears the selection and returns the caret to the start. The text is
    // checked only after the following tick, which puts the stored value back.
    EXPECT_TRUE (field().getHighlightedRegion().isEmpty());
    EXPECT_EQ (field().getCaretPosition(), 0);
    tick();
    EXPECT_EQ (field().getText(), "442");
    EXPECT_DOUBLE_EQ (stored (tunerFrequencyKey), 442.0);
}

TEST_F (TunerPanel, MuteAndSensitivityAreSessionValues)
{
    sizeTo (653);
    auto& mute = tuner->getMuteButton();
    // The mute starts off, so the first click turns it on and the second turns it off. Session and
    // tuner are both read without a tick in between: the click itself has to reach them.
    for (const bool expected : { true, false })
    {
        click (mute);
        EXPECT_EQ (processor.getSessionMetadata (tunerMuteKey).getBool(), expected);
        EXPECT_EQ (processor.getRig().blocks().tuner.getParameterValue (Norvex::GuitarTuner::MuteParameter),
                   expected ? 1.0f : 0.0f);
    }
    // A value the host restores shows at the next tick.
    processor.setSessionMetadata (tunerMuteKey, Norvex::Variant (true));
    tick();
    EXPECT_TRUE (mute.getToggleState());

    // 0.25 differs from the default of 0.5, so the tick has a visible effect, and it leaves room
    // for the upward drag.
    processor.setSessionMetadata (tunerSensitivityKey, Norvex::Variant (0.25));
    tick();
    auto& knob = tuner->getSensitivityKnob();
    EXPECT_DOUBLE_EQ (knob.getValue(), 0.25);
    dragUp (knob, 20.0f);
    EXPECT_GT (knob.getValue(), 0.25);
    EXPECT_DOUBLE_EQ (stored (tunerSensitivityKey), knob.getValue());
    EXPECT_NEAR (processor.getRig().blocks().tuner.getParameterValue (Norvex::GuitarTuner::SensitivityParameter),
                 knob.getValue(), 1e-6);
}

TEST_F (TunerPanel, ASessionWithoutValuesShowsTheTunersOwnSettings)
{
    // No tuner key has been set in this session, so the refresh has to fall back on the tuner's
    // own values: 440 Hz, not muted, sensitivity 0.5.
    tick();
    EXPECT_EQ (field().getText(), "440");
    EXPECT_FALSE (tuner->getMuteButton().getToggleState());
    EXPECT_DOUBLE_EQ (tuner->getSensitivityKnob().getValue(), 0.5);
}

TEST_F (TunerPanel, TheNoteShowsWithoutItsOctaveAndTheSharpInTheTextFace)
{
    sizeTo (1089);
    struct Case
    {
        double hz;
        const char* note;
    };
    // The tones lie in different octaves (110 Hz is A2, 196 Hz is G3), yet the label must show the
    // note name without a number.
    for (const auto& c : { Case { 110.0, "A" }, Case { 116.5, "A#" }, Case { 196.0, "G" }, Case { 138.6, "C#" } })
    {
        SCOPED_TRACE (c.note);
        playSine (c.hz);
        tick();
        auto& label = tuner->getNoteLabel();
        EXPECT_EQ (label.getText(), c.note);
        const auto layout = label.getTextLayout();
        const bool sharp = juce::String (c.note).endsWithChar ('#');
        EXPECT_EQ (layout.sharp.isEmpty(), ! sharp);
        // Text pixels right of the letter only with a sharp sign.
        const auto image = label.createComponentSnapshot (label.getLocalBounds(), true, 1.0f);
        // Counting starts one pixel past the letter's rounded right edge, so its soft edge is not
        // taken for a sharp sign. Only pixels more than half opaque count.
        int lit = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = juce::roundToInt (layout.letter.getRight()) + 1; x < image.getWidth(); ++x)
                lit += image.getPixelAt (x, y).getAlpha() > 0x80 ? 1 : 0;
        EXPECT_EQ (lit > 0, sharp) << lit;
    }
    // With the reference at 432 Hz, 108 Hz is an A.
    processor.setSessionMetadata (tunerFrequencyKey, Norvex::Variant (432.0));
    // 108 Hz is a quarter of 432 Hz, so it lies exactly two octaves below the reference A.
    playSine (108.0);
    tick();
    EXPECT_EQ (tuner->getNoteLabel().getText(), "A");
}

TEST_F (TunerPanel, WithNothingHeardTheNoteIsADashAndTheNeedleRestsUpright)
{
    sizeTo (1089);
    switchTheTunerOn();
    tick();
    EXPECT_EQ (tuner->getNoteLabel().getText(), "-");
    // 0.5 is the middle of the meter's range, where the needle stands upright.
    EXPECT_EQ (tuner->getMeter().getValue(), 0.5f);
    // Nothing heard draws no needle: the target square is not filled in the in-tune colour.
    const auto inTunePixels = [this]
    {
        // Strong green with little blue identifies the in-tune colour without depending on its
        // exact value.
        auto& meter = tuner->getMeter();
        const auto image = meter.createComponentSnapshot (meter.getLocalBounds(), true, 1.0f);
        int count = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (const auto p = image.getPixelAt (x, y); p.getGreen() > 150 && p.getBlue() < 100)
                    ++count;
        return count;
    };
    EXPECT_FALSE (tuner->getMeter().isNeedleShown());
    EXPECT_EQ (inTunePixels(), 0);

    playSine (110.0);
    tick();
    EXPECT_EQ (tuner->getNoteLabel().getText(), "A");
    EXPECT_TRUE (tuner->getMeter().isNeedleShown());
}

TEST_F (TunerPanel, CompactLayoutRaisesTheControlsAndShowsTheMiddleBand)
{
    sizeTo (1089);
    struct Case
    {
        bool compact;
        int meter, knob, row;
        juce::Colour top;
    };
    // Compact mode moves the meter's centre from 271 up to 111, and the knob and the note row by
    // nearly the same distance. The horizontal centres stay at 544 and 912.
    for (const auto& c : { Case { true, 111, 159, 197, middleBand }, Case { false, 271, 318, 355, outerBands } })
    {
        SCOPED_TRACE (c.compact);
        // Setting the flag alone moves nothing; layoutComponents() has to follow it.
        tuner->compactLayout = c.compact;
        tuner->layoutComponents();
        EXPECT_EQ (tuner->getMeter().getBounds().getCentre(), juce::Point<int> (544, c.meter));
        // The knob is scaled by a transform, which getBounds() leaves out, so its place is read
        // with getBoundsInParent().
        EXPECT_NEAR (tuner->getSensitivityKnob().getBoundsInParent().getCentreY(), c.knob, 1);
        EXPECT_NEAR (tuner->getSensitivityKnob().getBoundsInParent().getCentreX(), 912, 1);
        EXPECT_EQ (tuner->getNoteLabel().getBounds().getCentre(), juce::Point<int> (544, c.row));
        EXPECT_NEAR (tuner->getMuteButton().getBounds().getCentreY(), c.compact ? 197 : 356, 1);
        EXPECT_NEAR (tuner->getReferenceEditor().getBounds().getCentreY(), c.compact ? 197 : 356, 1);
        // paint() is called directly on an empty image, so only the panel's own drawing is sampled
        // and no child control can cover the pixels.
        juce::Image image (juce::Image::ARGB, 1089, 637, true);
        juce::Graphics g (image);
        tuner->paint (g);
        // Left of the view's name, which the panel draws over the picture.
        EXPECT_EQ (image.getPixelAt (100, 10), c.top);
        // This point is near the centre of the 1089 x 637 picture and lies in the middle band in
        // both layouts.
        EXPECT_EQ (image.getPixelAt (540, 318), middleBand);
    }
}

TEST_F (TunerPanel, LayoutScalesWithTheWidthAndKeepsTheKnobAtAThird)
{
    for (const int width : { 817, 1089, 1361 })
    {
        SCOPED_TRACE (width);
        sizeTo (width);
        const double ratio = width / 1089.0;
        EXPECT_NEAR (tuner->getMeter().getWidth(), 562 * ratio, 1.0);
        EXPECT_NEAR (tuner->getMeter().getBounds().getCentreX(), 544 * ratio, 1.0);
        EXPECT_NEAR (tuner->getReferenceEditor().getWidth(), 84 * ratio, 1.0);
        EXPECT_NEAR (tuner->getReferenceEditor().getBounds().getCentreX(), 789 * ratio, 1.0);
        EXPECT_NEAR (tuner->getMuteButton().getBounds().getCentreX(), 283 * ratio, 1.0);
        EXPECT_NEAR (tuner->getNoteLabel().getHeight(), 86 * ratio, 1.0);
        EXPECT_NEAR (tuner->getNoteLabel().getFont().getHeight(), 0.8 * tuner->getNoteLabel().getHeight(), 0.01);
        auto& knob = tuner->getSensitivityKnob();
        // The knob's scale is the same at every width; only its position is expected to follow the
        // ratio.
        EXPECT_FLOAT_EQ (knob.getTransform().mat00, 0.3f);
        EXPECT_NEAR (knob.getBoundsInParent().getCentreX(), 912 * ratio, 2.0);
        EXPECT_NEAR (knob.getBoundsInParent().getCentreY(), 318 * ratio, 2.0);
        // The reference's digits at 0.65 of the field height, or smaller where three would not fit whole.
        auto& field = tuner->getReferenceEditor();
        const auto font = field.getFont();
        const float room = static_cast<float> (field.getWidth() - field.getBorder().getLeftAndRight() - 4);
        EXPECT_LE (font.getHeight(), 0.65 * field.getHeight() + 0.01);
        // A font below the 0.65 limit is accepted only if the width forced it: three 8s must then
        // fill the room to within half a pixel. A font that is smaller than necessary fails.
        if (font.getHeight() < 0.65 * field.getHeight() - 0.01)
        {
            EXPECT_NEAR (font.getStringWidthFloat ("888"), room, 0.5);
        }
    }
}

// A refresh that finds nothing new asks nothing to repaint; the needle repaints only when it moves
// to another step of 0.0025.
TEST (TunerPanelRepaints, OnlyANeedleMovingAStepRepaints)
{
    // Host and window are declared before the tuner, so the tuner is destroyed first, while both
    // still exist.
    StandInEditorHost host;
    HeadlessWindow window ({ 0, 0, 1089, 637 });
    TunerComponent tuner (host);
    window.addAndMakeVisible (tuner);
    // The first refresh takes in the initial state and may repaint, so the list is cleared before
    // counting starts.
    tuner.timerCallback();
    window.peer().repaints.clear();
    for (int i = 0; i < 3; ++i)
        tuner.timerCallback();
    EXPECT_TRUE (window.peer().repaints.empty());

    auto& meter = tuner.getMeter();
    meter.setValue (0.5f);
    window.peer().repaints.clear();
    // Counted in steps of 0.0025, 0.5 is step 200 and 0.501 is 200.4, which rounds to the same
    // step. 0.502 is 200.8, which rounds to 201 and repaints.
    meter.setValue (0.501f);
    EXPECT_TRUE (window.peer().repaints.empty());
    meter.setValue (0.502f);
    ASSERT_EQ (window.peer().repaints.size(), 1u);
    // The tuner sits at the window's origin, so the meter's bounds within the tuner are also its
    // bounds in the window.
    EXPECT_EQ (window.peer().repaints[0], meter.getBounds());
}

// The editor shows the real panels in its main area and narrows them with a browser.
class EditorMainPanels : public EditorWindow
{
};

TEST_F (EditorMainPanels, TheTunerAndAmplifierViewsAreTheRealPanels)
{
    auto& editor = open();
    editor.showMainView (5);
    // All four browsers are closed first, so that the full layout is the known starting point.
    editor.showPackBrowser (false);
    editor.showUserPresetBrowser (false, false);
    editor.showFavouritesBrowser (false);
    editor.showNeuralTraceBrowser (false, 4, false);
    EXPECT_EQ (editor.mainViewport.getViewedComponent(), &editor.tunerView);
    EXPECT_EQ (editor.tunerView.getName(), "TunerView");
    EXPECT_FALSE (editor.tunerView.compactLayout);
    editor.showNeuralTraceBrowser (true, 4, true);
    EXPECT_TRUE (editor.tunerView.compactLayout);
    // Measured with the browser open and used again after it closes, so the tuner view must keep
    // its width in both states.
    const double ratio = editor.tunerView.getWidth() / 1089.0;
    EXPECT_NEAR (editor.tunerView.getMeter().getBounds().getCentreY(), 111 * ratio, 1.0);
    editor.showNeuralTraceBrowser (false, 4, false);
    EXPECT_FALSE (editor.tunerView.compactLayout);
    EXPECT_NEAR (editor.tunerView.getMeter().getBounds().getCentreY(), 271 * ratio, 1.0);

    editor.showMainView (1);
    EXPECT_EQ (editor.mainViewport.getViewedComponent(), &editor.amplifierView);
    EXPECT_EQ (editor.amplifierView.getName(), "AmpView");
    EXPECT_TRUE (editor.amplifierView.isOpaque());
}
} // namespace corvane::test
