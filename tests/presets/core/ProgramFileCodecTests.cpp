/*
 * Covers the way of a program file from text to disk and back: encoding, deciphering, replacing a
 * file as a whole, and reading a folder of enciphered files into a bank. Known ciphertext is built
 * by a helper that calls the AES function directly, so the codec's layout is checked against bytes
 * it did not produce itself. The file tests work below a temporary home, and a failing rename
 * stands in for a write that breaks when the new file should take the old one's place.
 */
#include "support/TempHome.h"

#include "framework/core/Aes128.h"
#include "framework/core/File.h"
#include "framework/core/JSON.h"
#include "framework/program/ProgramBankStorage.h"
#include "presets/core/ProgramFileCodec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace Norvex;
using corvane::test::readFileBytes;
using corvane::test::writeFileBytes;
namespace fs = std::filesystem;

namespace
{
// Sixteen characters, the 128 bits an AES-128 key needs.
const std::string key = "0123456789abcdef";

File toFile (const fs::path& path)
{
    return File (String (path.string()));
}

// The file bytes of a text enciphered under a key with a chosen initialisation vector.
std::string encipheredWith (const std::string& text, const std::string& cipherKey, const std::string& iv)
{
    HeapBlock<unsigned char> keyBlock;
    keyBlock.allocate (static_cast<int64_t> (cipherKey.size()));
    std::memcpy (keyBlock.getData(), cipherKey.data(), cipherKey.size());
    HeapBlock<unsigned char> cipher;
    EXPECT_TRUE (aes128EncryptCbc (reinterpret_cast<const unsigned char*> (text.data()),
                                   static_cast<int64_t> (text.size()), cipher, keyBlock,
                                   reinterpret_cast<const unsigned char*> (iv.data()), 16));
    // The capacity is the length of the ciphertext with its padding: the three bytes of "{ }" give
    // 16, and 32 with the vector in front.
    return iv
           + std::string (reinterpret_cast<const char*> (cipher.getData()), static_cast<size_t> (cipher.getCapacity()));
}

int failingRename (const char*, const char*)
{
    return -1;
}

class ProgramFileCodecFiles : public ::testing::Test
{
protected:
    void TearDown() override { File::setRenameFunctionForTesting (nullptr); }

    corvane::test::TempHome home;
    // Only a path: the folder is not created here, and the write test relies on it being absent at
    // first.
    const fs::path folder = home.path() / "Bank";
};
} // namespace

TEST (ProgramFileCodec, PlainFilesAreTheTextItself)
{
    // With enciphering off the key plays no part, and empty bytes are an empty text. The
    // enciphering codec answers the same bytes with no text at all.
    const ProgramFileCodec plain (false, key);
    const std::string text = R"({ "Name" : "Lead", "Parameters" : [  ] })";
    EXPECT_EQ (plain.encode (text), text);
    EXPECT_EQ (plain.decode (text), text);
    EXPECT_EQ (plain.decode (""), std::string());
}

TEST (ProgramFileCodec, EncipheredFilesAreAFreshVectorAndTheCiphertext)
{
    const ProgramFileCodec codec (true, key);
    const std::string text (32, 'x');

    const auto first = codec.encode (text);
    const auto second = codec.encode (text);
    ASSERT_TRUE (first.has_value() && second.has_value());
    // 16 bytes of vector, then two blocks of text and a whole block of padding.
    EXPECT_EQ (first->size(), 64u);
    EXPECT_NE (*first, *second);
    EXPECT_NE (first->substr (0, 16), second->substr (0, 16));
    EXPECT_EQ (codec.decode (*first), text);
    EXPECT_EQ (codec.decode (*second), text);

    // The layout: the vector in front, the ciphertext of the text under the key after it.
    const std::string known = encipheredWith ("{ }", key, std::string ("fedcba9876543210"));
    EXPECT_EQ (known.size(), 32u);
    EXPECT_EQ (codec.decode (known), std::string ("{ }"));
}

TEST (ProgramFileCodec, BytesThatDoNotDecipherGiveNoText)
{
    const ProgramFileCodec codec (true, key);
    const std::string iv = "fedcba9876543210";
    const std::string valid = encipheredWith ("{ \"Name\" : \"x\" }", key, iv);
    struct Case
    {
        const char* what;
        std::string bytes;
    };
    // The valid file has 48 bytes: the vector, one block for the 16 characters of text and one of
    // padding. The cuts leave 15, 16 and 47 of them. A wrong key can now and then give valid
    // padding by chance, so the fixed vector matters: it makes that case come out the same in each
    // run.
    const Case cases[] = {
        { "empty", "" },
        { "shorter than a vector", valid.substr (0, 15) },
        { "a vector alone", valid.substr (0, 16) },
        { "not whole blocks", valid.substr (0, valid.size() - 1) },
        { "another key", encipheredWith ("{ \"Name\" : \"x\" }", "another key 0123", iv) },
    };
    for (const auto& c : cases)
        EXPECT_FALSE (codec.decode (c.bytes).has_value()) << c.what;

    // Without a key nothing is enciphered or deciphered: no file is written in the clear.
    const ProgramFileCodec keyless (true, "");
    EXPECT_FALSE (keyless.encode ("{ }").has_value());
    EXPECT_FALSE (keyless.decode (valid).has_value());
}

