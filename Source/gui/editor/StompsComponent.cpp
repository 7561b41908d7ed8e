#include "gui/editor/StompsComponent.h"

#include "gui/host/EditorHost.h"
#include "gui/host/HostAdapter.h"

#include <algorithm>

namespace
{
// Design units kept free between neighbouring pedals.
constexpr int roomGap = 4;

// A pedal whose picture is larger than the room left by the pedals before it (above it, or left of it
// in its row) or by the board's edges shrinks, keeping its proportions and its centre, so no pedal
// covers another or leaves the board. Rows top to bottom, each left to right.
void fitPedalsInTheirRoom (const std::array<StompsComponent::Placement, StompsComponent::pedalCount>& all,
                           int boardWidth, int boardHeight, int gap)
{
    for (size_t i = 0; i < all.size(); ++i)
    {
        auto* pedal = all[i].pedal;
        const auto bounds = pedal->getBounds();
        const auto centre = bounds.getCentre();
        int left = 0, top = 0, right = boardWidth, bottom = boardHeight;
        for (size_t j = 0; j < i; ++j)
        {
            const auto other = all[j].pedal->getBounds();
            const bool sharesColumns = other.getX() < bounds.getRight() && other.getRight() > bounds.getX();
            const bool sharesRows = other.getY() < bounds.getBottom() && other.getBottom() > bounds.getY();
            if (sharesColumns && other.getCentreY() < centre.y)
                top = std::max (top, other.getBottom() + gap);
            else if (sharesRows && other.getCentreX() < centre.x)
                left = std::max (left, other.getRight() + gap);
        }
        // The largest size of the pedal's proportions centred where it stands.
        const double roomWidth = 2.0 * std::min (centre.x - left, right - centre.x);
        const double roomHeight = 2.0 * std::min (centre.y - top, bottom - centre.y);
        if (bounds.getWidth() <= 0 || bounds.getHeight() <= 0 || roomWidth <= 0.0 || roomHeight <= 0.0)
            continue;
        const double factor = std::min ({ 1.0, roomWidth / bounds.getWidth(), roomHeight / bounds.getHeight() });
        if (factor >= 1.0)
            continue;
        // Centred as the placement centres it (half sizes by integer division), so the centre stays.
        const int width = static_cast<int> (bounds.getWidth() * factor);
        const int height = static_cast<int> (bounds.getHeight() * factor);
        pedal->setBounds (centre.x - width / 2, centre.y - height / 2, width, height);
    }
}
} // namespace

StompsComponent::StompsComponent (EditorHost& processor, const juce::String& componentName)
    : AudioApplicationEditor (applicationOf (processor), componentName),
      pedalCompressor (processor, "PedalCompressorView"), pedalNeuralTracer1 (processor, 0, "pedalNeuralTracer1View"),
      pedalNeuralTracer2 (processor, 1, "pedalNeuralTracer2View"),
      pedalNeuralTracer3 (processor, 2, "pedalNeuralTracer3View"), pedalOd1 (processor, "PedalOd1Component"),
      pedalOd2 (processor, "PedalOd2Component"), pedalOd3 (processor, "PedalOd3Component"),
      pedalOd4 (processor, "PedalOd4Component"), pedalOd5 (processor, "PedalOd5Component"),
      pedalOd6 (processor, "PedalOd6Component"), pedalFuzz (processor, "PedalFuzzComponent"),
      pedalGraphicEq (processor, "PedalGraphicEqComponent"), pedalOctaver (processor, "PedalOctaverComponent"),
      pedalVolume (processor, "PedalVolumeComponent"), pedalWah (processor, "PedalWahComponent")
{
    // Later children lie on top where two pedals overlap: the treadles go underneath.
    for (auto* pedal : std::initializer_list<juce::Component*> {
             &pedalWah, &pedalVolume, &pedalCompressor, &pedalNeuralTracer1, &pedalNeuralTracer2, &pedalNeuralTracer3,
             &pedalOd1, &pedalOd2, &pedalOd3, &pedalOd4, &pedalOd5, &pedalOd6, &pedalFuzz, &pedalGraphicEq,
             &pedalOctaver })
        addAndMakeVisible (pedal);
    setOpaque (true);
    // The pedals have their design sizes now; the helper remembers them at the first placement.
    enableResizing (designWidth, designHeight);
    layoutComponents();
}

StompsComponent::~StompsComponent() = default;

std::array<StompsComponent::Placement, StompsComponent::pedalCount> StompsComponent::placements()
{
    // Columns 136, 408, 680, 952 and rows 154, 462, 770, 1078; the treadles sit off the grid.
    return { { { &pedalCompressor, 136, 154 },
               { &pedalNeuralTracer1, 408, 154 },
               { &pedalNeuralTracer2, 680, 154 },
               { &pedalNeuralTracer3, 952, 154 },
               { &pedalOd1, 136, 462 },
               { &pedalOd2, 408, 462 },
               { &pedalOd3, 680, 462 },
               { &pedalOd4, 952, 462 },
               { &pedalOd5, 136, 770 },
               { &pedalOd6, 408, 770 },
               { &pedalFuzz, 680, 770 },
               { &pedalGraphicEq, 952, 770 },
               { &pedalOctaver, 136, 1078 },
               { &pedalVolume, 387, 1077 },
               { &pedalWah, 659, 1077 } } };
}

void StompsComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff000000));
}

void StompsComponent::refresh()
{
    // The pedals run no timers: the board ticks those that show (it refreshes only while it shows).
    for (const auto& placement : placements())
        placement.pedal->relayTickWithin (*this);
}

void StompsComponent::layoutComponents()
{
    auto* helper = getResizeHelper();
    if (helper == nullptr)
        return;
    for (const auto& placement : placements())
        helper->setScaledCentre (placement.pedal, placement.x, placement.y);
    fitPedalsInTheirRoom (placements(), getWidth(), getHeight(),
                          juce::roundToInt (roomGap * getWidth() / static_cast<double> (designWidth)));
}
