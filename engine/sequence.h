#pragma once
// Timed sequences: C++20 coroutines run by a component.
//
//   eng::Sequence Blink(Lamp* self) {
//       co_await eng::WaitSeconds{0.5f};       // game time (follows the time scale)
//       co_await eng::WaitRealSeconds{1.0f};   // real time
//       co_await eng::WaitUntil{[&] { return self->ready; }};
//       co_await eng::NextFrame{};
//       co_await OtherSequence();              // runs a nested sequence to its end
//   }
//   lamp->StartSequence(Blink(lamp));
//
// A started sequence runs at once up to its first wait; a wait begun in one frame is first tested in
// the next one, after every Update of that frame. A sequence ends when it returns, or when its
// component is disabled or destroyed.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace eng {

using SequenceId = uint64_t;

struct WaitSeconds {
    float seconds;
};
struct WaitRealSeconds {
    float seconds;
};
struct WaitUntil {
    std::function<bool()> condition;
};
struct NextFrame {};

namespace detail {
// The clocks a wait is measured on; provided by the running engine.
double sequenceGameTime();
double sequenceRealTime();
uint64_t sequenceFrame();
}  // namespace detail

class Sequence {
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct Wait {
        enum Kind { Start, Ready, NextFrame, GameTime, RealTime, Until, Child } kind = Start;
        double until = 0;
        uint64_t frame = 0;
        std::function<bool()> condition;
    };

    struct promise_type {
        Wait wait;
        Handle child;
        std::exception_ptr error;

        Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        std::suspend_always await_transform(WaitSeconds w) {
            wait = {Wait::GameTime, detail::sequenceGameTime() + w.seconds, detail::sequenceFrame(), {}};
            return {};
        }
        std::suspend_always await_transform(WaitRealSeconds w) {
            wait = {Wait::RealTime, detail::sequenceRealTime() + w.seconds, detail::sequenceFrame(), {}};
            return {};
        }
        std::suspend_always await_transform(WaitUntil w) {
            wait = {Wait::Until, 0, detail::sequenceFrame(), std::move(w.condition)};
            return {};
        }
        std::suspend_always await_transform(NextFrame) {
            wait = {Wait::NextFrame, 0, detail::sequenceFrame(), {}};
            return {};
        }
        std::suspend_always await_transform(Sequence&& nested) {
            child = nested.release();
            wait = {Wait::Child, 0, detail::sequenceFrame(), {}};
            return {};
        }
    };

    Sequence() = default;
    explicit Sequence(Handle h) : h_(h) {}
    Sequence(Sequence&& o) noexcept : h_(o.release()) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            destroy();
            h_ = o.release();
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { destroy(); }

    Handle release() {
        Handle h = h_;
        h_ = {};
        return h;
    }
    bool valid() const { return static_cast<bool>(h_); }

    // Advances the coroutine as far as its waits allow in this frame; true once it has finished.
    static bool step(Handle h);
    static void destroyChain(Handle h);

  private:
    void destroy() {
        if (h_) {
            destroyChain(h_);
            h_ = {};
        }
    }
    Handle h_;
};

// The sequences of one component.
class SequenceSet {
  public:
    ~SequenceSet() { stopAll(); }
    SequenceId start(Sequence seq);
    void stop(SequenceId id);
    void stopAll();
    void stepAll();
    size_t size() const;

  private:
    struct Slot {
        SequenceId id;
        Sequence::Handle handle;
        bool cancelled = false;
    };
    void sweep();
    std::vector<Slot> slots_;
    int running_ = 0;
};

}  // namespace eng
