#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <benchmark/benchmark.h>

// The steps the table browsers' benchmarks time, on a browser whose rows are in place.
namespace corvane::bench
{
template <typename Browser>
void timeBuildRows (benchmark::State& state, Browser& browser)
{
    for (auto _ : state)
        browser.buildRows();
    state.counters["rows"] = browser.allRows->getNumChildElements();
}

// "am" and "amp" in turn: each keystroke filters, updates the table and refills the shown lists.
template <typename Browser>
void timeSearchKeystroke (benchmark::State& state, Browser& browser)
{
    bool longer = false;
    for (auto _ : state)
    {
        browser.searchField.setText ((longer = ! longer) ? "amp" : "am", juce::dontSendNotification);
        browser.searchField.onTextChange();
    }
    state.counters["visible"] = browser.visibleRows->getNumChildElements();
}

// A repaint of the whole browser at the size of the benchmark's two arguments.
inline void timeRepaint (benchmark::State& state, juce::Component& browser)
{
    const int width = (int) state.range (0), height = (int) state.range (1);
    const auto before = browser.getBounds();
    browser.setSize (width, height);
    juce::Image image (juce::Image::ARGB, width, height, true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        browser.paintEntireComponent (g, false);
        benchmark::DoNotOptimize (image.getPixelAt (10, 40));
    }
    browser.setBounds (before);
}
} // namespace corvane::bench
