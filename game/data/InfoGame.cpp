/*
 * Binds the fields of InfoGame to the keys of its editor records, each key spelled exactly like
 * its field.
 */
#include "game/data/InfoGame.h"

#include "engine/registry.h"

HH_RECORD(InfoGame) {
    // The only field marked required: its default is google_play, so a record lacking the key
    // could otherwise pass for that platform.
    c.field("ePlatform", &InfoGame::ePlatform, eng::Required);
    c.field("NAME_GAME", &InfoGame::NAME_GAME);
    c.field("strLinkMoreGame", &InfoGame::strLinkMoreGame);
    c.field("strLinkLike", &InfoGame::strLinkLike);
    c.field("strFacebook", &InfoGame::strFacebook);
    c.field("strWebsite", &InfoGame::strWebsite);
    c.field("strEmailReport", &InfoGame::strEmailReport);
    c.field("strAds_Id_VideoReward", &InfoGame::strAds_Id_VideoReward);
    c.field("strSecondaryAdsId", &InfoGame::strSecondaryAdsId);
    // The key repeats the field's spelling; changing it here alone would part it from the existing
    // records.
    c.field("strBudleId", &InfoGame::strBudleId);
    c.field("strPricavyPolicyLink", &InfoGame::strPricavyPolicyLink);
    // A plain pointer that the record does not own, null by default.
    c.field("sprLogoPNG", &InfoGame::sprLogoPNG);
    c.field("strEmailUser", &InfoGame::strEmailUser);
    c.field("strAds_IdPublisher", &InfoGame::strAds_IdPublisher);
    c.field("strAds_Id_Banner", &InfoGame::strAds_Id_Banner);
    c.field("strAds_Id_Native", &InfoGame::strAds_Id_Native);
    c.field("strAds_Open", &InfoGame::strAds_Open);
    c.field("ListTestDevicesId", &InfoGame::ListTestDevicesId);
}
