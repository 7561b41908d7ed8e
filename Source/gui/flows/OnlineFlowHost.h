#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Marks the components that host the online flows' windows: the plug-in editor and the Discover
// window derive from it. The flows look for the nearest one among a component and its ancestors.
class OnlineFlowHost
{
public:
    enum class Kind
    {
        editor,
        discoverWindow
    };

    explicit OnlineFlowHost (Kind hostKind) : kind (hostKind) {}
    virtual ~OnlineFlowHost() = default;

    const Kind kind;

    // The first host of that kind among `component` and its ancestors, or null.
    static juce::Component* findHost (juce::Component& component, Kind wanted)
    {
        for (auto* c = &component; c != nullptr; c = c->getParentComponent())
            if (const auto* host = dynamic_cast<const OnlineFlowHost*> (c); host != nullptr && host->kind == wanted)
                return c;
        return nullptr;
    }

    // The first editor host among `component` and its ancestors; without one, the topmost ancestor,
    // so alerts always have a parent.
    static juce::Component& findEditor (juce::Component& component)
    {
        if (auto* editor = findHost (component, Kind::editor))
            return *editor;
        return *component.getTopLevelComponent();
    }

    // The registration's host: the Discover window holding `component`, else as findEditor.
    static juce::Component& findRegistrationHost (juce::Component& component)
    {
        if (auto* discover = findHost (component, Kind::discoverWindow))
            return *discover;
        return findEditor (component);
    }
};
