/*
 * Turns markup text into a vertical stack of child components and lays them out inside a scrolling
 * viewport. buildBlocksFromMarkup() sorts the lines into blocks, each block parses its own lines
 * into styled text or a drawable, and resized() then asks every block for its height and places it
 * below the one before. Blocks point back to the display for its metrics, font-independent
 * settings and palette, so they have to be connected to it before they parse. Changing the colours
 * rebuilds all blocks from the stored markup.
 */
#include "gui/assistant/BarelyMLDisplay.h"

#include "common/desktop/DesktopOpener.h"
#include "gui/assistant/MarkupText.h"

namespace
{
// A press that ends this far from where it started is a drag to scroll, not a click on a link.
constexpr float maximumClickTravel = 20.0f;

// Measures the wrapped text at this width. Callers subtract insets from the width, so a very
// narrow view can give a negative value, which counts as 0.
float layoutHeight (const juce::AttributedString& text, float width)
{
    juce::TextLayout layout;
    layout.createLayout (text, std::max (0.0f, width));
    return layout.getHeight();
}

juce::StringPairArray defaultPalette()
{
    // `true` makes the keys ignore case. There is no "default" entry here, so text keeps each
    // block's own default colour until setColours() supplies one.
    juce::StringPairArray colours (true);
    const char* entries[][2] = { { "black", "#000" },        { "blue", "#00A" },      { "green", "#0A0" },
                                 { "cyan", "#0AA" },         { "red", "#A00" },       { "magenta", "#A0A" },
                                 { "brown", "#A50" },        { "lightgray", "#AAA" }, { "darkgray", "#555" },
                                 { "gray", "#777" },         { "purple", "#A0F" },    { "lightblue", "#55F" },
                                 { "lightgreen", "#5F5" },   { "lightcyan", "#5FF" }, { "lightred", "#F55" },
                                 { "lightmagenta", "#F5F" }, { "yellow", "#FF5" },    { "white", "#FFF" },
                                 { "orange", "#FA5" },       { "pink", "#F5F" },      { "darkyellow", "#AA0" },
                                 { "linkcolour", "#00A" } };
    for (auto& entry : entries)
        colours.set (entry[0], entry[1]);
    return colours;
}
} // namespace

//==============================================================================
void BarelyMLDisplay::Block::parseLines (const juce::StringArray&, const juce::Font&) {}

void BarelyMLDisplay::Block::setPalette (const juce::StringPairArray* newPalette)
{
    // Only the pointer is kept. It stays valid because the palette is a member of the display,
    // which deletes its blocks before itself.
    palette = newPalette;
    if (palette != nullptr)
        defaultColour = parseHexColour ((*palette)["default"], defaultColour);
}

void BarelyMLDisplay::Block::mouseDown (const juce::MouseEvent& e)
{
    mouseDownPosition = e.position;
}

void BarelyMLDisplay::Block::mouseUp (const juce::MouseEvent& e)
{
    // The whole block is the click target, wherever in the text the link stands. Both positions
    // are relative to the block; a release 20 or more pixels from the press opens nothing.
    if (linkTarget.isNotEmpty() && e.position.getDistanceFrom (mouseDownPosition) < maximumClickTravel)
        DesktopOpener::openWebLink (linkTarget);
}

juce::String BarelyMLDisplay::Block::extractLink (const juce::String& line, juce::String* target)
{
    // A null target stores the link in this block, which makes the block clickable; otherwise the
    // block's own link is left alone.
    return MarkupText::extractLink (line, target != nullptr ? *target : linkTarget);
}

juce::AttributedString BarelyMLDisplay::Block::buildAttributedText (const juce::StringArray& lines, juce::Font& font,
                                                                    bool endLines)
{
    // The styler takes the font by reference, which is why the parseLines() methods pass a copy
    // and keep the original for bullets.
    MarkupText::Styler styler;
    styler.palette = palette;
    styler.defaultColour = defaultColour;
    auto text = styler.build (lines, font, endLines);
    currentColour = styler.currentColour;
    return text;
}

