#include "framework/juce_ext/AudioThreadHandOver.h"

#include <thread>

namespace Norvex::juce_ext
{

void AudioThreadHandOver::beginChange()
{
    writers.lock();
    if (depth++ > 0)
        return;
    holder.store (std::this_thread::get_id());
    // Sequentially consistent on both sides: either the reader sees the flag and backs out, or
    // this thread sees the reader's count and waits for it.
    changing.store (true);
    while (readers.load() != 0)
        std::this_thread::yield();
}

void AudioThreadHandOver::endChange()
{
    if (--depth == 0)
    {
        holder.store (std::thread::id());
        changing.store (false);
    }
    writers.unlock();
}

bool AudioThreadHandOver::tryBeginRead() noexcept
{
    readers.fetch_add (1);
    if (changing.load())
    {
        readers.fetch_sub (1);
        return false;
    }
    return true;
}

void AudioThreadHandOver::endRead() noexcept
{
    readers.fetch_sub (1);
}

} // namespace Norvex::juce_ext
