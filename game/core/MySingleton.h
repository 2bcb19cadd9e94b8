#pragma once
// Base of every component that exists at most once: the persistent managers and the scene
// controllers. Others reach it through T::GetInstance(); there is no other registry.
//
//   class TheAudioManager : public MySingleton<TheAudioManager> { ... };
//
// Registration is first come, first served: a later copy (one in a scene loaded again) removes its
// whole object at the end of the frame and never replaces the registered one.
#include "engine/engine.h"
#include "engine/object.h"

namespace eng {
class Button;
}

template <class T>
class MySingleton : public eng::Component {
  public:
    // The registered instance, or nullptr; one that has been destroyed counts as none.
    static T* GetInstance() { return _instance.get(); }

    // The one click handler of a screen's buttons; a controller compares `_bu` with its own button
    // fields. The base does nothing.
    virtual void SetButton(eng::Button* _bu) { (void)_bu; }

  protected:
    // The creation hook. Classes with steps of their own call RegisterSingleton() among them.
    void Awake() override { RegisterSingleton(); }

    // Registers this component as T's instance; false (and the object is on its way out) when another
    // live instance is already registered.
    bool RegisterSingleton() {
        if (T* live = _instance.get(); live && live != this) {
            eng::Destroy(gameObject());
            return false;
        }
        _instance = eng::Ref<T>(static_cast<T*>(this));
        return true;
    }

    // True for the registered instance itself (false for a duplicate, also before its removal).
    bool IsRegisteredInstance() const { return _instance.get() == this; }

  private:
    inline static eng::Ref<T> _instance;
};
