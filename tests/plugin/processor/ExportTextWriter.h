#pragma once

#include "framework/core/Base64.h"
#include "framework/core/JSON.h"
#include "framework/program/Program.h"
#include "presets/core/ProgramFileCodec.h"

#include <zlib.h>

#include <string>

namespace corvane::test
{
// A program as the exporter writes it: its JSON text, zlib at level 9, enciphered under `key` (a
// random initialisation vector in front) unless `encipher` is false, then standard base64.
inline Norvex::String writeExportText (const Norvex::Program& program, const std::string& key, bool encipher = true)
{
    Norvex::Variant object;
    program.toVariant (object);
    const std::string json = Norvex::JSON::write (object).toStdString();
    uLongf size = compressBound (static_cast<uLong> (json.size()));
    std::string stream (size, '\0');
    compress2 (reinterpret_cast<Bytef*> (stream.data()), &size, reinterpret_cast<const Bytef*> (json.data()),
               static_cast<uLong> (json.size()), 9);
    stream.resize (size);
    const std::string bytes = encipher ? *ProgramFileCodec (true, key).encode (stream) : stream;
    return Norvex::String (Norvex::base64Encode (bytes.data(), bytes.size()));
}
} // namespace corvane::test
