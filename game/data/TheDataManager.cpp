#include "game/data/TheDataManager.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/engine.h"
#include "engine/persist/atomic_file.h"
#include "engine/persist/settings.h"
#include "engine/services.h"
#include "game/core/TheEventManager.h"
#include "game/data/TheEncryptionManager.h"

HH_COMPONENT(TheDataManager) {
    c.field("eMode", &TheDataManager::eMode);
    c.field("bShowDebugLog", &TheDataManager::bShowDebugLog);
    c.field("INFO_GAME_MANAGER", &TheDataManager::INFO_GAME_MANAGER);
    c.op("ResetAllData", &TheDataManager::ResetAllData);
    c.op("CheckInternet", &TheDataManager::CheckInternet);
}

HH_RECORD_NAMED(TheDataManager::InfoGameDataManager, "InfoGameDataManager") {
    c.field("_list", &TheDataManager::InfoGameDataManager::_list);
}

TheDataManager::PopupManagerLink TheDataManager::popupManager;

namespace {

void trace(const std::string& event, std::initializer_list<eng::Trace::Field> fields) {
    if (eng::Engine* e = eng::Engine::currentOrNull()) e->trace.emit(event, fields);
}

}  // namespace

// ---- the game-information table ----

void TheDataManager::InfoGameDataManager::Init() {
    TARGET_STORE = eng::App::platform() == eng::Platform::IPhone ? TheEnumManager::PLATFORM::appstore_ios
                                                                 : TheEnumManager::PLATFORM::google_play;
    // The look-up skips empty entries, so it cannot fail the way a lookup through a broken entry
    // would; a platform without a record leaves CURRENT empty.
    _current = Get(TARGET_STORE);
}

const InfoGame* TheDataManager::InfoGameDataManager::Get(TheEnumManager::PLATFORM _p) const {
    for (const InfoGame* info : _list)
        if (info && info->ePlatform == _p) return info;
    return nullptr;
}

// ---- start-up ----

TheDataManager::PHONE TheDataManager::ClassifyScreen(int width, int height) {
    const float ratio = static_cast<float>(width) / static_cast<float>(height);
    return ratio <= 1.699f ? PHONE::tablet : PHONE::phone;
}

void TheDataManager::Awake() {
    eng::Screen::setSleepTimeout(eng::Screen::NeverSleep);
    ePhone = ClassifyScreen(eng::Screen::width(), eng::Screen::height());
    // A duplicate chooses no path, loads nothing, subscribes to nothing and does not save.
    if (!RegisterSingleton()) return;
    registered_ = true;
    gameObject()->DontDestroyOnLoad();
    INFO_GAME_MANAGER.Init();
    ChooseSaveSetup();
    LoadDataPlayer();
}

void TheDataManager::ChooseSaveSetup() {
    PATH_OF_PLAYER_DATA_XML.clear();
    saveBlocked_ = false;
    RememberOnDisk({});
    std::string folder;
    std::string tail;
    switch (eng::App::platform()) {
        case eng::Platform::Desktop:
            folder = eng::App::dataPath();
            tail = "/Resources/VLMR2/Data/PlayerData.xml";
            break;
        case eng::Platform::Android:
        case eng::Platform::IPhone:
            folder = eng::App::persistentDataPath();
            tail = "/PlayerData.xml";
            break;
    }
    // Without a data folder the path would start at the file system's root: no save location then.
    if (folder.empty()) return;

    eng::Settings settings = eng::Settings::Load(eng::App::dataPath());
    for (const std::string& e : settings.errors()) eng::Log::Error("SETTINGS: " + e);
    // The default key would read the player's file as damaged and put it aside.
    if (settings.Unsettled(kSaveKeySetting)) {
        eng::Log::Error("SERIALZER: the setting " + std::string(kSaveKeySetting) + " in " + settings.file() +
                        " cannot be taken; the save file is neither read nor written in this run");
        return;
    }
    if (std::optional<std::string> key = settings.Get(kSaveKeySetting)) {
        std::string why;
        if (!TheEncryptionManager::SetKeyText(*key, &why)) {
            eng::Log::Error("SERIALZER: the setting " + std::string(kSaveKeySetting) + " (" +
                            settings.SourceOf(kSaveKeySetting) + ") is not usable: " + why +
                            "; the save file is neither read nor written in this run");
            return;
        }
    } else {
        TheEncryptionManager::ResetKeyText();
    }

    PATH_OF_PLAYER_DATA_XML = folder + tail;
    // A save cut short by the end of the process leaves its temporary file behind.
    if (size_t stale = eng::RemoveStaleTemporaryFiles(PATH_OF_PLAYER_DATA_XML))
        DebugLog("SERIALZER: REMOVED " + std::to_string(stale) + " UNFINISHED SAVE FILE(S)");
}

