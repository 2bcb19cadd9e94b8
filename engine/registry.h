#pragma once
// The class registry: every component class and editor record type registers its name, its editor
// fields and its named operations once, next to the class:
//
//   HH_COMPONENT(Lamp) {
//       c.field("fDelay", &Lamp::fDelay);
//       c.field("objBulb", &Lamp::objBulb, eng::Required);
//       c.op("TurnOn", &Lamp::TurnOn);
//       c.check([](const Lamp& self, eng::Checks& k) {   // engine/checks.h
//           if (self.fDelay < 0) k.problem("fDelay", "a delay cannot be negative");
//       });
//   }
//
// A class derived from a registered class names its base once, and gets the base's fields and
// operations without registering them again:
//
//   HH_COMPONENT(CeilingLamp) {
//       c.base<Lamp>();
//       c.field("fSwing", &CeilingLamp::fSwing);
//   }
//
// The content loader builds components from this registry; cloning copies the registered fields.
// Field types are described without any JSON type, so game code never sees the parser.
#include <concepts>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <variant>
#include <vector>

#include "engine/assets.h"
#include "engine/math.h"
#include "engine/object.h"

namespace eng {

// An argument of a named operation (buttons and timeline signals pass one).
using OpArg = std::variant<std::monostate, bool, int, float, std::string, GameObject*>;

// A call of a named operation of a component, as content wires it.
struct Call {
    Ref<Component> target;
    std::string op;
    OpArg arg;
    void invoke() const;
};

struct TypeDesc;
struct RecordInfo;
class Checks;  // engine/checks.h
using BoolMap = std::map<std::string, bool>;

enum FieldFlags : unsigned { Optional = 0, Required = 1 };

struct FieldInfo {
    std::string name;
    unsigned flags = 0;
    const TypeDesc* type = nullptr;
    std::function<void*(void*)> access;
};

struct TypeDesc {
    enum Kind {
        Bool,
        Int,
        Float,
        String,
        Vec2T,
        ColorT,
        Enum,
        ObjectRef,
        ComponentRef,
        SpriteRef,
        ClipRef,
        RecordRef,
        Record,
        Vector,
        Calls,
        BoolMap
    } kind;
    std::string name;  // for messages: "int", "Ref<Camera>", "list of string"
    void (*copy)(const void* src, void* dst) = nullptr;
    // Enum
    std::vector<std::pair<std::string, int>> enumValues;
    void (*setInt)(void*, int) = nullptr;
    int (*getInt)(const void*) = nullptr;
    // ObjectRef / ComponentRef
    std::type_index refType = typeid(void);
    bool (*setRef)(void* field, GameObject* target) = nullptr;  // false: no such component there
    GameObject* (*refObject)(const void* field) = nullptr;      // the object a ref points at, or null
    // SpriteRef / ClipRef / RecordRef
    void (*setAsset)(void* field, const void* asset) = nullptr;
    // Record (inline) / RecordRef (by name)
    const RecordInfo* (*record)() = nullptr;
    // Vector
    const TypeDesc* (*element)() = nullptr;
    void (*resize)(void*, size_t) = nullptr;
    size_t (*size)(const void*) = nullptr;
    void* (*at)(void*, size_t) = nullptr;
};

template <class M, class = void>
struct TypeOf;  // specialised below for every supported field type

// The names of an enumeration's values. Declare the enumeration with HH_NAMED_ENUM (below), which
// writes each value once; HH_ENUM names the values of an enumeration declared elsewhere.
template <class E>
struct EnumTraits;

// What HH_NAMED_ENUM declares next to its enumeration.
template <class E>
struct NamedEnum {
    const char* name;
    std::vector<std::pair<std::string, E>> values;
};

// Parses the enumerator list of HH_NAMED_ENUM ("a = 1, b, c = 5"): a value is an integer literal or
// the one before plus one. Anything else is a programming error, thrown as std::logic_error.
std::vector<std::pair<std::string, int>> parseEnumerators(const char* enumName, const char* list);

template <class E>
NamedEnum<E> makeNamedEnum(const char* enumName, const char* list) {
    NamedEnum<E> out{enumName, {}};
    for (auto& [n, v] : parseEnumerators(enumName, list)) out.values.emplace_back(n, static_cast<E>(v));
    return out;
}

template <class E>
requires requires(E e) {
    { hhEnumNames(e) } -> std::same_as<const NamedEnum<E>&>;
}
struct EnumTraits<E> {
    static const char* name() { return hhEnumNames(E{}).name; }
    static const std::vector<std::pair<std::string, E>>& values() { return hhEnumNames(E{}).values; }
};

struct OpInfo {
    std::string name;
    std::function<void(Component&, const OpArg&)> call;
    std::string argType;  // "", "bool", "int", "float", "string", "object"
};

struct ClassInfo {
    std::string name;
    std::type_index type = typeid(void);
    // The registered base class whose fields and operations this class takes on, or void.
    std::type_index base = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::map<std::string, OpInfo> ops;
    // Checks of meaning, run on every instance in a loaded scene and by --check-content.
    std::vector<std::function<void(const Component&, Checks&)>> checks;
    const FieldInfo* findField(const std::string& n) const;
};

struct RecordInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::shared_ptr<void>()> create;
    std::vector<FieldInfo> fields;
    const FieldInfo* findField(const std::string& n) const;
};

