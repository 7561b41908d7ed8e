/*
 * Builds the button row and the program tree, and passes events between the tree, the program
 * manager and the subclass hooks. Construction makes only the buttons; initialise must follow to
 * supply the manager and banks and to create the tree, and until then lookups of the current
 * program, names and indices give null, empty or -1. Manager notifications rebuild the tree and
 * then call a hook, while tree events update the selection or lead to loadProgram and
 * openFullBrowser. Items are addressed by bank and program index, where program -1 means the
 * folder itself.
 */
#include "gui/managers/ProgramManagerComponent.h"

#include "common/desktop/DesktopOpener.h"
#include "common/images/CorvaneResourceLoader.h"
#include "gui/host/LibraryEditorInterface.h"
#include "gui/lookandfeel/CorvaneLookAndFeel.h"

#include <algorithm>
#include <vector>

ProgramManagerComponent::ProgramManagerComponent()
{
    // The order here must match ButtonIndex and the icon list below, since buttons are looked up
    // by position.
    for (const auto* name : { "AddFolder", "AddProgram", "SaveProgram", "CurrentProgramOptions" })
        buttons.add (new juce::DrawableButton (name, juce::DrawableButton::ImageFitted));
    buttons[addFolderButton]->setTooltip ("Create a new folder");
    for (auto* button : buttons)
    {
        addAndMakeVisible (button);
        button->setEdgeIndent (0);
        button->addListener (this);
    }
    CorvaneLookAndFeel::getInstance();

    const char* icons[] = { "IconAddFolder.svg", "IconAddFile.svg", "IconSave.svg", "IconFile.svg" };
    for (int i = 0; i < buttons.size(); ++i)
    {
        auto normal = CorvaneResourceLoader::getDrawable (icons[i]);
        // A button whose icon is not found stays usable, just without an image.
        if (normal == nullptr)
            continue;
        // The copy has to be made before recolouring: replaceColour looks for black, and the
        // normal icon has none left once it is white. The disabled icon becomes white at 20%
        // alpha.
        auto disabled = normal->createCopy();
        normal->replaceColour (juce::Colours::black, juce::Colour (0xffffffff));
        disabled->replaceColour (juce::Colours::black, juce::Colour (0x33ffffff));
        // DrawableButton copies the images it is given, so both drawables may be destroyed at the
        // end of this pass.
        buttons[i]->setImages (normal.get(), nullptr, nullptr, disabled.get());
    }
}

ProgramManagerComponent::~ProgramManagerComponent()
{
    // The manager is held by plain pointer and is called here, so it must outlive this view.
    if (programManager != nullptr)
        programManager->removeListener (this);
    if (treeView != nullptr)
        treeView->removeActionListener (this);
    // Dialog, buttons and tree are destroyed here explicitly, while the remaining members still
    // exist. The tree was given this object as its listener and data source, so a callback during
    // its destruction must still find them.
    activeDialog.reset();
    buttons.clear();
    treeView.reset();
}

Norvex::Program ProgramManagerComponent::createNewProgram()
{
    return Norvex::Program ("Default", 0, Norvex::String());
}

void ProgramManagerComponent::initialise (ProgramManager& manager, Norvex::ProgramBankAggregator& banks,
                                          const juce::String& rootFolder, const juce::String& fileExtension,
                                          const juce::String& kindName)
{
    // Both objects are kept as plain pointers and stay owned by the caller.
    programManager = &manager;
    bankAggregator = &banks;
    rootFolderPath = rootFolder;
    programFileExtension = fileExtension;
    itemKindName = kindName;
    // The saving buttons name what they store: a view that makes its own new programs names their kind.
    const auto savedKind = newProgramKindName.isNotEmpty() ? newProgramKindName : itemKindName;
    buttons[addProgramButton]->setTooltip ("Save as new " + savedKind + " in current folder");
    buttons[saveProgramButton]->setTooltip ("Save current " + savedKind);
    buttons[currentProgramOptionsButton]->setTooltip ("View current " + itemKindName + " info / options");

    treeView = std::make_unique<ProgramManagerTreeView> (bankAggregator, this, this, this);
    treeView->addActionListener (this);
    addAndMakeVisible (*treeView);
    // Adding twice would deliver every notification twice.
    programManager->removeListener (this);
    programManager->addListener (this);

    const int currentBank = bankAggregator->getDefaultBankIndex();
    int currentProgram = -1;
    if (currentBank >= 0 && currentBank < bankAggregator->getNumBanks())
        currentProgram = bankAggregator->getBank (currentBank).getCurrentProgramIndex();
    // Selects the current folder rather than a program in it (program -1), and brings the current
    // program into view.
    treeView->rebuildItems (currentBank, -1, currentBank, currentProgram, -1);
    onBanksStructureChanged();
    // Set only once the tree exists, because resized uses the tree without a null check when this
    // is true. The call that follows gives the new tree its first bounds.
    initialised = true;
    resized();
}

