// Tables of names for the values of an enum, as scene files write them ("dynamic", "box").
#pragma once

#include <cstddef>
#include <string>

namespace tj {

template <class E>
struct NamedValue {
  const char* name;
  E value;
};

template <class E, std::size_t N>
bool FindNamed(const NamedValue<E> (&table)[N], const std::string& word, E& out) {
  for (const auto& entry : table) {
    if (word == entry.name) {
      out = entry.value;
      return true;
    }
  }
  return false;
}

template <class E, std::size_t N>
const char* NameOf(const NamedValue<E> (&table)[N], E value) {
  for (const auto& entry : table) {
    if (entry.value == value) return entry.name;
  }
  return "?";
}

// "a, b, c", for error messages.
template <class E, std::size_t N>
std::string KnownNames(const NamedValue<E> (&table)[N]) {
  std::string all;
  for (const auto& entry : table) all += std::string(all.empty() ? "" : ", ") + entry.name;
  return all;
}

}  // namespace tj
