#pragma once

#include "framework/core/Uncopyable.h"

namespace Norvex
{
// One shared instance of T, created on first use. T derives from Singleton<T> and may keep its
// constructor private by befriending Singleton<T>.
template <typename T>
class Singleton : private Uncopyable
{
public:
    static T& getInstance()
    {
        static T instance;
        return instance;
    }

protected:
    Singleton() = default;
    ~Singleton() = default;
};
} // namespace Norvex
