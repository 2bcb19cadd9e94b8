#pragma once
// Small helpers shared by the shell's screens and popups: routing button clicks to one handler, and
// finding a button's caption.
#include <initializer_list>
#include <vector>

#include "engine/object.h"
#include "engine/ui.h"

namespace buttons {

// Routes the clicks of every listed button to `self->SetButton(button)`, each button once even when
// two fields name the same one. Missing buttons are skipped. Both ends are held weakly, so a click
// after either is gone does nothing.
template <class C>
void RouteClicks(C* self, std::initializer_list<eng::Button*> buttons) {
    std::vector<eng::Button*> done;
    for (eng::Button* bu : buttons) {
        if (!bu) continue;
        bool seen = false;
        for (eng::Button* d : done) seen = seen || d == bu;
        if (seen) continue;
        done.push_back(bu);
        eng::Ref<C> me(self);
        eng::Ref<eng::Button> ref(bu);
        bu->AddListener([me, ref] {
            if (C* c = me.get()) c->SetButton(ref.get());
        });
    }
}

// The first text element among the children of `obj` (depth first, hidden ones included); the
// object's own text does not count.
inline eng::Text* FirstChildText(const eng::GameObject* obj) {
    if (!obj) return nullptr;
    for (eng::GameObject* child : obj->children())
        if (auto* t = child->GetComponentInChildren<eng::Text>(true)) return t;
    return nullptr;
}

// A button's caption: the first text among its children.
inline eng::Text* Caption(const eng::Button* bu) {
    return bu ? FirstChildText(bu->gameObject()) : nullptr;
}

// The tints of a toggle or a dimmed button.
inline constexpr eng::Color kGrey{0.5f, 0.5f, 0.5f, 1};
inline constexpr eng::Color kWhite{1, 1, 1, 1};

}  // namespace buttons
