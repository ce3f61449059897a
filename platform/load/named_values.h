// Tables of names for the values of an enum, as scene files write them ("dynamic", "box").
#pragma once

#include <cstddef>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/load/component_registry.h"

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

// Reads a string naming one of the table's values; the error names `what` and the known
// names: unknown shape "cube" (known: box, sphere, character).
template <class E, std::size_t N>
std::string ReadNamed(const nlohmann::json& v, const NamedValue<E> (&table)[N], const char* what,
                      E& out) {
  std::string word;
  if (auto fault = fields::ReadString(v, word); !fault.empty()) return fault;
  if (FindNamed(table, word, out)) return "";
  return std::string("unknown ") + what + " \"" + word + "\" (known: " + KnownNames(table) + ")";
}

}  // namespace tj