class Registry {
  public:
    static Registry& get();
    const ClassInfo* byName(const std::string& name) const;
    const ClassInfo* byType(std::type_index t) const;
    const RecordInfo* recordByName(const std::string& name) const;
    const RecordInfo* recordByType(std::type_index t) const;
    const std::map<std::string, ClassInfo>& classes() const { return classes_; }
    void add(ClassInfo info);
    void addRecord(RecordInfo info);

    template <class T, class Fn>
    static bool addComponent(const char* name, Fn registerFields);
    template <class T, class Fn>
    static bool addRecordType(const char* name, Fn registerFields);

  private:
    // The registry as the registrations fill it, its bases not yet settled.
    static Registry& instance();
    // Gives every class whose base has been registered the base's fields and operations. Classes
    // register from static objects in any order, so this runs when the registry is next looked in
    // (get), once for all the registrations before it, not once for each.
    void settleBases();

    bool unsettled_ = false;
    std::map<std::string, ClassInfo> classes_;
    std::map<std::type_index, std::string> byType_;
    std::map<std::string, RecordInfo> records_;
    std::map<std::type_index, std::string> recordsByType_;
};

// Looks a class name up for an instance (through its dynamic type).
const std::string& classNameOf(const Component& c);

template <class T>
class FieldsBuilder {
  public:
    explicit FieldsBuilder(std::vector<FieldInfo>& fields) : fields_(fields) {}
    template <class M, class Owner>
    FieldsBuilder& field(const char* name, M Owner::*member, unsigned flags = Optional) {
        static_assert(std::is_base_of_v<Owner, T>, "field of another class");
        FieldInfo f;
        f.name = name;
        f.flags = flags;
        f.type = &TypeOf<M>::desc();
        f.access = [member](void* self) -> void* { return &(cast(self)->*member); };
        fields_.push_back(std::move(f));
        return *this;
    }

  private:
    // Components are handed over as Component*, which need not be where a T with several bases
    // starts; records as themselves.
    static T* cast(void* self) {
        if constexpr (std::is_base_of_v<Component, T>)
            return static_cast<T*>(static_cast<Component*>(self));
        else
            return static_cast<T*>(self);
    }

  public:
  private:
    std::vector<FieldInfo>& fields_;
};

