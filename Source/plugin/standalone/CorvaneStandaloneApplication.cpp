// The standalone application: JUCE's standalone window around the processor, started so that a
// window shows at once. The processor is built on a worker thread and the editor's bitmaps are
// decoded on another while a small start window spins on the message thread; JUCE's window then
// takes the built processor (createPluginFilter hands it over) and opens the editor.

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include "common/images/CorvaneResourceLoader.h"
#include "gui/dialogs/Alerts.h"
#include "gui/editor/LoadingWait.h"
#include "gui/editor/WindowFrameRate.h"
#include "plugin/BackgroundProcessorBuilder.h"
#include "plugin/CorvaneProfilerAudioProcessor.h"
#include "plugin/StandaloneAudioDevices.h"
#include "plugin/StandaloneWindow.h"

#include <atomic>
#include <memory>

namespace
{
// Shown from the first moment until the editor's window replaces it: the product's name, a
// spinning ring (the loading windows' style) and "Loading...". Closing it quits the application.
class StartWindow final : public juce::DocumentWindow
{
public:
    explicit StartWindow (const juce::String& title)
        : juce::DocumentWindow (title, juce::Colours::black, juce::DocumentWindow::closeButton)
    {
        setUsingNativeTitleBar (true);
        setContentNonOwned (&content, true);
        centreWithSize (getWidth(), getHeight());
        setResizable (false, false);
    }

    ~StartWindow() override { clearContentComponent(); }

    void closeButtonPressed() override
    {
        if (auto* application = juce::JUCEApplicationBase::getInstance())
            application->systemRequestedQuit();
    }

private:
    struct Content final : public juce::Component
    {
        Content()
        {
            ring.setLookAndFeel (&style);
            label.setText ("Loading...", juce::dontSendNotification);
            label.setJustificationType (juce::Justification::centred);
            label.setColour (juce::Label::textColourId, juce::Colours::white);
            addAndMakeVisible (ring);
            addAndMakeVisible (label);
            setSize (360, 140);
        }

        ~Content() override { ring.setLookAndFeel (nullptr); }

        void resized() override
        {
            ring.setBounds (getWidth() / 2 - 20, 24, 40, 40);
            label.setBounds (0, 80, getWidth(), 30);
        }

        AlertLookAndFeel style;
        // Below zero: the bar spins without a percentage, for as long as the start takes.
        double progress = -1.0;
        juce::ProgressBar ring { progress };
        juce::Label label;
    };

    Content content;
};

// Decodes the editor's bitmaps into JUCE's image cache while the processor is built.
class ImageDecoder final : public juce::Thread
{
public:
    explicit ImageDecoder (std::function<void()> whenDone)
        : juce::Thread ("Editor image decoder"), done (std::move (whenDone)),
          self (std::make_shared<ImageDecoder*> (this))
    {
    }

    ~ImageDecoder() override
    {
        self.reset();
        stopThread (-1);
    }

    bool isDone() const noexcept { return finished.load(); }

private:
    void run() override
    {
        CorvaneResourceLoader::decodeProductImages();
        finished = true;
        std::weak_ptr<ImageDecoder*> alive = self;
        juce::MessageManager::callAsync (
            [alive]
            {
                if (const auto decoder = alive.lock(); decoder != nullptr && (*decoder)->done != nullptr)
                    (*decoder)->done();
            });
    }

    std::function<void()> done;
    std::atomic<bool> finished { false };
    std::shared_ptr<ImageDecoder*> self;
};

class CorvaneStandaloneApplication final : public juce::JUCEApplication
{
public:
    CorvaneStandaloneApplication()
    {
        // Where JUCE's own standalone application keeps its settings, so that they carry over.
        juce::PropertiesFile::Options options;
        options.applicationName = getApplicationName();
        options.filenameSuffix = ".settings";
        options.osxLibrarySubFolder = "Application Support";
        options.folderName = "~/.config";
        appProperties.setStorageParameters (options);
    }

    const juce::String getApplicationName() override { return juce::CharPointer_UTF8 (JucePlugin_Name); }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override
    {
        WindowFrameRate::holdForNewWindows();
        startWindow = std::make_unique<StartWindow> (getApplicationName());
        startWindow->setVisible (true);
        decoder = std::make_unique<ImageDecoder> ([this] { openMainWindowWhenReady(); });
        decoder->startThread();
        builder = std::make_unique<BackgroundProcessorBuilder> (
            [] { return juce::createPluginFilterOfType (juce::AudioProcessor::wrapperType_Standalone); },
            [this] { openMainWindowWhenReady(); });
        builder->start();
    }

    void shutdown() override
    {
        // A quit during the start waits for the workers; the processor they built goes with them.
        builder = nullptr;
        decoder = nullptr;
        mainWindow = nullptr;
        startWindow = nullptr;
        appProperties.saveIfNeeded();
    }

    void systemRequestedQuit() override
    {
        if (mainWindow != nullptr)
            mainWindow->pluginHolder->savePluginState();

        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
        {
            juce::Timer::callAfterDelay (100,
                                         []
                                         {
                                             if (auto* application = juce::JUCEApplicationBase::getInstance())
                                                 application->systemRequestedQuit();
                                         });
        }
        else
        {
            quit();
        }
    }

private:
    // Message thread: once both workers are done, JUCE's window is made around the built processor.
    void openMainWindowWhenReady()
    {
        if (mainWindow != nullptr || builder == nullptr || ! builder->isBuilt() || decoder == nullptr
            || ! decoder->isDone())
            return;
        ProcessorHandover::offer (builder->take());
        // JUCE's window saves the audio settings under this key once a device is chosen.
        const bool hadSavedAudioSettings = appProperties.getUserSettings()->containsKey ("audioSetup");
        mainWindow = std::make_unique<CorvaneStandaloneWindow> (
            getApplicationName(),
            juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
            appProperties.getUserSettings());
        // Nothing is left waiting when the window did not ask for the processor.
        std::unique_ptr<juce::AudioProcessor> unused (ProcessorHandover::takeOffered());
        mainWindow->setVisible (true);
        showAudioDeviceState (hadSavedAudioSettings);
        // The workers have ended; they stay until shutdown, since this runs inside their completions.
        startWindow = nullptr;
    }

    // A first start on a JACK (or PipeWire) desktop plays through JACK, its input not muted (the user
    // connects the ports); without any device the window says so, and the rest of the product works as
    // usual.
    void showAudioDeviceState (bool hadSavedAudioSettings)
    {
        auto& devices = mainWindow->pluginHolder->deviceManager;
        StandaloneAudioDevices::preferJackOnFirstStart (devices, hadSavedAudioSettings);
        mainWindow->feedbackGuard.playInputOnJack (devices, hadSavedAudioSettings);
        if (const auto sentence = StandaloneAudioDevices::missingDeviceSentence (devices); sentence.isNotEmpty())
            AlertManager::showPopupMessage (juce::MessageBoxIconType::WarningIcon, "No audio device", sentence,
                                            mainWindow->getContentComponent(), "OK");
    }

    juce::ApplicationProperties appProperties;
    std::unique_ptr<StartWindow> startWindow;
    std::unique_ptr<ImageDecoder> decoder;
    std::unique_ptr<BackgroundProcessorBuilder> builder;
    std::unique_ptr<CorvaneStandaloneWindow> mainWindow;
};
} // namespace

juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new CorvaneStandaloneApplication();
}
