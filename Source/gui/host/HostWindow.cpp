/*
 * Forwards each question or request to the host adapter, held by reference, so the adapter must
 * outlive this object. Nothing is cached: every call reads the adapter's present state.
 */
#include "HostWindow.h"

#include "framework/juce_ext/AudioApplication.h"

HostWindow::HostWindow (Norvex::juce_ext::AudioApplication& applicationToUse) : application (applicationToUse) {}

juce::AudioProcessorEditor* HostWindow::getActiveEditor()
{
    return application.getActiveEditor();
}

bool HostWindow::isStandalone() const
{
    return application.wrapperType == juce::AudioProcessor::wrapperType_Standalone;
}

int HostWindow::getOutputChannelCount() const
{
    return application.getTotalNumOutputChannels();
}

juce::AudioProcessorParameter* HostWindow::getParameter (int index)
{
    // JUCE's array operator[] checks the index and yields null outside the range.
    return application.getParameters()[index];
}

void HostWindow::setPostedActionsPolledOnFrames (bool polled)
{
    application.setPostedActionsPolledOnFrames (polled);
}

void HostWindow::pollPostedActionsOnFrame()
{
    application.pollPostedActionsOnFrame();
}
