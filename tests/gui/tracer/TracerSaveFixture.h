#pragma once

#include "TracerWizardFixture.h"

#include "gui/tracer/NeuralTracerPageSaveComponent.h"
#include "gui/tracer/TraceProgramEntries.h"
#include "support/TraceRegistrationWait.h"

namespace corvane::test
{
// The wizard on its save pages over the plug-in's trace folders, which the test fills itself (and
// empties afterwards): a fresh session, the registration of the folders ended.
class TracerSaveWizard : public TracerWizard
{
protected:
    using Page = NeuralTracerPageSaveComponent;
    using Mode = NeuralTracerComponentCommons::DisplayMode;

    void SetUp() override
    {
        TracerWizard::SetUp();
        ASSERT_TRUE (waitForTraceFolders (plugin.traces));
        tracing.reset();
    }

    void TearDown() override
    {
        if (host != nullptr && host->isCurrentlyModal (false))
            host->exitModalState (0);
        TracerWizard::TearDown();
        auto& traces = plugin.traces;
        for (int b = traces.getBanks().getNumBanks(); --b >= 0;)
            if (Norvex::juce_ext::toJuce (traces.getBanks().getBank (b).getName()) != "Default")
                traces.deleteBank (b);
        pumpMessages();
    }

    // The save page of the mode shown by the host (the last page of modes 0 and 1).
    Page& showSavePage (Mode mode)
    {
        tracing.sessionKind = 0;
        host->setDisplayMode (mode);
        host->showPage (host->getNumPages() - 1);
        auto* page = dynamic_cast<Page*> (host->getCurrentPage());
        EXPECT_NE (page, nullptr);
        return *page;
    }

    // Hides the page and shows it again, as leaving it and coming back does.
    void showAgain (Page& page)
    {
        page.setVisible (false);
        page.setVisible (true);
    }

    // A text entry of the traced program ("" when missing).
    juce::String sessionText (const char* key) const
    {
        return TraceProgramEntries::textOf (tracing.tracingProgram, key);
    }
    void setSessionText (const char* key, const juce::String& value)
    {
        tracing.tracingProgram.setMetadata (Norvex::String (key), Norvex::Variant (Norvex::juce_ext::fromJuce (value)));
    }
    juce::String folderName() const { return Norvex::juce_ext::toJuce (tracing.folderName); }

    // Makes trace folders (beside "Default").
    void makeFolders (std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            ASSERT_TRUE (plugin.traces.createBank (Norvex::String (name), 0).wasOk()) << name;
    }
};
} // namespace corvane::test
