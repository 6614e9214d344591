/*
 * Wraps a vector of raw pointers so that each slot owns one reference; an object stored twice is
 * therefore retained twice. Adding retains and removing releases, while moves, swaps and sorting
 * leave the counts alone. Removal takes the pointer out of the vector before releasing it, because
 * that release may run a destructor that comes back to this vector.
 */
#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <vector>

#include "engine/core/Object.h"

namespace eng {

// A vector that holds one reference to each element; copies retain again.
template <typename T>
class RefVector {
 public:
  using iterator = typename std::vector<T*>::iterator;
  using const_iterator = typename std::vector<T*>::const_iterator;

  RefVector() = default;
  RefVector(std::initializer_list<T*> items) {
    for (T* item : items) pushBack(item);
  }
  RefVector(const RefVector& o) : _items(o._items) { retainAll(); }
  // The source must end up empty, or its destructor would release references that now belong here.
  RefVector(RefVector&& o) noexcept : _items(std::move(o._items)) { o._items.clear(); }
  ~RefVector() { clear(); }
  RefVector& operator=(const RefVector& o) {
    if (this != &o) {
      std::vector<T*> old = std::move(_items);
      _items = o._items;
      // The new items are retained before the old ones are released, so an object in both vectors
      // survives even if this vector held its last reference.
      retainAll();
      for (T* item : old) release(item);
    }
    return *this;
  }
  RefVector& operator=(RefVector&& o) noexcept {
    if (this != &o) {
      std::vector<T*> old = std::move(_items);
      _items = std::move(o._items);
      o._items.clear();
      for (T* item : old) release(item);
    }
    return *this;
  }

  size_t size() const { return _items.size(); }
  bool empty() const { return _items.empty(); }
  void reserve(size_t n) { _items.reserve(n); }
  // Throws std::out_of_range for a bad index; operator[] does not check.
  T* at(size_t i) const { return _items.at(i); }
  T* operator[](size_t i) const { return _items[i]; }
  T* front() const { return _items.empty() ? nullptr : _items.front(); }
  T* back() const { return _items.empty() ? nullptr : _items.back(); }
  bool contains(const T* item) const { return std::find(_items.begin(), _items.end(), item) != _items.end(); }
  // Index of the first occurrence, -1 when absent.
  long getIndex(const T* item) const {
    auto it = std::find(_items.begin(), _items.end(), item);
    return it == _items.end() ? -1 : static_cast<long>(it - _items.begin());
  }

  void pushBack(T* item) {
    if (!item) return;
    retain(item);
    _items.push_back(item);
  }
  void pushBack(const RefVector& o) {
    for (T* item : o._items) pushBack(item);
  }
  void insert(size_t index, T* item) {
    if (!item) return;
    retain(item);
    // An index past the end appends: index 9 in a vector of three inserts at position 3.
    _items.insert(_items.begin() + static_cast<long>(std::min(index, _items.size())), item);
  }
  void popBack() {
    if (_items.empty()) return;
    T* item = _items.back();
    _items.pop_back();
    release(item);
  }
  void erase(size_t index) {
    if (index >= _items.size()) return;
    T* item = _items[index];
    _items.erase(_items.begin() + static_cast<long>(index));
    release(item);
  }
  // The iterator must point at an element; end() is not allowed.
  iterator erase(iterator it) {
    T* item = *it;
    auto next = _items.erase(it);
    release(item);
    return next;
  }
  // Removes the first occurrence (or all of them).
  void eraseObject(const T* item, bool removeAll = false) {
    // The index stays put after an erase because the next item has moved into the slot: removing
    // all A from A, A, B erases index 0 twice, then steps over B.
    for (size_t i = 0; i < _items.size();) {
      if (_items[i] == item) {
        erase(i);
        if (!removeAll) return;
      } else {
        ++i;
      }
    }
  }
  void replace(size_t index, T* item) {
    if (index >= _items.size() || !item) return;
    // Retaining first keeps an item alive when it replaces itself.
    retain(item);
    T* old = _items[index];
    _items[index] = item;
    release(old);
  }
  void swap(size_t a, size_t b) { std::swap(_items.at(a), _items.at(b)); }
  void clear() {
    std::vector<T*> old = std::move(_items);
    _items.clear();
    for (T* item : old) release(item);
  }

  iterator begin() { return _items.begin(); }
  iterator end() { return _items.end(); }
  const_iterator begin() const { return _items.begin(); }
  const_iterator end() const { return _items.end(); }
  const std::vector<T*>& raw() const { return _items; }
  // Reorders without touching references (the comparator gets raw pointers).
  template <typename Less>
  void stableSort(Less less) { std::stable_sort(_items.begin(), _items.end(), less); }

 private:
  static void retain(T* item) { static_cast<Object*>(item)->retain(); }
  static void release(T* item) { static_cast<Object*>(item)->release(); }
  void retainAll() {
    for (T* item : _items) retain(item);
  }
  std::vector<T*> _items;
};

}  // namespace eng
