#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** A scrollable rich-text view of the line-oriented markup (or of Markdown converted to it): paragraphs,
    list items, notice boxes, images and tables stacked in a vertical viewport. A block's link opens in
    the system browser when the block is clicked. */
class BarelyMLDisplay : public juce::Component
{
public:
    /** Resolves image names. The display only borrows it. */
    class FileSource
    {
    public:
        virtual ~FileSource() = default;
        virtual std::unique_ptr<juce::Drawable> getDrawable (const juce::String& name) = 0;
    };

    /** What every block shares: colours, the palette, one link and the inline text styling. */
    class Block : public juce::Component
    {
    public:
        virtual void parseLines (const juce::StringArray& lines, const juce::Font& font);
        virtual float heightForWidth (float width) = 0;
        virtual bool spansFullWidth() const { return false; }

        /** Takes the display's palette; its "default" entry, when present, becomes the text colour. */
        void setPalette (const juce::StringPairArray* palette);

        void mouseDown (const juce::MouseEvent& e) override;
        void mouseUp (const juce::MouseEvent& e) override;

        /** The line with its first link rewritten; the target goes to *target, or to this block's link. */
        juce::String extractLink (const juce::String& line, juce::String* target);
        juce::AttributedString buildAttributedText (const juce::StringArray& lines, juce::Font& font, bool endLines);
        static juce::Colour parseHexColour (const juce::String& text, juce::Colour fallback);

        const juce::String& getLinkTarget() const { return linkTarget; }
        juce::Colour getDefaultColour() const { return defaultColour; }

    protected:
        friend class BarelyMLDisplay;

        juce::Colour defaultColour { 0xff000000 };
        juce::Colour currentColour { 0xff000000 };
        const juce::StringPairArray* palette = nullptr;
        BarelyMLDisplay* display = nullptr;
        juce::String linkTarget;
        juce::Point<float> mouseDownPosition;
    };

    class TextBlock : public Block
    {
    public:
        void parseLines (const juce::StringArray& lines, const juce::Font& font) override;
        float heightForWidth (float width) override;
        void paint (juce::Graphics& g) override;
        const juce::AttributedString& getText() const { return text; }

    private:
        juce::AttributedString text;
    };

    class ListItem : public Block
    {
    public:
        void parseLines (const juce::StringArray& lines, const juce::Font& font) override;
        float heightForWidth (float width) override;
        void paint (juce::Graphics& g) override;

        juce::Rectangle<float> getBulletArea() const;
        juce::Rectangle<float> getTextArea() const;
        const juce::AttributedString& getBullet() const { return bullet; }
        const juce::AttributedString& getText() const { return text; }

    private:
        juce::AttributedString text, bullet;
        int indent = 0, textOffset = 30;
    };

    class AdmonitionBlock : public Block
    {
    public:
        void parseLines (const juce::StringArray& lines, const juce::Font& font) override;
        float heightForWidth (float width) override;
        void paint (juce::Graphics& g) override;
        int getKind() const { return kind; }
        const juce::AttributedString& getText() const { return text; }

    private:
        juce::AttributedString text;
        int kind = 0, iconSize = 20, textInset = 10, lineWidth = 2;
    };

    class ImageBlock : public Block
    {
    public:
        void parseLines (const juce::StringArray& lines, const juce::Font& font) override;
        float heightForWidth (float width) override;
        void paint (juce::Graphics& g) override;
        void resized() override {}
        const juce::AttributedString& getMessage() const { return message; }

    private:
        float drawnWidth (float width) const;

        juce::AttributedString message;
        std::unique_ptr<juce::Drawable> drawable;
        int requestedWidth = -1;
    };

    class TableBlock : public Block
    {
    public:
        struct Cell
        {
            juce::AttributedString text;
            std::unique_ptr<juce::Drawable> drawable;
            juce::String linkTarget;
            bool isHeader = false;
            float width = 0.0f, height = 0.0f;
        };

        /** Paints the cells and opens a cell's link on a click. */
        class Table : public juce::Component
        {
        public:
            void paint (juce::Graphics& g) override;
            void mouseDown (const juce::MouseEvent& e) override;
            void mouseUp (const juce::MouseEvent& e) override;

            /** The painted area of a cell, or an empty one beyond the rows. */
            juce::Rectangle<float> getCellArea (int row, int column) const;
            float getContentHeight() const;

            std::vector<std::vector<std::unique_ptr<Cell>>> rows;
            juce::Array<float> columnWidths, rowHeights;
            juce::Colour cellColours[2];
            int cellPadding = 10, cellGap = 2, leftMargin = 20;
            juce::Point<float> mouseDownPosition;
            BarelyMLDisplay* display = nullptr;
        };

        /** Scrolls the table sideways and hands mouse and wheel events on to the page's viewport, so
            that the page still scrolls over a table. */
        class InnerViewport : public juce::Viewport
        {
        public:
            void mouseDown (const juce::MouseEvent& e) override;
            void mouseDrag (const juce::MouseEvent& e) override;
            void mouseUp (const juce::MouseEvent& e) override;
            void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

        private:
            juce::Viewport* outerViewport() const;
            juce::MouseEvent forOuter (const juce::MouseEvent& e, juce::Viewport& outer) const;
        };

        explicit TableBlock (BarelyMLDisplay& owner);

        void parseLines (const juce::StringArray& lines, const juce::Font& font) override;
        float heightForWidth (float width) override;
        bool spansFullWidth() const override { return true; }
        void resized() override;

        Table& getTable() { return table; }
        InnerViewport& getInnerViewport() { return innerViewport; }

    private:
        FileSource* fileSource = nullptr;
        InnerViewport innerViewport;
        Table table;
    };

    BarelyMLDisplay();
    ~BarelyMLDisplay() override;

    void buildBlocksFromMarkup (const juce::String& markup);
    void setMarkdownText (const juce::String& markdown);
    void setFont (const juce::Font& newFont);
    void setBackgroundColour (juce::Colour colour);
    void setMargin (int newMargin);
    void setColours (const juce::StringPairArray& colours);
    juce::Viewport* getViewport() { return &viewport; }

    /** Borrows a file source for images. Nothing in the product resolves images; tests use this. */
    void setFileSourceForTesting (FileSource* source) { fileSource = source; }

    const juce::OwnedArray<Block>& getBlocks() const { return blocks; }
    const juce::StringPairArray& getPalette() const { return palette; }

    void paint (juce::Graphics& g) override;
    void resized() override;

    static juce::String convertMarkdownToMarkup (const juce::String& markdown);
    static juce::Colour parseHexColour (const juce::String& text, juce::Colour fallback);
    static bool isListItemLine (const juce::String& line);
    static bool isAdmonitionLine (const juce::String& line);
    static bool isImageLine (const juce::String& line);

private:
    void addBlock (Block* block, const juce::StringArray& lines, bool withPalette);

    juce::String markupText;
    juce::StringPairArray palette { true };
    juce::Colour backgroundColour { 0xffffffff };
    juce::Colour tableCellColour, tableHeaderColour;
    int tableCellPadding = 10, tableCellGap = 2;
    int listIndentPerSpace = 15, listTextOffset = 30;
    juce::Viewport viewport;
    juce::Component content;
    juce::OwnedArray<Block> blocks;
    int margin = 20;
    int admonitionIconSize = 20, admonitionPadding = 10, admonitionLineWidth = 2;
    FileSource* fileSource = nullptr;
    juce::Font font { 15.0f };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BarelyMLDisplay)
};
