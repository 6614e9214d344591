#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace eng {

// An owned byte sequence: the value of a data entry of the key-value store.
class Bytes {
 public:
  Bytes() = default;
  Bytes(const void* data, size_t size)
      : _data(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size) {}
  explicit Bytes(std::vector<uint8_t> data) : _data(std::move(data)) {}

  const uint8_t* getBytes() const { return _data.data(); }
  size_t getSize() const { return _data.size(); }
  bool isNull() const { return _data.empty(); }
  void copy(const void* data, size_t size) { *this = Bytes(data, size); }
  const std::vector<uint8_t>& vector() const { return _data; }

  bool operator==(const Bytes& other) const { return _data == other._data; }

 private:
  std::vector<uint8_t> _data;
};

}  // namespace eng
