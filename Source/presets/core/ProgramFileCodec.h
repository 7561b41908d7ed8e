#pragma once

#include "framework/core/File.h"
#include "framework/core/HeapBlock.h"
#include "framework/core/Result.h"
#include "framework/program/ProgramBankStorage.h"

#include <optional>
#include <string>
#include <string_view>

// The bytes of one program file. Plain files hold the program's UTF-8 JSON text and nothing else;
// enciphered files hold a 16-byte initialisation vector, new for every write, followed by the
// AES-128-CBC ciphertext of that text with PKCS#7 padding. As a file decoder it lets the bank
// folder reader take enciphered folders by the same rules as plain ones.
class ProgramFileCodec : public Norvex::ProgramFileDecoder
{
public:
    static constexpr int initialisationVectorSize = 16;

    // With `encipher` clear the key is not used. With it set, the first 16 bytes of the key
    // encipher (a shorter key is completed with zero bytes); an empty key makes every encoding
    // and decoding fail, so nothing is ever written in the clear by mistake.
    ProgramFileCodec (bool encipher, std::string key);

    bool isEnciphering() const noexcept { return encipher; }

    // The file bytes of a JSON text; no value when the text cannot be enciphered (no key, no
    // random source).
    std::optional<std::string> encode (std::string_view text) const;

    // The JSON text of file bytes; no value when they cannot be deciphered: no key, fewer than 16
    // bytes, a ciphertext that is not whole blocks, or padding that does not check (another key,
    // damaged data).
    std::optional<std::string> decode (std::string_view stored) const;

    Norvex::Result decode (const Norvex::HeapBlock<unsigned char>& stored,
                           Norvex::HeapBlock<unsigned char>& text) const override;

private:
    bool encipher;
    std::string key;
};

// Replaces the content of `file` with `bytes`: a temporary file in the same folder is written,
// forced to disk and renamed over it, so an interrupted write leaves the old file. The folder must
// exist. Failure: "Error writing file: " followed by the file's path.
Norvex::Result writeProgramDataToFile (const Norvex::File& file, std::string_view bytes);
