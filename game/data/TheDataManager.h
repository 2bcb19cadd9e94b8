#pragma once
// The persistent manager that owns the player record for the whole run: it chooses where the save
// file lives, loads or creates the record at start-up, writes the enciphered save file whenever a
// save is asked for, and starts over with a fresh record when the file's content cannot be used. It
// also picks the game-information record of the platform, tells phone from tablet screens, keeps
// the screen awake, watches the connection and owns the debug log switch.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/persist/atomic_file.h"
#include "engine/registry.h"
#include "game/core/MySingleton.h"
#include "game/core/ScreenIds.h"
#include "game/core/TheGeneric.h"
#include "game/data/InfoGame.h"
#include "game/data/Internet.h"
#include "game/data/TheEnumManager.h"

class TheDataManager : public MySingleton<TheDataManager> {
  public:
    HH_NAMED_ENUM(MODE, release = 0, debug = 1)
    HH_NAMED_ENUM(PHONE, phone = 0, tablet = 1)

    class ThePlayerData;

    // The game-information table: one editor-made InfoGame per store platform.
    class InfoGameDataManager : public TheGeneric<const InfoGame*> {
      public:
        using TheGeneric::Get;
        void Init();
        // The record of the running platform; nullptr until Init, and when none matches.
        const InfoGame* CURRENT() const { return _current; }
        // The first record of the list that is there and describes `_p`, or nullptr.
        const InfoGame* Get(TheEnumManager::PLATFORM _p) const;

      private:
        TheEnumManager::PLATFORM TARGET_STORE = TheEnumManager::PLATFORM::google_play;
        const InfoGame* _current = nullptr;
    };

    // Calls into the popup manager and its scene switcher; set by the popup manager while it exists
    // and left empty otherwise, so every call here is "if the popup manager exists".
    struct PopupManagerLink {
        std::function<void(SCENE scene)> OpenScene;
        std::function<void(POP_UP popup)> Show;
    };
    static PopupManagerLink popupManager;

    // The save setting: the cipher key text, of which the first 16 bytes are the AES key.
    static constexpr const char* kSaveKeySetting = "save_key";
    // The largest save file read; anything bigger cannot be a player record.
    static constexpr size_t kMaxSaveFileBytes = 1u << 20;
    // Damaged files kept aside: PlayerData.xml.unreadable, then .unreadable.2 up to this number.
    static constexpr int kMaxKeptUnreadableFiles = 1000;

  private:
    std::string PATH_OF_PLAYER_DATA_XML;

  public:
    MODE eMode = MODE::release;
    PHONE ePhone = PHONE::phone;
    bool bShowDebugLog = false;

  private:
    bool isSaving = false;

  public:
    InfoGameDataManager INFO_GAME_MANAGER;
    Internet thisInternet;
    std::shared_ptr<ThePlayerData> PLAYER_DATA;

    MODE eMODE() const { return eMode; }
    bool IS_SAVING() const { return isSaving; }
    const InfoGame* CURRENT() const { return INFO_GAME_MANAGER.CURRENT(); }
    // The registered manager's record for this platform, or none before it exists.
    static const InfoGame* CurrentInfo() {
        TheDataManager* data = GetInstance();
        return data ? data->CURRENT() : nullptr;
    }
    bool isPlayerDataExits() const;
    const std::string& SavePath() const { return PATH_OF_PLAYER_DATA_XML; }
    // False when this run must not write the save file: no save location, no usable key, or a save
    // file that is there but could not be read.
    bool CanSave() const { return !PATH_OF_PLAYER_DATA_XML.empty() && !saveBlocked_; }

    // Writes the save file now; true when the new file is in place. A failure is logged with the path
    // and the reason and leaves the old file as it was.
    bool SaveDataPlayer();
    bool SaveHard() { return SaveDataPlayer(); }
    void SaveAuto();
    // A fresh record, saved at once, then the menu.
    void ResetAllData();
    void LoadDataPlayer();
    std::shared_ptr<ThePlayerData> DeserialzerPlayerData();
    void CheckInternet();
    // Writes to the debug log when the manager exists and bShowDebugLog is on.
    static void DebugLog(const std::string& _content);

    void HandleOnSavingDataBegin() {}
    void HandleOnSavingDataDone() {}

    // Screen shape for a width and height in pixels: tablet up to a ratio of 1.699, phone beyond.
    static PHONE ClassifyScreen(int width, int height);

  protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnAppPause(bool paused) override;
    void OnDestroy() override;

  private:
    // Chooses the save path and takes the save key; leaves the path empty when there is no save location
    // or no usable key.
    void ChooseSaveSetup();
    void KeepUnreadableFile(const std::string& why);

    bool registered_ = false;
    bool saveBlocked_ = false;
    std::string lastReadError_;  // why the last read gave no record
    // What the save file holds as far as this run knows (the text read or last written, and the
    // file's stamp then): a save of the same bytes onto the same untouched file writes nothing.
    std::string onDiskText_;
    eng::FileStamp onDiskStamp_;
    void RememberOnDisk(const std::string& text);
    bool StillOnDisk(const std::string& text) const;
};

