/*
 * Hands web and mail links to the system browser and refuses anything else. open() checks the
 * target, has browserCommand() build the arguments, and gives them to the replacement starter if
 * one is set, otherwise to startDetached().
 */
#include "gui/links/ExternalLinkOpener.h"

#include <memory>
#include <vector>

namespace ExternalLinkOpener
{
namespace
{
#if JUCE_LINUX || JUCE_BSD
// Started viewers are kept until they have finished, so that each is reaped instead of left behind.
bool startDetached (const juce::StringArray& command)
{
    static std::vector<std::unique_ptr<juce::ChildProcess>> running;
    // Finished viewers are cleared out at the next start, so the last ones stay listed until then.
    running.erase (std::remove_if (running.begin(), running.end(), [] (auto& child) { return ! child->isRunning(); }),
                   running.end());

    auto child = std::make_unique<juce::ChildProcess>();
    // Flags of 0 capture no output, so there is no pipe to read.
    if (! child->start (command, 0))
        return false;
    running.push_back (std::move (child));
    return true;
}
#else
bool startDetached (const juce::StringArray& command)
{
    // The target is the last argument, here the only one.
    return juce::URL (command[command.size() - 1]).launchInDefaultBrowser();
}
#endif

ProgramStarter& starter()
{
    static ProgramStarter current;
    return current;
}
} // namespace

bool isOpenable (const juce::String& target)
{
    // Lower case serves the scheme test only; the target is opened as written, since paths can
    // depend on case.
    const auto lower = target.toLowerCase();
    if (! lower.startsWith ("http://") && ! lower.startsWith ("https://") && ! lower.startsWith ("mailto:"))
        return false;
    for (auto p = target.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (c <= ' ' || c == 0x7f || (c >= 0x80 && c < 0xa0) || juce::CharacterFunctions::isWhitespace (c))
            return false;
    }
    return true;
}

juce::StringArray browserCommand (const juce::String& target)
{
#if JUCE_LINUX || JUCE_BSD
    return { "xdg-open", target };
#else
    return { target };
#endif
}

bool open (const juce::String& target)
{
    if (! isOpenable (target))
        return false;
    const auto command = browserCommand (target);
    return starter() ? starter() (command) : startDetached (command);
}

void setProgramStarter (ProgramStarter newStarter)
{
    starter() = std::move (newStarter);
}
} // namespace ExternalLinkOpener
