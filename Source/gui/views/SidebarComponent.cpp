/*
 * Runs the plug-in's sidebar: a list of entries that show and hide the window's views, and four
 * buttons below it for undo, redo, settings and saving. A click on an entry goes to
 * runEntryAction, which changes the views through SideViewsHost; updateSelectedEntry then works
 * out the lit entry from what is visible, and refresh repeats that. The settings and save buttons
 * open menus whose choice is handled in a later message. Dialogs and menus can outlast the
 * sidebar, so their callbacks hold a SafePointer and test it before touching a member.
 */
#include "gui/views/SidebarComponent.h"
#include "gui/SettingsSaveReport.h"

#include "common/ProductVersion.h"
#include "common/images/CorvaneResourceLoader.h"
#include "framework/core/File.h"
#include "framework/juce_ext/JuceText.h"
#include "gui/controls/ScreenFit.h"
#include "gui/dialogs/Alerts.h"
#include "gui/host/EditorHost.h"
#include "gui/host/HostAdapter.h"
#include "gui/lookandfeel/CorvaneLookAndFeel.h"
#include "gui/lookandfeel/TavrelLookAndFeel.h"
#include "gui/managers/ProgramManagerComponent.h"
#include "gui/views/PresetConcertinaPanelHeader.h"
#include "presets/core/PluginGlobalSettings.h"
#include "presets/core/SettingsSections.h"

namespace
{
using View = SideViewsHost::View;

// Row n belongs to entry n, so the rows must keep the order of the entry constants.
struct EntryLook
{
    const char* title;
    const char* iconStem; // the update entry loads its own icons
};

// By entry, in list order.
constexpr EntryLook entryLooks[] = {
    { "Discover", "IconSidebarDiscover" },
    { "My Library", "IconSidebarPresets" },
    { "My Favorites", "IconSidebarFavorites" },
    { "Capture My Gear", "IconSidebarTracer" },
    { "Tone Assistant", "IconSidebarMixAssistant" },
    { "My Profile", "IconSidebarAccount" },
    { "Update", nullptr },
};
// Checks the number of rows, not their order: swapping two entry constants would still compile and
// give both the wrong title and icon.
static_assert (std::size (entryLooks) == SidebarComponent::numEntries);

// The four bottom buttons' centres as fractions of the design width, all 26 above the bottom.
constexpr double settingsButtonX = 0.175;
constexpr double saveButtonX = 0.4;
constexpr double undoButtonX = 0.6;
constexpr double redoButtonX = 0.825;
constexpr int sidebarButtonRowY = SidebarComponent::designHeight - 26;
constexpr int buttonSize = 20;
constexpr int versionItemId = 8;
// Indexed by menu item minus smallSizeItem, which needs the three size items to have consecutive
// ids from small to large.
constexpr float sizeFactors[] = { 0.75f, 1.0f, 1.25f };

// Null when the settings hold no theme section or one of another type, so callers test the result.
GlobalIntegerSettings* themeSetting()
{
    return dynamic_cast<GlobalIntegerSettings*> (
        PluginGlobalSettings::getInstance().getSubSettings (PluginGlobalSettings::guiTheme));
}

// Without a theme setting this reads 0, the value the menu ticks as "Dark".
int storedTheme()
{
    const auto* setting = themeSetting();
    return setting != nullptr ? setting->value : 0;
}

// The architecture the plug-in was built for, as the version line names it.
constexpr const char* architectureName()
{
#if defined(__x86_64__) || defined(_M_X64)
    return "x86_64";
#elif defined(__aarch64__) || defined(_M_ARM64)
    return "arm64";
#elif defined(__i386__) || defined(_M_IX86)
    return "x86";
#else
    return "unknown";
#endif
}
} // namespace

