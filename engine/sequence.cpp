/*
 * Runs coroutines that wait across frames and may nest. A SequenceSet owns the outermost handles
 * in slots_, and each stepAll passes them to Sequence::step, which goes down to the innermost
 * child and resumes it if its wait is over. Stopping only marks a slot; sweep frees it once
 * running_ is 0, because destroying a coroutine that is still on the stack is undefined.
 */
#include "engine/sequence.h"

#include <atomic>

namespace eng {

namespace {
// Starts at 1 because start returns 0 for a sequence that is invalid or already finished.
std::atomic<SequenceId> g_nextSequence{1};

bool waitIsOver(Sequence::Wait& w) {
    // Waits begun in this frame are first tested in the next one.
    if (w.kind != Sequence::Wait::Start && w.kind != Sequence::Wait::Ready &&
        detail::sequenceFrame() <= w.frame)
        return false;
    switch (w.kind) {
        case Sequence::Wait::Start:
        case Sequence::Wait::Ready:
        case Sequence::Wait::NextFrame:
            return true;
        case Sequence::Wait::GameTime:
            return detail::sequenceGameTime() >= w.until - 1e-9;
        case Sequence::Wait::RealTime:
            return detail::sequenceRealTime() >= w.until - 1e-9;
        case Sequence::Wait::Until:
            return !w.condition || w.condition();
        case Sequence::Wait::Child:
            return false;
    }
    return false;
}
}  // namespace

void Sequence::destroyChain(Handle h) {
    while (h) {
        Handle child = h.promise().child;
        h.promise().child = {};
        h.destroy();
        h = child;
    }
}

// True means h has run to its end. When a child ends, the loop resumes its parent in the same
// call, so a finished child costs no extra frame.
bool Sequence::step(Handle h) {
    for (;;) {
        if (h.done()) return true;
        auto& p = h.promise();
        if (p.wait.kind == Wait::Child) {
            if (!p.child || step(p.child)) {
                if (p.child) {
                    // Copied out first, because destroyChain frees the promise that holds it.
                    auto err = p.child.promise().error;
                    destroyChain(p.child);
                    p.child = {};
                    if (err) std::rethrow_exception(err);
                }
                p.wait = {Wait::Ready, 0, 0, {}};
                continue;
            }
            return false;
        }
        if (!waitIsOver(p.wait)) return false;
        p.wait = {Wait::Ready, 0, 0, {}};
        h.resume();
        if (p.error) std::rethrow_exception(p.error);
        if (h.done()) return true;
        // A nested sequence starts at once; any other wait is for a later frame.
        if (p.wait.kind != Wait::Child) return false;
    }
}

SequenceId SequenceSet::start(Sequence seq) {
    if (!seq.valid()) return 0;
    const SequenceId id = g_nextSequence++;
    Sequence::Handle h = seq.release();
    slots_.push_back({id, h, false});
    ++running_;
    bool done = false;
    try {
        done = Sequence::step(h);
    } catch (...) {
        --running_;
        stop(id);
        sweep();
        throw;
    }
    --running_;
    if (done) stop(id);
    sweep();
    return done ? 0 : id;
}

void SequenceSet::stop(SequenceId id) {
    for (auto& s : slots_)
        if (s.id == id) s.cancelled = true;
    sweep();
}

void SequenceSet::stopAll() {
    for (auto& s : slots_) s.cancelled = true;
    sweep();
}

void SequenceSet::sweep() {
    if (running_ > 0) return;  // a sequence of this set is on the stack: free them afterwards
    for (auto it = slots_.begin(); it != slots_.end();) {
        if (it->cancelled) {
            Sequence::destroyChain(it->handle);
            it = slots_.erase(it);
        } else {
            ++it;
        }
    }
}

void SequenceSet::stepAll() {
    ++running_;
    try {
        const size_t n = slots_.size();  // sequences started while stepping wait for the next frame
        // Goes by index, because a step may start another sequence, and the push_back can move
        // slots_ and invalidate iterators.
        for (size_t i = 0; i < n && i < slots_.size(); ++i) {
            if (slots_[i].cancelled) continue;
            Sequence::Handle h = slots_[i].handle;
            if (Sequence::step(h)) slots_[i].cancelled = true;
        }
    } catch (...) {
        --running_;
        sweep();
        throw;
    }
    --running_;
    sweep();
}

size_t SequenceSet::size() const {
    size_t n = 0;
    // Cancelled slots can linger until the sweep, so slots_.size() would count too many during a
    // step.
    for (auto& s : slots_)
        if (!s.cancelled) ++n;
    return n;
}

}  // namespace eng
