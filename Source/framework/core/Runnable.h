#pragma once

namespace Norvex
{
// One job for a Norvex::Thread: run() does the whole job and returns. A long job looks at its
// thread's threadShouldExit() now and then and returns early when asked to.
class Runnable
{
public:
    virtual ~Runnable() = default;
    virtual void run() = 0;
};
} // namespace Norvex
