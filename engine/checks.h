#pragma once
// Checks of meaning: what a class declares next to its fields about content that reads well but
// cannot work (a status id used twice, a room missing from the room list, a lock that accepts an
// item no catalogue knows). The loader runs them on every component of a scene it builds, at load
// and for --check-content, and refuses the content with the file, the JSON path and the reason.
//
//   c.check([](const UnitCabinet& self, eng::Checks& k) {
//       k.unique("status id", self.strId, "strId");
//   });
#include <string>
#include <typeindex>
#include <vector>

#include "engine/object.h"

namespace eng {

// Where a fact holds: one scene, or every scene of the content together (a catalogue in one scene,
// the pick-ups it lists placed in another). Content-wide needs are judged only by --check-content;
// a loaded scene still refuses a content-wide key it repeats itself.
enum class Scope { Scene, Content };

class Checks {
  public:
    virtual ~Checks() = default;
    // The component being checked.
    virtual const Component& self() const = 0;
    // A problem of this component at one of its fields ("" the component, "LIST_ROOM/2" an element).
    virtual void problem(const std::string& field, const std::string& reason) = 0;
    // A problem of another component of the scene, named by its own file and path.
    virtual void problemAt(const Component& other, const std::string& field, const std::string& reason) = 0;
    // A key of a kind used once in the scope: a second use is a problem that names the first.
    virtual void unique(const std::string& kind, const std::string& key, const std::string& field,
                        Scope scope = Scope::Scene) = 0;
    // A key of a kind that this component offers to the scope ...
    virtual void provide(const std::string& kind, const std::string& key, Scope scope = Scope::Scene) = 0;
    // ... and one it needs there: a problem at `field` unless some component provides it.
    virtual void require(const std::string& kind, const std::string& key, const std::string& field,
                         const std::string& reason, Scope scope = Scope::Scene) = 0;
    // Whether content-wide needs are judged here (checking the content) rather than dropped (a
    // loaded scene): a check may spare the text of those it would only have dropped.
    virtual bool judgesContent() const = 0;
    // A key the game will look for once the content is complete: while nothing provides it,
    // --check-content lists it as not built yet (`what` says who looks for it); not a problem.
    virtual void expect(const std::string& kind, const std::string& key, const std::string& what) = 0;
    // Every component of a class in the scene being checked, in hierarchy order.
    template <class C>
    std::vector<const C*> all() const {
        std::vector<const C*> out;
        for (const Component* c : allOf(typeid(C))) out.push_back(static_cast<const C*>(c));
        return out;
    }
    // The scene path of an object ("/Room2/Group"), for keys and messages.
    static std::string pathOf(const GameObject* o);

  protected:
    virtual std::vector<const Component*> allOf(std::type_index type) const = 0;
};

}  // namespace eng
