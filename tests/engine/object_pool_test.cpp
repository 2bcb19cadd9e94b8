// The pools objects and components come from: a scene made over the slots of one freed before it
// lies in memory in the order it is made, as the frame's walks go over it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "engine/object.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
#define HH_POOLED 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HH_POOLED 0
#endif
#endif
#ifndef HH_POOLED
#define HH_POOLED 1
#endif

// A size no engine class has, so this test has its pool to itself.
template <int Bytes>
struct Sized : eng::Object {
    char body[Bytes] = {};
};

template <class T>
bool inAddressOrder(const std::vector<std::unique_ptr<T>>& objs) {
    for (size_t i = 1; i < objs.size(); ++i)
        if (!std::less<const T*>()(objs[i - 1].get(), objs[i].get())) return false;
    return true;
}

TEST(ObjectPool, ObjectsMadeOverFreedSlotsLieInTheOrderTheyAreMade) {
    if (!HH_POOLED) GTEST_SKIP() << "objects come from the ordinary heap in this build";
    using Big = Sized<1000>;  // a kilobyte slot: a few hundred span several chunks
    std::vector<std::unique_ptr<Big>> first;
    for (int i = 0; i < 600; ++i) first.push_back(std::make_unique<Big>());
    // Freed in the orders a scene's removal may take: last first, and every other one first.
    struct Case {
        const char* name;
        std::function<void(std::vector<std::unique_ptr<Big>>&)> free;
    } cases[] = {
        {"last first",
         [](auto& objs) {
             while (!objs.empty()) objs.pop_back();
         }},
        {"every other first",
         [](auto& objs) {
             for (size_t i = 0; i < objs.size(); i += 2) objs[i].reset();
             objs.clear();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<const Big*> slots = [&] {
            std::vector<const Big*> out;
            for (auto& o : first) out.push_back(o.get());
            return out;
        }();
        c.free(first);
        for (size_t i = 0; i < slots.size(); ++i) first.push_back(std::make_unique<Big>());
        EXPECT_TRUE(inAddressOrder(first));
        // The same slots again, none new.
        std::vector<const Big*> again;
        for (auto& o : first) again.push_back(o.get());
        std::vector<const Big*> before = slots;
        std::sort(before.begin(), before.end(), std::less<const Big*>());
        EXPECT_EQ(again, before);
    }
}

// The small pieces kept per object come back the same way, whatever order they were freed in.
TEST(ObjectPool, PooledPiecesFreedInAnyOrderComeBackLowestFirst) {
    if (!HH_POOLED) GTEST_SKIP() << "pieces come from the ordinary heap in this build";
    constexpr std::size_t kSize = 232;  // a size no list of the engine's takes, for a pool of its own
    std::vector<void*> pieces;
    for (int i = 0; i < 3000; ++i) pieces.push_back(eng::takePooled(kSize));
    std::vector<void*> sorted = pieces;
    std::sort(sorted.begin(), sorted.end(), std::less<void*>());
    for (size_t i = 0; i < pieces.size(); i += 2) eng::givePooled(pieces[i], kSize);
    for (size_t i = pieces.size(); i-- > 0;)
        if (i % 2) eng::givePooled(pieces[i], kSize);
    std::vector<void*> again;
    for (size_t i = 0; i < pieces.size(); ++i) again.push_back(eng::takePooled(kSize));
    EXPECT_EQ(again, sorted);
    for (void* p : again) eng::givePooled(p, kSize);
}

}  // namespace
