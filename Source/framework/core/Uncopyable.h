#pragma once

namespace Norvex
{
// Private base of types that must never be copied (storage blocks, owning containers, singletons).
class Uncopyable
{
protected:
    Uncopyable() = default;
    ~Uncopyable() = default;

public:
    Uncopyable (const Uncopyable&) = delete;
    Uncopyable& operator= (const Uncopyable&) = delete;
};
} // namespace Norvex