juce::Colour BarelyMLDisplay::Block::parseHexColour (const juce::String& text, juce::Colour fallback)
{
    return MarkupText::parseHexColour (text, fallback);
}

//==============================================================================
void BarelyMLDisplay::TextBlock::parseLines (const juce::StringArray& lines, const juce::Font& font)
{
    auto styled = font;
    text = buildAttributedText (lines, styled, true);
}

float BarelyMLDisplay::TextBlock::heightForWidth (float width)
{
    return layoutHeight (text, width);
}

void BarelyMLDisplay::TextBlock::paint (juce::Graphics& g)
{
    text.draw (g, getLocalBounds().toFloat());
}

//==============================================================================
void BarelyMLDisplay::ListItem::parseLines (const juce::StringArray& lines, const juce::Font& font)
{
    // A link is rewritten first, so the number or dash is searched for in the text that will be
    // shown.
    auto line = lines[0];
    if (MarkupText::isLinkLine (line))
        line = extractLink (line, nullptr);
    textOffset = display->listTextOffset;

    auto styled = font;
    // Numbered item: only spaces and digits may stand before the first ". ". For "  2. Gain" the
    // dot is at 3, the prefix is "  2" and the number "2", so the bullet is "2.", the text "Gain"
    // and the indent (3 - 1) * 15 = 30 pixels.
    const auto dot = line.indexOf (". ");
    const auto prefix = dot >= 1 ? line.substring (0, dot) : juce::String();
    const auto number = prefix.trimStart();
    if (dot >= 1 && number.containsOnly ("0123456789"))
    {
        bullet.append (number + ".", font, defaultColour);
        text = buildAttributedText ({ line.substring (dot + 2).trimStart() }, styled, true);
        indent = (prefix.length() - number.length()) * display->listIndentPerSpace;
        return;
    }

    // Dashed item: "  - Gain" has its dash at 2, giving an indent of 2 * 15 = 30 pixels.
    const auto dash = line.indexOf ("- ");
    const auto lead = dash >= 1 ? line.substring (0, dash) : juce::String();
    // Words before the dash, as in "low - high", mean it belongs to the sentence, so the line is
    // kept whole and gets no bullet.
    if (lead.trim().isNotEmpty())
    {
        indent = 0;
        text = buildAttributedText ({ line }, styled, true);
        return;
    }
    text = buildAttributedText ({ line.substring (dash + 2).trimStart() }, styled, true);
    indent = lead.length() * display->listIndentPerSpace;
    bullet.append (juce::String::charToString (0x2022), font, defaultColour);
}

juce::Rectangle<float> BarelyMLDisplay::ListItem::getBulletArea() const
{
    return { (float) indent, 0.0f, (float) std::max (0, getWidth() - indent), (float) getHeight() };
}

juce::Rectangle<float> BarelyMLDisplay::ListItem::getTextArea() const
{
    // The text starts a fixed offset after the indent, so wrapped lines align under the first one
    // instead of under the bullet.
    const auto left = indent + textOffset;
    return { (float) left, 0.0f, (float) std::max (0, getWidth() - left), (float) getHeight() };
}

float BarelyMLDisplay::ListItem::heightForWidth (float width)
{
    // Has to subtract the same left edge as getTextArea(), or the measured wrapping would differ
    // from the painted one.
    return layoutHeight (text, width - (float) (indent + textOffset));
}

void BarelyMLDisplay::ListItem::paint (juce::Graphics& g)
{
    bullet.draw (g, getBulletArea());
    text.draw (g, getTextArea());
}

//==============================================================================
namespace
{
// The two arrays run in parallel: a marker's index is the block's `kind` and picks its colour.
// "HINT: " is index 1 and so "green". The loop in parseLines() has the length 5 written out and
// has to change with them.
const char* const admonitionMarkers[] = { "INFO: ", "HINT: ", "IMPORTANT: ", "CAUTION: ", "WARNING: " };
const char* const admonitionColours[] = { "blue", "green", "red", "yellow", "orange" };
} // namespace

