// Update service answers through the version check's readers: the first two bytes are the status code,
// the rest the body, read as the checker reads it (bounded). The version it gives and a version made of
// the body's halves must compare antisymmetrically with each other and with the installed version, the
// state must follow the comparison, and an installer link may name only a plain file name.
#include "gui/assistant/AssistantChatProtocol.h"
#include "gui/views/VersionCheckAnswers.h"

#include <cstddef>
#include <cstdint>

namespace
{
void checkPair (const juce::String& a, const juce::String& b)
{
    const int ab = VersionCheck::compareVersions (a, b);
    if (ab != -VersionCheck::compareVersions (b, a) || ab < -1 || ab > 1)
        __builtin_trap();
    if (VersionCheck::compareVersions (a, a) != 0)
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const int status = data[0] | (data[1] << 8);
    juce::MemoryInputStream stream (data + 2, size - 2, false);
    const auto body = AssistantChatProtocol::readReplyBody (stream);
    if (! body.has_value())
        return 0;

    const juce::String installed = "2.7.4 2025.12";
    const auto latest = VersionCheck::readVersionAnswer (status, *body);
    const auto texts = VersionCheck::readChangelogAnswer (status, *body);
    if (status != 200 && (latest.isNotEmpty() || texts.summary != VersionCheck::changelogErrorText()))
        __builtin_trap();

    const auto half = body->length() / 2;
    const auto other = body->substring (0, half);
    for (const auto& version : { latest, *body, other })
    {
        checkPair (installed, version);
        checkPair (version, body->substring (half));
        const auto state = VersionCheck::updateStateFor (installed, version);
        const int order = VersionCheck::compareVersions (installed, version);
        if (state != UpdateState::connectionError
            && state
                   != (order == 0 ? UpdateState::upToDate
                                  : (order < 0 ? UpdateState::updateAvailable : UpdateState::betaInstalled)))
            __builtin_trap();

        const auto link = VersionCheck::installerLink (version, VersionCheck::InstallerPlatform::mac, "https://m",
                                                       "https://w", "https://s");
        const auto name = link.fromFirstOccurrenceOf ("https://m/", false, false);
        if (link.startsWith ("https://m/") && name.containsAnyOf ("/\\?#%+:@ "))
            __builtin_trap();
        if (! link.startsWith ("https://m/") && link != "https://s/products/tolvaris-corvane-plugin")
            __builtin_trap();
    }
    return 0;
}
