#pragma once

namespace Norvex
{
// Ordering of two elements, used to sort framework arrays. Concrete comparators are singletons
// (they also derive from Norvex::Singleton of their own class).
template <typename T>
class AbstractComparator
{
public:
    virtual ~AbstractComparator() = default;

    // Negative when a sorts before b, 0 when they sort together, positive when a sorts after b.
    virtual int compare (const T& a, const T& b) const = 0;

    virtual bool equals (const T& a, const T& b) const { return compare (a, b) == 0; }
};
} // namespace Norvex