SidebarComponent::SidebarComponent (EditorHost& owner, SideViewsHost& host, const std::string& name)
    : AudioApplicationEditor (applicationOf (owner), name), editor (host), processor (owner)
{
    refreshDivisor = 4;
    for (int entry = 0; entry < numEntries; ++entry)
    {
        // Shift-click on "My Profile" does nothing; on the other entries it runs their action.
        std::function<void()> onShiftClick;
        // An empty function would mean no shift-click action of its own; this one is set but does
        // nothing, which is what keeps the entry's action from running.
        if (entry == myProfile)
            onShiftClick = [] {};
        entries.addPanel (
            entry, [this, entry] { runEntryAction (entry); }, onShiftClick);
    }
    // One more panel after the entries, at index numEntries. It has no entry action, and loops
    // over all panels must expect it.
    entries.addFoldPanel (numEntries, new juce::Component ("Dummy"), true);
    for (int entry = 0; entry < update; ++entry)
    {
        // Entry n uses slot 2n for its unselected picture and 2n + 1 for the selected one, so
        // entry 3 has slots 6 and 7. The header is given the slots' addresses, not pictures:
        // updateIcons can fill or replace them later, but the slots must stay where they are.
        auto* off = &iconSlots[static_cast<size_t> (2 * entry)];
        auto* on = &iconSlots[static_cast<size_t> (2 * entry + 1)];
        const juce::String title (entryLooks[entry].title);
        juce::Component* header = entry == myLibrary ? new PresetConcertinaPanelHeader (off, on, title)
                                                     : new CustomConcertinaPanel::PanelHeader (off, on, title);
        // Needs the panel to exist already, because the header is attached through the panel's
        // content.
        entries.setCustomPanelHeader (entries.getPanelContent (entry), header);
    }
    // Kept outside the loop, as this entry has no icon stem and no slots; it is handed the scheme
    // changes through its own updateIcons.
    updateEntry = new SoftwareUpdateSidebarComponent();
    entries.setCustomPanelHeader (entries.getPanelContent (update), updateEntry);
    entries.setSize (designWidth, designHeight);
    addAndMakeVisible (entries);

    for (auto [button, tooltip] :
         { std::pair { &buttonUndo, "Undo" }, std::pair { &buttonRedo, "Redo" },
           std::pair { &buttonSettings, "Global Settings" }, std::pair { &buttonSave, "Save Preset" } })
    {
        addAndMakeVisibleAndListen (*button);
        button->setEdgeIndent (0);
        button->setTooltip (tooltip);
        button->setSize (buttonSize, buttonSize);
    }
    enableResizing (designWidth, designHeight);
    // The icon slots are first filled here, after the headers that point at them were made.
    updateIcons();
}

SidebarComponent::~SidebarComponent()
{
    for (auto* button : { &buttonUndo, &buttonRedo, &buttonSettings, &buttonSave })
        button->removeListener (this);
}

// Has to run again after a change of colour scheme, as the pictures are chosen and coloured for
// the scheme at the time of the call. File names are put together from three parts, such as
// "IconSidebarDiscover" + "Off" + "LightMode.png".
void SidebarComponent::updateIcons()
{
    const juce::String scheme = CorvaneLookAndFeel::getInstance().isLightScheme() ? "LightMode.png" : "DarkMode.png";
    for (int entry = 0; entry < update; ++entry)
    {
        const juce::String stem (entryLooks[entry].iconStem);
        iconSlots[static_cast<size_t> (2 * entry)] =
            CachedResampledImage::create (CorvaneResourceLoader::getImage (stem + "Off" + scheme));
        iconSlots[static_cast<size_t> (2 * entry + 1)] =
            CachedResampledImage::create (CorvaneResourceLoader::getImage (stem + "On" + scheme));
    }

    const auto ink = CorvaneLookAndFeel::getInstance().isLightScheme() ? juce::Colours::black : juce::Colours::white;
    for (auto [button, drawing] :
         { std::pair { &buttonSettings, "IconInputLevelListener.svg" }, std::pair { &buttonUndo, "IconUndo.svg" },
           std::pair { &buttonRedo, "IconRedo.svg" }, std::pair { &buttonSave, "IconSave2.svg" } })
    {
        // A drawing that does not load leaves the button's picture as it was.
        if (auto drawable = CorvaneResourceLoader::getDrawable (drawing))
        {
            // The drawings use black as their ink; replacing it gives white lines on the dark
            // scheme and changes nothing on the light one.
            drawable->replaceColour (juce::Colours::black, ink);
            button->setImages (drawable.get());
        }
    }

    if (entries.getNumPanels() >= numEntries + 1 && updateEntry != nullptr)
        updateEntry->updateIcons();
    entries.repaint();
}