bool TheDataManager::isPlayerDataExits() const {
    if (PATH_OF_PLAYER_DATA_XML.empty()) return false;
    std::error_code ec;
    return std::filesystem::exists(PATH_OF_PLAYER_DATA_XML, ec);
}

// ---- loading ----

void TheDataManager::LoadDataPlayer() {
    if (!isPlayerDataExits()) {
        PLAYER_DATA = std::make_shared<ThePlayerData>();
        PLAYER_DATA->Init();
        return;
    }
    PLAYER_DATA = DeserialzerPlayerData();
    if (PLAYER_DATA) return;
    if (saveBlocked_ || !isPlayerDataExits()) {
        // The file could not be read at all (it is left alone for this run), or it went away while
        // being read: play on with a fresh record in memory.
        PLAYER_DATA = std::make_shared<ThePlayerData>();
        PLAYER_DATA->Init();
        return;
    }
    KeepUnreadableFile(lastReadError_);
    ResetAllData();
}

std::shared_ptr<TheDataManager::ThePlayerData> TheDataManager::DeserialzerPlayerData() {
    lastReadError_.clear();
    if (!isPlayerDataExits()) {
        DebugLog("SERIALZER: NO FILE EXITS");
        return nullptr;
    }
    eng::FileReadResult file = eng::ReadFileLimited(PATH_OF_PLAYER_DATA_XML, kMaxSaveFileBytes);
    switch (file.status) {
        case eng::FileReadResult::Ok:
            break;
        case eng::FileReadResult::Missing:
            DebugLog("SERIALZER: NO FILE EXITS");
            return nullptr;
        case eng::FileReadResult::TooLarge:
            lastReadError_ = file.error;
            return nullptr;
        case eng::FileReadResult::Failed:
            // Not a damaged record but a file that cannot be read now (permission, I/O): it may be
            // fine later, so it is never written over in this run.
            saveBlocked_ = true;
            eng::Log::Error("SERIALZER: CANNOT READ " + PATH_OF_PLAYER_DATA_XML + ": " + file.error +
                            "; playing on with a fresh record that will not be saved in this run");
            trace("save_unreadable", {{"path", PATH_OF_PLAYER_DATA_XML}, {"reason", file.error}});
            return nullptr;
    }
    // Without the cipher the file cannot be read at all, whatever it holds: it is left as it is.
    if (std::string why; !TheEncryptionManager::Available(&why)) {
        saveBlocked_ = true;
        eng::Log::Error("SERIALZER: CANNOT READ " + PATH_OF_PLAYER_DATA_XML + ": " + why +
                        "; playing on with a fresh record that will not be saved in this run");
        trace("save_unreadable", {{"path", PATH_OF_PLAYER_DATA_XML}, {"reason", why}});
        return nullptr;
    }
    std::shared_ptr<ThePlayerData> rec = ThePlayerData::FromSaveFileText(file.data, &lastReadError_);
    if (!rec) return nullptr;
    RememberOnDisk(file.data);
    DebugLog("SERIALZER: GET PLAYER DATA DONE!");
    return rec;
}

void TheDataManager::KeepUnreadableFile(const std::string& why) {
    // An earlier kept copy may be the one with the player's progress: never write over it.
    std::string kept = PATH_OF_PLAYER_DATA_XML + ".unreadable";
    std::error_code ec;
    for (int n = 2; std::filesystem::exists(kept, ec) && n <= kMaxKeptUnreadableFiles; ++n)
        kept = PATH_OF_PLAYER_DATA_XML + ".unreadable." + std::to_string(n);
    if (std::filesystem::exists(kept, ec))
        ec = std::make_error_code(std::errc::file_exists);  // every name is taken: none is written over
    else
        std::filesystem::rename(PATH_OF_PLAYER_DATA_XML, kept, ec);
    if (ec) {
        // Starting over would write over the only copy of that progress.
        saveBlocked_ = true;
        eng::Log::Error("SERIALZER: UNREADABLE SAVE FILE " + PATH_OF_PLAYER_DATA_XML + " (" + why +
                        ") could not be kept aside (" + ec.message() + "); it is left as it is");
        trace("save_unreadable", {{"path", PATH_OF_PLAYER_DATA_XML}, {"reason", why}});
        return;
    }
    eng::Log::Error("SERIALZER: UNREADABLE SAVE FILE " + PATH_OF_PLAYER_DATA_XML + " (" + why +
                    "); kept as " + kept + ", starting with a fresh record");
    trace("save_unreadable", {{"path", PATH_OF_PLAYER_DATA_XML}, {"reason", why}, {"kept", kept}});
}

