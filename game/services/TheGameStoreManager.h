#pragma once
// The maker's other games: one store link and icon pair per game, chosen by the platform the game
// runs on (Google Play on Android, the App Store on iPhone, nothing elsewhere).
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/registry.h"
#include "engine/ui.h"
#include "game/core/MySingleton.h"

class TheGameStoreManager : public MySingleton<TheGameStoreManager> {
  public:
    HH_NAMED_ENUM(GAME, veil_of_murmurs_1 = 0, veil_of_murmurs_2 = 1)
    HH_NAMED_ENUM(STORE, appstore = 0, google_play = 1)

    struct GameLink {
        GAME eGame = GAME::veil_of_murmurs_1;
        const eng::Sprite* sprGooglePlayIcon = nullptr;
        const eng::Sprite* sprAppleIcon = nullptr;
        std::string strGooglePlayLink;
        std::string strAppstoreLink;

        // The store page of the running platform; nothing on other platforms or for an empty link.
        void OpenLink() const;
        // The running platform's icon; other platforms leave the image as it is.
        void SetIcon(eng::Image* image) const;
        const eng::Sprite* GetIcon(STORE store) const;
    };

    std::vector<GameLink> LIST;

    // The first entry for `game`, or nullptr.
    const GameLink* Get(GAME game) const;

  protected:
    void Awake() override;
};

HH_INLINE_RECORD(TheGameStoreManager::GameLink)
