#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstring>
#include <set>
#include <string_view>
#include <unordered_set>

// One column of a browser's filter panel: a titled list of the distinct values one category of the
// browser's rows takes, in which the user selects values to narrow the table. The panel creates,
// lays out and refills the lists; the browsers read the selections. Message thread only.
class BrowserFilterListComponent : public juce::Component, public juce::ListBoxModel, public juce::KeyListener
{
public:
    // The list's title bar: the title, a reset button shown while the list has a selection, and the
    // 5-pixel resize zone at its right edge (the panel does the resizing).
    class HeaderComponent : public juce::Component
    {
    public:
        HeaderComponent (BrowserFilterListComponent& owner, const juce::String& title);

        void mouseMove (const juce::MouseEvent&) override;
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
        juce::MouseCursor getMouseCursor() override;
        void paint (juce::Graphics&) override;
        void resized() override;

        // Keeps the resize cursor while the panel resizes the list, and shows it at once.
        void setResizing (bool isResizing);

        BrowserFilterListComponent& owner;
        juce::String title;
        juce::DrawableButton resetButton { "buttonReset", juce::DrawableButton::ImageFitted };
        bool resizeZoneHovered = false;
        bool resizing = false;
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        // The selection changed; the array holds the selected values in row order.
        virtual void filterSelectionChanged (int categoryId, const juce::StringArray& selectedValues) = 0;
        // The user used the list (row click, arrow key, typed jump or reset).
        virtual void filterListActivated (int categoryId) = 0;
    };

    // Natural order with case sensitivity: "Amp 2" before "Amp 10", "Clean" and "clean" both kept.
    struct NaturalOrder
    {
        bool operator() (const juce::String& a, const juce::String& b) const { return a.compareNatural (b, true) < 0; }
    };

    static constexpr int resizeZoneWidth = 5;
    static constexpr int headerHeight = 20;

    BrowserFilterListComponent (int categoryId, const juce::String& title, const juce::String& namePrefix);
    ~BrowserFilterListComponent() override;

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

    int getNumRows() override;
    void paintListBoxItem (int rowNumber, juce::Graphics&, int width, int height, bool rowIsSelected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&, juce::Component* originatingComponent) override;
    void selectedRowsChanged (int lastRowSelected) override;

    void addListener (Listener*);
    bool hasSelection() const;
    // The width that shows the title and every value (not limited to the minimum or maximum).
    int getWidthToFit() const;
    // Background and reset icon of the current colour scheme.
    void updateColourScheme();
    HeaderComponent& getHeader() noexcept { return *header; }
    // The value shown at that row, or null.
    const juce::String* getValueAt (int row) const;

    juce::ListBox listBox;
    std::set<juce::String, NaturalOrder> values;
    juce::StringArray selectedValues;
    juce::StringArray rememberedValues;
    juce::StringArray ignoredValues;
    int categoryId;
    bool visible = true;
    int width = 150;
    int minimumWidth = 50;
    int maximumWidth = 1000;
    juce::ListenerList<Listener> listeners;
    bool active = false;

    // Cell texts whose values are all in `values`, so a refill splits each distinct text once.
    // Hashed and compared as UTF-8 bytes, which is what juce::String equality means.
    struct TextHash
    {
        size_t operator() (const juce::String& text) const noexcept
        {
            return std::hash<std::string_view> {}(std::string_view (text.toRawUTF8()));
        }
    };
    struct TextEqual
    {
        bool operator() (const juce::String& a, const juce::String& b) const noexcept
        {
            return std::strcmp (a.toRawUTF8(), b.toRawUTF8()) == 0;
        }
    };
    std::unordered_set<juce::String, TextHash, TextEqual> addedTexts;

private:
    void resetClicked();
    void updateResetButtonImage();

    HeaderComponent* header = nullptr; // owned by the list box

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrowserFilterListComponent)
};
