#pragma once

#include "framework/core/Result.h"
#include "framework/core/Variant.h"

namespace Norvex::JSON
{
// An object that writes itself into a JSON variant and reads itself back from one.
class Convertible
{
public:
    virtual void toJSON (Variant& object) const = 0;
    virtual Result fromJSON (const Variant& json) = 0;
    virtual ~Convertible() = default;
};
} // namespace Norvex::JSON
