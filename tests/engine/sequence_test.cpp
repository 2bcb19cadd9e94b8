// Timed sequences and scheduled operations.
#include <gtest/gtest.h>

#include "engine/registry.h"
#include "support/temp_content.h"

namespace {

// Counts outside the component, so it can still be read after the Runner that pinged has been
// destroyed.
int g_pings = 0;

class Runner : public eng::Component {
  public:
    std::vector<std::string> log;
    int calls = 0;
    void Ping() {
        ++calls;
        ++g_pings;
    }
};

// Invoke finds an operation by this name when it is given no callable of its own.
HH_COMPONENT(Runner) {
    c.op("Ping", &Runner::Ping);
}

// Writes the frame number at each resumption, which turns the log into a timetable of the waits.
// The coroutine keeps a bare pointer to its Runner; that holds because a sequence ends with the
// component it was started on.
eng::Sequence Steps(Runner* r) {
    r->log.push_back("start");
    co_await eng::NextFrame{};
    r->log.push_back("next:" + std::to_string(eng::Time::frameCount()));
    co_await eng::WaitSeconds{0.5f};
    r->log.push_back("game:" + std::to_string(eng::Time::frameCount()));
    co_await eng::WaitRealSeconds{0.5f};
    r->log.push_back("real:" + std::to_string(eng::Time::frameCount()));
}

eng::Sequence Child(Runner* r) {
    r->log.push_back("child");
    co_await eng::NextFrame{};
    r->log.push_back("child done");
}

eng::Sequence Parent(Runner* r, bool* flag) {
    co_await Child(r);
    r->log.push_back("parent resumed");
    // The lambda copies the pointer, not the bool, so it sees a later change. The bool must
    // outlive the sequence.
    co_await eng::WaitUntil{[flag] { return *flag; }};
    r->log.push_back("condition");
}

struct SequenceTest : ::testing::Test {
    hhtest::EngineFixture f;
    eng::Engine* e = nullptr;
    Runner* r = nullptr;
    void SetUp() override {
        e = &f.start();
        r = e->CreateObject("o")->AddComponent<Runner>();
    }
};

TEST_F(SequenceTest, WaitsOnFramesGameTimeAndRealTime) {
    r->StartSequence(Steps(r));
    EXPECT_EQ(r->log, std::vector<std::string>{"start"});  // runs at once up to the first wait
    f.frames(1);
    EXPECT_EQ(r->log.back(), "next:1");
    f.frames(60);  // 0.5 s at 1/60 s a frame: 30 frames
    // Stops the test here if an entry is missing, since the next lines index into the log.
    ASSERT_GE(r->log.size(), 4u);
    // Resumed in frame 1, and 30 frames of waiting make 31; the real-time wait starts there and
    // ends 30 frames later, in frame 61, the last one run.
    EXPECT_EQ(r->log[2], "game:31");
    EXPECT_EQ(r->log[3], "real:61");
}

TEST_F(SequenceTest, TimeScaleZeroStopsGameTimeButNotRealTime) {
    e->time.timeScale = 0;
    r->StartSequence(Steps(r));
    f.frames(200);
    // The NextFrame wait passed in spite of the stopped clock, giving "start" and "next:1".
    EXPECT_EQ(r->log.size(), 2u);  // stuck in the game-time wait
    EXPECT_DOUBLE_EQ(e->time.time, 0.0);
    EXPECT_NEAR(e->time.unscaledTime, 200.0 / 60.0, 1e-9);
    e->time.timeScale = 1;
    // Each half-second wait needs 30 frames, so this leaves one to spare for each.
    f.frames(31 + 31);
    EXPECT_EQ(r->log.size(), 4u);
}

TEST_F(SequenceTest, NestedSequenceAndCondition) {
    bool flag = false;
    r->StartSequence(Parent(r, &flag));
    // StartSequence runs through Parent into Child and returns at Child's first wait.
    EXPECT_EQ(r->log, std::vector<std::string>{"child"});
    f.frames(1);
    // The parent goes on in the very frame its child ends, with no frame lost between them, and
    // then stops at the false condition.
    EXPECT_EQ(r->log, (std::vector<std::string>{"child", "child done", "parent resumed"}));
    f.frames(5);
    EXPECT_EQ(r->log.size(), 3u);
    flag = true;
    f.frames(1);
    EXPECT_EQ(r->log.back(), "condition");
    EXPECT_EQ(r->runningSequences(), 0u);
}

TEST_F(SequenceTest, EndsWhenDisabledDeactivatedOrDestroyed) {
    for (int how = 0; how < 3; ++how) {
        Runner* x = e->CreateObject("x")->AddComponent<Runner>();
        x->StartSequence(Steps(x));
        if (how == 0) x->setEnabled(false);
        if (how == 1) x->gameObject()->SetActive(false);
        // The object may be gone after the next frame, so the checks below leave this case out and
        // do not touch x.
        if (how == 2) e->Destroy(x->gameObject());
        f.frames(1);
        if (how < 2) {
            EXPECT_EQ(x->runningSequences(), 0u) << how;
            x->setEnabled(true);
            x->gameObject()->SetActive(true);
            // Two seconds, well past the 61 frames Steps needs, so a sequence that was merely
            // paused would have logged more.
            f.frames(120);
            EXPECT_EQ(x->log, std::vector<std::string>{"start"}) << how;  // never resumed
        }
    }
    // An inactive component cannot start one.
    r->setEnabled(false);
    // Zero stands for no sequence. The empty log shows that calling Steps(r) runs none of its body
    // by itself; StartSequence does that.
    EXPECT_EQ(r->StartSequence(Steps(r)), 0u);
    EXPECT_TRUE(r->log.empty());
}

TEST_F(SequenceTest, ScheduledOperations) {
    r->Invoke("Ping", 0.1f);  // the registered operation by name
    r->InvokeRepeating("tick", 0, 0.25f, [&] { r->log.push_back("tick"); });
    EXPECT_TRUE(r->IsInvoking("Ping"));
    f.frames(6);  // 0.1 s
    EXPECT_EQ(r->calls, 1);
    EXPECT_FALSE(r->IsInvoking("Ping"));
    f.frames(54);  // to 1.0 s: ticks at 0, .25, .5, .75, 1.0
    EXPECT_EQ(r->log.size(), 5u);
    r->CancelInvoke("tick");
    f.frames(60);
    EXPECT_EQ(r->log.size(), 5u);

    // The Ping scheduled earlier in this test has already counted here.
    g_pings = 0;
    r->Invoke("Ping", 0.5f);
    e->Destroy(r->gameObject());  // ends with its component
    f.frames(60);
    EXPECT_EQ(g_pings, 0);
}

TEST_F(SequenceTest, ScheduledOperationsKeepTheirOrderAcrossComponents) {
    // Due together, operations run in the order they were scheduled, whoever scheduled them; one
    // scheduled while they run waits for the next frame; cancelling or removing one component's
    // leaves the others' in place.
    std::vector<std::string> log;
    auto* b = e->CreateObject("b")->AddComponent<Runner>();
    auto* c = e->CreateObject("c")->AddComponent<Runner>();
    auto* gone = e->CreateObject("gone")->AddComponent<Runner>();
    // Holds log by reference and the text by pointer; both outlive the scheduled calls, the texts
    // being literals.
    auto note = [&](const char* what) { return [&log, what] { log.push_back(what); }; };
    r->Invoke("one", 0, note("r1"));
    // Due again after 0.01 s, less than a frame of 1/60 s, yet it logs once in the frame.
    gone->InvokeRepeating("beat", 0, 0.01f, note("gone"));
    b->Invoke("one", 0, note("b1"));
    c->Invoke("one", 0, note("c1"));
    r->Invoke("two", 0, [&] {
        log.push_back("r2");
        b->Invoke("late", 0, note("b-late"));
    });
    c->Invoke("two", 0.05f, note("c2"));
    // Takes away c's "one" alone: r and b have operations of the same name that still run, and c
    // keeps its "two".
    c->CancelInvoke("one");
    // Destroy does not cut the beat off at once: it runs in the coming frame and never after it.
    e->Destroy(gone->gameObject());
    f.frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"r1", "gone", "b1", "r2"}));
    EXPECT_TRUE(b->IsInvoking("late"));
    EXPECT_FALSE(c->IsInvoking("one"));
    EXPECT_TRUE(c->IsInvoking("two"));
    log.clear();
    f.frames(5);
    // b-late was scheduled with no delay during the first frame and so leads the second; c2 falls
    // due at 0.05 s, about three frames in.
    EXPECT_EQ(log, (std::vector<std::string>{"b-late", "c2"}));
    EXPECT_FALSE(b->IsInvoking("late"));
    EXPECT_FALSE(c->IsInvoking("two"));
}

}  // namespace