void BarelyMLDisplay::AdmonitionBlock::parseLines (const juce::StringArray& lines, const juce::Font& font)
{
    auto line = lines[0];
    if (MarkupText::isLinkLine (line))
        line = extractLink (line, nullptr);
    iconSize = display->admonitionIconSize;
    textInset = display->admonitionPadding;
    lineWidth = display->admonitionLineWidth;

    for (int i = 0; i < 5; ++i)
        if (line.startsWith (admonitionMarkers[i]))
            kind = i;

    auto styled = font;
    // Cuts at the first ": " only, so "WARNING: Note: hot" shows "Note: hot".
    text = buildAttributedText ({ line.fromFirstOccurrenceOf (": ", false, false) }, styled, true);
}

float BarelyMLDisplay::AdmonitionBlock::heightForWidth (float width)
{
    // Never lower than the icon. The text loses the icon, both lines and both insets: at a width
    // of 400 that is 400 - (20 + 2 * (10 + 2)) = 356 pixels, the same width paint() draws into.
    return std::max ((float) iconSize, layoutHeight (text, width - (float) (iconSize + 2 * (textInset + lineWidth))));
}

void BarelyMLDisplay::AdmonitionBlock::paint (juce::Graphics& g)
{
    const auto name = juce::String (admonitionColours[kind]);
    // Looked up by name at each paint, with the block's default colour as the fallback for
    // parsing.
    const auto colourText = palette != nullptr ? palette->getValue (name, {}) : juce::String();
    g.setColour (parseHexColour (colourText, defaultColour));
    g.fillRect (0, 0, iconSize, iconSize);
    g.fillRect (iconSize, 0, lineWidth, getHeight());
    g.fillRect (getWidth() - lineWidth, 0, lineWidth, getHeight());

    // With the default sizes the text starts at 20 + 2 + 10 = 32; in a block 400 wide it ends at
    // 388, one inset short of the right line at 398.
    const auto left = iconSize + lineWidth + textInset;
    text.draw (
        g,
        juce::Rectangle<int> (left, 0, getWidth() - (iconSize + 2 * (lineWidth + textInset)), getHeight()).toFloat());
}

//==============================================================================
void BarelyMLDisplay::ImageBlock::parseLines (const juce::StringArray& lines, const juce::Font&)
{
    auto line = lines[0];
    if (MarkupText::isLinkLine (line))
        line = extractLink (line, nullptr);

    const auto image = MarkupText::parseImageReference (line);
    const auto& name = image.name;
    requestedWidth = image.requestedWidth;

    const juce::Font messageFont (14.0f);
    // Without a file source `drawable` stays null, so both messages are joined: "no file source.
    // x.png not found."
    if (display->fileSource != nullptr)
        drawable = display->fileSource->getDrawable (name);
    else
        message.append ("no file source. ", messageFont, defaultColour);
    if (drawable == nullptr)
        message.append (name + " not found.", messageFont, defaultColour);
}

float BarelyMLDisplay::ImageBlock::drawnWidth (float width) const
{
    // A requested width can shrink the image but not push it past the block: 300 requested in 200
    // gives 200. Zero or less means the full width.
    return requestedWidth > 0 ? std::min (width, (float) requestedWidth) : width;
}

float BarelyMLDisplay::ImageBlock::heightForWidth (float width)
{
    if (drawable == nullptr)
        return 20.0f;
    const auto bounds = drawable->getDrawableBounds();
    // Guards the division below; an image without width gets the same 20 pixels as a missing one.
    if (bounds.getWidth() <= 0.0f)
        return 20.0f;
    // Keeps the proportions: a 400 x 200 image drawn 300 wide is 150 high.
    return bounds.getHeight() * drawnWidth (width) / bounds.getWidth();
}

