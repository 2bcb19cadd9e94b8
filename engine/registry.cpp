/*
 * Keeps the run-time tables of component classes and records, looked up by name or by C++ type.
 * Registrations reach the tables through instance() and are merely stored; the first get() after
 * them merges base classes into derived ones, so a lookup sees merged classes whose bases are
 * known. The type maps hold names and the name maps own the data, so a lookup by type takes two
 * steps. Call::invoke uses the same tables to turn an operation name stored in content into a call
 * on a live component.
 */
#include "engine/registry.h"

#include <typeinfo>

#include "engine/engine.h"

namespace eng {

Registry& Registry::instance() {
    static Registry r;
    return r;
}

Registry& Registry::get() {
    Registry& r = instance();
    // The flag stays set while a base is still missing, so later calls try again.
    if (r.unsettled_) r.settleBases();
    return r;
}

void Registry::add(ClassInfo info) {
    byType_[info.type] = info.name;
    if (info.base != typeid(void)) unsettled_ = true;
    // std::move is just a cast here, so the name is still intact when it is used as the key. A
    // second class of the same name replaces the first.
    classes_[info.name] = std::move(info);
}

void Registry::settleBases() {
    // A class is settled once its base is registered and settled itself; the rest waits for a later
    // registration. Base fields and checks come first; a field or operation the class names itself
    // wins.
    bool progress = true;
    while (progress) {
        progress = false;
        unsettled_ = false;
        for (auto& [name, info] : classes_) {
            if (info.base == typeid(void)) continue;
            auto b = byType_.find(info.base);
            const ClassInfo* base = b == byType_.end() ? nullptr : &classes_.at(b->second);
            // A base that still waits for its own base lacks the inherited fields. With A, B from
            // A and C from B, C waits until B has taken on A's.
            if (!base || base->base != typeid(void)) {
                unsettled_ = true;
                continue;
            }
            std::vector<FieldInfo> fields;
            for (const FieldInfo& f : base->fields)
                if (!info.findField(f.name)) fields.push_back(f);
            for (FieldInfo& f : info.fields) fields.push_back(std::move(f));
            info.fields = std::move(fields);
            for (const auto& [opName, op] : base->ops) info.ops.emplace(opName, op);
            info.checks.insert(info.checks.begin(), base->checks.begin(), base->checks.end());
            // Void marks the class as settled; without it the next pass would add the base's
            // checks a second time.
            info.base = typeid(void);
            progress = true;
        }
    }
}

std::vector<std::pair<std::string, int>> parseEnumerators(const char* enumName, const char* list) {
    std::vector<std::pair<std::string, int>> out;
    const std::string text = list;
    auto trim = [](const std::string& s) {
        const size_t a = s.find_first_not_of(" \t\n");
        const size_t b = s.find_last_not_of(" \t\n");
        return a == std::string::npos ? std::string{} : s.substr(a, b - a + 1);
    };
    // The list "a = 1, b, c = 5, d" gives 1, 2, 5 and 6.
    int next = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        const std::string item = trim(text.substr(start, comma - start));
        start = comma + 1;
        if (item.empty()) continue;  // a trailing comma
        const size_t eq = item.find('=');
        const std::string name = trim(item.substr(0, eq));
        if (eq != std::string::npos) {
            const std::string value = trim(item.substr(eq + 1));
            size_t used = 0;
            try {
                // Base 0 also reads prefixed literals: 0x10 is 16 and 010 is 8.
                next = std::stoi(value, &used, 0);
            } catch (const std::exception&) {
                used = 0;
            }
            // stoi stops at the first character it cannot use, so "1 + 2" would pass as 1 without
            // the length test.
            if (used == 0 || used != value.size())
                throw std::logic_error(std::string(enumName) + "::" + name +
                                       ": the value must be an integer literal");
        }
        out.emplace_back(name, next++);
    }
    return out;
}

void Registry::addRecord(RecordInfo info) {
    recordsByType_[info.type] = info.name;
    records_[info.name] = std::move(info);
}

const ClassInfo* Registry::byName(const std::string& name) const {
    auto it = classes_.find(name);
    return it == classes_.end() ? nullptr : &it->second;
}

const ClassInfo* Registry::byType(std::type_index t) const {
    auto it = byType_.find(t);
    return it == byType_.end() ? nullptr : byName(it->second);
}

const RecordInfo* Registry::recordByName(const std::string& name) const {
    auto it = records_.find(name);
    return it == records_.end() ? nullptr : &it->second;
}

const RecordInfo* Registry::recordByType(std::type_index t) const {
    auto it = recordsByType_.find(t);
    return it == recordsByType_.end() ? nullptr : recordByName(it->second);
}

const FieldInfo* ClassInfo::findField(const std::string& n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const FieldInfo* RecordInfo::findField(const std::string& n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const std::string& classNameOf(const Component& c) {
    static const std::string unknown = "Component";
    const ClassInfo* info = Registry::get().byType(typeid(c));
    return info ? info->name : unknown;
}

// Does nothing when the target is gone, its class is not registered or the operation is unknown.
void Call::invoke() const {
    Component* c = target.get();
    if (!c) return;
    const ClassInfo* info = Registry::get().byType(typeid(*c));
    if (!info) return;
    auto it = info->ops.find(op);
    if (it != info->ops.end()) it->second.call(*c, arg);
}

}  // namespace eng
