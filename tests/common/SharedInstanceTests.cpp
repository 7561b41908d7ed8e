#include "common/SharedInstance.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace
{
struct Counted
{
    explicit Counted (int& built) { ++built; }
};

std::mutex countedMutex;
std::weak_ptr<Counted> countedInstance;
} // namespace

TEST (SharedInstanceTest, OneObjectWhileHeldAndAFreshOneAfterRelease)
{
    int built = 0;
    const auto make = [&built] { return std::make_shared<Counted> (built); };
    auto first = obtainSharedInstance (countedMutex, countedInstance, make);
    auto second = obtainSharedInstance (countedMutex, countedInstance, make);
    EXPECT_EQ (first, second);
    EXPECT_EQ (built, 1);

    first.reset();
    second.reset();
    EXPECT_TRUE (countedInstance.expired());
    const auto third = obtainSharedInstance (countedMutex, countedInstance, make);
    EXPECT_EQ (built, 2);
    EXPECT_NE (third, nullptr);
}

TEST (SharedInstanceTest, AFailedConstructionLeavesTheHolderEmpty)
{
    std::mutex mutex;
    std::weak_ptr<Counted> weak;
    int built = 0;
    EXPECT_THROW (
        obtainSharedInstance (mutex, weak, []() -> std::shared_ptr<Counted> { throw std::runtime_error ("no"); }),
        std::runtime_error);
    EXPECT_TRUE (weak.expired());
    EXPECT_NE (obtainSharedInstance (mutex, weak, [&built] { return std::make_shared<Counted> (built); }), nullptr);
    EXPECT_EQ (built, 1);
}

TEST (SharedInstanceTest, ThreadsAskingAtOnceGetTheSameObject)
{
    std::mutex mutex;
    std::weak_ptr<Counted> weak;
    std::atomic<int> built { 0 };
    int builtByMake = 0;
    const auto make = [&]
    {
        ++built;
        return std::make_shared<Counted> (builtByMake);
    };
    std::vector<std::shared_ptr<Counted>> results (8);
    std::vector<std::thread> threads;
    for (auto& result : results)
        threads.emplace_back ([&] { result = obtainSharedInstance (mutex, weak, make); });
    for (auto& thread : threads)
        thread.join();
    for (const auto& result : results)
        EXPECT_EQ (result, results[0]);
    EXPECT_EQ (built, 1);
}
