/*
 * Builds, measures and paints one table of the display, and opens a cell's link when it is
 * clicked. parseLines creates the cells and derives the column widths and row heights that
 * painting, hit testing and the block's height all read, so it has to run before them. The table
 * sits in an inner viewport that scrolls it sideways without showing bars. That viewport passes
 * its mouse events on to the nearest enclosing viewport, so the surrounding text can still react
 * to them.
 */
#include "gui/assistant/BarelyMLDisplay.h"

#include "common/desktop/DesktopOpener.h"
#include "gui/assistant/MarkupText.h"

namespace
{
// A press and release this far apart or farther count as a drag and open nothing.
constexpr float maximumTableClickTravel = 20.0f;
// Wide enough that ordinary cell text is not wrapped and breaks only at its own line feeds.
constexpr float unwrappedWidth = 1.0e7f;

float sizeAt (const juce::Array<float>& sizes, int index)
{
    return juce::isPositiveAndBelow (index, sizes.size()) ? sizes.getUnchecked (index) : 0.0f;
}
} // namespace

BarelyMLDisplay::TableBlock::TableBlock (BarelyMLDisplay& owner)
{
    addAndMakeVisible (innerViewport);
    // The false leaves ownership with this block, as the table is its member and must not be
    // deleted by the viewport.
    innerViewport.setViewedComponent (&table, false);
    // Neither bar is shown; of the two directions, only the horizontal one may still scroll
    // without its bar.
    innerViewport.setScrollBarsShown (false, false, false, true);
    innerViewport.setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::nonHover);

    display = &owner;
    fileSource = owner.fileSource;
    setPalette (&owner.palette);
    table.display = &owner;
    // Index 0 colours body cells and index 1 header cells, matching the choice in paint. Colours
    // and measures are copied here, and the table's painting and layout read these copies.
    table.cellColours[0] = owner.tableCellColour;
    table.cellColours[1] = owner.tableHeaderColour;
    table.cellPadding = owner.tableCellPadding;
    table.cellGap = owner.tableCellGap;
    table.leftMargin = owner.margin;
}

void BarelyMLDisplay::TableBlock::parseLines (const juce::StringArray& lines, const juce::Font& font)
{
    table.rows.clear();
    for (const auto& line : lines)
    {
        std::vector<std::unique_ptr<Cell>> row;
        for (auto& parsed : MarkupText::parseTableRow (line))
        {
            auto cell = std::make_unique<Cell>();
            cell->isHeader = parsed.isHeader;
            cell->linkTarget = parsed.linkTarget;
            auto text = parsed.text;

            int requestedWidth = -1;
            // Only a cell that is an image reference from end to end counts as an image. If no
            // drawable is found, the reference stays visible as text with the reason appended.
            if (text.startsWith ("{{") && text.endsWith ("}}"))
            {
                const auto image = MarkupText::parseImageReference (text);
                requestedWidth = image.requestedWidth;
                if (fileSource == nullptr)
                    text << " No file source.";
                else if ((cell->drawable = fileSource->getDrawable (image.name)) == nullptr)
                    text << " File not found.";
            }

            // Each cell styles its own copy of the font, so changes made to it end with the cell.
            auto cellFont = cell->isHeader ? font.boldened() : font;
            cell->text = buildAttributedText ({ text }, cellFont, true);

            const auto bounds =
                cell->drawable != nullptr ? cell->drawable->getDrawableBounds() : juce::Rectangle<float>();
            // The height follows the image's proportions: 200 by 100 with a requested width of 50
            // gives 50 by 25. The test on the bounds keeps a drawable without width from causing a
            // division by zero.
            if (cell->drawable != nullptr && requestedWidth > 0 && bounds.getWidth() > 0.0f)
            {
                cell->width = (float) requestedWidth;
                cell->height = bounds.getHeight() * (float) requestedWidth / bounds.getWidth();
            }
            else
            {
                juce::TextLayout layout;
                layout.createLayout (cell->text, unwrappedWidth);
                cell->width = layout.getWidth();
                cell->height = layout.getHeight();
            }
            row.push_back (std::move (cell));
        }
        table.rows.push_back (std::move (row));
    }

    // Sizes are derived after all rows are read, since a column is as wide as its widest cell in
    // any row. Cells of 30 and 40 in one column make it 40.
    table.columnWidths.clearQuick();
    table.rowHeights.clearQuick();
    for (const auto& row : table.rows)
    {
        float rowHeight = 0.0f;
        for (size_t column = 0; column < row.size(); ++column)
        {
            // Rows may differ in length. Columns are visited from left to right, so at most one
            // entry is missing at a time and a single add is enough.
            if ((int) column >= table.columnWidths.size())
                table.columnWidths.add (0.0f);
            auto& widest = table.columnWidths.getReference ((int) column);
            widest = std::max (widest, row[column]->width);
            rowHeight = std::max (rowHeight, row[column]->height);
        }
        table.rowHeights.add (rowHeight);
    }

    // With a margin of 10, columns of 40 and 50, padding 5 and gap 2, this is 10 + 52 + 62 = 124,
    // including a gap after the last column.
    float width = (float) table.leftMargin;
    for (auto columnWidth : table.columnWidths)
        width += columnWidth + (float) (2 * table.cellPadding + table.cellGap);
    table.setBounds (0, 0, (int) width, (int) table.getContentHeight());
}

