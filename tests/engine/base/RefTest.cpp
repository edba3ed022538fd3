/*
 * Counts destructor runs to show when reference-counted objects die, at a pool drain or with their
 * last RefPtr, and checks that work posted from another thread waits for runPending.
 */
#include <gtest/gtest.h>

#include "engine/base/MainThread.h"
#include "engine/base/Ref.h"

#include <thread>

namespace {

struct Probe : engine::Ref {
    explicit Probe(int* deaths) : deaths_(deaths) {}
    ~Probe() override { ++*deaths_; }
    int* deaths_;
};

TEST(Ownership, AutoreleasedObjectsDieAtTheDrainUnlessRetained) {
    int deaths = 0;
    auto* kept = engine::autoreleased(new Probe(&deaths));
    auto* dropped = engine::autoreleased(new Probe(&deaths));
    // This second reference outlives the drain: the count goes from 2 to 1, while the other probe
    // goes from 1 to 0 and dies.
    kept->retain();
    EXPECT_TRUE(engine::AutoreleasePool::current().contains(dropped));
    engine::AutoreleasePool::current().drain();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(kept->refCount(), 1u);
    kept->release();
    EXPECT_EQ(deaths, 2);
}

TEST(Ownership, RefPtrHoldsOneReference) {
    int deaths = 0;
    {
        auto p = engine::adopt(new Probe(&deaths));
        EXPECT_EQ(p->refCount(), 1u);
        engine::RefPtr<Probe> q = p;
        EXPECT_EQ(p->refCount(), 2u);
    }
    EXPECT_EQ(deaths, 1);
}

TEST(MainThreadQueue, TasksFromOtherThreadsRunInPostOrderOnTheNextCall) {
    std::vector<int> seen;
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i) engine::mainthread::post([&seen, i] { seen.push_back(i); });
    });
    // Joined before seen is read: the tasks then run on this thread inside runPending, so the
    // vector needs no lock.
    worker.join();
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(engine::mainthread::runPending(), 3);
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
}

}  // namespace
