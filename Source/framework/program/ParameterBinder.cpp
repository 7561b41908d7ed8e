/*
 * Each bind call writes one entry in a forward map and one in a reverse map, so look-ups from
 * either side are direct. Index pairs and name pairs live in separate maps and never affect each
 * other. Plain getters expect a bound key, while the fallback forms test for it first.
 */
#include "framework/program/ParameterBinder.h"

namespace Norvex
{

void ParameterBinder::bindIndex (int outer, int inner)
{
    indexBindings.set (outer, inner);
    reverseIndexBindings.set (inner, outer);
}

// Both keys are removed without checking that they were paired. With outer 1 and then 2 bound to
// inner 5, unbinding (1, 5) also clears the reverse entry that named 2.
void ParameterBinder::unbindIndex (int outer, int inner)
{
    indexBindings.remove (outer);
    reverseIndexBindings.remove (inner);
}

int ParameterBinder::getBoundIndex (int outer)
{
    return indexBindings.get (outer);
}
int ParameterBinder::getSourceIndex (int inner)
{
    return reverseIndexBindings.get (inner);
}
bool ParameterBinder::isIndexBound (int outer)
{
    return indexBindings.contains (outer);
}
bool ParameterBinder::isSourceIndexBound (int inner)
{
    return reverseIndexBindings.contains (inner);
}

int ParameterBinder::getBoundIndex (int outer, int fallback)
{
    return isIndexBound (outer) ? indexBindings.get (outer) : fallback;
}

int ParameterBinder::getSourceIndex (int inner, int fallback)
{
    return isSourceIndexBound (inner) ? reverseIndexBindings.get (inner) : fallback;
}

// Counts outer keys: outer 1 and 2 both bound to inner 5 give 2.
int ParameterBinder::getNumIndexBindings()
{
    return indexBindings.size();
}

void ParameterBinder::bindName (const String& outer, const String& inner)
{
    nameBindings.set (outer, inner);
    reverseNameBindings.set (inner, outer);
}

void ParameterBinder::unbindName (const String& outer, const String& inner)
{
    nameBindings.remove (outer);
    reverseNameBindings.remove (inner);
}

const String& ParameterBinder::getBoundName (const String& outer)
{
    return nameBindings.get (outer);
}
const String& ParameterBinder::getSourceName (const String& inner)
{
    return reverseNameBindings.get (inner);
}

// Returns a reference to the stored name or to the fallback itself, so a temporary passed as
// fallback must not be used after the full expression.
const String& ParameterBinder::getBoundName (const String& outer, const String& fallback)
{
    return isNameBound (outer) ? nameBindings.get (outer) : fallback;
}

const String& ParameterBinder::getSourceName (const String& inner, const String& fallback)
{
    return isSourceNameBound (inner) ? reverseNameBindings.get (inner) : fallback;
}

bool ParameterBinder::isNameBound (const String& outer)
{
    return nameBindings.contains (outer);
}
bool ParameterBinder::isSourceNameBound (const String& inner)
{
    return reverseNameBindings.contains (inner);
}
int ParameterBinder::getNumNameBindings()
{
    return nameBindings.size();
}

} // namespace Norvex