// Cells do not wrap, so the height is the same for every width offered.
float BarelyMLDisplay::TableBlock::heightForWidth (float)
{
    return table.getContentHeight();
}

void BarelyMLDisplay::TableBlock::resized()
{
    innerViewport.setBounds (getLocalBounds());
}

//==============================================================================
float BarelyMLDisplay::TableBlock::Table::getContentHeight() const
{
    // Starting one gap below zero cancels the gap counted after the last row: two rows of 20 with
    // padding 5 and gap 2 give -2 + 32 + 32 = 62.
    float height = -(float) cellGap;
    for (auto rowHeight : rowHeights)
        height += rowHeight + (float) (2 * cellPadding + cellGap);
    return height;
}

// The area includes the padding but not the gap. Its arithmetic must stay in step with paint, or
// clicks would land on a different cell from the one drawn. A position beyond a short row gives an
// empty rectangle, which contains no point.
juce::Rectangle<float> BarelyMLDisplay::TableBlock::Table::getCellArea (int row, int column) const
{
    if (! juce::isPositiveAndBelow (row, (int) rows.size())
        || ! juce::isPositiveAndBelow (column, (int) rows[(size_t) row].size()))
        return {};
    float y = 0.0f;
    for (int i = 0; i < row; ++i)
        y += sizeAt (rowHeights, i) + (float) (2 * cellPadding + cellGap);
    float x = (float) leftMargin;
    for (int j = 0; j < column; ++j)
        x += sizeAt (columnWidths, j) + (float) (2 * cellPadding + cellGap);
    return { x, y, sizeAt (columnWidths, column) + (float) (2 * cellPadding),
             sizeAt (rowHeights, row) + (float) (2 * cellPadding) };
}

