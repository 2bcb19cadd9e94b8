#include "engine/registry.h"

#include <typeinfo>

#include "engine/engine.h"

namespace eng {

Registry& Registry::get() {
    static Registry r;
    return r;
}

void Registry::add(ClassInfo info) {
    byType_[info.type] = info.name;
    classes_[info.name] = std::move(info);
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

void Call::invoke() const {
    Component* c = target.get();
    if (!c) return;
    const ClassInfo* info = Registry::get().byType(typeid(*c));
    if (!info) return;
    auto it = info->ops.find(op);
    if (it != info->ops.end()) it->second.call(*c, arg);
}

}  // namespace eng
