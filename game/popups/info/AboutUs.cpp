/*
 * Handles the buttons of a popup of outside links and gives two of them icons. Start registers the
 * buttons and takes the icons from the game store manager; SetButton later compares the pressed
 * button with the fields and opens the matching link. The info record and the store are looked up
 * at the press, so a missing one costs only the link, not the click sound.
 */
#include "game/popups/info/AboutUs.h"

#include "engine/registry.h"
#include "game/audio/TheAudioManager.h"
#include "game/core/ButtonRouting.h"
#include "game/data/TheDataManager.h"
#include "game/services/InfoGameLinks.h"
#include "game/services/TheGameStoreManager.h"

HH_COMPONENT(AboutUs) {
    c.base<Popup>();
    c.field("buWeb", &AboutUs::buWeb);
    c.field("buEmail", &AboutUs::buEmail);
    c.field("buFacebook", &AboutUs::buFacebook);
    c.field("buAds1", &AboutUs::buAds1);
    c.field("buAds2", &AboutUs::buAds2);
    c.field("buAds3", &AboutUs::buAds3);
    c.op("SetButton", &AboutUs::SetButton);
}

namespace {
using GAME = TheGameStoreManager::GAME;
}  // namespace

TheGameStoreManager* AboutUs::theGameStoreManager() const {
    return TheGameStoreManager::GetInstance();
}

void AboutUs::Start() {
    Popup::Start();
    // buBack is not listed here; SetButton passes it on to the popup base.
    buttons::RouteClicks(
        this, {buWeb.get(), buEmail.get(), buFacebook.get(), buAds1.get(), buAds2.get(), buAds3.get()});
    if (TheGameStoreManager* store = theGameStoreManager()) {
        // With no store, no entry for the game or no button set, the icon stays as it was.
        if (const auto* link = store->Get(GAME::veil_of_murmurs_1); link && buAds1)
            link->SetIcon(buAds1->GetComponent<eng::Image>());
        if (const auto* link = store->Get(GAME::veil_of_murmurs_2); link && buAds2)
            link->SetIcon(buAds2->GetComponent<eng::Image>());
    }
}

void AboutUs::SetButton(eng::Button* _bu) {
    if (_bu && _bu == buBack.get()) {
        Popup::SetButton(_bu);
        return;
    }
    TheAudioManager::Play(TheAudioManager::SoundManager::SOUND::uiClick);
    // A null button must stop here: it would equal the first unset button field below and run that
    // branch.
    if (!_bu) return;
    const InfoGame* info = TheDataManager::CurrentInfo();
    TheGameStoreManager* store = theGameStoreManager();
    if (_bu == buWeb.get()) {
        if (info) OpenTalvikWeb(*info);
    } else if (_bu == buEmail.get()) {
        if (info) SentContactMail(*info);
    } else if (_bu == buFacebook.get()) {
        if (info) OpenFacebook(*info);
    } else if (_bu == buAds1.get()) {
        if (const auto* link = store ? store->Get(GAME::veil_of_murmurs_1) : nullptr) link->OpenLink();
    } else if (_bu == buAds2.get()) {
        if (const auto* link = store ? store->Get(GAME::veil_of_murmurs_2) : nullptr) link->OpenLink();
    }
    // buAds3 has no game of its own: the click sound only.
}