template <class T>
class ClassBuilder : public FieldsBuilder<T> {
  public:
    explicit ClassBuilder(ClassInfo& info) : FieldsBuilder<T>(info.fields), info_(info) {}
    template <class M, class Owner>
    ClassBuilder& field(const char* name, M Owner::*member, unsigned flags = Optional) {
        FieldsBuilder<T>::field(name, member, flags);
        return *this;
    }
    // Takes on the fields, operations and checks registered for base class B, ahead of its own.
    template <class B>
    ClassBuilder& base() {
        static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>, "not a base class");
        static_assert(std::is_base_of_v<Component, B>, "a base must be a component class");
        info_.base = typeid(B);
        return *this;
    }
    template <class Owner>
    ClassBuilder& op(const char* name, void (Owner::*fn)()) {
        info_.ops[name] = {name, [fn](Component& c, const OpArg&) { (static_cast<T&>(c).*fn)(); }, ""};
        return *this;
    }
    template <class Owner, class A>
    ClassBuilder& op(const char* name, void (Owner::*fn)(A)) {
        using Arg = std::remove_cvref_t<A>;
        OpInfo o{name, {}, argName<Arg>()};
        o.call = [fn](Component& c, const OpArg& a) { (static_cast<T&>(c).*fn)(convert<Arg>(a)); };
        info_.ops[name] = std::move(o);
        return *this;
    }
    // A check of meaning next to the fields: c.check([](const Lamp& self, eng::Checks& k) {...}).
    template <class Fn>
    ClassBuilder& check(Fn fn) {
        info_.checks.push_back([fn](const Component& c, Checks& k) { fn(static_cast<const T&>(c), k); });
        return *this;
    }

  private:
    template <class Arg>
    static std::string argName() {
        if constexpr (std::is_same_v<Arg, bool>)
            return "bool";
        else if constexpr (std::is_enum_v<Arg> || std::is_same_v<Arg, int>)
            return "int";
        else if constexpr (std::is_same_v<Arg, float>)
            return "float";
        else if constexpr (std::is_same_v<Arg, std::string>)
            return "string";
        else
            return "object";
    }
    template <class Arg>
    static Arg convert(const OpArg& a) {
        if constexpr (std::is_same_v<Arg, bool>) {
            return std::holds_alternative<bool>(a) ? std::get<bool>(a) : false;
        } else if constexpr (std::is_same_v<Arg, int> || std::is_enum_v<Arg>) {
            return static_cast<Arg>(std::holds_alternative<int>(a) ? std::get<int>(a) : 0);
        } else if constexpr (std::is_same_v<Arg, float>) {
            if (std::holds_alternative<float>(a)) return std::get<float>(a);
            return std::holds_alternative<int>(a) ? static_cast<float>(std::get<int>(a)) : 0.0f;
        } else if constexpr (std::is_same_v<Arg, std::string>) {
            return std::holds_alternative<std::string>(a) ? std::get<std::string>(a) : std::string();
        } else if constexpr (std::is_same_v<Arg, GameObject*>) {
            return std::holds_alternative<GameObject*>(a) ? std::get<GameObject*>(a) : nullptr;
        } else {
            // A component of the passed object, e.g. SetButton(Button*).
            static_assert(std::is_pointer_v<Arg>, "unsupported operation argument");
            GameObject* go = std::holds_alternative<GameObject*>(a) ? std::get<GameObject*>(a) : nullptr;
            return go ? go->GetComponent<std::remove_pointer_t<Arg>>() : nullptr;
        }
    }
    ClassInfo& info_;
};

template <class T, class Fn>
bool Registry::addComponent(const char* name, Fn registerFields) {
    ClassInfo info;
    info.name = name;
    info.type = typeid(T);
    info.create = [] {
        std::unique_ptr<Component> c(new T());
        c->frameHooks_ = hasFrameHooks<T>();
        return c;
    };
    ClassBuilder<T> b(info);
    registerFields(b);
    instance().add(std::move(info));
    return true;
}

template <class T, class Fn>
bool Registry::addRecordType(const char* name, Fn registerFields) {
    RecordInfo info;
    info.name = name;
    info.type = typeid(T);
    info.create = [] { return std::static_pointer_cast<void>(std::make_shared<T>()); };
    FieldsBuilder<T> b(info.fields);
    registerFields(b);
    instance().addRecord(std::move(info));
    return true;
}

// ---- field type descriptions ----

template <class M>
void copyValue(const void* s, void* d) {
    *static_cast<M*>(d) = *static_cast<const M*>(s);
}

inline TypeDesc makeDesc(TypeDesc::Kind k, const char* name, void (*copy)(const void*, void*)) {
    TypeDesc t{};
    t.kind = k;
    t.name = name;
    t.copy = copy;
    return t;
}

#define HH_PLAIN_TYPE(T, K, N)                                                 \
    template <>                                                                \
    struct TypeOf<T> {                                                         \
        static const TypeDesc& desc() {                                        \
            static const TypeDesc d = makeDesc(TypeDesc::K, N, &copyValue<T>); \
            return d;                                                          \
        }                                                                      \
    };
HH_PLAIN_TYPE(bool, Bool, "bool")
HH_PLAIN_TYPE(int, Int, "int")
HH_PLAIN_TYPE(float, Float, "float")
HH_PLAIN_TYPE(std::string, String, "string")
HH_PLAIN_TYPE(Vec2, Vec2T, "vector")
HH_PLAIN_TYPE(Color, ColorT, "colour")
HH_PLAIN_TYPE(std::vector<Call>, Calls, "list of calls")
HH_PLAIN_TYPE(BoolMap, BoolMap, "map of booleans")
#undef HH_PLAIN_TYPE

