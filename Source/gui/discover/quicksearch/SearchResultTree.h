#pragma once

#include "gui/discover/quicksearch/SearchTreeOwner.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>
#include <string>

// One row of the quick search's result tree: the hidden root, a section header, a result row, a
// child row or a "Show n more" row. It keeps the owner's colours of the moment it was made, so a
// scheme change reaches the rows at the next rebuild. Message thread only.
class MyTreeViewItem : public juce::TreeViewItem
{
public:
    enum ItemType
    {
        rootItem = 0,
        sectionHeader = 1,
        resultRow = 2,
        childRow = 3,
        showMoreRow = 4
    };

    MyTreeViewItem (int type, std::string titleText, std::string subtitleText, std::function<void()> rowAction,
                    SearchTreeOwner* ownerComponent, double sortScore);

    bool mightContainSubItems() override;
    juce::String getUniqueName() const override;
    int getItemHeight() const override;
    void paintItem (juce::Graphics& g, int width, int height) override;
    void paintOpenCloseButton (juce::Graphics& g, const juce::Rectangle<float>& area, juce::Colour backgroundColour,
                               bool isMouseOver) override;
    void itemClicked (const juce::MouseEvent& event) override;

    // Activation by a click or Return: an action closes the search and runs; a row without one opens
    // or closes; a "Show n more" row asks the owner, one message later, to show all its parent's rows.
    void myItemClicked();

    // The text drawn for the row at that height, with the current query marked.
    juce::AttributedString makeText (int height) const;
    // Where the text starts.
    float textLeft() const;

    int itemType;
    std::string title;
    std::string subtitle;
    std::function<void()> action;
    SearchTreeOwner* owner;
    double score;
    juce::Colour accent;
    juce::Colour selectionFill;
    juce::Colour textColour;
    juce::Colour secondaryTextColour;

private:
    JUCE_DECLARE_NON_COPYABLE (MyTreeViewItem)
};

// Sibling order: the higher score first, then the unique name by code points.
struct SearchItemComparator
{
    static int compareElements (juce::TreeViewItem* first, juce::TreeViewItem* second);
};

// The result tree: a resting pointer does not select the row that scrolls under it, a moving one
// selects the row it is over, and Return activates the selected row.
class MyTreeView : public juce::TreeView
{
public:
    // Stops the tree from hearing its own mouse events while it exists, so rows rebuilt under the
    // pointer are not selected by it.
    class MouseListenerSuspender
    {
    public:
        explicit MouseListenerSuspender (MyTreeView& treeToSuspend);
        ~MouseListenerSuspender();

    private:
        juce::Component::SafePointer<MyTreeView> tree;
        JUCE_DECLARE_NON_COPYABLE (MouseListenerSuspender)
    };

    explicit MyTreeView (const juce::String& componentName = {});
    ~MyTreeView() override;

    void mouseMove (const juce::MouseEvent& event) override;
    bool keyPressed (const juce::KeyPress& key) override;
    // Watches the window the tree is now in.
    void parentHierarchyChanged() override;

    // Notes where the pointer rests as the rows change or the tree appears under it: JUCE's
    // synthetic move at that spot is no user's movement, and must not take the keyboard focus from
    // the search field while the user types. Message thread.
    void notePointerAtRest();

    // The pointer's last vertical screen position seen.
    int lastPointerY = 0;
    // Where the pointer rested when the tree last changed, until the pointer moves.
    std::optional<juce::Point<float>> restingPointer;

private:
    // Where the last mouse event in the tree's window happened (a listener of the window's top-level
    // component and everything in it; message thread): the position of a resting pointer, as its
    // events gave it. Not a global listener of the desktop: that would keep the desktop's timer
    // asking the display for the pointer ten times a second.
    struct PointerWatcher : juce::MouseListener
    {
        void mouseMove (const juce::MouseEvent& event) override { note (event); }
        void mouseDrag (const juce::MouseEvent& event) override { note (event); }
        void mouseDown (const juce::MouseEvent& event) override { note (event); }
        void mouseUp (const juce::MouseEvent& event) override { note (event); }
        void note (const juce::MouseEvent& event);

        std::optional<juce::Point<float>> last;
    };
    PointerWatcher pointerWatcher;
    juce::Component::SafePointer<juce::Component> watchedWindow;
};
