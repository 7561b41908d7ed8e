/*
 * Times a markup display in two ways: turning text into blocks, and painting blocks that are
 * already built. One generated document of ordinary terms serves both measurements. Three more
 * inputs, each a single construct repeated many times, go through a shared helper that times only
 * the conversion. Every benchmark builds its text before its timed loop and sizes the display
 * before setting any text.
 */
#include "gui/assistant/BarelyMLDisplay.h"

#include <benchmark/benchmark.h>

namespace
{
// About 20 KB of terms as the service would send them: headings, paragraphs with links, lists,
// notices and a five-column table of twenty rows.
juce::String termsText()
{
    juce::String text;
    for (int section = 1; section <= 26; ++section)
    {
        text << "## " << section << ". Section heading number " << section << "\n\n";
        text << "The participant agrees to the **terms** of this section and to the *conditions* set out in the "
                "[programme guide](https://example.invalid/guide/"
             << section << ") as amended from time to time.\n\n";
        // Section and item numbers go into each address, so the 104 list links all differ.
        for (int item = 1; item <= 4; ++item)
            text << "* Item " << item << " of section " << section << ", see <https://example.invalid/s" << section
                 << "/i" << item << ">\n";
        text << "\nIMPORTANT: payments are made monthly once the balance exceeds the threshold.\n\n";
        text << "1. First numbered point of the section, which explains a rule in a long sentence.\n";
        text << "2. Second numbered point of the section.\n\n";
    }
    // The header and the dashed line under it must come directly before the rows for the text to
    // read as a table. Row 7 gives "14 %" and 350.
    text << "| Tier | Share | Threshold | Period | Notes |\n|---|---|---|---|---|\n";
    for (int row = 1; row <= 20; ++row)
        text << "| Tier " << row << " | " << row * 2 << " % | " << row * 50 << " | monthly | [details](https://"
             << "example.invalid/tier/" << row << ") |\n";
    return text;
}

// The same text is set anew in each pass, and reading the block count keeps the result in use. No
// painting is included; the counter reports the input's UTF-8 size.
void BM_TermsConvertBuildAndLayout (benchmark::State& state)
{
    const auto text = termsText();
    BarelyMLDisplay display;
    display.setSize (600, 400);
    for (auto _ : state)
    {
        display.setMarkdownText (text);
        benchmark::DoNotOptimize (display.getBlocks().size());
    }
    state.counters["kB"] = (double) text.getNumBytesAsUTF8() / 1024.0;
}
BENCHMARK (BM_TermsConvertBuildAndLayout)->Unit (benchmark::kMillisecond);

// The text is set once before the loop, so only painting is timed, into one image that is reused.
void BM_TermsRepaint600x400 (benchmark::State& state)
{
    BarelyMLDisplay display;
    display.setSize (600, 400);
    display.setMarkdownText (termsText());
    juce::Image frame (juce::Image::ARGB, 600, 400, true);
    for (auto _ : state)
    {
        juce::Graphics g (frame);
        display.paintEntireComponent (g, true);
    }
}
BENCHMARK (BM_TermsRepaint600x400)->Unit (benchmark::kMillisecond);

void runHostile (benchmark::State& state, const juce::String& text)
{
    BarelyMLDisplay display;
    display.setSize (600, 400);
    for (auto _ : state)
    {
        display.setMarkdownText (text);
        benchmark::DoNotOptimize (display.getBlocks().size());
    }
}

void BM_HostileLineOfStars (benchmark::State& state)
{
    // 1 << 20 makes 1,048,576 stars on a single line, emphasis marks with no text between them.
    runHostile (state, juce::String::repeatedString ("*", 1 << 20));
}
BENCHMARK (BM_HostileLineOfStars)->Unit (benchmark::kMillisecond);

void BM_HostileLineOfLinks (benchmark::State& state)
{
    juce::String text;
    // Seven characters a time without a line break give one line of 700,000 characters.
    for (int i = 0; i < 100000; ++i)
        text << "[a](b) ";
    runHostile (state, text);
}
BENCHMARK (BM_HostileLineOfLinks)->Unit (benchmark::kMillisecond);

void BM_HostileTableRows (benchmark::State& state)
{
    // The bar inside the double brackets looks like a cell separator, so each of the 10,000 rows
    // has to be told apart there. No header or dashed line precedes them.
    runHostile (state, juce::String::repeatedString ("| a | [[x|y]] | c |\n", 10000));
}
BENCHMARK (BM_HostileTableRows)->Unit (benchmark::kMillisecond);
} // namespace