// ---- saving ----

bool TheDataManager::SaveDataPlayer() {
    if (!CanSave() || !PLAYER_DATA) return false;
    TheEventManager::PostMyGameEvent_OnSavingDataBegin();
    isSaving = true;
    std::string why;
    const std::optional<std::string> text = PLAYER_DATA->ToSaveFileText(&why);
    eng::FileWriteResult written;
    if (text && StillOnDisk(*text)) {
        // Nothing changed since the file was read or written: it already holds this record, and the
        // syncs of a rewrite would only cost time (most at quitting, right after a save point).
        written.ok = true;
    } else if (text) {
        written = eng::WriteFileAtomically(PATH_OF_PLAYER_DATA_XML, *text);
        if (written)
            RememberOnDisk(*text);
        else
            RememberOnDisk({});  // unknown now: the next save writes for real
    } else {
        written.error = why;
    }
    TheEventManager::PostMyGameEvent_OnSavingDataDone();
    isSaving = false;
    if (!written) {
        eng::Log::Error("SERIALZER: SAVE FAILED: " + PATH_OF_PLAYER_DATA_XML + ": " + written.error +
                        " (the previous save is unchanged)");
        trace("save_failed", {{"path", PATH_OF_PLAYER_DATA_XML}, {"reason", written.error}});
        return false;
    }
    if (!written.warning.empty())
        eng::Log::Error("SERIALZER: SAVED " + PATH_OF_PLAYER_DATA_XML + ", but " + written.warning);
    trace("save", {{"path", PATH_OF_PLAYER_DATA_XML}, {"bytes", static_cast<int64_t>(text->size())}});
    DebugLog("SERIALZER: SAVE DONE!!!!");
    return true;
}

void TheDataManager::RememberOnDisk(const std::string& text) {
    onDiskText_ = text;
    onDiskStamp_ = text.empty() ? eng::FileStamp{} : eng::StampOfFile(PATH_OF_PLAYER_DATA_XML);
}

bool TheDataManager::StillOnDisk(const std::string& text) const {
    // The stamp tells a file written over, replaced or removed behind the game's back: then it is
    // written again, whatever the bytes.
    return onDiskStamp_.exists && text == onDiskText_ &&
           eng::StampOfFile(PATH_OF_PLAYER_DATA_XML) == onDiskStamp_;
}

void TheDataManager::SaveAuto() {
    if (PLAYER_DATA && PLAYER_DATA->isAutoSave) SaveDataPlayer();
}

void TheDataManager::ResetAllData() {
    PLAYER_DATA = std::make_shared<ThePlayerData>();
    PLAYER_DATA->Init();
    SaveDataPlayer();
    if (popupManager.OpenScene) popupManager.OpenScene(SCENE::Menu);
}

// ---- connection, log, lifecycle ----

void TheDataManager::CheckInternet() {
    if (thisInternet.isAvailable()) return;
    if (popupManager.Show) popupManager.Show(POP_UP::no_internet);
}

void TheDataManager::DebugLog(const std::string& _content) {
    TheDataManager* self = GetInstance();
    if (!self || !self->bShowDebugLog) return;
    try {
        eng::Log::Debug(_content);
    } catch (...) {
        // The log must never break the caller.
    }
}

void TheDataManager::OnEnable() {
    if (!registered_) return;
    TheEventManager::OnSavingDataBegin += {this, &TheDataManager::HandleOnSavingDataBegin};
    TheEventManager::OnSavingDataDone += {this, &TheDataManager::HandleOnSavingDataDone};
}

void TheDataManager::Start() {
    if (!registered_) return;
    InvokeRepeating("CheckInternet", 3.0f, 10.0f, [this] { CheckInternet(); });
}

void TheDataManager::OnAppPause(bool paused) {
    if (!registered_ || !paused) return;
    // A phone may end a paused app without another word: what was played since the last save point
    // would be lost.
    SaveDataPlayer();
    CheckInternet();
}

void TheDataManager::OnDestroy() {
    if (registered_) SaveDataPlayer();
    TheEventManager::OnSavingDataBegin -= {this, &TheDataManager::HandleOnSavingDataBegin};
    TheEventManager::OnSavingDataDone -= {this, &TheDataManager::HandleOnSavingDataDone};
}
