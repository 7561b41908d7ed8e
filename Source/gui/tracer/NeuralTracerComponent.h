#pragma once

#include "framework/core/Result.h"
#include "framework/juce_ext/AudioApplicationEditor.h"
#include "gui/controls/CloseButtonX.h"
#include "gui/tracer/NeuralTracerPageBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <utility>

class EditorHost;
class ProgramManager;
namespace Norvex
{
class Program;
}
class TracingSession;

// The Neural Tracer view of the plug-in window: the pages of the current display mode under a step
// graphic, one shown at a time, with "Back", a forward button, "Start Again" (or "Cancel"), the
// "Preview Trace" switch and a close cross. It decides which pages exist, enables the navigation from
// the pages' answers and the state of training (holding the rest of the window modal while a single
// training runs), runs the tone-stack matching for the pages and resets the tracing manager when a
// session ends. The session itself lives in the processor's tracing manager. Message thread only.
class NeuralTracerComponent : public Norvex::juce_ext::AudioApplicationEditor, public juce::ActionListener
{
public:
    using DisplayMode = NeuralTracerComponentCommons::DisplayMode;
    // A trace of the trace manager: (folder index, trace index); (-1, -1) names none.
    using TraceReference = std::pair<int32_t, int32_t>;

    static constexpr int designWidth = 1089;
    static constexpr int designHeight = 637;
    static constexpr int pageTop = 60;

    // Matches the preview player to the session's first recording on a worker thread behind a modal
    // window with a spinner (the matcher has no stop point, so it offers no cancel and is waited for).
    class MatchJob : public juce::ThreadWithProgressWindow
    {
    public:
        MatchJob (EditorHost& processor, const juce::String& title);
        void run() override;

        EditorHost& processor;
        Norvex::Result result { Norvex::Result::fail ("Thread never called") };

    private:
        // Taken on the message thread before the job starts: the job reads nothing of the session.
        Norvex::String whiteNoisePath;
        Norvex::String recordingPath;
        Norvex::String tonePath;
    };

    explicit NeuralTracerComponent (EditorHost& processor);
    ~NeuralTracerComponent() override;

    // Rebuilds the pages for the mode (and, in a new session, for the single or batch kind), keeping
    // the current page index in range. Modes 1 to 3 make the view modal.
    void setDisplayMode (DisplayMode mode);
    // Shows the page at the index, kept inside the page list.
    void showPage (int index);
    // Ends the session: the tracing manager is reset and a fresh new-session page list shown.
    void resetTracer();
    // Runs the tone-stack matching with the window title; copies the matched entries into the traced
    // program, or reports the matcher's error. Returns when the matching has ended.
    void runMatchJob (const juce::String& title);

    // The traces the wizard works on in modes 1 to 3. Each one's name and "TraceUuid" are remembered, so
    // that a save refuses a reference that has come to name another trace (or none) meanwhile.
    void setTraceReferences (const juce::Array<TraceReference>& references);
    const juce::Array<TraceReference>& getTraceReferences() const noexcept { return traceReferences; }
    DisplayMode getDisplayMode() const noexcept { return displayMode; }
    int getCurrentPageIndex() const noexcept { return currentPageIndex; }
    int getNumSteps() const noexcept { return numSteps; }
    int getNumPages() const noexcept { return pages.size(); }
    NeuralTracerPageBase* getPage (int index) const noexcept { return pages[index]; }
    NeuralTracerPageBase* getCurrentPage() const noexcept { return pages[currentPageIndex]; }
    // The step names drawn for the current mode (none in modes 2 and 3).
    juce::StringArray getStepNames() const;
    // Whether a training (single) or batch run is in progress while its tracing page shows.
    bool isBusy() const;

    void paint (juce::Graphics& g) override;
    void layoutComponents() override;
    void refresh() override;
    void onVisibilityChanged() override;
    void actionListenerCallback (const juce::String& message) override;
    // While training holds the rest of the window modal, the window's own close button stays live: the
    // window asks before it stops the run and closes.
    bool canModalEventBeSentToComponent (const juce::Component* target) override;

    // "Save" on a save page. A new trace: stored through the tracing manager into the chosen folder,
    // loaded for playing, then the wizard hides and resets. One existing trace (modes 1 and 2): renamed,
    // moved and rewritten with the session's program and descriptive data. Several traces (mode 3): the
    // non-empty descriptive fields copied into each, every trace saved on its own. Errors are shown in
    // "Error" boxes and keep the wizard open.
    void saveNewTrace();
    void saveEditedTrace();
    void saveSelectedTraces();

    CloseButtonX closeTracerButton;
    juce::TextButton backButton;
    juce::TextButton forwardButton;
    juce::TextButton startAgainButton;
    juce::ToggleButton previewTraceButton;
    std::unique_ptr<juce::AlertWindow> closeAlertWindow;
    std::unique_ptr<juce::ToggleButton> dontShowAgainButton;

private:
    EditorHost& processor;
    ProgramManager& traceManager;
    TracingSession& tracingManager;
    int32_t numSteps = 6;
    juce::OwnedArray<NeuralTracerPageBase> pages;
    int32_t currentPageIndex = 0;
    DisplayMode displayMode = NeuralTracerComponentCommons::newTracingSession;
    juce::Array<TraceReference> traceReferences;
    // What each reference named when it was set; `found` is false for one that named no trace.
    struct TraceIdentity
    {
        bool found = false;
        juce::String name;
        juce::String uuid;
    };
    juce::Array<TraceIdentity> traceIdentities;

    bool isBatchSession() const;
    int tracingPageIndex() const;
    // The tracing page's open confirmation, during which the modal state is left alone.
    bool tracingPageShowsAlert() const;
    void buildPages();
    void enterModalIfNotForemost();

    void goBack();
    void goForward();
    void startAgain();
    void togglePreview();
    void closeTracer();
    void answerCloseQuestion (int result);
    void leaveTracingPage();

    // The stored trace at the reference, or null when the pair is outside the trace folders.
    Norvex::Program* findStoredTrace (TraceReference reference) const;
    // The stored trace at the reference at `index` when it is still the trace remembered for it.
    Norvex::Program* findReferencedTrace (int index) const;
    TraceIdentity identityOf (TraceReference reference) const;
    // The instrument and gain type a single save needs; false (with its error shown) when one is empty.
    bool checkSelections();
    void showSaveError (const juce::String& message);
    // Plays the trace just stored under the traced program's name in the chosen folder.
    void loadSavedTrace();
    void closeAfterSaving();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NeuralTracerComponent)
};
