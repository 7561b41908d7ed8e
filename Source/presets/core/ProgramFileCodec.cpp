/*
 * Converts a program's JSON text to the bytes kept on disk and back, and writes such bytes to a
 * file. A codec is set up once as plain or enciphering, and both directions follow that choice, so
 * a file must be read with the mode and key that wrote it. Enciphered bytes carry their own
 * initialisation vector in front, so the key is all a reader needs besides the file. Failures come
 * back as an empty optional or a failed Result.
 */
#include "presets/core/ProgramFileCodec.h"

#include "framework/core/Aes128.h"

#include <cstring>
#include <unistd.h>
#include <utility>

namespace
{
// Fresh bytes from the operating system's random source.
bool fillWithRandomBytes (unsigned char* destination, size_t count)
{
    return ::getentropy (destination, count) == 0;
}

// False when the block cannot hold the bytes.
bool copyToBlock (std::string_view bytes, Norvex::HeapBlock<unsigned char>& block)
{
    block.allocate (static_cast<int64_t> (bytes.size()));
    if (block.getCapacity() != static_cast<int64_t> (bytes.size()))
        return false;
    // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (! bytes.empty())
        std::memcpy (block.getData(), bytes.data(), bytes.size());
    return true;
}
} // namespace

ProgramFileCodec::ProgramFileCodec (bool shouldEncipher, std::string keyToUse)
    : encipher (shouldEncipher), key (std::move (keyToUse))
{
}

std::optional<std::string> ProgramFileCodec::encode (std::string_view text) const
{
    if (! encipher)
        return std::string (text);
    if (key.empty())
        return std::nullopt;

    unsigned char iv[initialisationVectorSize];
    if (! fillWithRandomBytes (iv, sizeof (iv)))
        return std::nullopt;

    Norvex::HeapBlock<unsigned char> keyBlock;
    Norvex::HeapBlock<unsigned char> cipher;
    if (! copyToBlock (key, keyBlock)
        || ! Norvex::aes128EncryptCbc (reinterpret_cast<const unsigned char*> (text.data()),
                                       static_cast<int64_t> (text.size()), cipher, keyBlock, iv, sizeof (iv)))
        return std::nullopt;

    std::string bytes (reinterpret_cast<const char*> (iv), sizeof (iv));
    // The capacity serves as the ciphertext's length. A 20-byte text is padded to 32 bytes, so the
    // file takes 16 + 32 = 48.
    bytes.append (reinterpret_cast<const char*> (cipher.getData()), static_cast<size_t> (cipher.getCapacity()));
    return bytes;
}

std::optional<std::string> ProgramFileCodec::decode (std::string_view stored) const
{
    if (! encipher)
        return std::string (stored);
    // The size check must precede the substr below, which throws when its start lies past the end.
    if (key.empty() || stored.size() < static_cast<size_t> (initialisationVectorSize))
        return std::nullopt;

    const auto* bytes = reinterpret_cast<const unsigned char*> (stored.data());
    Norvex::HeapBlock<unsigned char> cipher;
    Norvex::HeapBlock<unsigned char> plain;
    if (! copyToBlock (stored.substr (initialisationVectorSize), cipher)
        || ! Norvex::aes128DecryptCbc (cipher, plain, reinterpret_cast<const unsigned char*> (key.data()),
                                       static_cast<int64_t> (key.size()), bytes, initialisationVectorSize))
        return std::nullopt;
    return std::string (reinterpret_cast<const char*> (plain.getData()), static_cast<size_t> (plain.getCapacity()));
}

Norvex::Result ProgramFileCodec::decode (const Norvex::HeapBlock<unsigned char>& stored,
                                         Norvex::HeapBlock<unsigned char>& text) const
{
    const std::string_view bytes (reinterpret_cast<const char*> (stored.getData()),
                                  static_cast<size_t> (stored.getCapacity()));
    // The string_view argument selects the other overload, so both share one set of rules; text
    // stays untouched when deciphering fails.
    const auto decoded = decode (bytes);
    if (! decoded.has_value())
        return Norvex::Result::fail ("Cannot decipher the program file");
    if (! copyToBlock (*decoded, text))
        return Norvex::Result::fail ("Out of memory");
    return Norvex::Result::ok();
}

Norvex::Result writeProgramDataToFile (const Norvex::File& file, std::string_view bytes)
{
    // Checked first, so a missing folder is reported with the path and no write is attempted.
    if (file.isEmpty() || ! file.getParentDirectory().isDirectory())
        return Norvex::Result::fail (Norvex::String ("Error writing file: ") + file.getFullPathName());
    return file.replaceWithData (bytes.data(), static_cast<int64_t> (bytes.size()));
}
