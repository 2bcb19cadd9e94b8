#pragma once
// The game-information record of one store platform: name, links, contact address and ad ids.
// Editor data (content/records/InfoGame_*.json); the game never writes it.
#include <string>
#include <vector>

#include "engine/assets.h"
#include "game/data/TheEnumManager.h"

struct InfoGame {
    TheEnumManager::PLATFORM ePlatform = TheEnumManager::PLATFORM::google_play;
    std::string NAME_GAME;
    std::string strLinkMoreGame;
    std::string strLinkLike;
    std::string strFacebook;
    std::string strWebsite;
    std::string strEmailReport;
    std::string strAds_Id_VideoReward;  // the primary ad network's rewarded-video unit
    std::string strSecondaryAdsId;      // the secondary ad network's game id
    // Kept as editor data; no operation reads them.
    std::string strBudleId;
    std::string strPricavyPolicyLink;
    const eng::Sprite* sprLogoPNG = nullptr;
    std::string strEmailUser;
    std::string strAds_IdPublisher;
    std::string strAds_Id_Banner;
    std::string strAds_Id_Native;
    std::string strAds_Open;
    std::vector<std::string> ListTestDevicesId;
};