void BarelyMLDisplay::TableBlock::Table::paint (juce::Graphics& g)
{
    const auto clip = g.getClipBounds().toFloat();
    const auto padding = (float) cellPadding;
    float y = 0.0f;
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto rowHeight = sizeAt (rowHeights, (int) i);
        // Rows outside the clip are not drawn, but y still advances past them below so that later
        // rows keep their place.
        if (y < clip.getBottom() && y + rowHeight + 2.0f * padding > clip.getY())
        {
            float x = (float) leftMargin;
            for (size_t j = 0; j < rows[i].size(); ++j)
            {
                const auto& cell = *rows[i][j];
                const auto columnWidth = sizeAt (columnWidths, (int) j);
                g.setColour (cellColours[cell.isHeader ? 1 : 0]);
                g.fillRect (x, y, columnWidth + 2.0f * padding, rowHeight + 2.0f * padding);
                // The background covers the padding, while the content is confined to the area
                // inside it.
                const juce::Rectangle<float> area (x + padding, y + padding, columnWidth, rowHeight);
                if (cell.drawable != nullptr)
                    cell.drawable->drawWithin (g, area, juce::RectanglePlacement::centred, 1.0f);
                else
                    cell.text.draw (g, area);
                x += columnWidth + 2.0f * padding + (float) cellGap;
            }
        }
        y += rowHeight + 2.0f * padding + (float) cellGap;
    }
}

void BarelyMLDisplay::TableBlock::Table::mouseDown (const juce::MouseEvent& e)
{
    mouseDownPosition = e.position;
}

void BarelyMLDisplay::TableBlock::Table::mouseUp (const juce::MouseEvent& e)
{
    if (e.position.getDistanceFrom (mouseDownPosition) >= maximumTableClickTravel)
        return;
    for (size_t i = 0; i < rows.size(); ++i)
    {
        for (size_t j = 0; j < rows[i].size(); ++j)
        {
            // The cell is chosen by where the press began, not by where it was released. A press
            // in a gap or the margin matches no cell.
            if (getCellArea ((int) i, (int) j).contains (mouseDownPosition))
            {
                if (rows[i][j]->linkTarget.isNotEmpty())
                    DesktopOpener::openWebLink (rows[i][j]->linkTarget);
                return;
            }
        }
    }
}

//==============================================================================
juce::Viewport* BarelyMLDisplay::TableBlock::InnerViewport::outerViewport() const
{
    // The search starts at the parent because this component is itself a viewport and would
    // otherwise find itself.
    for (auto* parent = getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
        if (auto* viewport = dynamic_cast<juce::Viewport*> (parent))
            return viewport;
    return nullptr;
}

juce::MouseEvent BarelyMLDisplay::TableBlock::InnerViewport::forOuter (const juce::MouseEvent& e,
                                                                       juce::Viewport& outer) const
{
    // Only the event component is replaced; the positions are passed on without being converted to
    // the outer viewport's coordinates.
    return juce::MouseEvent (e.source, e.position, e.mods, e.pressure, e.orientation, e.rotation, e.tiltX, e.tiltY,
                             &outer, e.originalComponent, e.eventTime, e.mouseDownPosition, e.mouseDownTime,
                             e.getNumberOfClicks(), e.mouseWasDraggedSinceMouseDown());
}

void BarelyMLDisplay::TableBlock::InnerViewport::mouseDown (const juce::MouseEvent& e)
{
    if (auto* outer = outerViewport())
        outer->mouseDown (forOuter (e, *outer));
    juce::Viewport::mouseDown (e);
}

void BarelyMLDisplay::TableBlock::InnerViewport::mouseDrag (const juce::MouseEvent& e)
{
    // Drags and releases go to the outer viewport alone, whereas presses and wheel moves also
    // reach the base class.
    if (auto* outer = outerViewport())
        outer->mouseDrag (forOuter (e, *outer));
}

void BarelyMLDisplay::TableBlock::InnerViewport::mouseUp (const juce::MouseEvent& e)
{
    if (auto* outer = outerViewport())
        outer->mouseUp (forOuter (e, *outer));
}

void BarelyMLDisplay::TableBlock::InnerViewport::mouseWheelMove (const juce::MouseEvent& e,
                                                                 const juce::MouseWheelDetails& wheel)
{
    // The outer viewport gets the wheel first, then this one, which has only sideways scrolling
    // enabled.
    if (auto* outer = outerViewport())
        outer->mouseWheelMove (forOuter (e, *outer), wheel);
    juce::Viewport::mouseWheelMove (e, wheel);
}