void BarelyMLDisplay::ImageBlock::paint (juce::Graphics& g)
{
    const auto width = (float) getWidth(), height = (float) getHeight();
    if (drawable != nullptr)
    {
        // The block is laid out somewhat taller than heightForWidth() asked for; centred placement
        // keeps the proportions and splits the spare height above and below.
        drawable->drawWithin (g, { 0.0f, 0.0f, drawnWidth (width), height }, juce::RectanglePlacement::centred, 1.0f);
        return;
    }
    // Placeholder for a missing image: a crossed box with the message inset by 5 pixels.
    g.setColour (defaultColour);
    g.drawRect (getLocalBounds(), 1);
    g.drawLine (0.0f, 0.0f, width, height);
    g.drawLine (width, 0.0f, 0.0f, height);
    message.draw (g, { 5.0f, 5.0f, std::max (0.0f, width - 10.0f), std::max (0.0f, height - 10.0f) });
}

//==============================================================================
BarelyMLDisplay::BarelyMLDisplay() : palette (defaultPalette())
{
    tableCellColour = parseHexColour (palette["lightgray"], juce::Colour (0xff000000));
    tableHeaderColour = parseHexColour (palette["lightcyan"], juce::Colour (0xff000000));

    addAndMakeVisible (viewport);
    // `false` leaves ownership of `content` with this class; the viewport must not delete a
    // member.
    viewport.setViewedComponent (&content, false);
    // Hides both scroll bars but still allows vertical scrolling without one; sideways scrolling
    // stays off.
    viewport.setScrollBarsShown (false, false, true, false);
    // Dragging scrolls only for input that cannot hover, such as touch, so a mouse drag does not
    // move the page.
    viewport.setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::nonHover);
}

BarelyMLDisplay::~BarelyMLDisplay()
{
    // Blocks refer to the display and its palette, so they are deleted while both still exist.
    blocks.clear();
}

// Takes ownership of the block through `blocks`; `content` only shows it. The display and palette
// are set before parseLines(), which reads metrics through `display` and bakes the colours into
// the text.
void BarelyMLDisplay::addBlock (Block* block, const juce::StringArray& lines, bool withPalette)
{
    block->display = this;
    if (withPalette)
        block->setPalette (&palette);
    block->parseLines (lines, font);
    content.addAndMakeVisible (block);
    blocks.add (block);
}

void BarelyMLDisplay::buildBlocksFromMarkup (const juce::String& markup)
{
    // Kept so that a colour change can parse the same text again.
    markupText = markup;
    blocks.clear();

    const auto lines = MarkupText::splitLines (markup);
    auto isLinkLine = [] (const juce::String& line) { return MarkupText::isLinkLine (line); };

    for (int index = 0; index < lines.size();)
    {
        const auto& line = lines[index];
        // The order of these tests decides the block type. Link lines come last of the special
        // ones, so a list item or notice containing a link keeps its type and extracts the link
        // itself.
        if (isListItemLine (line))
        {
            addBlock (new ListItem(), { line }, true);
            ++index;
        }
        else if (isAdmonitionLine (line))
        {
            addBlock (new AdmonitionBlock(), { line }, true);
            ++index;
        }
        else if (isImageLine (line))
        {
            addBlock (new ImageBlock(), { line }, false);
            ++index;
        }
        else if (MarkupText::isTableLine (line))
        {
            // Consecutive table lines form one table; the inner loop moves `index` past all of
            // them.
            juce::StringArray rows;
            while (index < lines.size() && MarkupText::isTableLine (lines[index]))
                rows.add (lines[index++]);
            addBlock (new TableBlock (*this), rows, true);
        }
        else if (isLinkLine (line))
        {
            // Built by hand rather than through addBlock(), because the block itself has to take
            // the link out of the line before that line is parsed.
            auto* block = new TextBlock();
            block->display = this;
            block->setPalette (&palette);
            const auto rewritten = block->extractLink (line, nullptr);
            block->parseLines ({ rewritten }, font);
            content.addAndMakeVisible (block);
            blocks.add (block);
            ++index;
        }
        else
        {
            // A paragraph runs until a special line, or until text follows an empty line. Empty
            // lines stay with the paragraph before them: "a", "", "b" becomes { "a", "" } and {
            // "b" }.
            juce::StringArray paragraph { line };
            for (++index; index < lines.size(); ++index)
            {
                const auto& next = lines[index];
                if (isListItemLine (next) || MarkupText::isTableLine (next) || isAdmonitionLine (next)
                    || isImageLine (next) || isLinkLine (next))
                    break;
                if (paragraph[paragraph.size() - 1].isEmpty() && next.isNotEmpty())
                    break;
                paragraph.add (next);
            }
            addBlock (new TextBlock(), paragraph, true);
        }
    }
    // New blocks have no bounds yet; this places them and sets the height of `content`.
    resized();
}

