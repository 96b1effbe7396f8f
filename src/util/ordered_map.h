// A small map that remembers insertion order. Used where the order of entries
// is part of what the tool prints or relies on (goods lines, totals).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace fapiao {

template <class V, class K = std::string>
class OrderedMap {
 public:
  using value_type = std::pair<K, V>;

  OrderedMap() = default;
  OrderedMap(std::initializer_list<value_type> init) {
    for (const auto& [k, v] : init) set(k, v);
  }

  const V* find(const K& key) const {
    for (const auto& item : items_)
      if (item.first == key) return &item.second;
    return nullptr;
  }
  V* find(const K& key) {
    for (auto& item : items_)
      if (item.first == key) return &item.second;
    return nullptr;
  }
  bool contains(const K& key) const { return find(key) != nullptr; }

  // Replaces the value of an existing key in place, or appends a new entry.
  void set(const K& key, V value) {
    if (V* existing = find(key)) {
      *existing = std::move(value);
    } else {
      items_.emplace_back(key, std::move(value));
    }
  }

  // Gives back the room that growing left unused (kept values stay small).
  void shrink_to_fit() { items_.shrink_to_fit(); }

  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

  bool operator==(const OrderedMap&) const = default;

 private:
  std::vector<value_type> items_;
};

}  // namespace fapiao
