/*
 * Drives the wizard's trace type page with button clicks and checks what reaches the tracing
 * program's metadata, what the page then shows and whether the wizard may go on. TracerTypePage
 * brings the page up in the fixture's host and replaces its match job with a recorder, so the
 * tests read matchTitles and no match runs. A triggered click is only posted, so the message loop
 * has to be pumped before its effects can be read. Metadata the page should open with goes in
 * before showTypePage.
 */
#include "TracerWizardFixture.h"

#include "gui/tracer/NeuralTracerPageTypeComponent.h"
#include "zezida_voradi/player/TraceMetadataNames.h"

// This file's names stay its own when the program's files compile in batches.
namespace tracer_type_page_tests
{

namespace
{
using corvane::test::pumpMessages;
using corvane::test::TracerWizard;
using Page = NeuralTracerPageTypeComponent;
using Mode = NeuralTracerComponentCommons::DisplayMode;

const juce::Colour accent (0xff43fe65);

juce::String entry (Norvex::Program& program, const char* key)
{
    return program.hasMetadata (key) ? Norvex::juce_ext::toJuce (program.getMetadataEntry (key).value.getString())
                                     : juce::String();
}

// The type page of the host's current page list, shown, with a match job that only counts its calls.
class TracerTypePage : public TracerWizard
{
protected:
    Page& showTypePage (Mode mode = NeuralTracerComponentCommons::newTracingSession)
    {
        // The mode goes first because it decides the page list the index is read against: the type
        // page is at 1 in a new session and at 0 otherwise.
        host->setDisplayMode (mode);
        host->showPage (mode == NeuralTracerComponentCommons::newTracingSession ? 1 : 0);
        auto* page = dynamic_cast<Page*> (host->getCurrentPage());
        EXPECT_NE (page, nullptr);
        // The recorder holds a pointer to this fixture. That works because the base TearDown
        // destroys the host before matchTitles goes.
        page->runMatchJob = [this] (const juce::String& title) { matchTitles.add (title); };
        return *page;
    }

    void TearDown() override
    {
        // Ends a modal state the host may still be in before the base class destroys it. Passing
        // false counts the host as modal even when another modal component lies in front.
        if (host->isCurrentlyModal (false))
            host->exitModalState (0);
        TracerWizard::TearDown();
    }