void SidebarComponent::hide (std::initializer_list<View> views)
{
    for (const auto which : views)
        view (which).setVisible (false);
}

// Each case clears away the views that would compete with the one it opens, then the lit entry is
// worked out again at the end. A second click on most entries closes what the first one opened.
void SidebarComponent::runEntryAction (int entry)
{
    // Opening the favourites or the Neural Tracer may wait for the traces in a modal loop, during
    // which the window may close.
    juce::Component::SafePointer<SidebarComponent> self (this);
    switch (entry)
    {
        case discover:
            hide ({ View::assistantPopup, View::favouritesBrowser, View::libraryTabs });
            // The host keeps track of the page here and closes Discover if the landing page is
            // already open, so this case sets no page itself.
            editor.showDiscover (1);
            hide ({ View::packBrowser });
            break;
        case myLibrary:
        {
            // Without this reset a page left at 2 would keep "My Profile" lit, since
            // updateSelectedEntry tests it before the library.
            editor.setDiscoverPage (0);
            hide ({ View::discoverWindow, View::assistantPopup, View::favouritesBrowser });
            auto& library = view (View::libraryTabs);
            library.setVisible (! library.isVisible());
            editor.updateMainAreaLayout();
            break;
        }
        case myFavorites:
            editor.setDiscoverPage (0);
            hide ({ View::discoverWindow, View::assistantPopup });
            // Visibility is read before the call, which makes the click a toggle. The library tabs
            // are hidden only afterwards, once the sidebar is known to be still there.
            editor.showFavouritesBrowser (! view (View::favouritesBrowser).isVisible());
            if (self == nullptr)
                return;
            hide ({ View::libraryTabs });
            break;
        case captureMyGear:
            editor.setDiscoverPage (0);
            hide ({ View::discoverWindow, View::assistantPopup, View::favouritesBrowser, View::libraryTabs });
            if (view (View::neuralTracer).isVisible())
                hide ({ View::neuralTracer });
            else
                editor.showNeuralTracerOnTraces (0, { LibraryEditorInterface::makeTraceListEntry (-1, -1) });
            if (self == nullptr)
                return;
            break;
        case toneAssistant:
        {
            editor.setDiscoverPage (0);
            hide ({ View::discoverWindow, View::libraryTabs, View::favouritesBrowser, View::neuralTracer });
            auto& assistant = view (View::assistantPopup);
            assistant.setVisible (! assistant.isVisible());
            break;
        }
        case myProfile:
            // Page 2 means the profile is already open, so a second click leaves it for the main
            // view.
            if (editor.getDiscoverPage() != 2)
            {
                view (View::discoverWindow).setVisible (true);
                editor.requestMyProfileScreen();
                if (self == nullptr)
                    return;
                // Set after the request returns, and after the check that the sidebar survived it.
                editor.setDiscoverPage (2);
            }
            else
            {
                editor.returnToMainView();
            }
            hide ({ View::favouritesBrowser, View::assistantPopup });
            break;
        case update:
            hide ({ View::libraryTabs, View::favouritesBrowser, View::assistantPopup });
            // enterModalState also makes the view visible, which is how updateSelectedEntry comes
            // to light this entry. The last argument keeps JUCE from deleting the view when it is
            // dismissed, so it can be shown again.
            view (View::updateView).enterModalState (true, nullptr, false);
            break;
        // An unknown entry changes nothing, not even the lit one.
        default: return;
    }
    updateSelectedEntry();
}

// Goes by what is visible rather than by the last click, so the list stays right when a view is
// closed from elsewhere. The order of the tests settles overlaps: the update view beats
// everything, the profile beats the library, and the landing page comes last, so with page 1 and
// the library tabs both open "My Library" is lit. Nothing open gives -1, which matches no panel.
void SidebarComponent::updateSelectedEntry()
{
    const int page = editor.getDiscoverPage();
    int selected = -1;
    if (view (View::updateView).isVisible())
        selected = update;
    else if (view (View::assistantPopup).isVisible())
        selected = toneAssistant;
    else if (page == 2)
        selected = myProfile;
    else if (view (View::libraryTabs).isVisible())
        selected = myLibrary;
    else if (view (View::favouritesBrowser).isVisible())
        selected = myFavorites;
    else if (view (View::neuralTracer).isVisible())
        selected = captureMyGear;
    else if (page == 1)
        selected = discover;
    selectedEntry = selected;

    // Covers the extra fold panel too; a panel whose header is missing or of another class is
    // passed over by the cast.
    for (int index = 0; index < entries.getNumPanels(); ++index)
        if (auto* header =
                dynamic_cast<CustomConcertinaPanel::PanelHeader*> (entries.getHolder (index)->getCustomHeader()))
            header->setSelected (index == selected);
}