// The one record of everything the game remembers between runs. Every part reads and writes its
// fields in place on TheDataManager::GetInstance()->PLAYER_DATA; the file is written at save points.
// The field order is the save file's element order.
class TheDataManager::ThePlayerData {
  public:
    int iPlayingTime = 0;
    bool isAutoSave = true;
    bool bSoundMuted = false;
    bool bMusicMuted = false;
    bool isVibration = false;
    bool isStatingGameGift = false;
    std::optional<std::string> strPLAYER_NAME = "Player";
    std::optional<std::string> strPlayerCountry;
    int iPlayerGem = 0;
    int iPlayerScore = 0;
    bool isCompletedGame = false;
    int iCurrentLevel = 0;
    std::vector<std::string> ListPlayerCollectionItemID;
    std::vector<std::string> ListPlayerUsedCollectionItemID;
    int iCorrectHour = 8;
    int iCorrectMin = 45;
    bool SWITCH_PUZZLE = false;
    bool HANOI_TOWER_PUZZLE = false;
    bool SECRET_CABINET_PUZZLE = false;
    bool CIRCLE_PUZZLE = false;
    bool CLOCK_PUZZLE = false;
    bool MUSIC_PUZZLE = false;
    bool MACHINE_PUZZLE = false;
    bool SLIDE_PUZZLE = false;
    bool POINT_PUZZLE = false;
    bool R6_CARD3_PUZZLE = false;
    bool R6_CARD4_PUZZLE = false;
    bool R4_CARD_IRON_CABIN = false;
    bool R8_CARD_VALI = false;
    bool R7_CARD_5 = false;
    bool R1_BOX_C_PUZZLE = false;
    bool R3_PIC_PEACH_PUZZLE = false;
    bool R8_MIRROR_PUZZLE = false;
    bool EVIL_GATE_FINISH = false;
    bool R7_DRAW_LINE_PUZZLE = false;
    int R1_PLANT_STATUS_INDEX = 0;
    std::optional<std::vector<std::string>> R8_MIRROR_SHELL_CANDLE_ID;  // 6 holders once made
    int iR8MirrorPeachIndex = 0;
    std::optional<std::vector<std::string>> EVILGATE_SHELL_RED_CANDLE_ID;  // 4 holders once made
    std::optional<std::vector<std::string>> R2_MINI_TRACK_ANIMAL_ID;       // 8 places once made
    std::vector<std::string> LIST_ID_SATUS;
    std::vector<bool> LIST_VALUE_STATUS;  // parallel to LIST_ID_SATUS
    std::vector<std::string> LIST_HINT_SHOWS;

    static constexpr size_t kMirrorHolders = 6;
    static constexpr size_t kGateHolders = 4;
    static constexpr size_t kScalePlaces = 8;

    // One slot of an id list the record keeps per holder or place (the lists above): empty where the
    // list (a record from before it was kept) or the slot is missing, or the index is negative.
    static std::string IdAt(const std::optional<std::vector<std::string>>& list, int index);
    // Writes one slot; a record that never had the list gets its `size` entries first. A negative
    // index writes nothing.
    static void SetIdAt(std::optional<std::vector<std::string>>& list, size_t size, int index,
                        const std::string& id);

    // Initialised but not yet taken into the gameplay scene.
    bool IS_FIRSTTME() const { return iPlayingTime == 1; }
    // First-run values on a new record; posts OnResetGame last.
    void Init();

    bool CheckPlayerCollectedItem(const std::string& _id) const;
    bool CheckPlayerUsedItem(const std::string& _id) const;
    void AddToListCollectionItem(const std::string& _id);
    void RemoveFromListCollectionItem(const std::string& _id);
    void AddToListUsedItem(const std::string& _id);
    void RemoveFromListUsedItem(const std::string& _id);
    // False for an id that has no status.
    bool GetStatus(const std::string& _id) const;
    // An empty id is ignored.
    void SetStatus(const std::string& _id, bool _value);

    // The save document, in the form of the platform's object serializer.
    std::string ToXml() const;
    // A record read from a save document; nullptr (and `error` says why) when the document is not one.
    // A document in the writer's own layout is read directly; any other goes to FromXmlDocument.
    static std::shared_ptr<ThePlayerData> FromXml(std::string_view xml, std::string* error = nullptr);
    // The same through the XML library's tree, for any document it takes; the answer FromXml gives.
    static std::shared_ptr<ThePlayerData> FromXmlDocument(std::string_view xml, std::string* error = nullptr);
    // The whole file content: the document enciphered and in Base64, and back. Both refuse a text
    // larger than kMaxSaveFileBytes (reading before decoding it).
    std::optional<std::string> ToSaveFileText(std::string* error = nullptr) const;
    static std::shared_ptr<ThePlayerData> FromSaveFileText(std::string_view text,
                                                           std::string* error = nullptr);

    bool operator==(const ThePlayerData&) const = default;
};

HH_INLINE_RECORD(TheDataManager::InfoGameDataManager)
