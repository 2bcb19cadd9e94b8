/*
 * Holds a content-filled list of games, each with a link and an icon for two stores. A caller
 * finds an entry with Get, then lets the entry act for itself: OpenLink and SetIcon choose the
 * store from the running platform, while GetIcon takes the store as an argument. The manager's
 * object is kept across scene loads.
 */
#include "game/services/TheGameStoreManager.h"

#include "engine/services.h"

HH_RECORD_NAMED(TheGameStoreManager::GameLink, "GameLink") {
    c.field("eGame", &TheGameStoreManager::GameLink::eGame);
    c.field("sprGooglePlayIcon", &TheGameStoreManager::GameLink::sprGooglePlayIcon);
    c.field("sprAppleIcon", &TheGameStoreManager::GameLink::sprAppleIcon);
    c.field("strGooglePlayLink", &TheGameStoreManager::GameLink::strGooglePlayLink);
    c.field("strAppstoreLink", &TheGameStoreManager::GameLink::strAppstoreLink);
}

HH_COMPONENT(TheGameStoreManager) {
    c.field("LIST", &TheGameStoreManager::LIST);
}

void TheGameStoreManager::GameLink::OpenLink() const {
    std::string link;
    switch (eng::App::platform()) {
        case eng::Platform::Android:
            link = strGooglePlayLink;
            break;
        case eng::Platform::IPhone:
            link = strAppstoreLink;
            break;
        case eng::Platform::Desktop:
            return;
    }
    // The chosen store's link may be unset in the content, and an empty address is not passed to
    // the opener.
    if (!link.empty()) eng::App::OpenURL(link);
}

void TheGameStoreManager::GameLink::SetIcon(eng::Image* image) const {
    if (!image) return;
    switch (eng::App::platform()) {
        case eng::Platform::Android:
            // Assigned even when the icon is unset, so a null icon replaces whatever sprite the
            // image had.
            image->sprite = sprGooglePlayIcon;
            break;
        case eng::Platform::IPhone:
            image->sprite = sprAppleIcon;
            break;
        case eng::Platform::Desktop:
            break;
    }
}

// Does not look at the platform, so either store's icon can be had anywhere; the result is null if
// that icon is unset.
const eng::Sprite* TheGameStoreManager::GameLink::GetIcon(STORE store) const {
    switch (store) {
        case STORE::google_play:
            return sprGooglePlayIcon;
        case STORE::appstore:
            return sprAppleIcon;
    }
    return nullptr;
}

// The pointer refers to an element inside LIST, so it must not be kept across a change to the
// list. Entries are tried in list order, and a later duplicate of a game is never returned.
const TheGameStoreManager::GameLink* TheGameStoreManager::Get(GAME game) const {
    for (const GameLink& link : LIST)
        if (link.eGame == game) return &link;
    return nullptr;
}

void TheGameStoreManager::Awake() {
    RegisterSingleton();
    gameObject()->DontDestroyOnLoad();
}