    juce::StringArray matchTitles;
};
} // namespace

TEST_F (TracerTypePage, AFreshSessionShowsNoTypeAndCannotProceed)
{
    auto& page = showTypePage();
    for (int i = 0; i < Page::typeCount; ++i)
    {
        EXPECT_FALSE (page.traceTypeButtons[i]->getToggleState());
        EXPECT_EQ (page.traceTypeLabels[i]->findColour (juce::Label::textColourId), juce::Colours::white);
    }
    EXPECT_TRUE (page.descriptionEditor.isEmpty());
    EXPECT_FALSE (page.hardwareSetupButton.isVisible());
    EXPECT_FALSE (page.canProceed());
    tick();
    EXPECT_FALSE (host->forwardButton.isEnabled());
}

TEST_F (TracerTypePage, EachTypeStoresItsEntriesAndShowsItsDiagram)
{
    struct Case
    {
        const char* name;
        const char* traceType;
        const char* tonestack;
        const char* title;
        // Centre of the button and of its label. The table follows the button indices, not the
        // screen: sorted by x, 110 pixels apart, the order is Amp + Cab, Stomp + Amp + Cab, Amp,
        // Stomp + Amp, Stomp.
        int x;
        const char* descriptionStart;
    };
    const Case cases[] = {
        { "buttonTraceTypeAmp", "Amp", "TonestackModelGenericAmp", "Amp Routing Diagram", 544,
          "Model an amp head, or the amp section of a combo, only." },
        { "buttonTraceTypeAmpCab", "Amp + Cab", "TonestackModelGenericAmp", "Amp + Cab Routing Diagram", 324,
          "Model an amp head and cabinet setup, or a combo amp." },
        { "buttonTraceTypeStomp", "Stomp", "TonestackModelGenericStomp", "Stomp Routing Diagram", 764,
          "Model one or more stomp boxes." },
        { "buttonTraceTypeStompAmp", "Stomp + Amp", "TonestackModelGenericAmp", "Stomp + Amp Routing Diagram", 654,
          "Model one or more stomp boxes connected to an amp head or the amp section" },
        { "buttonTraceTypeStompAmpCab", "Stomp + Amp + Cab", "TonestackModelGenericAmp", "Rig Routing Diagram", 434,
          "Model one or more stomp boxes connected to an amp head and cabinet" },
    };
    auto& page = showTypePage();
    auto& program = tracing.tracingProgram;
    juce::StringArray reported;
    // Records the entries in the order they are reported, so the check below pins two reports for
    // each click, with TraceType ahead of TonestackModel.
    tracing.onMetadataChanged = [&reported] (const Norvex::String& key, const Norvex::Variant& value)
    { reported.add (Norvex::juce_ext::toJuce (key) + "=" + Norvex::juce_ext::toJuce (value.getString())); };
    for (int i = 0; i < Page::typeCount; ++i)
    {
        const auto& c = cases[i];
        SCOPED_TRACE (c.traceType);
        auto& button = *page.traceTypeButtons[i];
        EXPECT_EQ (button.getName(), c.name);
        EXPECT_EQ (button.getBounds().getCentre(), juce::Point<int> (c.x, 135));
        EXPECT_EQ (page.traceTypeLabels[i]->getBounds().getCentre().x, c.x);
        reported.clear();
        button.triggerClick();
        pumpMessages();
        EXPECT_EQ (entry (program, "TraceType"), c.traceType);
        EXPECT_EQ (entry (program, "TonestackModel"), c.tonestack);
        EXPECT_EQ (reported, juce::StringArray (juce::String ("TraceType=") + c.traceType,
                                                juce::String ("TonestackModel=") + c.tonestack));
        for (int j = 0; j < Page::typeCount; ++j)
            EXPECT_EQ (page.traceTypeLabels[j]->findColour (juce::Label::textColourId),
                       j == i ? accent : juce::Colours::white);
        EXPECT_TRUE (page.descriptionEditor.getText().startsWith (c.descriptionStart));
        EXPECT_TRUE (page.canProceed());
        ASSERT_TRUE (page.hardwareSetupButton.isVisible());

        page.hardwareSetupButton.triggerClick();
        pumpMessages();
        auto& popup = page.routingDiagramPopup;
        EXPECT_TRUE (popup.isVisible());
        EXPECT_EQ (popup.titleLabel.getText(), c.title);
        EXPECT_EQ (popup.image.getWidth(), 1200);
        // The popup dims the whole host, not just the page, so closing it must take the dimmer out
        // of the host again.
        EXPECT_EQ (popup.componentToDim, host.get());
        EXPECT_EQ (popup.backgroundDimmer.getParentComponent(), host.get());
        popup.closeButton.triggerClick();
        pumpMessages();
        EXPECT_EQ (popup.backgroundDimmer.getParentComponent(), nullptr);
    }
    // No compensation yet: nothing was matched.
    EXPECT_TRUE (matchTitles.isEmpty());
}

TEST_F (TracerTypePage, OnlyAMatchedTraceOfAnotherTypeThanStompIsMatchedAgain)
{
    auto& page = showTypePage();
    // This entry marks the trace as matched; without it, the test above records no match at all.
    // Of the five clicks, the two on index 2, Stomp, add nothing, while index 0 twice and index 4
    // once give the three titles, so choosing the same type again also counts.
    tracing.tracingProgram.setMetadata (Norvex::TracePlayerKeys::CompensationSpectrum,
                                        Norvex::Variant (Norvex::String ("AAAA")));
    for (const int index : { 2, 0, 0, 2, 4 })
    {
        page.traceTypeButtons[index]->triggerClick();
        pumpMessages();
    }
    EXPECT_EQ (matchTitles,
               juce::StringArray ("Configuring Trace type - please wait...", "Configuring Trace type - please wait...",
                                  "Configuring Trace type - please wait..."));
}

TEST_F (TracerTypePage, TheDescriptionIsExactAndScalesWithThePage)
{
    // Stored before the page is shown, so the page has to take its first selection from the
    // metadata and not from a click.
    tracing.tracingProgram.setMetadata ("TraceType", Norvex::Variant (Norvex::String ("Amp")));
    auto& page = showTypePage();
    EXPECT_TRUE (page.traceTypeButtons[0]->getToggleState());
    EXPECT_EQ (page.traceTypeLabels[0]->findColour (juce::Label::textColourId), accent);
    EXPECT_EQ (page.descriptionEditor.getText(),
               "Model an amp head, or the amp section of a combo, only.\n\nThis type of Trace will be loaded by the "
               "Corvane Tracing Amp providing controls for the amp parameters, as well as providing a cabinet "
               "simulator.");
    // The font height is 0.028 of the page height: 517 gives 14.476 and the doubled 1034 gives
    // 28.952.
    EXPECT_NEAR (page.descriptionEditor.getFont().getHeight(), 14.476f, 1e-3f);
    page.setSize (1089 * 2, 517 * 2);
    EXPECT_NEAR (page.descriptionEditor.getFont().getHeight(), 28.952f, 1e-3f);
    EXPECT_EQ (page.descriptionEditor.getBounds().getCentre(), juce::Point<int> (1088, 530));
}

TEST_F (TracerTypePage, AMergedTraceInTheEditorShowsNoTypeButMayGoOn)
{
    tracing.tracingProgram.setMetadata ("TraceType", Norvex::Variant (Norvex::String ("Merged Amp + Cab")));
    auto& page = showTypePage (NeuralTracerComponentCommons::traceEditor);
    // A merged type has no button of its own, yet the page may go on; the fresh session above,
    // with no type stored, was held back.
    for (auto* button : page.traceTypeButtons)
        EXPECT_FALSE (button->getToggleState());
    EXPECT_TRUE (page.descriptionEditor.isEmpty());
    EXPECT_TRUE (page.canProceed());
    page.hardwareSetupButton.triggerClick();
    EXPECT_FALSE (page.routingDiagramPopup.isVisible());

    // Choosing replaces the merged type; the diagram stays a new session's.
    page.traceTypeButtons[1]->triggerClick();
    pumpMessages();
    EXPECT_EQ (entry (tracing.tracingProgram, "TraceType"), "Amp + Cab");
    EXPECT_FALSE (page.descriptionEditor.isEmpty());
    EXPECT_FALSE (page.hardwareSetupButton.isVisible());
}

} // namespace tracer_type_page_tests