template <class E>
struct TypeOf<E, std::enable_if_t<std::is_enum_v<E>>> {
    static const TypeDesc& desc() {
        static const TypeDesc d = [] {
            TypeDesc t = makeDesc(TypeDesc::Enum, EnumTraits<E>::name(), &copyValue<E>);
            for (auto& [n, v] : EnumTraits<E>::values()) t.enumValues.emplace_back(n, static_cast<int>(v));
            t.setInt = [](void* f, int v) { *static_cast<E*>(f) = static_cast<E>(v); };
            t.getInt = [](const void* f) { return static_cast<int>(*static_cast<const E*>(f)); };
            return t;
        }();
        return d;
    }
};

template <>
struct TypeOf<Ref<GameObject>> {
    static const TypeDesc& desc() {
        static const TypeDesc d = [] {
            TypeDesc t = makeDesc(TypeDesc::ObjectRef, "object", &copyValue<Ref<GameObject>>);
            t.refType = typeid(GameObject);
            t.setRef = [](void* f, GameObject* go) {
                *static_cast<Ref<GameObject>*>(f) = go;
                return true;
            };
            t.refObject = [](const void* f) { return static_cast<const Ref<GameObject>*>(f)->get(); };
            return t;
        }();
        return d;
    }
};

template <class C>
struct TypeOf<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static const TypeDesc& desc() {
        static const TypeDesc d = [] {
            TypeDesc t = makeDesc(TypeDesc::ComponentRef, "component", &copyValue<Ref<C>>);
            t.refType = typeid(C);
            t.setRef = [](void* f, GameObject* go) {
                C* c = go ? go->GetComponent<C>() : nullptr;
                *static_cast<Ref<C>*>(f) = c;
                return c != nullptr || go == nullptr;
            };
            t.refObject = [](const void* f) {
                C* c = static_cast<const Ref<C>*>(f)->get();
                return c ? c->gameObject() : nullptr;
            };
            return t;
        }();
        return d;
    }
};

template <>
struct TypeOf<const Sprite*> {
    static const TypeDesc& desc() {
        static const TypeDesc d = [] {
            TypeDesc t = makeDesc(TypeDesc::SpriteRef, "sprite", &copyValue<const Sprite*>);
            t.setAsset = [](void* f, const void* a) {
                *static_cast<const Sprite**>(f) = static_cast<const Sprite*>(a);
            };
            return t;
        }();
        return d;
    }
};

template <>
struct TypeOf<const AudioClip*> {
    static const TypeDesc& desc() {
        static const TypeDesc d = [] {
            TypeDesc t = makeDesc(TypeDesc::ClipRef, "audio clip", &copyValue<const AudioClip*>);
            t.setAsset = [](void* f, const void* a) {
                *static_cast<const AudioClip**>(f) = static_cast<const AudioClip*>(a);
            };
            return t;
        }();
        return d;
    }
};

// Editor records by name (content/records/NAME.json): a field of type `const InfoGame*`.
template <class R>
struct TypeOf<const R*, std::enable_if_t<std::is_class_v<R> && !std::is_same_v<R, Sprite> &&
                                         !std::is_same_v<R, AudioClip> && !std::is_base_of_v<Object, R>>> {
    static const TypeDesc& desc() {
        static const TypeDesc d = [] {
            TypeDesc t = makeDesc(TypeDesc::RecordRef, "record", &copyValue<const R*>);
            t.refType = typeid(R);
            t.setAsset = [](void* f, const void* a) {
                *static_cast<const R**>(f) = static_cast<const R*>(a);
            };
            t.record = [] { return Registry::get().recordByType(typeid(R)); };
            return t;
        }();
        return d;
    }
};

// Marks a plain struct as an inline editor record (its registered fields are read from a JSON object).
template <class R>
struct IsInlineRecord : std::false_type {};

template <class R>
struct TypeOf<R, std::enable_if_t<IsInlineRecord<R>::value>> {
    static const TypeDesc& desc() {
        static const TypeDesc d = [] {
            TypeDesc t = makeDesc(TypeDesc::Record, "record", &copyValue<R>);
            t.refType = typeid(R);
            t.record = [] { return Registry::get().recordByType(typeid(R)); };
            return t;
        }();
        return d;
    }
};

