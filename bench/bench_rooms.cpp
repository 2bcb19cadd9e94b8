// The house on the headless backend, with the shipped content: switching rooms, rebuilding the
// inventory bar for growing numbers of held items (its cost should grow in step with them), and the
// typical event of a key used on its locked cabinet, touch to rebuilt bar.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/backend/headless/headless_backend.h"
#include "engine/engine.h"
#include "game/core/TheEventManager.h"
#include "game/data/TheDataManager.h"
#include "game/gameplay/MainCode_Gameplay.h"
#include "game/inventory/CollectedItem.h"
#include "game/inventory/TheCollectedItemManager.h"
#include "game/rooms/CabinetWithKey.h"
#include "game/rooms/Room.h"
#include "game/rooms/TheRoomManager.h"

namespace {

// The shipped menu (with the persistent managers) and then the house, on a throw-away data folder.
struct House {
    std::string data;
    eng::HeadlessBackend backend;
    std::unique_ptr<eng::Engine> engine;
    House() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "hh-bench-rooms-XXXXXX").string();
        data = mkdtemp(tmpl.data());
        eng::EngineConfig cfg;
        cfg.contentDir = HH_SOURCE_DIR "/content";
        cfg.dataDir = data;
        cfg.seeded = true;
        engine = std::make_unique<eng::Engine>(cfg, &backend);
        engine->LoadScene("Menu");
        for (int i = 0; i < 20; ++i) engine->tick();
        engine->LoadScene("Gameplay");
        for (int i = 0; i < 3; ++i) engine->tick();
    }
    ~House() {
        engine->shutdown();
        engine.reset();
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
    }
};

void BM_RoomSwitch(benchmark::State& state) {
    House h;
    TheRoomManager* rooms = TheRoomManager::GetInstance();
    size_t i = 0;
    for (auto _ : state) {
        rooms->LIST_ROOM[i % rooms->LIST_ROOM.size()]->Active(true);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RoomSwitch);

void BM_BarRebuild(benchmark::State& state) {
    House h;
    TheCollectedItemManager* inventory = TheCollectedItemManager::GetInstance();
    // Catalogue entries of our own, then that many held ids.
    for (int i = 0; i < state.range(0); ++i) {
        eng::GameObject* o = h.engine->CreateObject("bench_item_" + std::to_string(i));
        auto* item = o->AddComponent<CollectedItem>();
        item->strId = o->name;
        o->SetActive(false);
        inventory->thisGameCollectedItemManager._list.emplace_back(item);
        inventory->thisPlayerCollectedItem._list.push_back(o->name);
    }
    MainCode_Gameplay::CollectItemUI& bar = MainCode_Gameplay::GetInstance()->thisCollectItemUI;
    bar.UpdateUI();  // the slots exist from here on; the bar only reuses them
    for (auto _ : state) bar.UpdateUI();
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_BarRebuild)->RangeMultiplier(4)->Range(4, 256)->Complexity(benchmark::oN);

// Take the key, select it, touch the locked cabinet: used, the bar rebuilt, the cabinet open. Between
// runs, off the clock, the key goes back to the player, the cabinet is closed again and half a second
// of frames lets the sounds of the last run end.
void BM_KeyOnLockedCabinet(benchmark::State& state) {
    House h;
    TheCollectedItemManager* inventory = TheCollectedItemManager::GetInstance();
    TheRoomManager::GetInstance()->GetRoom(TheRoomManager::ROOM::room_2)->Active(true);
    for (int i = 0; i < 2; ++i) h.engine->tick();
    auto* cabinet = h.engine->Find("/Room2/Group/r2_cabinet")->GetComponent<CabinetWithKey>();
    CollectedItem* key = inventory->GetCollectItemData("r1_key_cabinet");
    auto& record = *TheDataManager::GetInstance()->PLAYER_DATA;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 30; ++i) h.engine->tick();
        inventory->thisUsedItem._list.clear();
        record.ListPlayerUsedCollectionItemID.clear();
        cabinet->thisUnitCabinet->Open(false, false);
        TheEventManager::PostEvent_OnCollectItem(key);
        inventory->CURRENT_ITEM_TO_USE(key);
        state.ResumeTiming();
        cabinet->TouchMe();
        benchmark::DoNotOptimize(cabinet->thisUnitCabinet->isOpenning());
    }
}
BENCHMARK(BM_KeyOnLockedCabinet)->Iterations(2000);

}  // namespace

BENCHMARK_MAIN();
