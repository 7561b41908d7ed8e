#include "EditorFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A control a user reads or handles: knobs, switches, selectors and text.
bool isControl (const juce::Component& c)
{
    return dynamic_cast<const juce::Slider*> (&c) != nullptr || dynamic_cast<const juce::Button*> (&c) != nullptr
           || dynamic_cast<const juce::ComboBox*> (&c) != nullptr || dynamic_cast<const juce::Label*> (&c) != nullptr
           || dynamic_cast<const juce::TextEditor*> (&c) != nullptr;
}

std::string describe (const juce::Component& c)
{
    auto name = c.getName().isNotEmpty() ? c.getName() : c.getComponentID();
    if (auto* button = dynamic_cast<const juce::Button*> (&c); button != nullptr && name.isEmpty())
        name = button->getButtonText();
    if (auto* label = dynamic_cast<const juce::Label*> (&c); label != nullptr && name.isEmpty())
        name = "label '" + label->getText() + "'";
    return (typeid (c).name() + std::string (" ") + name.toStdString() + " "
            + c.getBoundsInParent().toString().toStdString());
}

// Walks the visible tree under `root`: every visible control lies inside its parent, and no two
// visible controls that are siblings overlap. A component that has no size is left out.
void collectFaults (const juce::Component& root, const std::string& path, std::vector<std::string>& faults)
{
    std::vector<const juce::Component*> controls;
    for (auto* child : root.getChildren())
    {
        // Drawn bounds: the knobs and switches are scaled by transforms.
        if (! child->isVisible() || child->getBoundsInParent().isEmpty())
            continue;
        if (isControl (*child))
        {
            controls.push_back (child);
            if (! root.getLocalBounds().contains (child->getBoundsInParent()))
                faults.push_back (path + ": " + describe (*child) + " outside its parent "
                                  + root.getLocalBounds().toString().toStdString());
        }
        collectFaults (*child, path + "/" + describe (*child), faults);
    }
    for (size_t i = 0; i < controls.size(); ++i)
        for (size_t j = i + 1; j < controls.size(); ++j)
            if (controls[i]->getBoundsInParent().intersects (controls[j]->getBoundsInParent()))
                faults.push_back (path + ": " + describe (*controls[i]) + " overlaps " + describe (*controls[j]));
}

TEST_F (EditorWindow, NoControlOverlapsAnotherOrLeavesItsPanelInAnyViewAtAnySize)
{
    auto& editor = open();
    for (int size : { 1, 2, 3 })
    {
        editor.applySizeMenuChoice (size);
        for (int view = 0; view <= 5; ++view)
        {
            editor.showMainView (view);
            for (int tick = 0; tick < 3; ++tick)
                editor.timerCallback();
            auto* panel = editor.mainViewport.getViewedComponent();
            ASSERT_NE (panel, nullptr);
            std::vector<std::string> faults;
            collectFaults (*panel, panel->getName().toStdString(), faults);
            for (const auto& fault : faults)
                ADD_FAILURE() << "size " << size << ", view " << view << ": " << fault;
        }
    }
}
} // namespace