template <class E>
struct TypeOf<std::vector<E>, std::enable_if_t<!std::is_same_v<E, Call> && !std::is_same_v<E, bool>>> {
    static const TypeDesc& desc() {
        static const TypeDesc d = [] {
            TypeDesc t = makeDesc(TypeDesc::Vector, "list", &copyValue<std::vector<E>>);
            t.element = [] { return &TypeOf<E>::desc(); };
            t.resize = [](void* v, size_t n) { static_cast<std::vector<E>*>(v)->resize(n); };
            t.size = [](const void* v) { return static_cast<const std::vector<E>*>(v)->size(); };
            t.at = [](void* v, size_t i) -> void* { return &(*static_cast<std::vector<E>*>(v))[i]; };
            return t;
        }();
        return d;
    }
};

}  // namespace eng

#define HH_CAT2(a, b) a##b
#define HH_CAT(a, b) HH_CAT2(a, b)

// Registers a component class under its own name; the block that follows fills in its fields.
#define HH_COMPONENT_NAMED(Class, Name)                                                \
    static void HH_CAT(hhFields_, __LINE__)(::eng::ClassBuilder<Class> & c);           \
    [[maybe_unused]] static const bool HH_CAT(hhRegistered_, __LINE__) =               \
        ::eng::Registry::addComponent<Class>(Name, [](::eng::ClassBuilder<Class>& b) { \
            HH_CAT(hhFields_, __LINE__)(b);                                            \
        });                                                                            \
    static void HH_CAT(hhFields_, __LINE__)([[maybe_unused]] ::eng::ClassBuilder<Class> & c)
#define HH_COMPONENT(Class) HH_COMPONENT_NAMED(Class, #Class)

// Registers an editor record type (by-name records in content/records and inline nested records).
#define HH_RECORD_NAMED(Type, Name)                                                    \
    static void HH_CAT(hhRecFields_, __LINE__)(::eng::FieldsBuilder<Type> & c);        \
    [[maybe_unused]] static const bool HH_CAT(hhRecRegistered_, __LINE__) =            \
        ::eng::Registry::addRecordType<Type>(Name, [](::eng::FieldsBuilder<Type>& b) { \
            HH_CAT(hhRecFields_, __LINE__)(b);                                         \
        });                                                                            \
    static void HH_CAT(hhRecFields_, __LINE__)([[maybe_unused]] ::eng::FieldsBuilder<Type> & c)
#define HH_RECORD(Type) HH_RECORD_NAMED(Type, #Type)

// Declares a struct as an inline record (in a header, at namespace scope of eng).
#define HH_INLINE_RECORD(Type) \
    template <>                \
    struct eng::IsInlineRecord<Type> : std::true_type {};

// Declares an enumeration (`enum class E : int`) and the names content uses for its values, written
// once. Inside a class:
//
//   HH_NAMED_ENUM(SPEED, fast = 0, normal, slow)
//
// and HH_NAMED_ENUM_AT_NAMESPACE at namespace scope. A value is an integer literal or the one before
// plus one, as in a plain enumeration.
#define HH_NAMED_ENUM(E, ...)                                                               \
    enum class E : int { __VA_ARGS__ };                                                     \
    friend const ::eng::NamedEnum<E>& hhEnumNames(E) {                                      \
        static const ::eng::NamedEnum<E> names = ::eng::makeNamedEnum<E>(#E, #__VA_ARGS__); \
        return names;                                                                       \
    }
#define HH_NAMED_ENUM_AT_NAMESPACE(E, ...)                                                  \
    enum class E : int { __VA_ARGS__ };                                                     \
    inline const ::eng::NamedEnum<E>& hhEnumNames(E) {                                      \
        static const ::eng::NamedEnum<E> names = ::eng::makeNamedEnum<E>(#E, #__VA_ARGS__); \
        return names;                                                                       \
    }

// Names the values of an enumeration declared elsewhere, for content and messages (in a header).
#define HH_ENUM(E, ...)                                                          \
    template <>                                                                  \
    struct eng::EnumTraits<E> {                                                  \
        static const char* name() { return #E; }                                 \
        static const std::vector<std::pair<std::string, E>>& values() {          \
            static const std::vector<std::pair<std::string, E>> v = __VA_ARGS__; \
            return v;                                                            \
        }                                                                        \
    };
