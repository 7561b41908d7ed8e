/*
 * Runs one filter column: a JUCE list box shows the sorted set `values`, one row per value, under
 * a header with the title and the reset button. Clicks, keys and the reset button change the
 * selection in the list box, which calls back into selectedRowsChanged. That method copies the
 * chosen rows into `selectedValues` and tells the listeners, while a separate filterListActivated
 * marks that the user touched the list. A row number is just a position in the set, so it names
 * another value once `values` changes.
 */
#include "gui/browsers/BrowserFilterListComponent.h"

#include "common/images/CorvaneResourceLoader.h"
#include "gui/fonts/CorvaneFonts.h"
#include "gui/lookandfeel/CorvaneLookAndFeel.h"

// JUCE's listener list registers a stack iterator while it calls the listeners and removes it on
// return; GCC 12 takes that for a dangling pointer.
#if defined(__GNUC__) && ! defined(__clang__)
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif

namespace
{
struct ListColours
{
    juce::Colour headerFill, line, text, selectedRow, resetIcon;
};

// Read at paint time: the scheme can change while the list is shown.
ListColours currentColours()
{
    // Scheme 0 gets the dark set; any other number falls through to the light one.
    if (CorvaneLookAndFeel::getSharedColourScheme() == 0)
        return { juce::Colour (0xff2f2f2f), juce::Colour (0xff161616), juce::Colour (0xffffffff),
                 juce::Colour (0xff6f657b), juce::Colour (0xffc78bd5) };
    return { juce::Colour (0xffdddcdc), juce::Colour (0xffb6b6b6), juce::Colour (0xff000000), juce::Colour (0xffaf9dc4),
             juce::Colour (0xff8216b1) };
}

juce::Font titleFont()
{
    return CorvaneFonts::interBold (0.75f * BrowserFilterListComponent::headerHeight);
}

juce::Font rowFont()
{
    // getWidthToFit measures with this same font, so painted and measured widths agree.
    return juce::Font (14.0f);
}

// Printable: neither a control character nor the space (which the list box keeps).
bool isPrintableKey (juce::juce_wchar c)
{
    // Keys without text carry character 0 and fail the first test. The last test rejects the
    // control codes 0x80 to 0x9f but lets accented letters above them through.
    return c > 32 && c != 127 && ! (c >= 0x80 && c < 0xa0);
}
} // namespace

BrowserFilterListComponent::HeaderComponent::HeaderComponent (BrowserFilterListComponent& ownerList,
                                                              const juce::String& titleText)
    : owner (ownerList), title (titleText)
{
}

void BrowserFilterListComponent::HeaderComponent::mouseMove (const juce::MouseEvent& e)
{
    // With a width of 150 the zone covers x from 145 to 149.
    resizeZoneHovered = e.originalComponent == this && e.x >= getWidth() - resizeZoneWidth;
}

void BrowserFilterListComponent::HeaderComponent::mouseWheelMove (const juce::MouseEvent&,
                                                                  const juce::MouseWheelDetails&)
{
    // Swallowed: the wheel over a title scrolls neither the list nor the panel.
}

juce::MouseCursor BrowserFilterListComponent::HeaderComponent::getMouseCursor()
{
    if (resizeZoneHovered || resizing)
        return juce::MouseCursor::LeftRightResizeCursor;
    return juce::Component::getMouseCursor();
}

void BrowserFilterListComponent::HeaderComponent::paint (juce::Graphics& g)
{
    const auto colours = currentColours();
    g.fillAll (colours.headerFill);
    g.setColour (colours.line);
    g.drawLine (0.0f, (float) getHeight() - 1.0f, (float) getWidth() - 1.0f, (float) getHeight() - 1.0f, 1.0f);
    g.setFont (titleFont());
    g.setColour (colours.text);
    // The limits keep the text area from going negative in a header narrower than 8 pixels.
    g.drawText (title, 4, 0, juce::jmax (0, getWidth() - 8), juce::jmax (0, getHeight()),
                juce::Justification::centredLeft, true);
}

