#pragma once

#include <memory>
#include <mutex>

namespace Norvex
{
// One object of T for every user in the process, for as long as any of them holds it: the first
// to ask creates it, later ones share it, and once the last holder has let go the next one to ask
// creates a fresh object. The slot keeps only a weak reference, so it never keeps the object alive
// by itself, and it is read and written under its lock, so users on different threads agree.
template <typename T>
class ProcessWideInstance
{
public:
    // The live object, or a new one from create() (called under the lock) published for the others.
    template <typename Create>
    static std::shared_ptr<T> acquire (Create&& create)
    {
        Slot& slot = getSlot();
        const std::lock_guard<std::mutex> lock (slot.mutex);
        if (auto existing = slot.instance.lock())
            return existing;
        std::shared_ptr<T> created = create();
        slot.instance = created;
        return created;
    }

    static std::shared_ptr<T> acquire()
    {
        return acquire ([] { return std::make_shared<T>(); });
    }

private:
    struct Slot
    {
        std::mutex mutex;
        std::weak_ptr<T> instance;
    };

    static Slot& getSlot()
    {
        static Slot slot;
        return slot;
    }
};
} // namespace Norvex
