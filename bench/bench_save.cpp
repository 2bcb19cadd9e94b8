// The save file: a full player record to the file's text and back, the same bytes through the
// cipher and Base64 alone (the floor: no record, no XML), the atomic write of that text with its
// fsyncs and rename, and one whole save through the data manager. At the end it prints each way's
// time over the floor's (goal: at most 3); bench/compare.sh sets them beside the platform
// serializer's.
//   build/<dir>/bench/bench_save --benchmark_min_time=1
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "bench/bench_support.h"
#include "engine/engine.h"
#include "engine/persist/atomic_file.h"
#include "engine/persist/cipher.h"
#include "game/data/TheDataManager.h"
#include "game/data/TheEncryptionManager.h"

namespace {

using ThePlayerData = TheDataManager::ThePlayerData;

// A record late in a game: most items taken or used, every container touched, hints bought. The
// benchmarks run it at two sizes: 40 containers (about the house's count) and a generous 80.
ThePlayerData fullRecord(int containers = 80) {
    ThePlayerData r;
    r.Init();
    r.iPlayingTime = 12;
    r.iPlayerGem = 37;
    for (int i = 0; i < containers / 2; ++i)
        r.ListPlayerCollectionItemID.push_back("room_" + std::to_string(i % 9) + "_item_" +
                                               std::to_string(i));
    for (int i = 0; i < containers / 3; ++i)
        r.ListPlayerUsedCollectionItemID.push_back("room_" + std::to_string(i % 9) + "_used_" +
                                                   std::to_string(i));
    for (int i = 0; i < containers; ++i)
        r.SetStatus("R" + std::to_string(i % 9) + "_CABINET_DOOR_" + std::to_string(i), i % 2 == 0);
    for (int i = 0; i < containers * 3 / 8; ++i) r.LIST_HINT_SHOWS.push_back("hint_" + std::to_string(i));
    for (auto& s : *r.R8_MIRROR_SHELL_CANDLE_ID) s = "candle_white";
    for (auto& s : *r.EVILGATE_SHELL_RED_CANDLE_ID) s = "candle_red";
    for (auto& s : *r.R2_MINI_TRACK_ANIMAL_ID) s = "animal_cat";
    r.SWITCH_PUZZLE = r.HANOI_TOWER_PUZZLE = r.CLOCK_PUZZLE = r.R8_MIRROR_PUZZLE = true;
    return r;
}

std::string tempFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "hh-bench-XXXXXX").string();
    return mkdtemp(tmpl.data());
}

void BM_RecordToFileText(benchmark::State& state) {
    const ThePlayerData r = fullRecord(static_cast<int>(state.range(0)));
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text = TheEncryptionManager::EncryptData(r.ToXml());
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["file_bytes"] = static_cast<double>(bytes);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_RecordToFileText)->Unit(benchmark::kMicrosecond)->ArgName("containers")->Arg(40)->Arg(80);