void BrowserFilterListComponent::HeaderComponent::resized()
{
    // At the usual height of 20 the margin is 4, so the 12-pixel button sits centred; in a header
    // 150 wide its left edge lands at 150 - 12 - 4 = 134.
    const double margin = 0.2 * getHeight();
    resetButton.setTopLeftPosition ((int) ((getWidth() - resetButton.getWidth()) - margin), (int) margin);
}

void BrowserFilterListComponent::HeaderComponent::setResizing (bool isResizing)
{
    resizing = isResizing;
    // JUCE otherwise asks for the cursor only when the mouse moves, so both the start and the end
    // of a resize would show late.
    juce::Desktop::getInstance().getMainMouseSource().forceMouseCursorUpdate();
}

BrowserFilterListComponent::BrowserFilterListComponent (int category, const juce::String& title,
                                                        const juce::String& namePrefix)
    : listBox (namePrefix + "ListBox" + title, this), categoryId (category)
{
    addAndMakeVisible (listBox);

    auto newHeader = std::make_unique<HeaderComponent> (*this, title);
    // The pointer is taken before ownership moves to the list box below and stays valid as long as
    // the list box keeps this header.
    header = newHeader.get();
    auto& reset = header->resetButton;
    // Added hidden: selectedRowsChanged shows the button once a row is selected.
    header->addChildComponent (reset);
    reset.onClick = [this] { resetClicked(); };
    reset.setTooltip ("Reset list selection");
    reset.setEdgeIndent (0);
    const int side = (int) (0.6 * headerHeight);
    // The button needs its size before the header gets one, because the header's resized() places
    // the button by its width.
    reset.setSize (side, side);
    header->setSize (width, headerHeight);
    listBox.setHeaderComponent (std::move (newHeader));

    listBox.setMultipleSelectionEnabled (true);
    // JUCE asks key listeners before the component itself, so keyPressed below sees each key ahead
    // of the list box.
    listBox.addKeyListener (this);
    ignoredValues.addArray ({ "N/A", "NA", "-", "Unknown" });
    // Needs the header to exist, as it also sets the reset button's image.
    updateColourScheme();
}

BrowserFilterListComponent::~BrowserFilterListComponent()
{
    // The list box is a member and outlives this body, so it is detached first and cannot call
    // back into a half-destroyed object.
    listBox.removeKeyListener (this);
    listBox.setModel (nullptr);
}

void BrowserFilterListComponent::paint (juce::Graphics&) {}

void BrowserFilterListComponent::paintOverChildren (juce::Graphics& g)
{
    // Half of a 3-pixel line on the left edge separates neighbouring lists.
    g.setColour (currentColours().line);
    g.drawLine (0.0f, 0.0f, 0.0f, (float) getHeight() - 1.0f, 3.0f);
}

void BrowserFilterListComponent::resized()
{
    listBox.setBounds (getLocalBounds());
}

int BrowserFilterListComponent::getNumRows()
{
    // JUCE keeps its own copy of this count, so a change to `values` must be followed by
    // updateContent() on the list box.
    return (int) values.size();
}

const juce::String* BrowserFilterListComponent::getValueAt (int row) const
{
    if (row < 0 || row >= (int) values.size())
        return nullptr;
    // A set has no random access, so this walks from the start and costs time in proportion to the
    // row. The pointer leads into the set and is valid until that value is erased.
    return &*std::next (values.begin(), row);
}

void BrowserFilterListComponent::paintListBoxItem (int rowNumber, juce::Graphics& g, int rowWidth, int rowHeight,
                                                   bool rowIsSelected)
{
    const auto colours = currentColours();
    if (rowIsSelected)
        g.fillAll (colours.selectedRow);
    g.setFont (rowFont());
    g.setColour (colours.text);
    if (const auto* value = getValueAt (rowNumber))
        g.drawText (*value, 4, 0, rowWidth - 4, rowHeight, juce::Justification::centredLeft, true);
}

void BrowserFilterListComponent::listBoxItemClicked (int, const juce::MouseEvent&)
{
    // Sent even when the click leaves the selection as it was; changes are reported by
    // selectedRowsChanged.
    listeners.call ([this] (Listener& l) { l.filterListActivated (categoryId); });
}

