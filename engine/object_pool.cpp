// The pools objects and components are made from (Object::operator new).
//
// One pool per size (to 8 bytes), its slots rounded up to a cache line: a slot never shares its
// first line with another object, and what a frame reads first of each object (activation, owner,
// transform) sits in that line. Classes of different sizes that round up to the same slot still
// have pools of their own, so a frame's walk over the sprite renderers reads them side by side
// instead of every other slot (a collider between each two). Slots are cut from chunks in the order they are
// asked for, and freed slots, once many were freed, are given out again lowest address first, so a scene
// loaded object by object lies in memory in the order its walks visit it, the first scene or a later one.
// Freed slots stay in their pool for the next scene; the chunks live as long as the program, and a pool's
// chunks grow to huge pages.
//
// Under AddressSanitizer every object comes from the ordinary heap, so a use after free or a leak
// of an object is still reported where it happens.
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <new>
#include <vector>

#include "engine/object.h"

#if defined(__SANITIZE_ADDRESS__)
#define HH_OBJECT_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HH_OBJECT_POOL 0
#endif
#endif
#ifndef HH_OBJECT_POOL
#define HH_OBJECT_POOL 1
#endif

namespace eng {

#if HH_OBJECT_POOL
namespace {

constexpr std::size_t kLine = 64;
constexpr std::size_t kStep = 8;        // sizes this close share a pool
constexpr std::size_t kLargest = 4096;  // larger objects come from the heap
constexpr std::size_t kChunk = 64 * 1024;
// A pool's chunks double in size up to one huge page, and chunks of that size are asked to be one:
// a large scene's walks then go over a few huge pages instead of thousands of small ones, and its
// frame runs faster. A small scene never gets there, and keeps no more memory than before.
constexpr std::size_t kHugeChunk = 2 * 1024 * 1024;

struct SizePool {
    // The freed slots, as pointers: giving a slot back, or taking one, does not touch its memory,
    // which after a scene's removal is long out of the cache (a list linked through the slots
    // themselves was a miss for every slot, twice). Room is kept for every slot ever cut, so giving
    // one back never needs memory.
    std::vector<void*> free;
    // The list is put in address order, lowest last, before a slot is taken once at least half of
    // it was freed since it last was: a scene loaded over the slots of the one before lies in
    // memory in the order it is made (and walked), as in fresh chunks, instead of in the order the
    // other was freed in. Waiting for half keeps the sorting to a few steps per slot freed,
    // however objects come and go.
    std::size_t freedSinceSort = 0;
    std::size_t cut = 0;   // slots cut from chunks
    char* next = nullptr;  // the rest of the newest chunk
    char* end = nullptr;
    std::size_t chunk = kChunk;  // the size of the next chunk
};

// The freed slots in address order, lowest last. A scene's removal frees each root's tree last
// object first, the roots in the scene's order, over slots given out in address order: the list is
// then runs, each falling, each wholly above the run before it, and putting the runs in the
// opposite order sorts it in one pass. Any other list is sorted. The list keeps its room (giving a
// slot back relies on it).
void sortLowestLast(std::vector<void*>& free) {
    const std::less<void*> below;
    const auto sortAll = [&] { std::sort(free.begin(), free.end(), std::greater<void*>()); };
    std::vector<std::pair<std::size_t, std::size_t>> runs;  // [from, to) of each falling run
    std::vector<void*> copy;
    try {
        std::size_t from = 0;
        for (std::size_t i = 1; i <= free.size(); ++i)
            if (i == free.size() || !below(free[i], free[i - 1])) {
                if (!runs.empty() && !below(free[runs.back().first], free[i - 1])) {
                    sortAll();  // this run is not wholly above the one before
                    return;
                }
                runs.emplace_back(from, i);
                from = i;
            }
        copy = free;
    } catch (const std::bad_alloc&) {
        sortAll();
        return;
    }
    auto at = free.begin();
    for (auto r = runs.rbegin(); r != runs.rend(); ++r)
        at = std::copy(copy.begin() + static_cast<long>(r->first),
                       copy.begin() + static_cast<long>(r->second), at);
}

// Pieces up to this size come from tight pools; larger ones from the heap.
constexpr std::size_t kTightStep = 16;
constexpr std::size_t kTightLargest = 256;

class Pools {
  public:
    void* take(std::size_t size) {
        const std::size_t slot = (size + kLine - 1) / kLine * kLine;
        std::lock_guard<std::mutex> hold(mutex_);
        return take(pools_[(size + kStep - 1) / kStep - 1], slot);
    }
    void give(void* at, std::size_t size) noexcept {
        std::lock_guard<std::mutex> hold(mutex_);
        give(pools_[(size + kStep - 1) / kStep - 1], at);
    }
    void* takeTight(std::size_t size) {
        const std::size_t index = (size + kTightStep - 1) / kTightStep - 1;
        std::lock_guard<std::mutex> hold(mutex_);
        return take(tight_[index], (index + 1) * kTightStep);
    }
    void giveTight(void* at, std::size_t size) noexcept {
        std::lock_guard<std::mutex> hold(mutex_);
        give(tight_[(size + kTightStep - 1) / kTightStep - 1], at);
    }

