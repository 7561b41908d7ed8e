#include "online/session/CredentialFile.h"

#include "../StandInServer.h"
#include "common/ProductKeys.h"
#include "framework/core/Aes128.h"
#include "online/client/TavrelClient.h"

#include <gtest/gtest.h>

using namespace TavrelClient;

namespace
{
bool restoreText (const juce::String& text, ServiceCredentials& service, ServiceCredentials& user)
{
    Norvex::HeapBlock<unsigned char> cipher;
    CredentialFile::encipher (text, "/data/.qx", cipher);
    return CredentialFile::restore (cipher, "/data/.qx", service, user);
}
} // namespace

TEST (CredentialFileTest, TheFlagSaysWhetherBothRecordsHoldTheUser)
{
    const auto token = juce::String (corvane::test::makeToken (R"({"sub":"s","exp":2000000000})"));
    ServiceCredentials service, user;
    parseTokenClaims (service, token, "a@b.c", "u");
    service.productVersion = "2.7.4 2025.12";
    EXPECT_EQ (CredentialFile::buildText (service, user), token + "|a@b.c|2.7.4 2025.12|u|true");
    parseTokenClaims (user, token, "a@b.c", "u");
    EXPECT_EQ (CredentialFile::buildText (service, user), token + "|a@b.c|2.7.4 2025.12|u|false");
    service.clear();
    EXPECT_EQ (CredentialFile::buildText (service, user), "||||true");
}

TEST (CredentialFileTest, OnlyTheRightKeyAndAFieldListRestore)
{
    ServiceCredentials service, user;
    Norvex::HeapBlock<unsigned char> cipher;
    CredentialFile::encipher ("t|a@b.c|v|u|false", "/data/.qx", cipher);
    EXPECT_FALSE (CredentialFile::restore (cipher, "/other/.qx", service, user));
    EXPECT_FALSE (restoreText ("no fields here", service, user));
    EXPECT_TRUE (restoreText ("t|a@b.c|v|u|false", service, user));
    EXPECT_FALSE (service.holdsSession()) << "a token without claims is no session";
    EXPECT_EQ (service.productVersion, "v");
}

TEST (CredentialFileTest, FieldsDecideWhatIsRestored)
{
    struct Case
    {
        juce::String fields;
        bool restored;
        bool service;
        bool user;
        const char* version;
    };
    const auto token = juce::String (corvane::test::makeToken (R"({"sub":"s","exp":2000000000})"));
    const Case cases[] = {
        { token + "|a@b.c|2.7.4 2025.12|u|false", true, true, true, "2.7.4 2025.12" },
        { token + "|a@b.c|2.7.4 2025.12|u", true, true, false, "2.7.4 2025.12" },
        { token + "|a@b.c|2.7.4 2025.12|u|TRUE", true, true, false, "2.7.4 2025.12" },
        { token + "|a@b.c", true, true, false, "" },
        { token, false, false, false, "" },
        { "||||true", true, false, false, "" },
    };
    for (const auto& c : cases)
    {
        ServiceCredentials service, user;
        EXPECT_EQ (restoreText (c.fields, service, user), c.restored) << c.fields;
        EXPECT_EQ (service.holdsSession(), c.service) << c.fields;
        EXPECT_EQ (user.holdsSession(), c.user) << c.fields;
        EXPECT_EQ (service.productVersion, c.version) << c.fields;
        EXPECT_EQ (service.userId, c.service ? "s" : "") << c.fields;
    }
}

TEST (CredentialFileTest, TextThatIsNotUtf8RestoresNothing)
{
    const std::string bytes = "t\x91|a@b.c|v|u|f\xf3\xba";
    const auto keyBytes = ProductKeys::credentialFileKey ("/data/.qx");
    Norvex::HeapBlock<unsigned char> key, cipher;
    key.allocate (16);
    std::memcpy (key.getData(), keyBytes.getData(), 16);
    Norvex::aes128EncryptEcb (reinterpret_cast<const unsigned char*> (bytes.data()),
                              static_cast<int64_t> (bytes.size()), cipher, key);
    ServiceCredentials service, user;
    EXPECT_FALSE (CredentialFile::restore (cipher, "/data/.qx", service, user));
    EXPECT_TRUE (service.productVersion.isEmpty());
}
