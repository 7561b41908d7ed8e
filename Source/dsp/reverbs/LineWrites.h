#pragma once

#include "framework/dsp/DelayLine.h"

#include <atomic>

namespace Norvex
{

/**
    Whether a reverb part's lines were written since their last clear. The audio thread's steps mark
    them; a clear (a reset, which may run on the message thread while processing is suspended) takes
    the mark back. Lines that were not written still hold the zeros of their last clear (or of their
    allocation) and only need their positions back: a program load clears every reverb, and clearing
    megabytes of silence again would touch (and so take memory for) every page of them. An owner that
    wants its pages in memory before the audio thread's first writes marks its lines at a rate change,
    so that the clear that follows touches them on the preparing thread (the long plate does); the
    other reverbs take memory only for what they play.
*/
class LineWrites
{
public:
    void mark() noexcept { written.store (true, std::memory_order_relaxed); }

    /** Whether the lines were written since the last take, and from now on: not. */
    bool take() noexcept { return written.exchange (false, std::memory_order_relaxed); }

private:
    std::atomic<bool> written { false };
};

/** A line's clear: the samples and the positions when it was written, the positions alone when not. */
template <typename T>
void clearDelayLine (DelayLine<T>& line, bool written)
{
    if (written)
        line.reset();
    else
        line.resetPositions();
}

} // namespace Norvex
