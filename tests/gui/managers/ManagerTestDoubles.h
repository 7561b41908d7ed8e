#pragma once

#include "gui/managers/ProgramManagerTreeViewTable.h"

#include <juce_gui_basics/juce_gui_basics.h>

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
} // namespace corvane::test
