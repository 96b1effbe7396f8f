/*
 * Turns little-endian bytes into integers and doubles and back by shifting, so the result does not
 * depend on the host's byte order. ByteReader checks the remaining length before each read and
 * moves its position only afterwards, so a failed read leaves it where it was. The put functions
 * append to a buffer; the patch functions overwrite a value already in it.
 */
#include "platform/xls/bytes.h"

#include <bit>
#include <cstring>

#include "util/error.h"

namespace fapiao::xls {

void damaged(const std::string& what) {
  throw StopError(kReadStep, "Excel文件已损坏或不是 Excel 97-2003 工作簿（" + what + "）");
}

void ByteReader::need(std::size_t n) const {
  // Comparing with what remains, not pos_ + n with the size, keeps a huge n from wrapping round
  // and passing.
  if (n > remaining()) damaged("记录内容比记录长度所说的短");
}

std::uint8_t ByteReader::u8() {
  need(1);
  return data_[pos_++];
}

std::uint16_t ByteReader::u16() {
  need(2);
  const auto v = get_u16(data_, pos_);
  pos_ += 2;
  return v;
}

std::uint32_t ByteReader::u32() {
  need(4);
  const auto v = get_u32(data_, pos_);
  pos_ += 4;
  return v;
}

double ByteReader::f64() {
  need(8);
  std::uint64_t bits = 0;
  // Highest byte first: 00 00 00 00 00 00 F0 3F gives 0x3FF0000000000000, which is 1.0.
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | data_[pos_ + static_cast<std::size_t>(i)];
  pos_ += 8;
  return std::bit_cast<double>(bits);
}

ByteView ByteReader::take(std::size_t n) {
  need(n);
  // A view, not a copy: valid only while the underlying buffer lives.
  auto v = data_.subspan(pos_, n);
  pos_ += n;
  return v;
}

void put_u8(Bytes& out, std::uint8_t v) { out.push_back(v); }

void put_u16(Bytes& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put_u32(Bytes& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void put_f64(Bytes& out, double v) {
  const auto bits = std::bit_cast<std::uint64_t>(v);
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

void put_bytes(Bytes& out, ByteView v) { out.insert(out.end(), v.begin(), v.end()); }

void patch_u16(Bytes& out, std::size_t at, std::uint16_t v) {
  // Checks the last byte first, so a bad offset throws std::out_of_range before anything is
  // changed.
  out.at(at + 1);
  out[at] = static_cast<std::uint8_t>(v);
  out[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void patch_u32(Bytes& out, std::size_t at, std::uint32_t v) {
  out.at(at + 3);
  for (std::size_t i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Span indexing is unchecked: the caller must know that both bytes exist, as need(2) ensures for
// u16().
std::uint16_t get_u16(ByteView data, std::size_t at) {
  return static_cast<std::uint16_t>(data[at] | (data[at + 1] << 8));
}

std::uint32_t get_u32(ByteView data, std::size_t at) {
  return static_cast<std::uint32_t>(data[at]) | (static_cast<std::uint32_t>(data[at + 1]) << 8) |
         (static_cast<std::uint32_t>(data[at + 2]) << 16) |
         (static_cast<std::uint32_t>(data[at + 3]) << 24);
}

}  // namespace fapiao::xls
