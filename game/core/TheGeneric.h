#pragma once
// A small list with a cursor: the audio clip tables, the game-information table, the inventory's id
// lists and item catalogue, the book's pages. AddItem/RemoveItem keep it free of duplicates; derived
// lists override them to announce changes.
#include <algorithm>
#include <vector>

#include "engine/services.h"

template <class T>
class TheGeneric {
  public:
    TheGeneric() = default;
    TheGeneric(const TheGeneric&) = default;
    TheGeneric& operator=(const TheGeneric&) = default;
    virtual ~TheGeneric() = default;

    // The cursor. Moved by Get, GetNext, GetPre and GetRandom only; adding and removing leave it.
    int iIndex = 0;
    // The elements. Public so that editor data can fill it; callers use MAIN_LIST.
    std::vector<T> _list;

    // The list itself: callers may iterate and index it directly.
    std::vector<T>& MAIN_LIST() { return _list; }
    const std::vector<T>& MAIN_LIST() const { return _list; }
    int iTotalItem() const { return static_cast<int>(_list.size()); }

    // Nothing (T{}) for an empty list or an index at or past the end, the cursor left alone;
    // otherwise a negative index counts as 0 and the cursor moves there.
    T Get(int _index) {
        if (_list.empty() || _index >= iTotalItem()) return T{};
        if (_index < 0) _index = 0;
        iIndex = _index;
        return _list[static_cast<size_t>(iIndex)];
    }

    // Replaces an element; the index is clamped into the list. Nothing happens on an empty list.
    void Set(int _index, T _value) {
        if (_list.empty()) return;
        _index = std::clamp(_index, 0, iTotalItem() - 1);
        _list[static_cast<size_t>(_index)] = std::move(_value);
    }

    T GetNext() {
        ++iIndex;
        if (iIndex == iTotalItem()) iIndex = 0;
        return Get(iIndex);
    }

    T GetPre() {
        if (iIndex == 0)
            iIndex = iTotalItem() - 1;
        else
            --iIndex;
        return Get(iIndex);
    }

    T GetRandom() {
        iIndex = _list.empty() ? 0 : eng::Random::Range(0, iTotalItem());
        return Get(iIndex);
    }

    virtual void RemoveItem(T _t) {
        auto it = std::find(_list.begin(), _list.end(), _t);
        if (it != _list.end()) _list.erase(it);
    }

    virtual void AddItem(T _t) {
        if (!isContains(_t)) _list.push_back(std::move(_t));
    }

    void ClearList() { _list.clear(); }

    bool isContains(const T& _t) const { return std::find(_list.begin(), _list.end(), _t) != _list.end(); }
};