void BarelyMLDisplay::setMarkdownText (const juce::String& markdown)
{
    // The converted markup is what gets stored, so a later rebuild does not convert it a second
    // time.
    buildBlocksFromMarkup (convertMarkdownToMarkup (markdown));
}

void BarelyMLDisplay::setFont (const juce::Font& newFont)
{
    // Blocks take the font while parsing, so existing ones keep the old font until the next build.
    font = newFont;
}

void BarelyMLDisplay::setBackgroundColour (juce::Colour colour)
{
    backgroundColour = colour;
    buildBlocksFromMarkup (markupText);
}

void BarelyMLDisplay::setMargin (int newMargin)
{
    // Used from the next resized() on; nothing is moved here.
    margin = newMargin;
}

void BarelyMLDisplay::setColours (const juce::StringPairArray& colours)
{
    palette = colours; // keeps this palette's case-insensitive lookup
    buildBlocksFromMarkup (markupText);
}

void BarelyMLDisplay::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
}

void BarelyMLDisplay::resized()
{
    const auto width = getWidth(), height = getHeight();
    // Both values are read before any bounds change, since they describe the old layout.
    const auto oldPosition = viewport.getViewPositionY();
    const auto oldHeight = content.getHeight();

    auto y = margin;
    for (auto* block : blocks)
    {
        // Adds a 5 pixel gap and drops the fraction: a height of 33.6 advances y by 38. Blocks
        // that do not span the full width are made 10 pixels taller than this step, here 48.
        const auto advance = (int) (block->heightForWidth ((float) (width - 2 * margin)) + 5.0f);
        if (block->spansFullWidth())
            block->setBounds (0, y, width, advance);
        else
            block->setBounds (margin, y, width - 2 * margin, advance + 10);
        y += advance;
    }

    viewport.setBounds (0, 0, width, height);
    content.setBounds (0, 0, width, y + margin);
    if (viewport.getViewedComponent() != nullptr)
    {
        const auto newHeight = content.getHeight();
        // Keeps the reading position in proportion: 200 of 1000 pixels becomes 300 when the
        // content grows to 1500. The first layout has no old height and starts at the top.
        const auto position = oldHeight > 0 ? (int) ((double) newHeight * oldPosition / oldHeight) : 0;
        viewport.setViewPosition (0, position);
    }
}

juce::String BarelyMLDisplay::convertMarkdownToMarkup (const juce::String& markdown)
{
    return MarkupText::convertMarkdownToMarkup (markdown);
}

juce::Colour BarelyMLDisplay::parseHexColour (const juce::String& text, juce::Colour fallback)
{
    return MarkupText::parseHexColour (text, fallback);
}

bool BarelyMLDisplay::isListItemLine (const juce::String& line)
{
    return MarkupText::isListItemLine (line);
}

bool BarelyMLDisplay::isAdmonitionLine (const juce::String& line)
{
    return MarkupText::isAdmonitionLine (line);
}

bool BarelyMLDisplay::isImageLine (const juce::String& line)
{
    return MarkupText::isImageLine (line);
}