Norvex::Program* ProgramManagerComponent::getCurrentProgram() const
{
    // Every index is checked before use, as there may be no current bank or program. The result
    // points into the bank, so fetch it again after the banks may have changed instead of keeping
    // it.
    if (bankAggregator == nullptr)
        return nullptr;
    const int bank = bankAggregator->getDefaultBankIndex();
    if (bank < 0 || bank >= bankAggregator->getNumBanks())
        return nullptr;
    auto& programs = bankAggregator->getBank (bank);
    const int program = programs.getCurrentProgramIndex();
    if (program < 0 || program >= programs.getNumPrograms())
        return nullptr;
    return &programs.getProgram (program);
}

void ProgramManagerComponent::updateButtonStates()
{
    // Before initialise, while off screen or without a current program the buttons keep their last
    // states, so call this again once the view is showing.
    if (! initialised || ! isShowing())
        return;
    auto* program = getCurrentProgram();
    if (program == nullptr)
        return;
    const bool isDefault = toJuce (program->getName()) == "Default";
    // A writable program that is saved and unmodified leaves this button off unless
    // saveAlwaysEnabled is set; a read-only program or one named "Default" leaves it off in any
    // case.
    buttons[saveProgramButton]->setEnabled (! program->isReadOnly() && ! isDefault
                                            && (program->isModified() || program->isUnsaved() || saveAlwaysEnabled));
    buttons[addProgramButton]->setEnabled (! isDefault || saveAsNewFromDefaultEnabled);
    buttons[currentProgramOptionsButton]->setEnabled (! isDefault);

    if ((getCurrentBankName() == "Default" || isDefault) && treeView != nullptr)
        treeView->updateCurrentBankHighlight();
}

void ProgramManagerComponent::resized()
{
    const auto w = (float) baseWidth;
    const auto h = (float) baseHeight;
    int k = 0;
    for (auto* button : buttons)
    {
        button->setSize (22, 22);
        if (! button->isVisible())
            continue;
        // Positions go by the count of visible buttons, so a hidden one leaves no gap. With all
        // four visible the last sits at 1044; with three, the last is at k = 2, one step of 3% of
        // the base width further left.
        setScaledBounds (*button, (int) (1044.0f - 0.03f * w * (float) (3 - k)), (int) (0.05f * h), 22, 22);
        ++k;
    }
    if (! initialised)
        return;
    // The row height is scaled by hand and truncated: a scale of 1.5 gives 76. It is set only when
    // it changes, so a plain resize does not touch the rows.
    const int rowHeight = (int) (51.0 * scale);
    if (rowHeight != treeView->getItemHeight())
        treeView->setItemHeight (rowHeight);
    // The tree starts at 8.6% of the base height, below the buttons: for a height of 1000 they
    // span 50 to 72 and the tree begins at 86.
    const float m = 2.0f * (h * 0.02f * 2.15f);
    setScaledBounds (*treeView, 12, (int) m, baseWidth - 24, (int) (h - m));
    treeView->getViewport()->setScrollBarThickness ((int) (10.0 * scale));
}

void ProgramManagerComponent::visibilityChanged()
{
    // Action messages are delivered asynchronously, so listeners hear of this after the call has
    // returned.
    if (isVisible())
        sendActionMessage (ProgramManagerTreeViewTableComponent::parentVisibleMessage);
}

