#include "game/props/Film.h"

#include "engine/checks.h"
#include "engine/services.h"
#include "game/data/TheDataManager.h"

HH_COMPONENT(Film) {
    c.field("iCount", &Film::iCount);
    c.field("thisFilm", &Film::thisFilm, eng::Required);
    c.field("objFilm", &Film::objFilm, eng::Required);
    c.op("Play", &Film::Play);
    c.op("IePlay", &Film::IePlay);
    c.check([](const Film& self, eng::Checks& k) {
        // The film hides its own clip at start: a clip that holds the film would switch it off.
        const eng::GameObject* clip = self.objFilm.get();
        if (clip && self.gameObject() &&
            (self.gameObject() == clip || self.gameObject()->isDescendantOf(clip)))
            k.problem("objFilm", "the clip holds the film itself, so hiding the clip stops the film");
    });
}

void Film::Start() {
    if (eng::TimelinePlayer* timeline = thisFilm.get()) timeline->Stop();
    if (eng::GameObject* clip = objFilm.get()) clip->SetActive(false);
}

void Film::Play() {
    if (iCount <= 0) return;
    // A scare shakes the phone whatever the settings say.
    eng::Device::Vibrate();
    if (eng::GameObject* clip = objFilm.get()) clip->SetActive(true);
    if (eng::TimelinePlayer* timeline = thisFilm.get()) timeline->Play();
    --iCount;
    TheDataManager::DebugLog("PLAY FILMMM!");
}

void Film::IePlay(float _timedelay) {
    if (iCount <= 0) return;
    StartSequence(PlayLater(_timedelay));
}

eng::Sequence Film::PlayLater(float delay) {
    co_await eng::WaitSeconds{delay};
    Play();
}
