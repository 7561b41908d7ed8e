#pragma once

#include "framework/core/String.h"

#include <cstdio>

namespace Norvex
{

/** Base name of the metadata entry that holds the file path of an external impulse response in the
    second-generation cabinet section: one object for the whole program, read by the external
    processors that declare the entry and by the tracer that sets it. */
inline const String irPathMetadataPrefix ("IRPath");

/** The entry of an external convolver: the base name followed by its number written with "%i"
    ("IRPath0"). Built on the calling thread; not for the audio thread. */
inline String irPathMetadataName (int convolver)
{
    char number[16];
    std::snprintf (number, sizeof (number), "%i", convolver);
    return irPathMetadataPrefix + number;
}

} // namespace Norvex
