#include "game/props/MainBook.h"

#include "game/feedback/GameFeedback.h"

HH_COMPONENT(MainBook) {
    c.field("thisCamera", &MainBook::thisCamera);
}

eng::Ref<MainBook> MainBook::Instance;

void MainBook::Awake() {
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
    if (act) feedback::ShowView(book->thisCamera.get(), true);
}