// Polls the undo history and the visible views, so neither has to notify the sidebar of a change.
void SidebarComponent::refresh()
{
    auto& history = processor.undoHistory();
    buttonUndo.setEnabled (history.canUndo());
    buttonRedo.setEnabled (history.canRedo());
    updateSelectedEntry();
}

void SidebarComponent::layoutComponents()
{
    auto* helper = getResizeHelper();
    if (helper == nullptr)
        return;
    helper->setScaledBoundsStretched (&entries, 0, 0);
    // Header heights follow the width, not the height: at one and a half times the design width
    // they are one and a half times baseHeaderHeight, cut to a whole pixel.
    const int headerHeight = static_cast<int> (baseHeaderHeight * static_cast<double> (getWidth()) / designWidth);
    for (int entry = 0; entry < numEntries; ++entry)
        entries.setPanelHeaderSize (entries.getPanelContent (entry), headerHeight);
    // Places centres only; the buttons' design size was set in the constructor.
    for (auto [button, fraction] :
         { std::pair { &buttonSettings, settingsButtonX }, std::pair { &buttonSave, saveButtonX },
           std::pair { &buttonUndo, undoButtonX }, std::pair { &buttonRedo, redoButtonX } })
        helper->setScaledCentre (button, static_cast<int> (designWidth * fraction), sidebarButtonRowY);
}

// 22 pixels at the design width, growing with the sidebar: at twice the width, 44.
int SidebarComponent::getMenuItemHeight() const
{
    return static_cast<int> (22.0 * getWidth() / designWidth);
}

juce::String SidebarComponent::getVersionLine()
{
    return ProductVersion::releaseText() + " " + architectureName();
}

// Built anew for each click, so the ticks and the sizes on offer match the window, its screen and
// the stored theme at that moment.
juce::PopupMenu SidebarComponent::createSettingsMenu() const
{
    // Only the sizes whose window fits the screen it is on (Small always, as the smallest).
    juce::PopupMenu sizes;
    auto& window = editor.getHostEditor();
    const auto* helper = window.getResizeHelper();
    const auto frame = ScreenFit::frameAround (window);
    const auto area = ScreenFit::screenAreaOf (window);
    const char* const sizeNames[] = { "Small", "Medium", "Large" };
    for (int item : { smallSizeItem, mediumSizeItem, largeSizeItem })
    {
        const float factor = sizeFactors[item - smallSizeItem];
        // Cut to a whole pixel exactly as handleSettingsMenuResult does it; a different rounding
        // there would leave a chosen size without its tick. For an original width of 1001, Small
        // is 750 in both places.
        const int width =
            helper != nullptr ? static_cast<int> (static_cast<float> (helper->getOriginalWidth()) * factor) : 0;
        // The size the window has now is ticked (a window dragged to another size ticks none).
        const bool current = helper != nullptr && window.getWidth() == width;
        // Without a resize helper there is nothing to measure, so all three sizes are listed and
        // none is ticked.
        if (item == smallSizeItem || helper == nullptr
            || ScreenFit::fits (width, static_cast<int> (static_cast<float> (helper->getOriginalHeight()) * factor),
                                frame, area))
            sizes.addItem (item, sizeNames[item - smallSizeItem], true, current);
    }
    const int theme = storedTheme();
    juce::PopupMenu appearance;
    // Any stored value other than 0 counts as light, so exactly one of the two is ticked.
    appearance.addItem (lightItem, "Light", true, theme != 0);
    appearance.addItem (darkItem, "Dark", true, theme == 0);

    juce::PopupMenu menu;
    menu.addSubMenu ("Plugin Size", sizes);
    menu.addSubMenu ("Appearance", appearance);
    menu.addItem (accountItem, "Account");
    menu.addItem (userManualItem, "User Manual");
    juce::PopupMenu::Item version (getVersionLine());
    // JUCE reserves id 0 for a menu closed without a choice, so even this line needs an id of its
    // own. Being disabled, it cannot be chosen.
    version.itemID = versionItemId;
    version.isEnabled = false;
    version.colour = juce::Colour (CorvaneLookAndFeel::getInstance().isLightScheme() ? 0xff6b6b6bu : 0xff959595u);
    menu.addItem (std::move (version));
    return menu;
}