TEST_F (ProgramFileCodecFiles, WritingReplacesTheWholeFileOrLeavesTheOldOne)
{
    // The folder does not exist yet; the write has to report this and must not create it.
    const File file = toFile (folder / "Lead.cvup");
    const Result missingFolder = writeProgramDataToFile (file, "{ }");
    EXPECT_FALSE (missingFolder.wasOk());
    EXPECT_EQ (missingFolder.getMessage().toStdString(), "Error writing file: " + (folder / "Lead.cvup").string());
    EXPECT_FALSE (fs::exists (folder));

    fs::create_directories (folder);
    // The old content is longer than the 11 bytes that replace it, so a write that left its tail
    // behind would show.
    writeFileBytes (folder / "Lead.cvup", std::string (100, 'o'));
    ASSERT_TRUE (writeProgramDataToFile (file, "{ \"a\" : 1 }").wasOk());
    EXPECT_EQ (readFileBytes (folder / "Lead.cvup"), "{ \"a\" : 1 }");

    File::setRenameFunctionForTesting (&failingRename);
    EXPECT_FALSE (writeProgramDataToFile (file, "{ \"b\" : 2 }").wasOk());
    EXPECT_EQ (readFileBytes (folder / "Lead.cvup"), "{ \"a\" : 1 }");
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator (folder))
        left.push_back (entry.path().filename().string());
    EXPECT_EQ (left, std::vector<std::string> ({ "Lead.cvup" })) << "no temporary file stays behind";
}

TEST_F (ProgramFileCodecFiles, EncipheredBankFoldersReadByTheFolderRules)
{
    ApplicationDescriptor application (false);
    application.setName ("Corvane");
    application.setVersion ("2.7.4");
    Program templateProgram ("Default", 1, "Corvane");
    const ProgramFileCodec codec (true, key);

    // Parameter 0 carries a different value per file, which later tells whose contents a program
    // holds, whatever its name has become.
    const auto store = [&] (const std::string& fileName, const char* storedName, const char* storedBank, float value)
    {
        Program program (storedName, templateProgram, storedBank, 3);
        program.setParameterValue (0, value);
        Variant object;
        program.toVariant (object);
        writeFileBytes (folder / fileName, *codec.encode (JSON::write (object).toStdString()));
    };
    store ("b.cvtr", "b", "Bank", 0.25f);
    store ("A.cvtr", "A", "Bank", 0.5f);
    store ("c.cvtr", "C", "Rock", 0.75f); // stored under other names
    // None of these three becomes a program: 15 bytes cannot hold a vector, the second was
    // enciphered under another key, and the 41 bytes of clear text do not divide into a vector and
    // whole blocks.
    writeFileBytes (folder / "short.cvtr", std::string (15, 'x'));
    writeFileBytes (folder / "foreign.cvtr", encipheredWith ("{ \"Name\" : \"foreign\", \"Parameters\" : [  ] }",
                                                             "another key 0123", std::string (16, 'v')));
    writeFileBytes (folder / "clear.cvtr", "{ \"Name\" : \"clear\", \"Parameters\" : [  ] }");

    const ProgramBankStorage storage (&application, codec, nullptr);
    testing::internal::CaptureStdout();
    const auto loaded = storage.readBankFolders (toFile (home.path()), "cvtr", "Bank", templateProgram);
    // Only c.cvtr disagrees with its file and folder name, and the files left out print nothing.
    EXPECT_EQ (testing::internal::GetCapturedStdout(),
               "Loaded program file 'c' with mismatched name 'C'. Correcting... \n"
               "Loaded program file from folder 'Bank' with mismatched bank name 'Rock'. Correcting... \n");

    ASSERT_EQ (loaded.banks.size(), 1u);
    const ProgramBank& bank = loaded.banks[0];
    // Three come from files; the fourth has the template's name, for which no file was stored. The
    // names run alphabetically without regard to case.
    ASSERT_EQ (bank.getNumPrograms(), 4);
    const char* const expected[] = { "A", "b", "c", "Default" };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (bank.getProgram (i).getName().toStdString(), expected[i]);
    EXPECT_FLOAT_EQ (bank.getProgram (0).getParameter (0).value, 0.5f);
    // The value comes from inside c.cvtr, while the name and bank follow the file and the folder.
    EXPECT_FLOAT_EQ (bank.getProgram (2).getParameter (0).value, 0.75f);
    EXPECT_EQ (bank.getProgram (2).getBank().toStdString(), "Bank");
}
