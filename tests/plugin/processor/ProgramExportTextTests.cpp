/*
 * Checks the text form in which a program is exported: JSON, deflated by zlib, usually enciphered,
 * then written as base64. The helpers build each layer by hand, so decoding is tested on inputs
 * the encoder would not produce, such as unenciphered or cut ones. Other tests start from the
 * encoder and take its text apart layer by layer or read it back into a second program. Decoding
 * is expected to answer unusable input with a null variant, so most checks look at that or at the
 * decoded name.
 */
#include "plugin/ProgramExportText.h"

#include "framework/core/Base64.h"
#include "framework/core/JSON.h"
#include "framework/program/Program.h"
#include "presets/core/ProgramFileCodec.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace
{
// Exactly 16 characters long, so it is neither padded nor cut; the last test relies on this when
// it appends characters to it.
const std::string key = "0123456789abcdef";

// Level 9 matches the compression the framing test expects from the encoder. The buffer starts at
// zlib's worst-case size, and compress2 then lowers `size` to the bytes really written, so the
// resize drops the unused tail.
std::string deflated (const std::string& text)
{
    uLongf size = compressBound (static_cast<uLong> (text.size()));
    std::string stream (size, '\0');
    compress2 (reinterpret_cast<Bytef*> (stream.data()), &size, reinterpret_cast<const Bytef*> (text.data()),
               static_cast<uLong> (text.size()), 9);
    stream.resize (size);
    return stream;
}

// The result starts with the 16-byte vector, followed by the cipher blocks; the cases that cut it
// count on that layout.
std::string enciphered (const std::string& bytes, const std::string& withKey = key)
{
    return *ProgramFileCodec (true, withKey).encode (bytes);
}

Norvex::String base64 (const std::string& bytes)
{
    return Norvex::String (Norvex::base64Encode (bytes.data(), bytes.size()));
}

const std::string programJson = R"({"Name":"Clean","Parameters":[{"Gain":0.25}],"Metadata":{"TraceType":"Amp"}})";

// A small trace-like program: parameters away from their defaults, text metadata and one entry that
// only lives in memory.
Norvex::Program makeProgram()
{
    Norvex::Program program ("Crunch", 15, "NeuralTrace");
    // Sixteenths are exact in binary floating point, so any difference after reading back comes
    // from the export; parameter 3, for example, is set to 0.1875.
    for (int i = 0; i < program.getNumParameters(); ++i)
        program.setParameterValue (i, static_cast<float> (i) / 16.0f);
    program.addMetadata ("TraceType", Norvex::Variant ("Amp"));
    program.addMetadata ("TraceData", Norvex::Variant (Norvex::String (std::string (3000, 'x'))));
    program.addMetadata ("Preview", Norvex::Variant ("in memory only"));
    program.addMetadataFlags ("Preview", Norvex::ParametricComponent::Transient);
    program.commitChanges();
    return program;
}

// Takes the same two steps, object and then JSON text, whose output the framing test expects to
// find byte for byte inside the stream.
std::string jsonOf (const Norvex::Program& program)
{
    Norvex::Variant object;
    program.toVariant (object);
    return Norvex::JSON::write (object).toStdString();
}

// Anything but an object gives an empty string, so a failed decode shows up as a plain name
// mismatch in the expectation.
std::string nameOf (const Norvex::Variant& program)
{
    return program.isObject() ? program.getProperty ("Name").getString().toStdString() : std::string();
}
} // namespace

TEST (ProgramExportText, PlainAndEncipheredTextsReadBackTheProgram)
{
    EXPECT_EQ (nameOf (ProgramExportText::decode (base64 (deflated (programJson)), key)), "Clean");
    // The same call takes both forms: the caller passes the key each time and does not say whether
    // the text is enciphered.
    EXPECT_EQ (nameOf (ProgramExportText::decode (base64 (enciphered (deflated (programJson))), key)), "Clean");
}

