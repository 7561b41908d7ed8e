#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The unique names by which the program tree finds its root and folder items again.
inline const juce::String RootItemUniqueName { "ProgramBankAggregator" };
inline const juce::String BankItemUniqueNamePrefix { "ProgramBank " };

// One row of the program tree: a folder (a bank of the manager) or the hidden root. It paints the
// folder as a dark bar with its icon, name and three "options" dots, opens and closes on a click and
// reports clicks, double clicks and selection changes to its listeners. Message thread only.
class ProgramManagerTreeViewItem : public juce::TreeViewItem
{
public:
    // Told about folder rows (program index -1) and folder table rows (the program's index).
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void itemClicked (int bankIndex, int programIndex, const juce::MouseEvent& event, bool onOptions) = 0;
        // The event is null when a folder table's Return key stands for the double click.
        virtual void itemDoubleClicked (int bankIndex, int programIndex, const juce::MouseEvent* event) = 0;
        virtual void itemSelectionChanged (int bankIndex, int programIndex, bool isNowSelected) = 0;
    };

    enum ItemType
    {
        root = 0,
        folder = 1
    };

    static constexpr juce::uint32 barColour = 0xff2b2b2b;
    static constexpr juce::uint32 accentColour = 0xff43fe65;
    static constexpr juce::uint32 dimmedColour = 0x33ffffff;
    // The bar's side margin as a part of the row width; the folder tables line up with it.
    static constexpr float marginRatio = 0.022501323f;

    ProgramManagerTreeViewItem (int bankIndex, const juce::String& name, int type, bool isCurrentBank, bool dimmed,
                                bool highlightCurrent);
    ~ProgramManagerTreeViewItem() override;

    bool mightContainSubItems() override { return true; }
    juce::String getUniqueName() const override;
    int getItemWidth() const override;
    int getItemHeight() const override;
    bool canBeSelected() const override { return true; }
    std::unique_ptr<juce::Component> createItemComponent() override { return nullptr; }
    void paintItem (juce::Graphics&, int width, int height) override;
    bool customComponentUsesTreeViewMouseHandler() const override { return false; }
    void itemClicked (const juce::MouseEvent&) override;
    void itemDoubleClicked (const juce::MouseEvent&) override;
    void itemSelectionChanged (bool isNowSelected) override;

    void addListener (Listener* listener) { listeners.add (listener); }
    // The tree's row height, which its owner sets when it lays itself out (20 at first).
    void setItemHeight (int height) noexcept { rowHeight = height; }
    juce::Rectangle<float> getOptionsArea() const noexcept { return optionsArea; }

    const int bankIndex;
    const int programIndex = -1;
    const juce::String name;
    juce::ListenerList<Listener> listeners;
    const int type;
    bool isCurrentBank;
    const bool dimmed;
    const bool highlightCurrent;

private:
    juce::Rectangle<float> optionsArea;
    int rowHeight = 20;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgramManagerTreeViewItem)
};
