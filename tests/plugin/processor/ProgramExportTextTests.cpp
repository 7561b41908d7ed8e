#include "plugin/ProgramExportText.h"

#include "framework/core/Base64.h"
#include "presets/core/ProgramFileCodec.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace
{
const std::string key = "0123456789abcdef";

std::string deflated (const std::string& text)
{
    uLongf size = compressBound (static_cast<uLong> (text.size()));
    std::string stream (size, '\0');
    compress2 (reinterpret_cast<Bytef*> (stream.data()), &size, reinterpret_cast<const Bytef*> (text.data()),
               static_cast<uLong> (text.size()), 9);
    stream.resize (size);
    return stream;
}

std::string enciphered (const std::string& bytes, const std::string& withKey = key)
{
    return *ProgramFileCodec (true, withKey).encode (bytes);
}

Norvex::String base64 (const std::string& bytes)
{
    return Norvex::String (Norvex::base64Encode (bytes.data(), bytes.size()));
}

const std::string programJson = R"({"Name":"Clean","Parameters":[{"Gain":0.25}],"Metadata":{"TraceType":"Amp"}})";

std::string nameOf (const Norvex::Variant& program)
{
    return program.isObject() ? program.getProperty ("Name").getString().toStdString() : std::string();
}
} // namespace

TEST (ProgramExportText, PlainAndEncipheredTextsReadBackTheProgram)
{
    EXPECT_EQ (nameOf (ProgramExportText::decode (base64 (deflated (programJson)), key)), "Clean");
    EXPECT_EQ (nameOf (ProgramExportText::decode (base64 (enciphered (deflated (programJson))), key)), "Clean");
}

TEST (ProgramExportText, TextsThatAreNotAProgramGiveNull)
{
    const std::string stream = deflated (programJson);
    const std::string cipher = enciphered (stream);
    const struct
    {
        const char* what;
        Norvex::String text;
    } cases[] = {
        { "empty", Norvex::String() },
        { "not base64", Norvex::String ("not*base64!") },
        { "another key", base64 (enciphered (stream, "fedcba9876543210")) },
        { "cut stream", base64 (stream.substr (0, stream.size() / 2)) },
        { "cut ciphertext", base64 (cipher.substr (0, cipher.size() - 16)) },
        { "only the vector", base64 (cipher.substr (0, 16)) },
        { "an array", base64 (deflated ("[1,2]")) },
        { "space before the brace", base64 (deflated (" " + programJson)) },
        { "broken JSON", base64 (deflated ("{\"Name\":")) },
        { "empty stream", base64 (deflated ("")) },
    };
    for (const auto& c : cases)
        EXPECT_TRUE (ProgramExportText::decode (c.text, key).isNull()) << c.what;
}

// A small text can stand for a huge stream: inflating stops at the bound instead of filling memory.
TEST (ProgramExportText, AStreamPastTheBoundIsRefused)
{
    z_stream stream {};
    ASSERT_EQ (deflateInit (&stream, 1), Z_OK);
    const std::vector<unsigned char> zeros (1 << 20, 0);
    std::string packed;
    std::vector<unsigned char> out (1 << 16);
    const int megabytes = 1024;
    for (int i = 0; i < megabytes; ++i)
    {
        stream.next_in = const_cast<Bytef*> (zeros.data());
        stream.avail_in = static_cast<uInt> (zeros.size());
        const int flush = i + 1 == megabytes ? Z_FINISH : Z_NO_FLUSH;
        do
        {
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt> (out.size());
            deflate (&stream, flush);
            packed.append (reinterpret_cast<const char*> (out.data()), out.size() - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd (&stream);

    const auto inflated = ProgramExportText::inflateZlib (reinterpret_cast<const uint8_t*> (packed.data()),
                                                          packed.size(), ProgramExportText::maxInflatedBytes);
    EXPECT_EQ (inflated.status, ProgramExportText::Inflated::tooLarge);
    EXPECT_TRUE (inflated.bytes.empty());
    EXPECT_TRUE (ProgramExportText::decode (base64 (packed), key).isNull());
    EXPECT_TRUE (ProgramExportText::decode (base64 (enciphered (packed)), key).isNull());
}
