/*
 * Gives the hub's static events their one definition each. Components add handlers to these
 * objects through EventSubscriptions, and the Post functions of the header walk the list held at
 * that moment. Most events carry no data; the last three pass a CollectedItem pointer.
 */
#include "game/core/TheEventManager.h"

// The handler lists start empty and live for the whole run; scene loads do not clear them.
GameEvent<TheEventManager::MyGameEvent> TheEventManager::OnSavingDataBegin;
// An event without any subscription holds a null list, and a post on it returns at once.
GameEvent<TheEventManager::MyGameEvent> TheEventManager::OnSavingDataDone;
GameEvent<TheEventManager::MyGameEvent> TheEventManager::OnVictory;
GameEvent<TheEventManager::MyGameEvent> TheEventManager::OnGameover;
GameEvent<TheEventManager::MyGameEvent> TheEventManager::OnLevelStart;
GameEvent<TheEventManager::MyGameEvent> TheEventManager::OnLevelComplete;
GameEvent<TheEventManager::MyGameEvent> TheEventManager::OnShowPopup;
GameEvent<TheEventManager::MyGameEvent> TheEventManager::OnHidePopup;
GameEvent<TheEventManager::MyGameEvent> TheEventManager::OnStartScene;
GameEvent<TheEventManager::MyGameEvent> TheEventManager::OnUpdateUI;
GameEvent<TheEventManager::MyGameEvent> TheEventManager::OnResetGame;
GameEvent<TheEventManager::MyGameEvent> TheEventManager::OnHintIsReady;
// This event and the next two carry no argument, so a handler learns that something changed but
// not which item.
GameEvent<TheEventManager::MyGameEvent> TheEventManager::OnAddNewItemToCollectingItemList;
GameEvent<TheEventManager::MyGameEvent> TheEventManager::OnRemoveItemToCollectingItemList;
GameEvent<TheEventManager::MyGameEvent> TheEventManager::OnChangedPlayerCollectionItemList;
GameEvent<TheEventManager::MyGameEvent> TheEventManager::OnUiCameraOff;
GameEvent<TheEventManager::MyGameEvent> TheEventManager::OnLoginSuccess;
GameEvent<TheEventManager::MyGameEvent> TheEventManager::OnLoginFail;
GameEvent<TheEventManager::MyGameEvent> TheEventManager::OnLogOut;
// Each handler receives the same pointer, before the post returns.
GameEvent<TheEventManager::GameCollectedItem> TheEventManager::OnUsedItem;
GameEvent<TheEventManager::GameCollectedItem> TheEventManager::OnCollectItem;
GameEvent<TheEventManager::GameCollectedItem> TheEventManager::OnSelectedItem;