void BM_FileTextToRecord(benchmark::State& state) {
    const std::string text = *fullRecord(static_cast<int>(state.range(0))).ToSaveFileText();
    for (auto _ : state) {
        auto r = ThePlayerData::FromSaveFileText(text);
        if (!r) state.SkipWithError("the record did not read back");
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_FileTextToRecord)->Unit(benchmark::kMicrosecond)->ArgName("containers")->Arg(40)->Arg(80);

// The floor: the record's XML bytes through AES-128-ECB and Base64, and back, nothing else.
void BM_CipherFloorToText(benchmark::State& state) {
    const std::string xml = fullRecord(static_cast<int>(state.range(0))).ToXml();
    const std::string key(TheEncryptionManager::DefaultKeyText(), eng::kAesKeySize);
    for (auto _ : state) benchmark::DoNotOptimize(eng::EncryptToBase64(xml, key));
}
BENCHMARK(BM_CipherFloorToText)->Unit(benchmark::kMicrosecond)->ArgName("containers")->Arg(40)->Arg(80);

void BM_CipherFloorFromText(benchmark::State& state) {
    const std::string xml = fullRecord(static_cast<int>(state.range(0))).ToXml();
    const std::string key(TheEncryptionManager::DefaultKeyText(), eng::kAesKeySize);
    const std::string text = eng::EncryptToBase64(xml, key).value;
    for (auto _ : state) benchmark::DoNotOptimize(eng::DecryptFromBase64(text, key));
}
BENCHMARK(BM_CipherFloorFromText)->Unit(benchmark::kMicrosecond)->ArgName("containers")->Arg(40)->Arg(80);

// The two halves apart, to see where the time goes.
void BM_RecordToXml(benchmark::State& state) {
    const ThePlayerData r = fullRecord(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(r.ToXml());
}
BENCHMARK(BM_RecordToXml)->Unit(benchmark::kMicrosecond)->ArgName("containers")->Arg(40)->Arg(80);

void BM_XmlToRecord(benchmark::State& state) {
    const std::string xml = fullRecord(static_cast<int>(state.range(0))).ToXml();
    for (auto _ : state) benchmark::DoNotOptimize(ThePlayerData::FromXml(xml));
}
BENCHMARK(BM_XmlToRecord)->Unit(benchmark::kMicrosecond)->ArgName("containers")->Arg(40)->Arg(80);

// Temporary file, checked writes, fsync, close, rename, fsync of the folder.
void BM_AtomicWriteWithRename(benchmark::State& state) {
    const std::string folder = tempFolder();
    const std::string path = folder + "/PlayerData.xml";
    const std::string text = *fullRecord().ToSaveFileText();
    for (auto _ : state) {
        if (!eng::WriteFileAtomically(path, text)) state.SkipWithError("the write failed");
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_AtomicWriteWithRename)->Unit(benchmark::kMicrosecond)->UseRealTime();

// One SaveDataPlayer: events, document, cipher, atomic write, trace.
void BM_WholeSave(benchmark::State& state) {
    const std::string folder = tempFolder();
    {
        eng::EngineConfig cfg;
        cfg.contentDir.clear();
        cfg.dataDir = folder;
        eng::Engine engine(cfg);
        auto* dm = engine.CreateObject("TheDataManager")->AddComponent<TheDataManager>();
        *dm->PLAYER_DATA = fullRecord();
        for (auto _ : state) {
            if (!dm->SaveDataPlayer()) state.SkipWithError("the save failed");
            engine.trace.clear();
        }
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_WholeSave)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The usual table, then each way's time over the floor's, and key=value lines for bench/compare.sh.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0)
                us_[r.benchmark_name()] = r.GetAdjustedCPUTime();  // us, CPU: the machine may be shared
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const struct {
            const char *way, *bench, *floor;
        } ways[] = {{"to_text", "BM_RecordToFileText", "BM_CipherFloorToText"},
                    {"from_text", "BM_FileTextToRecord", "BM_CipherFloorFromText"}};
        bool header = false;
        for (int n : {40, 80}) {
            for (const auto& w : ways) {
                const std::string arg = "/containers:" + std::to_string(n);
                if (!us_.count(w.bench + arg) || !us_.count(w.floor + arg)) continue;
                if (!header) std::printf("\nthe save file over the cipher-and-Base64 floor (goal <= 3):\n");
                header = true;
                const double t = us_[w.bench + arg], f = us_[w.floor + arg], ratio = t / f;
                std::printf("  %-9s %d containers: %6.1f us, floor %5.1f us: %.2f %s\n", w.way, n, t, f,
                            ratio, ratio <= 3 ? "ok" : "OVER");
                std::printf("save_%s_us_%d=%.1f floor_%s_us_%d=%.1f\n", w.way, n, t, w.way, n, f);
            }
        }
    }

  private:
    std::map<std::string, double> us_;
};

}  // namespace

int main(int argc, char** argv) {
    RatioReporter reporter;
    return hhbench::RunWith(reporter, argc, argv);
}
