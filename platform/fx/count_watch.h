// CountWatch: reads the whole number a text label shows and says by how much it moved.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tj {

class CountWatch {
 public:
  // The number `text` shows: decimal digits with an optional leading minus; nothing for any
  // other text, or for one too long for 64 bits. Reads without allocating.
  static std::optional<std::int64_t> Parse(std::string_view text) {
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) i = 1;
    if (i == text.size() || text.size() - i > 18) return std::nullopt;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
      if (text[i] < '0' || text[i] > '9') return std::nullopt;
      value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
  }

  // The change since the last call that read a number (0 at the first, and whenever the
  // text is no number).
  std::int64_t Moved(std::string_view text) {
    const std::optional<std::int64_t> now = Parse(text);
    if (!now) return 0;
    // Kept from the number, not by copying the optional: the copy read back, whole, a value
    // and a flag written just before one at a time, and waited for them every frame.
    const std::int64_t value = *now;
    const std::int64_t moved = last_ ? value - *last_ : 0;
    last_ = value;
    return moved;
  }
  std::optional<std::int64_t> Last() const { return last_; }
  void Seed(std::optional<std::int64_t> value) { last_ = value; }

 private:
  std::optional<std::int64_t> last_;
};

}  // namespace tj
