#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

// One row of a search view. A group row names a pack, a folder or a creator (`title`) and the source
// it comes from in parentheses (`subtitle`), carries the best score of its items and owns their rows;
// an item row has an empty title, the text shown for the item as subtitle and no children. The
// action is what activating the row does (empty for rows that do nothing).
struct GlobalSearchResultRow
{
    GlobalSearchResultRow (std::string rowTitle, std::string rowSubtitle, std::function<void()> rowAction, bool group,
                           double rowScore)
        : title (std::move (rowTitle)), subtitle (std::move (rowSubtitle)), action (std::move (rowAction)),
          isGroup (group), score (rowScore)
    {
    }

    std::string title;
    std::string subtitle;
    std::function<void()> action;
    bool isGroup;
    double score;
    std::vector<GlobalSearchResultRow> children;
};

// How a search hands over one section of its results: the section's name, its rows and a score that
// orders sections (higher first) for views that show several.
using SearchSectionCallback =
    std::function<void (std::string section, std::vector<GlobalSearchResultRow> rows, double sectionScore)>;
