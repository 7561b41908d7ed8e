// The program tree of a manager view rebuilt over 100 folders of 20 programs with 5 folders open,
// then one repaint at the library's tree size (1068 x 502). A tree off screen makes no row
// components, so the 5 open tables are made and painted here as the shown tree would make them.
// Goal: at most 20 ms per rebuild and repaint on one core.

#include "framework/program/ProgramBank.h"
#include "gui/managers/ProgramManagerTreeView.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
// Rows straight from the banks; no favourites, nothing selected.
struct BankRows : ProgramManagerTreeViewTableItemDataInterface, ProgramManagerTreeViewItem::Listener
{
    explicit BankRows (Norvex::ProgramBankAggregator& banksToShow) : banks (banksToShow) {}

    void setFavourite (int, const juce::String&, const juce::String&, bool, bool) override {}
    bool isFavourite (int, const juce::String&, const juce::String&) override { return false; }
    void fillRows (int bankIndex, juce::XmlElement& data) override
    {
        const auto& bank = banks.getBank (bankIndex);
        for (int i = 1; i < bank.getNumPrograms(); ++i)
        {
            auto* row = data.createNewChildElement ("row");
            row->setAttribute ("Favourite", "0");
            row->setAttribute ("Name", juce::String (bank.getProgram (i).getName().toUTF8()));
        }
    }
    juce::StringArray getColumnNames() override { return { "Favourite", "Name" }; }
    int getNameColumnId() override { return 2; }
    juce::String getCurrentBankName() override { return "Folder 3"; }
    juce::String getCurrentProgramName() override { return "Preset 4"; }
    juce::String getBankName (int index) override
    {
        return index >= 0 && index < banks.getNumBanks() ? juce::String (banks.getBank (index).getName().toUTF8())
                                                         : juce::String();
    }
    int getProgramIndex (int bankIndex, const juce::String& name) override
    {
        return banks.getBank (bankIndex).indexOfProgram (Norvex::String (name.toRawUTF8()));
    }
    int getSelectedBankIndex() override { return -1; }
    int getSelectedProgramIndex() override { return -1; }
    void itemClicked (int, int, const juce::MouseEvent&, bool) override {}
    void itemDoubleClicked (int, int, const juce::MouseEvent*) override {}
    void itemSelectionChanged (int, int, bool) override {}

    Norvex::ProgramBankAggregator& banks;
};

void programTreeRebuildAndRepaint (benchmark::State& state)
{
    Norvex::ApplicationDescriptor application (true);
    const Norvex::Program seed ("Default", 3, Norvex::String());
    Norvex::ProgramBankAggregator banks (&application);
    for (int b = 0; b < 100; ++b)
    {
        Norvex::ProgramBank bank (Norvex::String (("Folder " + std::to_string (b)).c_str()), seed, &application);
        bank.addOrReplaceProgram (Norvex::Program ("Default", seed), false);
        for (int p = 0; p < 20; ++p)
            bank.addOrReplaceProgram (Norvex::Program (Norvex::String (("Preset " + std::to_string (p)).c_str()), seed),
                                      false);
        banks.addOrReplaceBank (bank, false);
    }
    banks.setDefaultBankIndex (3);
    BankRows rows (banks);
    juce::ActionBroadcaster broadcaster;
    ProgramManagerTreeView tree (&banks, &rows, &broadcaster, &rows);
    tree.setItemHeight (51);
    tree.setBounds (0, 0, 1068, 502);
    tree.rebuildItems (-1, -1, -1, -1, -1);
    for (int i = 0; i < 5; ++i)
        tree.getRootItem()->getSubItem (i)->setOpen (true);

    juce::Image image (juce::Image::ARGB, 1068, 502, true);
    for (auto _ : state)
    {
        tree.rebuildItems (-1, -1, -1, -1, -1);
        tree.resized();
        juce::Graphics g (image);
        tree.paintEntireComponent (g, false);
        for (int i = 0; i < 5; ++i)
        {
            auto table = tree.getRootItem()->getSubItem (i)->getSubItem (0)->createItemComponent();
            table->setBounds (0, 0, 1068, 22 * 21);
            table->paintEntireComponent (g, false);
        }
        benchmark::DoNotOptimize (image.getPixelAt (40, 25));
    }
}
BENCHMARK (programTreeRebuildAndRepaint)->Unit (benchmark::kMillisecond);
} // namespace
