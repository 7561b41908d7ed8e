/*
 * Walks a list of paths on a worker thread while a progress window styled by the job itself stays
 * open. The constructor puts the job's own style on the window; run then tests each path against
 * the live session list, appends and validates the new ones, and leaves a message behind when it
 * meets a duplicate. That style is a member of the job, so it is taken off the window both when
 * the thread completes and in the destructor.
 */
#include "gui/tracer/AddFilesToBatchTracingJob.h"

#include "common/TraceVocabulary.h"
#include "framework/juce_ext/JuceText.h"
#include "gui/host/TracingSession.h"

#include <algorithm>
#include <utility>

using Norvex::juce_ext::fromJuce;

const char* const AddFilesToBatchTracingJob::duplicatesWarning =
    "One or more of the selected files already exist in the list and therefore have not been added.";

void AddFilesToBatchTracingJob::AlertLookAndFeel::drawProgressBar (juce::Graphics& g, juce::ProgressBar& bar, int width,
                                                                   int height, double progress,
                                                                   const juce::String& textToShow)
{
    // The square takes the shorter side and is centred in the bar: a bar of 300 by 40 gives a side
    // of 40 and an origin of (130, 0).
    const int side = juce::jmin (width, height);
    squareBar.setSize (side, side);
    for (const int id : { juce::ProgressBar::backgroundColourId, juce::ProgressBar::foregroundColourId })
        squareBar.setColour (id, bar.findColour (id));
    // Restores the origin on return, so the shift does not carry over into later drawing.
    const juce::Graphics::ScopedSaveState saved (g);
    g.setOrigin ((width - side) / 2, (height - side) / 2);
    juce::LookAndFeel_V4::drawProgressBar (g, squareBar, side, side, progress, textToShow);
}

AddFilesToBatchTracingJob::AddFilesToBatchTracingJob (TracingSession& manager, juce::StringArray files,
                                                      juce::Component* centreAround)
    // No time limit for the cancel: the thread stops after the file in hand and is never killed.
    : juce::ThreadWithProgressWindow ("Adding Files...", true, true, -1, "Cancel", centreAround),
      tracingManager (manager), filesToAdd (std::move (files))
{
    setProgress (-1.0);
    if (auto* window = getAlertWindow())
        window->setLookAndFeel (&alertLookAndFeel);
}

AddFilesToBatchTracingJob::~AddFilesToBatchTracingJob()
{
    // The window outlives the style it was given (the base is destroyed last).
    releaseLookAndFeel();
    // Waits without limit for run to return, because run uses members that are destroyed right
    // after this body.
    stopThread (-1);
}

void AddFilesToBatchTracingJob::releaseLookAndFeel()
{
    if (auto* window = getAlertWindow())
        window->setLookAndFeel (nullptr);
}

void AddFilesToBatchTracingJob::threadComplete (bool)
{
    releaseLookAndFeel();
}

bool AddFilesToBatchTracingJob::isListed (const juce::String& path) const
{
    const Norvex::String text = fromJuce (path);
    return std::any_of (tracingManager.recordings().begin(), tracingManager.recordings().end(),
                        [&text] (const TracingRecordingEntry& entry) { return entry.path == text; });
}

void AddFilesToBatchTracingJob::run()
{
    const int count = filesToAdd.size();
    for (int i = 0; i < count; ++i)
    {
        if (beforeAddingFile)
            beforeAddingFile (i);
        // Tested after the hook, so a cancel made while the hook holds the thread still keeps this
        // file out.
        if (threadShouldExit())
            return;
        const juce::String& path = filesToAdd[i];
        setStatusMessage ("Checking file " + juce::String (i + 1) + " / " + juce::String (count) + ": "
                          + path.fromLastOccurrenceOf ("/", false, false));
        // The list already holds the files appended earlier in this run, so a path selected twice
        // counts as a duplicate the second time: a, b, a adds two entries and sets the message.
        if (isListed (path))
        {
            duplicatesMessage = duplicatesWarning;
            continue;
        }
        TracingRecordingEntry entry;
        entry.path = fromJuce (path);
        entry.traceType = fromJuce (TraceTypes::AmpCab);
        tracingManager.recordings().push_back (std::move (entry));
        // Only the new entry has no result yet, so only it is read and compared.
        tracingManager.validateRecordings();
    }
}
