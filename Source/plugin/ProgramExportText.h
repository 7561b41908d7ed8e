#pragma once

#include "framework/core/String.h"
#include "framework/core/Variant.h"
#include "framework/program/Program.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The text a program travels in between instances, presets and packs (the trace slots of a program
// hold their traces in it): the program's JSON text as a zlib stream, either as it is or enciphered
// with AES-128-CBC (a 16-byte initialisation vector in front), all in standard base64. These texts
// come from files, packs and servers, so reading them is bounded: a stream that would inflate past
// `maxInflatedBytes` is refused, not read.
namespace ProgramExportText
{
constexpr size_t maxInflatedBytes = size_t { 64 } * 1024 * 1024;

// The enciphered text of a program: its one-line JSON text (transient metadata left out) as a zlib
// stream at level 9, enciphered with AES-128-CBC under the first 16 bytes of `key` (a shorter key
// completed with zero bytes, as the reader does) behind a fresh random 16-byte initialisation
// vector, in standard base64. Empty only when there is nothing to encipher with (an empty key or
// no random source).
Norvex::String encode (const Norvex::Program& program, const std::string& key);

// The program object of a text, or null when the text is empty, is not strict base64, holds neither
// a zlib stream nor one enciphered under `key` (its first 16 bytes), inflates past the bound, or
// does not hold a JSON object starting with "{" right at its first byte.
Norvex::Variant decode (const Norvex::String& text, const std::string& key);

// What inflating a whole zlib stream gave.
struct Inflated
{
    enum Status
    {
        complete, // the stream ended: `bytes` holds all it carried
        damaged,  // not a zlib stream, or it stops or fails before its end
        tooLarge  // it would inflate past the limit
    };
    Status status = damaged;
    std::string bytes;
};
Inflated inflateZlib (const uint8_t* data, size_t size, size_t limit);
} // namespace ProgramExportText
