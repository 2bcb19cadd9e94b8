/*
 * Shows a book one page at a time and lets items be used on its pages. Instance holds the book
 * that woke first, and isShowing and Show act on that one. Update handles pointer releases while
 * it is showing: it looks for a collider through the book's camera, then either steps
 * iShowingPageIndex and calls ShowPage, or offers the selected item to the element that was hit.
 */
#include "game/props/MainBook.h"

#include "engine/checks.h"
#include "engine/services.h"
#include "game/data/TheDataManager.h"
#include "game/feedback/GameFeedback.h"
#include "game/inventory/TheCollectedItemManager.h"
#include "game/rooms/ItemElementManager.h"

HH_RECORD_NAMED(MainBookPages, "TheGeneric<GameObject>") {
    c.field("_list", &MainBookPages::_list);
}

HH_COMPONENT(MainBook) {
    c.field("thisCamera", &MainBook::thisCamera);
    c.field("objButtonNextPage", &MainBook::objButtonNextPage);
    c.field("objButtonPrePage", &MainBook::objButtonPrePage);
    c.field("thisPageManager", &MainBook::thisPageManager);
    c.field("iShowingPageIndex", &MainBook::iShowingPageIndex);
    c.field("auPage", &MainBook::auPage);
    c.field("auTouching", &MainBook::auTouching);
    c.check([](const MainBook& self, eng::Checks& k) {
        for (const auto& page : self.thisPageManager.MAIN_LIST())
            if (!page) k.problem("thisPageManager", "every page of the book must be set");
        const int pages = self.thisPageManager.iTotalItem();
        if (pages > 0 && (self.iShowingPageIndex < 0 || self.iShowingPageIndex >= pages))
            k.problem("iShowingPageIndex", "the first page shown must be one of the book's pages");
        // A page button the player cannot hit would leave pages unreachable.
        for (const auto* button : {&self.objButtonNextPage, &self.objButtonPrePage})
            if (const eng::GameObject* b = button->get(); b && !b->GetComponent<eng::Collider2D>())
                k.problem(button == &self.objButtonNextPage ? "objButtonNextPage" : "objButtonPrePage",
                          "a page button needs a collider to be touched");
    });
}

eng::Ref<MainBook> MainBook::Instance;

void MainBook::Awake() {
    // Instance must be set before Show, which does nothing without it.
    if (!Instance) Instance = this;
    // Hidden until its slot opens it.
    Show(false);
}

bool MainBook::isShowing() {
    const MainBook* book = Instance.get();
    return book && book->gameObject()->activeInHierarchy();
}

void MainBook::Show(bool act) {
    MainBook* book = Instance.get();
    if (!book) return;
    book->gameObject()->SetActive(act);
    // The camera view is asked for on opening only; closing just deactivates the object.
    if (act) feedback::ShowView(book->thisCamera.get(), true);
}

void MainBook::ShowPage(int& index) {
    auto& pages = thisPageManager.MAIN_LIST();
    const int count = thisPageManager.iTotalItem();
    // Wraps a single step past either end: with 5 pages, 5 becomes 0 and -1 becomes 4. The index
    // is a reference, so the caller's field is corrected too.
    if (index == count)
        index = 0;
    else if (index == -1)
        index = count - 1;
    for (int i = 0; i < count; ++i)
        if (eng::GameObject* page = pages[static_cast<size_t>(i)].get()) page->SetActive(i == index);
}

void MainBook::Update() {
    if (!isShowing() || !eng::Input::GetPointerUp()) return;
    const eng::Vec2 at = eng::Input::pointerPosition();
    eng::GameObject* hit = thisRaycastClicker.GetObjCollider(thisCamera.get(), at.x, at.y);
    if (!hit) return;
    TheDataManager::DebugLog(hit->name);
    if (hit == objButtonNextPage.get()) {
        ++iShowingPageIndex;
    } else if (hit == objButtonPrePage.get()) {
        --iShowingPageIndex;
    } else {
        // Anything else that was hit turns no page, and only an element not yet complete reacts.
        if (ItemElementManager* element = hit->GetComponent<ItemElementManager>();
            element && !element->isComplete()) {
            if (CollectedItem* selected = TheCollectedItemManager::SelectedItem()) element->SetUse(selected);
            // Tested again because SetUse may just have completed it; the touching sound is for a
            // touch that left it incomplete.
            if (!element->isComplete()) feedback::PlayClip(auTouching);
        }
        return;
    }
    ShowPage(iShowingPageIndex);
    feedback::PlayClip(auPage);
}