juce::File ProgramManagerComponent::getItemFile (int bank, int program) const
{
    if (programManager != nullptr)
        return programManager->getFile (bank, program);
    return juce::File (rootFolderPath);
}

juce::Array<int> ProgramManagerComponent::getSortedBankIndices (int bankToLeaveOut) const
{
    std::vector<int> indices;
    const int count = bankAggregator != nullptr ? bankAggregator->getNumBanks() : 0;
    // Passing -1 leaves no bank out, since no index matches it. The "Default" comparison is
    // case-sensitive.
    for (int i = 0; i < count; ++i)
        if (i != bankToLeaveOut && toJuce (bankAggregator->getBank (i).getName()) != "Default")
            indices.push_back (i);
    std::sort (indices.begin(), indices.end(),
               [this] (int a, int b)
               {
                   // Natural order ignoring case, so "Bass 2" comes before "bass 10". Indices are
                   // sorted instead of names, so callers can use the result directly on the
                   // aggregator.
                   return toJuce (bankAggregator->getBank (a).getName())
                              .compareNatural (toJuce (bankAggregator->getBank (b).getName()), false)
                          < 0;
               });
    juce::Array<int> result;
    for (const int index : indices)
        result.add (index);
    return result;
}

ProgramManagerComponent::UserPrompts ProgramManagerComponent::UserPrompts::standard()
{
    UserPrompts prompts;
    prompts.showError = [] (const juce::String& message, juce::Component* editor)
    { juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::NoIcon, "Error", message, "OK", editor); };
    prompts.askOkCancel = [] (const juce::String& title, const juce::String& message, juce::Component* editor)
    {
        // With a null callback JUCE runs a modal loop here and returns the answer. Other messages
        // are handled meanwhile, so indices taken before the question may be out of date after it.
        return juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::NoIcon, title, message, "OK", "Cancel",
                                                   editor, nullptr);
    };
    prompts.reveal = [] (const juce::File& item) { DesktopOpener::showInFolder (item); };
    return prompts;
}

ProgramManagerComponent::UserPrompts& ProgramManagerComponent::getUserPrompts()
{
    // One instance shared by all views, returned by reference: replacing a function here changes
    // it for every view at once.
    static UserPrompts prompts = UserPrompts::standard();
    return prompts;
}

bool ProgramManagerComponent::confirmDroppingUnsavedPreset (Norvex::ProgramBankAggregator& userPresets,
                                                            juce::Component* editor)
{
    const int current = userPresets.getDefaultBankIndex();
    const auto* program = current >= 0 ? userPresets.getBank (current).getCurrentProgram() : nullptr;
    // With no current program there is nothing to lose, so the user is not asked.
    if (program == nullptr || ! program->isUnsaved())
        return true;
    auto& ask = getUserPrompts().askOkCancel;
    // An empty prompt function counts as a refusal, so an unsaved preset is never dropped without
    // an answer.
    return ask != nullptr
           && ask ("Warning", "The current My Preset is not saved and will be discarded, do you wish to continue?",
                   editor);
}

bool ProgramManagerComponent::confirmLeavingCurrentPreset (LibraryProcessorInterface& processor,
                                                           juce::Component* editor)
{
    auto* loaded = processor.getLoadedPreset();
    // Without a loaded preset the current program of the user banks is the one at stake. Otherwise
    // the preset supplies its own question, and an empty question means it can be left without
    // asking.
    if (loaded == nullptr)
        return confirmDroppingUnsavedPreset (processor.getUserPresetBanks(), editor);
    const auto question = loaded->getLeavingQuestion();
    if (question.isEmpty())
        return true;
    auto& ask = getUserPrompts().askOkCancel;
    return ask != nullptr && ask ("Warning", question, editor);
}

juce::Component* ProgramManagerComponent::getEditorComponent() const
{
    // LibraryEditorInterface is not a component, so the cast goes across to the editor's other
    // base class. Outside an editor the search gives null, and the cast passes that on.
    return dynamic_cast<juce::Component*> (findParentComponentOfClass<LibraryEditorInterface>());
}