bool BrowserFilterListComponent::keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent)
{
    if (originatingComponent != &listBox)
        return false;
    if (key.isKeyCode (juce::KeyPress::upKey) || key.isKeyCode (juce::KeyPress::downKey))
    {
        // The list box moves the selection here, so listeners hear of the new selection before the
        // activation. Returning true then stops JUCE from handing it the same key a second time.
        listBox.keyPressed (key);
        listeners.call ([this] (Listener& l) { l.filterListActivated (categoryId); });
        return true;
    }
    const auto character = key.getTextCharacter();
    if (character == ' ' || ! isPrintableKey (character))
        return false;
    if (values.empty())
        return true;

    // Jump to the first value beginning with the capital letter typed, else with the next code.
    for (auto wanted = juce::CharacterFunctions::toUpperCase (character); wanted <= 126; ++wanted)
    {
        int row = 0;
        for (const auto& value : values)
        {
            // The value's own case counts. Typing b with "Amp" and "Delay" misses at B and C and
            // selects "Delay" at D; "amp" is reached only after the codes pass Z and come to a.
            if (value[0] == wanted)
            {
                listBox.selectRow (row);
                listeners.call ([this] (Listener& l) { l.filterListActivated (categoryId); });
                return true;
            }
            ++row;
        }
    }
    // The key is used up even when nothing matched, including characters above 126, for which the
    // loop never runs.
    return true;
}

void BrowserFilterListComponent::selectedRowsChanged (int)
{
    selectedValues.clear();
    const auto rows = listBox.getSelectedRows();
    // Selected rows come in ascending order, which gives the values in set order; a row beyond the
    // set is skipped.
    for (int i = 0; i < rows.size(); ++i)
        if (const auto* value = getValueAt (rows[i]))
            selectedValues.add (*value);
    // Each listener gets its own copy, so changing `selectedValues` during the call does not alter
    // the array it was handed.
    listeners.call ([this] (Listener& l)
                    { l.filterSelectionChanged (categoryId, juce::StringArray (selectedValues)); });
    // Asked after the listeners ran, so the button matches the selection they leave behind.
    header->resetButton.setVisible (listBox.getNumSelectedRows() > 0);
}

void BrowserFilterListComponent::addListener (Listener* listener)
{
    listeners.add (listener);
}

bool BrowserFilterListComponent::hasSelection() const
{
    return listBox.getNumSelectedRows() > 0;
}

int BrowserFilterListComponent::getWidthToFit() const
{
    // A title 60.2 pixels wide gives 61 + 24 = 85. With a scroll bar of 8, a value 90.5 wide gives
    // 91 + 8 + 8 = 107 and wins. Room for the scroll bar is counted even if the rows need none; an
    // empty list fits its title.
    int result = (int) std::ceil (titleFont().getStringWidthFloat (header->title)) + 24;
    const int scrollBar = listBox.getLookAndFeel().getDefaultScrollbarWidth();
    const auto font = rowFont();
    for (const auto& value : values)
        result = juce::jmax (result, (int) std::ceil (font.getStringWidthFloat (value)) + scrollBar + 8);
    return result;
}

void BrowserFilterListComponent::updateColourScheme()
{
    // Painting reads the colours afresh, but this background and the icon are stored in child
    // components and must be set again after a scheme change.
    listBox.setColour (juce::ListBox::backgroundColourId, currentColours().headerFill.contrasting (0.05f));
    updateResetButtonImage();
}

void BrowserFilterListComponent::resetClicked()
{
    selectedValues.clear();
    // If rows were selected, this runs selectedRowsChanged, which sends the empty selection and
    // hides the button; the activation follows.
    listBox.deselectAllRows();
    listeners.call ([this] (Listener& l) { l.filterListActivated (categoryId); });
}

void BrowserFilterListComponent::updateResetButtonImage()
{
    auto drawable = CorvaneResourceLoader::getDrawable ("IconReset.svg");
    if (drawable == nullptr)
        return;
    // Only black is replaced, so the icon is fetched anew each time: one already tinted has no
    // black left to find. Without a drawable the button keeps the image it has.
    drawable->replaceColour (juce::Colour (0xff000000), currentColours().resetIcon);
    // The button keeps its own copy, so the local drawable may go.
    header->resetButton.setImages (drawable.get());
}