  private:
    static void* take(SizePool& p, std::size_t slot) {
        if (p.freedSinceSort > 1 && 2 * p.freedSinceSort >= p.free.size()) {
            sortLowestLast(p.free);
            p.freedSinceSort = 0;
        }
        if (!p.free.empty()) {
            void* f = p.free.back();
            p.free.pop_back();
            return f;
        }
        if (p.cut == p.free.capacity()) p.free.reserve(std::max<std::size_t>(64, 2 * p.cut));
        if (p.next == nullptr || static_cast<std::size_t>(p.end - p.next) < slot) {
            const std::size_t bytes = p.chunk;
            void* chunk = bytes == kHugeChunk ? hugeChunk() : std::aligned_alloc(kLine, bytes);
            if (!chunk) throw std::bad_alloc();
            if (p.chunk < kHugeChunk) p.chunk *= 2;
            p.next = static_cast<char*>(chunk);
            p.end = p.next + bytes;
        }
        void* out = p.next;
        p.next += slot;
        ++p.cut;
        return out;
    }
    static void give(SizePool& p, void* at) noexcept {
        p.free.push_back(at);  // within the room kept: never reallocates
        ++p.freedSinceSort;
    }
    // A chunk of one huge page, mapped on its own (it lives as long as the program, like every
    // chunk): kept out of the heap, whose trimming would split it again.
    static void* hugeChunk() {
        void* at = mmap(nullptr, 2 * kHugeChunk, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (at == MAP_FAILED) return nullptr;
        char* const start = static_cast<char*>(at);
        const auto misaligned = reinterpret_cast<std::uintptr_t>(start) % kHugeChunk;
        char* const aligned = misaligned ? start + (kHugeChunk - misaligned) : start;
        if (aligned > start) munmap(start, static_cast<std::size_t>(aligned - start));
        munmap(aligned + kHugeChunk,
               static_cast<std::size_t>(start + 2 * kHugeChunk - (aligned + kHugeChunk)));
        madvise(aligned, kHugeChunk, MADV_HUGEPAGE);
        return aligned;
    }
    std::mutex mutex_;
    SizePool pools_[kLargest / kStep];
    SizePool tight_[kTightLargest / kTightStep];
};

// Made once and never destroyed: objects held by static data may be freed after main returns.
Pools& pools() {
    static Pools* p = new Pools;
    return *p;
}

}  // namespace

void* Object::operator new(std::size_t size) {
    if (size == 0 || size > kLargest) return ::operator new(size);
    return pools().take(size);
}

void Object::operator delete(void* p, std::size_t size) noexcept {
    if (!p) return;
    if (size == 0 || size > kLargest) {
        ::operator delete(p);
        return;
    }
    pools().give(p, size);
}

void* takePooled(std::size_t size) {
    if (size == 0 || size > kTightLargest) return ::operator new(size);
    return pools().takeTight(size);
}

void givePooled(void* p, std::size_t size) noexcept {
    if (!p) return;
    if (size == 0 || size > kTightLargest) {
        ::operator delete(p);
        return;
    }
    pools().giveTight(p, size);
}
#else
void* Object::operator new(std::size_t size) {
    return ::operator new(size);
}

void Object::operator delete(void* p, std::size_t /*size*/) noexcept {
    ::operator delete(p);
}

void* takePooled(std::size_t size) {
    return ::operator new(size);
}

void givePooled(void* p, std::size_t /*size*/) noexcept {
    ::operator delete(p);
}
#endif

}  // namespace eng