void ProgramManagerComponent::showErrorBox (const juce::String& message)
{
    if (auto& showError = getUserPrompts().showError)
        showError (message, getEditorComponent());
}

juce::String ProgramManagerComponent::getCurrentBankName()
{
    if (bankAggregator == nullptr)
        return {};
    return getBankName (bankAggregator->getDefaultBankIndex());
}

juce::String ProgramManagerComponent::getCurrentProgramName()
{
    auto* program = getCurrentProgram();
    return program != nullptr ? toJuce (program->getName()) : juce::String();
}

juce::String ProgramManagerComponent::getBankName (int bankIndex)
{
    if (bankAggregator == nullptr || bankIndex < 0 || bankIndex >= bankAggregator->getNumBanks())
        return {};
    return toJuce (bankAggregator->getBank (bankIndex).getName());
}

int ProgramManagerComponent::getProgramIndex (int bankIndex, const juce::String& name)
{
    if (bankAggregator == nullptr || bankIndex < 0 || bankIndex >= bankAggregator->getNumBanks())
        return -1;
    const auto& bank = bankAggregator->getBank (bankIndex);
    // Case is ignored and the first match wins: with "Pad" at 0 and "pad" at 1, either spelling
    // gives 0.
    for (int i = 0; i < bank.getNumPrograms(); ++i)
        if (toJuce (bank.getProgram (i).getName()).equalsIgnoreCase (name))
            return i;
    return -1;
}

void ProgramManagerComponent::itemDoubleClicked (int bank, int program, const juce::MouseEvent*)
{
    // A double click on a folder loads nothing and opens no browser.
    if (program == -1)
        return;
    loadProgram (bank, program);
    openFullBrowser();
}

void ProgramManagerComponent::itemSelectionChanged (int bank, int program, bool isNowSelected)
{
    if (isNowSelected && program != -1)
    {
        // This pair survives deselection and is what getSelectedBankIndex and
        // getSelectedProgramIndex return. It is set before the message goes out, so listeners that
        // query it get the new item.
        lastSelectedBankIndex = bank;
        lastSelectedProgramIndex = program;
        sendActionMessage (ProgramManagerTreeViewTableComponent::selectionChangedMessage);
    }
    if (! isNowSelected)
    {
        // Clearing the pair makes selecting the same item again count as a change: selecting (2,
        // 5), deselecting it and selecting it again calls onSelectedItemChanged twice.
        selectedBankIndex = -1;
        selectedProgramIndex = -1;
        return;
    }
    if (treeView != nullptr && treeView->isMultiSelectEnabled() && treeView->getRootItem() != nullptr
        && treeView->getNumSelectedItems() >= 2)
    {
        // Several items may stay selected together only if none is a ProgramManagerTreeViewItem;
        // otherwise the selection shrinks to the newest item. The loop must stop after that,
        // because clearing changes the list it walks through.
        for (int i = 0; i < treeView->getNumSelectedItems(); ++i)
            if (dynamic_cast<ProgramManagerTreeViewItem*> (treeView->getSelectedItem (i)) != nullptr)
            {
                treeView->clearSelectedItems();
                treeView->selectItem (bank, program, juce::dontSendNotification);
                break;
            }
    }
    if (bank != selectedBankIndex || program != selectedProgramIndex)
    {
        selectedBankIndex = bank;
        selectedProgramIndex = program;
        onSelectedItemChanged (bank, program);
    }
}

void ProgramManagerComponent::banksStructureChanged (int bankToSelect, int programToSelect, int bankToShow,
                                                     int programToShow, int openState)
{
    // The tree is rebuilt first so that the hook finds it matching the new banks. The hook runs
    // even when there is no tree.
    if (treeView != nullptr)
        treeView->rebuildItems (bankToSelect, programToSelect, bankToShow, programToShow, openState);
    onBanksStructureChanged();
}

void ProgramManagerComponent::programDataChanged()
{
    onProgramDataChanged();
}
