#include "common/SharedInstance.h"

#include <gtest/gtest.h>

#include <stdexcept>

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