void SidebarComponent::handleSettingsMenuResult (int result)
{
    switch (result)
    {
        case smallSizeItem:
        case mediumSizeItem:
        case largeSizeItem:
        {
            auto& window = editor.getHostEditor();
            // Without a helper the original size is unknown and the choice has no effect.
            if (const auto* helper = window.getResizeHelper())
            {
                const float factor = sizeFactors[result - smallSizeItem];
                window.setSize (static_cast<int> (static_cast<float> (helper->getOriginalWidth()) * factor),
                                static_cast<int> (static_cast<float> (helper->getOriginalHeight()) * factor));
            }
            break;
        }
        case lightItem:
        case darkItem:
            if (auto* setting = themeSetting())
            {
                // Stored as 1 for light and 0 for dark, the values createSettingsMenu ticks by.
                setting->value = result == lightItem ? 1 : 0;
                // A failed save is reported, but the new scheme is still applied below, so the
                // choice holds for the running plug-in.
                SettingsSaveReport::reportIfFailed (PluginGlobalSettings::getInstance().saveSubSettings (*setting));
                CorvaneLookAndFeel::getInstance().setColourScheme (setting->value);
            }
            break;
        case userManualItem: openUserManual(); break;
        case accountItem: editor.showAccountDialog(); break;
        default: break;
    }
}

// Works the path out on first use and keeps it; a path already set is returned unchanged. If the
// system gives no common data directory the result stays empty, and the next call tries again.
juce::File SidebarComponent::getUserManualFile()
{
    if (userManualFile == juce::File())
    {
        const auto root = Norvex::juce_ext::toJuce (
            Norvex::File::getSpecialLocation (Norvex::File::commonApplicationDataDirectory).getFullPathName());
        if (root.isNotEmpty())
            userManualFile = juce::File (root + "/Tolvaris/Corvane/Manual/Tolvaris Corvane User Manual.pdf");
    }
    return userManualFile;
}

void SidebarComponent::openUserManual()
{
    const auto manual = getUserManualFile();
    // The order matters: openFile is tested before it is called, and is called just for a file
    // that exists. If it returns false, the user gets the same message as for a missing manual.
    if (manual != juce::File() && manual.existsAsFile() && openFile && openFile (manual))
        return;
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::InfoIcon, "Error",
                                            "Manual not found - please reinstall the application", {},
                                            findParentComponentOfClass<juce::AudioProcessorEditor>());
}

// True for a loaded user preset that has something to write: it is edited, modified or has no
// saved state yet. A read-only program and the one named "Default" are refused even then. An
// unchanged user preset therefore gives false.
bool SidebarComponent::canSaveOverCurrentProgram() const
{
    auto* loaded = processor.library().getLoadedPreset();
    if (loaded == nullptr || loaded->getKind() != LoadedPreset::Kind::user)
        return false;
    const auto* program = processor.programState().getCurrentProgramObject();
    return program != nullptr && (loaded->isEdited() || program->isModified() || program->isUnsaved())
           && ! program->isReadOnly() && ! program->getName().equals ("Default");
}

// A pack preset is never written over; for one, "Save" stays available and leads to the new-preset
// dialog.
bool SidebarComponent::savesAsNewPreset() const
{
    auto* loaded = processor.library().getLoadedPreset();
    return loaded != nullptr && loaded->getKind() == LoadedPreset::Kind::pack;
}

juce::String SidebarComponent::getReplaceQuestion() const
{
    auto* loaded = processor.library().getLoadedPreset();
    if (loaded == nullptr)
        return "Would you like to replace your currently saved preset?";
    return "Would you like to replace your currently saved preset \"" + loaded->getName() + "\" in the folder \""
           + loaded->getFolder() + "\"?";
}