TEST (ProgramExportText, TextsThatAreNotAProgramGiveNull)
{
    const std::string stream = deflated (programJson);
    const std::string cipher = enciphered (stream);
    // The cases fail at different layers. Cutting 16 bytes off the ciphertext leaves whole blocks,
    // so its length alone does not give it away, and the first 16 bytes alone are a vector with
    // nothing to decipher. The array and the text with a leading space are valid JSON, yet are
    // refused because the text has to begin with an object's brace.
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
    // One mebibyte of zeros is fed 1024 times, so the stream stands for 1 GiB while the test holds
    // only this block and the small packed result.
    const std::vector<unsigned char> zeros (1 << 20, 0);
    std::string packed;
    std::vector<unsigned char> out (1 << 16);
    const int megabytes = 1024;
    for (int i = 0; i < megabytes; ++i)
    {
        stream.next_in = const_cast<Bytef*> (zeros.data());
        stream.avail_in = static_cast<uInt> (zeros.size());
        // Only the last round, i = 1023, finishes the stream; finishing earlier would end it
        // before all the input was in.
        const int flush = i + 1 == megabytes ? Z_FINISH : Z_NO_FLUSH;
        // A full output buffer means deflate may have more to hand over, so the loop repeats until
        // some space is left.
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
    // A refused stream hands back no partial output.
    EXPECT_TRUE (inflated.bytes.empty());
    EXPECT_TRUE (ProgramExportText::decode (base64 (packed), key).isNull());
    EXPECT_TRUE (ProgramExportText::decode (base64 (enciphered (packed)), key).isNull());
}

// Every text has its own initialisation vector, yet reads back as the program it was made from.
TEST (ProgramExportText, EachEncodingIsNewAndReadsBackTheSameProgram)
{
    const Norvex::Program program = makeProgram();
    const Norvex::String first = ProgramExportText::encode (program, key);
    const Norvex::String second = ProgramExportText::encode (program, key);
    ASSERT_FALSE (first.isEmpty());
    EXPECT_NE (first.toStdString(), second.toStdString());

    const Norvex::Variant firstObject = ProgramExportText::decode (first, key);
    const Norvex::Variant secondObject = ProgramExportText::decode (second, key);
    ASSERT_TRUE (firstObject.isObject());
    // The two texts differ by their vectors, so sameness is judged on the decoded objects.
    EXPECT_EQ (Norvex::JSON::write (firstObject).toStdString(), Norvex::JSON::write (secondObject).toStdString());

    Norvex::Program readBack ("Empty", 15, "NeuralTrace");
    readBack.addMetadata ("TraceType", Norvex::Variant (""));
    readBack.addMetadata ("TraceData", Norvex::Variant (""));
    // This differs from the exported program's value, so a transient entry that slipped into the
    // text would overwrite it and be noticed.
    readBack.addMetadata ("Preview", Norvex::Variant ("kept here"));
    ASSERT_TRUE (readBack.fromVariant (firstObject, nullptr).wasOk());
    EXPECT_EQ (readBack.getName().toStdString(), "Crunch");
    // The values travel as decimal text, hence a tolerance instead of equality.
    for (int i = 0; i < program.getNumParameters(); ++i)
        EXPECT_NEAR (readBack.getParameter (i).value, program.getParameter (i).value, 1.0e-6) << i;
    EXPECT_EQ (readBack.getMetadataEntry ("TraceType").value.getString().toStdString(), "Amp");
    EXPECT_EQ (readBack.getMetadataEntry ("TraceData").value.getString().toStdString(), std::string (3000, 'x'));
    // The transient entry was never written.
    EXPECT_EQ (readBack.getMetadataEntry ("Preview").value.getString().toStdString(), "kept here");
}

// The text is base64 of a 16-byte vector and whole cipher blocks; deciphered and unpadded it is one
// zlib stream at the best compression (header 0x78 0xDA) of the program's JSON text.
TEST (ProgramExportText, TheTextFramesAZlibStreamBehindItsVector)
{
    const Norvex::Program programs[] = { makeProgram(), Norvex::Program ("Bare", 0, "NeuralTrace") };
    for (const Norvex::Program& program : programs)
    {
        const Norvex::String text = ProgramExportText::encode (program, key);
        const auto framed = Norvex::base64Decode (text.toStringView());
        ASSERT_TRUE (framed.has_value()) << program.getName().toStdString();
        // The vector and at least one cipher block: 16 + 16 bytes.
        ASSERT_GE (framed->size(), 32u);
        EXPECT_EQ ((framed->size() - 16) % 16, 0u);

        // The codec gets the vector along with the blocks and removes it itself; going through it
        // directly exposes the zlib stream that decode would hide.
        const auto stream = ProgramFileCodec (true, key).decode (
            std::string_view (reinterpret_cast<const char*> (framed->data()), framed->size()));
        ASSERT_TRUE (stream.has_value());
        ASSERT_GE (stream->size(), 2u);
        EXPECT_EQ (static_cast<unsigned char> ((*stream)[0]), 0x78);
        EXPECT_EQ (static_cast<unsigned char> ((*stream)[1]), 0xDA);
        const auto inflated = ProgramExportText::inflateZlib (reinterpret_cast<const uint8_t*> (stream->data()),
                                                              stream->size(), ProgramExportText::maxInflatedBytes);
        ASSERT_EQ (inflated.status, ProgramExportText::Inflated::complete);
        EXPECT_EQ (inflated.bytes, jsonOf (program));
    }
}

// Keys shorter than 16 bytes are completed with zero bytes on both sides; without a key nothing is
// written in the clear.
TEST (ProgramExportText, KeysAreCompletedWithZeroBytes)
{
    const Norvex::Program program = makeProgram();
    const Norvex::String shortKeyText = ProgramExportText::encode (program, "abcd");
    EXPECT_EQ (nameOf (ProgramExportText::decode (shortKeyText, "abcd")), "Crunch");
    // Four characters and twelve zeros make the 16 bytes; the zeros need the counted constructor,
    // since a literal would end at the first one.
    EXPECT_EQ (nameOf (ProgramExportText::decode (shortKeyText, std::string ("abcd") + std::string (12, '\0'))),
               "Crunch");
    EXPECT_TRUE (ProgramExportText::decode (shortKeyText, key).isNull());
    // Only the first 16 bytes count.
    EXPECT_EQ (nameOf (ProgramExportText::decode (ProgramExportText::encode (program, key + "tail"), key)), "Crunch");
    EXPECT_TRUE (ProgramExportText::encode (program, "").isEmpty());
}
