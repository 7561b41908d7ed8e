#pragma once

#include "../support/DiscoverRig.h"

#include "common/GlobalSearchResultRow.h"
#include "gui/discover/quicksearch/GlobalSearchComponent.h"
#include "support/gui/PeerMouse.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace corvane::test
{
// `count` rows of a section named by the prefix, each with `children` item rows.
inline std::vector<GlobalSearchResultRow> makeRows (const std::string& prefix, int count, int children = 0,
                                                    double score = 100.0)
{
    std::vector<GlobalSearchResultRow> rows;
    for (int i = 0; i < count; ++i)
    {
        GlobalSearchResultRow row (prefix + " " + std::to_string (i), "(" + prefix + ")", nullptr, true, score);
        for (int j = 0; j < children; ++j)
            row.children.emplace_back (std::string(), prefix + " " + std::to_string (i) + " item " + std::to_string (j),
                                       nullptr, false, score);
        rows.push_back (std::move (row));
    }
    return rows;
}

// A quick search as the editor sets it up (field 0.375 of the width at 0.625, 34 high, the dark
// scheme), on a window of its own whose events go through the peer; its Discover window and manager
// are the Discover rig's. The provider records each query and answers with the sections of `local`.
class QuickSearchFixture : public ::testing::Test
{
protected:
    QuickSearchFixture()
    {
        search =
            std::make_unique<GlobalSearchComponent> (640, *rig.manager, nullptr, &assistant, "GlobalSearchComponent");
        search->searchProvider = [this] (std::string query, SearchSectionCallback callback)
        {
            queries.push_back (query);
            for (const auto& [section, answer] : local)
                callback (section, answer.first, answer.second);
        };
        search->showDiscoverWindow = [this] { ++discoverShown; };
        search->onSearchFieldClicked = [this] { ++fieldClicks; };
        search->setFieldWidthProportion (0.375f);
        search->setFieldPositionProportion (0.625f);
        search->setFieldHeight (34);
        search->resetSearch();
        search->setColourScheme (juce::Colour (0xff43fe65), juce::Colour (0xff161616), juce::Colour (0xff2f2f2f),
                                 juce::Colour (0xffffffff), juce::Colour (0xff959595), true);
        host.addAndMakeVisible (*search);
        host.addChildComponent (assistant);
        // Added after the quick search's own listener, so it hears each change after the search did.
        search->textField->addListener (&fieldChanges);
        PeerMouseWindow::pump();
    }

    ~QuickSearchFixture() override
    {
        search->textField->removeListener (&fieldChanges);
        search.reset();
        PeerMouseWindow::pump();
    }

    // Clicks into the field until it has the keyboard focus (another window on the display may hold
    // it for a moment).
    bool focusField()
    {
        const auto centre = search->textField->getBounds().getCentre().toFloat();
        for (int attempt = 0; attempt < 50; ++attempt)
        {
            host.separateClick (centre);
            PeerMouseWindow::pump (20);
            if (search->textField->hasKeyboardFocus (false))
                return true;
        }
        return false;
    }

    void key (const juce::KeyPress& press)
    {
        host.getPeer()->handleKeyPress (press);
        PeerMouseWindow::pump (10);
    }
    void key (int code) { key (juce::KeyPress (code)); }

    // Types each character through the peer. The field reports each change one message later, behind
    // whatever else is queued: each key waits until its change has been heard (a key that changes
    // nothing, say with the focus elsewhere, waits out the bound, and the test's checks then fail).
    void type (const juce::String& text)
    {
        for (auto character : text)
        {
            const int before = fieldChanges.count;
            key (juce::KeyPress (static_cast<int> (character), 0, character));
            DiscoverRig::waitUntil ([&] { return fieldChanges.count > before; }, 30000);
        }
        PeerMouseWindow::pump (20);
    }

    MyTreeViewItem* rowItem (int row) const
    {
        return static_cast<MyTreeViewItem*> (search->treeView->getItemOnRow (row));
    }
    int visibleRows() const { return search->treeView->getNumRowsInTree(); }

    // The titles of the tree's visible rows, top to bottom.
    std::vector<std::string> rowTitles() const
    {
        std::vector<std::string> titles;
        for (int i = 0; i < visibleRows(); ++i)
            titles.push_back (rowItem (i)->title.empty() ? rowItem (i)->subtitle : rowItem (i)->title);
        return titles;
    }

    // The centre of a visible row in the host window.
    juce::Point<float> rowCentre (int row) const
    {
        auto* item = search->treeView->getItemOnRow (row);
        // The item's own line: its position spans its open sub-items too.
        const auto inTree = item->getItemPosition (true).withHeight (item->getItemHeight()).getCentre();
        return host.getLocalPoint (search->treeView.get(), inTree).toFloat();
    }

    // Counts the field's change notices (message thread).
    struct ChangeCounter : juce::TextEditor::Listener
    {
        void textEditorTextChanged (juce::TextEditor&) override { ++count; }
        int count = 0;
    };

    DiscoverRig rig;
    PeerMouseWindow host { { 40, 40, 700, 560 } };
    juce::Component assistant;
    std::unique_ptr<GlobalSearchComponent> search;
    std::vector<std::string> queries;
    std::map<std::string, std::pair<std::vector<GlobalSearchResultRow>, double>> local;
    int discoverShown = 0;
    int fieldClicks = 0;
    ChangeCounter fieldChanges;
};
} // namespace corvane::test
