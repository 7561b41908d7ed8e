#include "framework/core/ProcessWideInstance.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using Norvex::ProcessWideInstance;

namespace
{
// Stand-in for an object the instances of a process share (a manager with its own threads).
struct SharedService
{
    SharedService() { ++created; }
    ~SharedService() { ++destroyed; }
    static inline std::atomic<int> created { 0 };
    static inline std::atomic<int> destroyed { 0 };
};

struct OtherService
{
};
} // namespace

TEST (ProcessWideInstance, UsersShareOneObjectUntilTheLastLetsGo)
{
    const int createdBefore = SharedService::created;
    auto first = ProcessWideInstance<SharedService>::acquire();
    auto second = ProcessWideInstance<SharedService>::acquire();
    EXPECT_EQ (first.get(), second.get());
    EXPECT_EQ (SharedService::created, createdBefore + 1);

    // The slot alone does not keep it: with one holder left it lives on, with none it is gone.
    first.reset();
    EXPECT_EQ (ProcessWideInstance<SharedService>::acquire().get(), second.get());
    const int destroyedBefore = SharedService::destroyed;
    second.reset();
    EXPECT_EQ (SharedService::destroyed, destroyedBefore + 1);

    auto third = ProcessWideInstance<SharedService>::acquire();
    EXPECT_EQ (SharedService::created, createdBefore + 2);

    // Each type has its own slot.
    auto other = ProcessWideInstance<OtherService>::acquire();
    EXPECT_EQ (ProcessWideInstance<OtherService>::acquire().get(), other.get());
}

TEST (ProcessWideInstance, CreatorRunsOnlyWhenNoObjectLives)
{
    int calls = 0;
    const auto create = [&calls]
    {
        ++calls;
        return std::make_shared<SharedService>();
    };
    auto held = ProcessWideInstance<SharedService>::acquire (create);
    ProcessWideInstance<SharedService>::acquire (create);
    EXPECT_EQ (calls, 1);
    held.reset();
    ProcessWideInstance<SharedService>::acquire (create);
    EXPECT_EQ (calls, 2);
}

TEST (ProcessWideInstance, ThreadsAskingAtOnceGetTheSameObject)
{
    const int createdBefore = SharedService::created;
    std::vector<std::shared_ptr<SharedService>> results (8);
    std::vector<std::thread> threads;
    for (auto& result : results)
        threads.emplace_back ([&result] { result = ProcessWideInstance<SharedService>::acquire(); });
    for (auto& thread : threads)
        thread.join();
    for (const auto& result : results)
        EXPECT_EQ (result.get(), results[0].get());
    EXPECT_EQ (SharedService::created, createdBefore + 1);
}
