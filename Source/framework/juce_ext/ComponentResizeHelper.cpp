#include "framework/juce_ext/ComponentResizeHelper.h"

#include <cmath>
#include <cstdint>
#include <optional>

namespace Norvex::juce_ext
{

namespace
{
// Nearest integer, halves to even (the default rounding mode).
int roundHalfEven (double value)
{
    return static_cast<int> (std::nearbyint (value));
}
} // namespace

ComponentResizeHelper::ComponentResizeHelper (juce::Component& editorIn, int originalWidthIn, int originalHeightIn)
    : editor (&editorIn), originalWidth (originalWidthIn), originalHeight (originalHeightIn)
{
}

ComponentResizeHelper::~ComponentResizeHelper() = default;

const ComponentResizeHelper::Dimensions* ComponentResizeHelper::getDimensions (const juce::Component* child) const
{
    const void* key = child;
    if (child == nullptr || ! dimensions.contains (key))
        return nullptr;
    return &dimensions.get (key);
}

const ComponentResizeHelper::Dimensions& ComponentResizeHelper::remember (juce::Component& child)
{
    const void* key = &child;
    if (! dimensions.contains (key))
        dimensions.set (key, Dimensions { child.getWidth(), child.getHeight() });
    return dimensions.get (key);
}

void ComponentResizeHelper::setDesignSize (const juce::Component* child, int width, int height)
{
    if (child != nullptr)
        dimensions.set (child, Dimensions { width, height });
}

std::optional<double> ComponentResizeHelper::scaleSize (juce::Component& child)
{
    const Dimensions design = remember (child);
    // A design without width has no ratio to scale by: leave the child where it is.
    if (originalWidth <= 0)
        return std::nullopt;

    const double r = static_cast<double> (editor->getWidth()) / static_cast<double> (originalWidth);
    child.setBounds (child.getX(), child.getY(), roundHalfEven (design.width * r), roundHalfEven (design.height * r));
    return r;
}

void ComponentResizeHelper::setScaledBounds (juce::Component* child, int x, int y)
{
    if (child == nullptr)
        return;
    if (const auto r = scaleSize (*child))
        // setTopLeftPosition takes a transform on the child into account.
        child->setTopLeftPosition (roundHalfEven (x * *r), roundHalfEven (y * *r));
}

void ComponentResizeHelper::setScaledCentre (juce::Component* child, int x, int y)
{
    if (child == nullptr)
        return;
    if (const auto r = scaleSize (*child))
        // setCentrePosition maps the point through the inverse of the child's transform.
        child->setCentrePosition (roundHalfEven (x * *r), roundHalfEven (y * *r));
}

void ComponentResizeHelper::setScaledBoundsStretched (juce::Component* child, int x, int y)
{
    if (child == nullptr)
        return;
    const Dimensions design = remember (*child);
    if (originalWidth <= 0 || originalHeight <= 0)
        return;

    const int width = editor->getWidth();
    const int height = editor->getHeight();
    const double r = static_cast<double> (width) / static_cast<double> (originalWidth);
    // 64-bit products so that large layouts cannot overflow; the division truncates as in int.
    const auto scaledX = static_cast<int> (static_cast<int64_t> (x) * width / originalWidth);
    const auto scaledY = static_cast<int> (static_cast<int64_t> (y) * height / originalHeight);
    child->setBounds (scaledX, scaledY, roundHalfEven (design.width * r), roundHalfEven (design.height * r));
}

} // namespace Norvex::juce_ext
