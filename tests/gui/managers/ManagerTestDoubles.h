#pragma once

#include "../browsers/BrowserWindow.h"
#include "gui/host/LibraryEditorInterface.h"
#include "gui/library/LibraryViews.h"
#include "gui/managers/ProgramManagerComponent.h"
#include "gui/managers/ProgramManagerTreeViewTable.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace corvane::test
{
// Banks of program names in memory, columns "Favourite" and "Name"; a selection reported by a
// table is recorded and broadcast as the manager view does.
struct StandInManager : ProgramManagerTreeViewTableItemDataInterface, ProgramManagerTreeViewItem::Listener
{
    std::vector<std::pair<juce::String, juce::StringArray>> banks;
    juce::StringArray favourites; // "bank/program"
    juce::String currentBank, currentProgram;
    int selectedBank = -1, selectedProgram = -1;
    juce::ActionBroadcaster broadcaster;
    juce::StringArray calls;

    void setFavourite (int row, const juce::String& first, const juce::String& second, bool favourite,
                       bool notify) override
    {
        calls.add ("favourite " + juce::String (row) + " " + first + "/" + second + " " + (favourite ? "on" : "off")
                   + (notify ? " notify" : ""));
    }
    bool isFavourite (int, const juce::String& first, const juce::String& second) override
    {
        return favourites.contains (first + "/" + second);
    }
    void fillRows (int bankIndex, juce::XmlElement& data) override
    {
        for (const auto& name : banks[(size_t) bankIndex].second)
        {
            auto* row = data.createNewChildElement ("row");
            row->setAttribute ("Favourite", isFavourite (-1, banks[(size_t) bankIndex].first, name) ? "1" : "0");
            row->setAttribute ("Name", name);
        }
    }
    juce::StringArray getColumnNames() override { return { "Favourite", "Name" }; }
    int getNameColumnId() override { return 2; }
    juce::String getCurrentBankName() override { return currentBank; }
    juce::String getCurrentProgramName() override { return currentProgram; }
    juce::String getBankName (int bankIndex) override
    {
        return bankIndex >= 0 && bankIndex < (int) banks.size() ? banks[(size_t) bankIndex].first : juce::String();
    }
    int getProgramIndex (int bankIndex, const juce::String& name) override
    {
        if (bankIndex < 0 || bankIndex >= (int) banks.size())
            return -1;
        const auto& names = banks[(size_t) bankIndex].second;
        for (int i = 0; i < names.size(); ++i)
            if (names[i].equalsIgnoreCase (name))
                return i;
        return -1;
    }
    int getSelectedBankIndex() override { return selectedBank; }
    int getSelectedProgramIndex() override { return selectedProgram; }

    void itemClicked (int bank, int program, const juce::MouseEvent&, bool onOptions) override
    {
        calls.add ("clicked " + juce::String (bank) + " " + juce::String (program) + (onOptions ? " options" : ""));
    }
    void itemDoubleClicked (int bank, int program, const juce::MouseEvent* event) override
    {
        calls.add ("double " + juce::String (bank) + " " + juce::String (program) + (event == nullptr ? " key" : ""));
    }
    void itemSelectionChanged (int bank, int program, bool isNowSelected) override
    {
        calls.add ("selected " + juce::String (bank) + " " + juce::String (program) + (isNowSelected ? "" : " off"));
        if (isNowSelected && program != -1)
        {
            selectedBank = bank;
            selectedProgram = program;
            broadcaster.sendActionMessage (ProgramManagerTreeViewTableComponent::selectionChangedMessage);
        }
    }
};

// A manager view with the columns "Favourite" and "Name" (rows for every program but the seed
// "Default") that records loads, browser openings, menu results and current-program changes.
class RecordingManagerView : public ProgramManagerComponent
{
public:
    void loadProgram (int bank, int program) override
    {
        calls.add ("load " + juce::String (bank) + " " + juce::String (program));
    }
    void openFullBrowser() override { calls.add ("browser"); }
    void handleMenuResult (int result, int bank, int program) override
    {
        calls.add ("result " + juce::String (result) + " " + juce::String (bank) + " " + juce::String (program));
    }
    void currentProgramChanged() override { calls.add ("current changed"); }
    void onBanksStructureChanged() override { ++rebuilds; }
    // With hookItems set, each hook adds one entry naming itself.
    void addBackgroundMenuItems (juce::PopupMenu& menu) override { addHookItem (menu, 1, "Hook background"); }
    void addFolderMenuItems (juce::PopupMenu& menu, int) override { addHookItem (menu, 2, "Hook folder"); }
    void addCurrentProgramMenuItems (juce::PopupMenu& menu, bool) override { addHookItem (menu, 3, "Hook current"); }
    void addProgramMenuItems (juce::PopupMenu& menu, bool, int, int) override { addHookItem (menu, 4, "Hook program"); }
    void addHookItem (juce::PopupMenu& menu, int id, const char* text)
    {
        if (hookItems)
            menu.addItem (id, text);
    }
    bool hookItems = false;
    // Tree rebuilds so far (initialise and every bank-structure notification).
    int rebuilds = 0;
    void setFavourite (int, const juce::String&, const juce::String&, bool, bool) override {}
    bool isFavourite (int, const juce::String&, const juce::String&) override { return false; }
    void fillRows (int bankIndex, juce::XmlElement& data) override
    {
        const auto& bank = bankAggregator->getBank (bankIndex);
        for (int i = 0; i < bank.getNumPrograms(); ++i)
            if (const juce::String name (bank.getProgram (i).getName().toUTF8()); name != "Default")
                data.createNewChildElement ("row")->setAttribute ("Name", name);
    }
    juce::StringArray getColumnNames() override { return { "Favourite", "Name" }; }
    int getNameColumnId() override { return 2; }

    // The traces view's options: no "Revert" or settings copies, "Save" always offered, nothing
    // saved as new from "Default".
    void useTraceOptions()
    {
        revertEnabled = false;
        copyPasteEnabled = false;
        saveAlwaysEnabled = true;
        saveAsNewFromDefaultEnabled = false;
    }

    using ProgramManagerComponent::activeDialog;
    using ProgramManagerComponent::saveAlwaysEnabled;
    using ProgramManagerComponent::saveAsNewFromDefaultEnabled;
    juce::StringArray calls;
};

// The plug-in editor as the library views see it: the component their boxes and dialogs attach to;
// records the browser requests and offers a user presets view and the browsers when they are set.
struct RecordingEditor : juce::Component, LibraryEditorInterface, LibraryViews
{
    void showUserPresetBrowser (bool show, bool reset) override
    {
        calls.add (juce::String ("browser ") + (show ? "show" : "hide") + (reset ? " reset" : ""));
    }
    ProgramManagerComponent* getUserPresetsView() override { return userPresetsView; }
    BrowserInterface* getLibraryBrowser (int kind) override { return kind >= 0 && kind < 3 ? browsers[kind] : nullptr; }
    void selectInLibraryBrowser (int kind, const juce::String& folder, const juce::String& name) override
    {
        calls.add ("select " + juce::String (kind) + " " + folder + "/" + name);
    }
    void showFavouritesBrowser (bool show) override
    {
        calls.add (juce::String ("favourites ") + (show ? "show" : "hide"));
    }
    void showNeuralTraceBrowser (bool show, int mode, bool reset) override
    {
        calls.add (juce::String ("traces ") + (show ? "show " : "hide ") + juce::String (mode)
                   + (reset ? " reset" : ""));
    }
    void showTraceById (const juce::String& traceUuid) override { calls.add ("trace id " + traceUuid); }
    void loadNeuralTrace (const juce::String& folder, const juce::String& name, int playerType) override
    {
        calls.add ("trace " + folder + "/" + name + " " + juce::String (playerType));
    }
    void openPackBrowserOnPack (const juce::String& packName, const juce::StringArray& presets) override
    {
        calls.add ("pack " + packName + " " + presets.joinIntoString (","));
    }
    void refreshAfterProgramChange() override { calls.add ("refresh"); }
    void showPackBrowser (bool show) override { calls.add (juce::String ("packs ") + (show ? "show" : "hide")); }
    void showLibraryTabs() override { calls.add ("show library"); }
    void hideLibraryTabs() override { calls.add ("hide library"); }
    UserPresetBrowserComponent* getUserPresetBrowser() override { return userPresetBrowser; }
    FavouritesBrowserComponent* getFavouritesBrowser() override { return favouritesBrowser; }
    NeuralTraceBrowserComponent* getTraceBrowser() override { return traceBrowser; }
    // Recorded as "tracer <mode>" and the entries (folder/trace).
    void showNeuralTracerOnTraces (int displayMode, const juce::Array<juce::int64>& traceList) override
    {
        juce::String call ("tracer " + juce::String (displayMode));
        for (const auto entry : traceList)
            call << " " << folderOfTraceListEntry (entry) << "/" << traceOfTraceListEntry (entry);
        calls.add (call);
        tracerLists.add (traceList);
    }

    juce::StringArray calls;
    juce::Array<juce::Array<juce::int64>> tracerLists;
    ProgramManagerComponent* userPresetsView = nullptr;
    // The pack, user-preset and trace browsers, by kind; null where the test has none.
    BrowserInterface* browsers[3] = { nullptr, nullptr, nullptr };
    UserPresetBrowserComponent* userPresetBrowser = nullptr;
    FavouritesBrowserComponent* favouritesBrowser = nullptr;
    NeuralTraceBrowserComponent* traceBrowser = nullptr;
};

// Puts recording prompts in place of the views' boxes for a test: error texts and questions are
// recorded with the editor they were shown over, questions take the scripted answers in order (OK
// once the script runs out), revealed files are recorded. The standard prompts come back afterwards.
struct ScopedPrompts
{
    ScopedPrompts()
    {
        auto& prompts = ProgramManagerComponent::getUserPrompts();
        prompts.showError = [this] (const juce::String& message, juce::Component* editor)
        {
            errors.add (message);
            lastEditor = editor;
        };
        prompts.askOkCancel = [this] (const juce::String& title, const juce::String& message, juce::Component* editor)
        {
            questions.add (title + ": " + message);
            lastEditor = editor;
            if (duringQuestion)
                duringQuestion();
            if (answers.empty())
                return true;
            const bool answer = answers.front();
            answers.pop_front();
            return answer;
        };
        prompts.reveal = [this] (const juce::File& item) { revealed.add (item); };
    }
    ~ScopedPrompts() { ProgramManagerComponent::getUserPrompts() = ProgramManagerComponent::UserPrompts::standard(); }
    ScopedPrompts (const ScopedPrompts&) = delete;
    ScopedPrompts& operator= (const ScopedPrompts&) = delete;

    juce::StringArray errors, questions;
    std::deque<bool> answers;
    // Runs while a question is open (as the message loop of a modal box would run other work).
    std::function<void()> duringQuestion;
    juce::Array<juce::File> revealed;
    juce::Component* lastEditor = nullptr;
};

// Records the action messages it hears.
struct ActionRecorder : juce::ActionListener
{
    void actionListenerCallback (const juce::String& message) override { messages.add (message); }
    juce::StringArray messages;
};

// The entries of a manager view's own ids (below 16) in a menu: "id text", " [off]" when disabled.
inline juce::StringArray menuLines (const juce::PopupMenu& menu)
{
    juce::StringArray lines;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (const auto& item = it.getItem(); ! item.isSeparator && item.itemID > 0 && item.itemID < 16)
            lines.add (juce::String (item.itemID) + " " + item.text + (item.isEnabled ? "" : " [off]"));
    return lines;
}

// A temporary home whose folder "Presets" holds the bank folders of "cvup" programs made from a
// three-parameter seed "Default", the program manager of those banks and a recording view on them.
class ManagerHomeTest : public ::testing::Test
{
protected:
    TempHome home;
    Norvex::ApplicationDescriptor application { true };
    const Norvex::Program seed { "Default", 3, Norvex::String() };
    Norvex::ProgramBankAggregator banks { &application };
    juce::File root { juce::String ((home.path() / "Presets").string()) };
    std::unique_ptr<ProgramManager> manager;
    RecordingManagerView view;

    void makeManager()
    {
        manager = std::make_unique<ProgramManager> (banks, root, "cvup", false, std::string(), "Preset", &application);
    }
    // Sizes the view in design units and makes it live on the manager's banks.
    void initialise (int width, int height)
    {
        view.baseWidth = width;
        view.baseHeight = height;
        view.setSize (width, height);
        view.initialise (*manager, banks, root.getFullPathName(), "cvup", "Preset");
    }
    // Runs posted notifications until the tree was rebuilt once more than `before` times.
    bool waitForRebuild (int before)
    {
        return BrowserWindow::pumpUntil ([&] { return view.rebuilds > before; });
    }
};
} // namespace corvane::test
