#pragma once

#include "framework/core/HashMap.h"
#include "framework/core/String.h"

namespace Norvex
{

// Records which parameter of one component (outer) stands for which parameter of another
// (inner), both ways, by index and by name. It stores pairs only, no component pointers. The two
// directions are updated independently: binding outer 1 and then outer 2 to inner 5 leaves both
// outer indexes pointing at 5 while inner 5 points back at 2 only.
class ParameterBinder
{
public:
    ParameterBinder() = default;
    virtual ~ParameterBinder() = default;

    virtual void bindIndex (int outer, int inner);
    virtual void unbindIndex (int outer, int inner);
    // The key must be bound (test with isIndexBound, or use the fallback form).
    virtual int getBoundIndex (int outer);
    virtual int getSourceIndex (int inner);
    virtual bool isIndexBound (int outer);
    virtual bool isSourceIndexBound (int inner);
    virtual int getBoundIndex (int outer, int fallback);
    virtual int getSourceIndex (int inner, int fallback);
    virtual int getNumIndexBindings();

    virtual void bindName (const String& outer, const String& inner);
    virtual void unbindName (const String& outer, const String& inner);
    // The key must be bound (test with isNameBound, or use the fallback form).
    virtual const String& getBoundName (const String& outer);
    virtual const String& getSourceName (const String& inner);
    virtual const String& getBoundName (const String& outer, const String& fallback);
    virtual const String& getSourceName (const String& inner, const String& fallback);
    virtual bool isNameBound (const String& outer);
    virtual bool isSourceNameBound (const String& inner);
    virtual int getNumNameBindings();

private:
    HashMap<int, int> indexBindings;
    HashMap<int, int> reverseIndexBindings;
    HashMap<String, String> nameBindings;
    HashMap<String, String> reverseNameBindings;
};

} // namespace Norvex