juce::PopupMenu SidebarComponent::createSaveMenu() const
{
    juce::PopupMenu menu;
    // Greyed out when nothing is loaded, and for a user preset without changes.
    menu.addItem (saveItem, "Save", canSaveOverCurrentProgram() || savesAsNewPreset());
    menu.addItem (saveAsNewItem, "Save As New Preset");
    menu.addItem (createFolderItem, "Create Preset Folder");
    return menu;
}

void SidebarComponent::handleSaveMenuResult (int result)
{
    switch (result)
    {
        case saveItem:
            // Only the user preset on screen is ever overwritten; what else plays is stored anew.
            if (canSaveOverCurrentProgram())
                askBeforeSavingOverCurrent();
            else
                saveAsNewPreset();
            break;
        case saveAsNewItem: saveAsNewPreset(); break;
        case createFolderItem:
            // The library is brought up first, so the new folder appears in a list the user can
            // see.
            showPresetLibrary();
            if (auto* presets = editor.getUserPresetsView())
                presets->addBank();
            break;
        default: break;
    }
}

// Tab 0 is "My Presets". If the tabs are already open on it, the host is not called.
void SidebarComponent::showPresetLibrary()
{
    if (! view (View::libraryTabs).isVisible() || editor.getLibraryTabIndex() != 0)
        editor.showLibraryTabs();
}

const juce::String SidebarComponent::noFolderYetQuestion {
    "There is no preset folder yet. Create a folder to save the preset in?"
};

void SidebarComponent::saveAsNewPreset()
{
    // A negative index means there is no folder to prefer, so one has to be made before the preset
    // can be stored.
    const int folder = processor.programState().getPreferredBankIndex();
    if (folder < 0)
        offerFolderForNewPreset();
    else
        openNewPresetDialog (folder);
}

// Also reached from the folder dialog's callback, well after the save was chosen, so the view and
// the current program are fetched here and tested, not carried over. The program stored is the one
// playing when this dialog opens.
void SidebarComponent::openNewPresetDialog (int folder)
{
    showPresetLibrary();
    auto* presets = editor.getUserPresetsView();
    const auto* current = processor.programState().getCurrentProgramObject();
    if (presets == nullptr || current == nullptr)
        return;
    presets->addProgram (*current, folder, "New Preset", ProgramManagerComponent::AddProgramEventType::CreateNew, true);
}

void SidebarComponent::offerFolderForNewPreset()
{
    showPresetLibrary();
    auto* alert =
        AlertManager::createAlertWindow (juce::MessageBoxIconType::NoIcon, "Save As New Preset", noFolderYetQuestion,
                                         &editor.getHostEditor(), &PopupAlertsLookAndFeel::getInstance());
    // No alert window means no question can be asked, so nothing is stored.
    if (alert == nullptr)
        return;
    alert->addButton ("Create Folder", 1, juce::KeyPress (juce::KeyPress::returnKey));
    alert->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    // The folder dialog, then the new-preset dialog on the folder made; nothing is stored on Cancel.
    juce::Component::SafePointer<SidebarComponent> self (this);
    AlertManager::showAlert (alert,
                             juce::ModalCallbackFunction::create (
                                 [self] (int answer)
                                 {
                                     // Answer 0 is "Cancel". The sidebar is tested before its
                                     // members are used, and again in the inner callback, because
                                     // the folder dialog opens another wait in which it can go.
                                     if (self == nullptr || answer != 1)
                                         return;
                                     self->showPresetLibrary();
                                     if (auto* presets = self->editor.getUserPresetsView())
                                         presets->addBank (
                                             [self] (int folder)
                                             {
                                                 if (self != nullptr)
                                                     self->openNewPresetDialog (folder);
                                             });
                                 }),
                             false, nullptr, 8);
}

// Asks with three answers: 1 overwrites, 2 opens the new-preset dialog and 0 changes nothing. The
// overwrite happens in the callback, under conditions checked afresh there.
void SidebarComponent::askBeforeSavingOverCurrent()
{
    auto* alert = AlertManager::createAlertWindow (juce::MessageBoxIconType::NoIcon, "Save", getReplaceQuestion(),
                                                   &editor.getHostEditor(), &PopupAlertsLookAndFeel::getInstance());
    if (alert == nullptr)
        return;
    alert->addButton ("Save", 1, juce::KeyPress (juce::KeyPress::returnKey));
    alert->addButton ("Save As New Preset", 2);
    alert->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    // The answer may come after the window closed: it then does nothing.
    juce::Component::SafePointer<SidebarComponent> self (this);
    auto* loaded = processor.library().getLoadedPreset();
    // Kept as text and captured by value, so the callback does not depend on the preset object
    // still being there. With nothing loaded it is empty and can never match, since a loaded
    // preset's text contains at least the "/".
    const auto named = loaded != nullptr ? loaded->getFolder() + "/" + loaded->getName() : juce::String();
    AlertManager::showAlert (
        alert,
        juce::ModalCallbackFunction::create (
            [self, named] (int answer)
            {
                if (self == nullptr)
                    return;
                // What plays may have changed while the question was open: only the preset it named
                // and that still plays is overwritten, anything else is stored anew.
                auto* still = self->processor.library().getLoadedPreset();
                // If the question named "Lead/Solo" and "Lead/Crunch" is loaded when "Save" is
                // pressed, the texts differ and the new-preset dialog opens instead of Crunch
                // being overwritten.
                const bool sameOnScreen = still != nullptr && still->getFolder() + "/" + still->getName() == named;
                // The same name is not enough: the preset must also still pass
                // canSaveOverCurrentProgram, which fails if its changes were saved or undone in
                // the meantime.
                if (answer == 1 && ! (sameOnScreen && self->canSaveOverCurrentProgram()))
                {
                    self->saveAsNewPreset();
                }
                else if (answer == 1)
                {
                    // The indices are read at the time of the answer and so describe the program
                    // playing now; without a current bank the program index is -1.
                    if (auto* presets = self->editor.getUserPresetsView())
                        presets->saveProgram (
                            self->processor.programState().getCurrentBankIndex(),
                            self->processor.programState().getCurrentBank() != nullptr
                                ? self->processor.programState().getCurrentBank()->getCurrentProgramIndex()
                                : -1);
                }
                else if (answer == 2)
                {
                    self->saveAsNewPreset();
                }
            }),
        false, nullptr, 8);
}

// Undo and redo act at once; the other two buttons open a menu and return before anything is
// chosen. A button that is none of the four is ignored.
void SidebarComponent::buttonClicked (juce::Button* button)
{
    auto& history = processor.undoHistory();
    if (button == &buttonUndo)
    {
        history.undo();
        return;
    }
    if (button == &buttonRedo)
    {
        history.redo();
        return;
    }
    const bool settings = button == &buttonSettings;
    if (! settings && button != &buttonSave)
        return;
    // A choice made after the sidebar is gone is dropped.
    juce::Component::SafePointer<SidebarComponent> self (this);
    // The deletion check closes the menu if the sidebar is destroyed while it is open.
    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent (button)
                             .withStandardItemHeight (getMenuItemHeight())
                             .withDeletionCheck (*this);
    // The choice runs from a message of its own, once the menu's window is gone: a dialog it opens
    // would otherwise keep the closed menu painted behind it.
    (settings ? createSettingsMenu() : createSaveMenu())
        .showMenuAsync (options,
                        [self, settings] (int result)
                        {
                            // A result of 0 means the menu was closed without a choice.
                            if (self == nullptr || result == 0)
                                return;
                            // The window under the closed menu is drawn again at once, its frame too: a
                            // menu that reached over the frame's edge would stay painted there.
                            if (auto* window = self->editor.getHostEditor().getTopLevelComponent())
                                window->repaint();
                            // settings and result are copied into the message, as the menu's
                            // callback has ended by the time it runs. The sidebar can be deleted
                            // between the two, hence the second test of self.
                            juce::MessageManager::callAsync (
                                [self, settings, result]
                                {
                                    if (self == nullptr)
                                        return;
                                    if (settings)
                                        self->handleSettingsMenuResult (result);
                                    else
                                        self->handleSaveMenuResult (result);
                                });
                        });
}
