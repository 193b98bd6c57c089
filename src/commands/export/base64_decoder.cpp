#include "src/commands/export/base64_decoder.h"

#include <array>
#include <string>

namespace korvi::export_video {

namespace {

constexpr std::uint8_t kInvalid = 0xFF;
constexpr char kPad = '=';

constexpr std::array<std::uint8_t, 256> make_table() {
  std::array<std::uint8_t, 256> table{};
  for (auto& entry : table) entry = kInvalid;
  constexpr std::string_view alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (std::size_t k = 0; k < alphabet.size(); ++k) {
    table[static_cast<unsigned char>(alphabet[k])] = static_cast<std::uint8_t>(k);
  }
  return table;
}
constexpr std::array<std::uint8_t, 256> kTable = make_table();

std::uint8_t symbol_at(std::string_view text, std::size_t at) {
  return static_cast<std::uint8_t>(text[at]);
}

std::string invalid_symbol(std::uint8_t byte, std::size_t offset) {
  return "Invalid symbol " + std::to_string(byte) + ", offset " + std::to_string(offset) + ".";
}

}  // namespace

framework::Result<std::vector<std::uint8_t>> decode_base64(std::string_view text) {
  const std::size_t remainder = text.size() % 4;
  // A stray last byte such as a line feed is reported as itself rather than as a length problem.
  if (remainder == 1) {
    const std::uint8_t last = symbol_at(text, text.size() - 1);
    if (last != kPad && kTable[last] == kInvalid)
      return std::unexpected(invalid_symbol(last, text.size() - 1));
  }
  // Every quad but the last is complete and unpadded; the last may carry padding.
  const std::size_t body = text.size() - remainder - (remainder == 0 && !text.empty() ? 4 : 0);

  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size() / 4 * 3 + 3);
  for (std::size_t at = 0; at < body; at += 4) {
    std::uint32_t quad = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      const std::uint8_t symbol = symbol_at(text, at + k);
      if (kTable[symbol] == kInvalid) return std::unexpected(invalid_symbol(symbol, at + k));
      quad = (quad << 6) | kTable[symbol];
    }
    bytes.push_back(static_cast<std::uint8_t>(quad >> 16));
    bytes.push_back(static_cast<std::uint8_t>(quad >> 8));
    bytes.push_back(static_cast<std::uint8_t>(quad));
  }

  std::size_t morsel_count = 0;
  std::size_t padding_count = 0;
  std::size_t first_padding = 0;
  std::uint8_t last_symbol = 0;
  std::array<std::uint8_t, 4> morsels{};
  for (std::size_t k = 0; body + k < text.size(); ++k) {
    const std::uint8_t symbol = symbol_at(text, body + k);
    if (symbol == kPad) {
      // Padding may only follow two or three symbols of the quad.
      if (k < 2) return std::unexpected(invalid_symbol(symbol, body + k));
      if (padding_count == 0) first_padding = k;
      ++padding_count;
      continue;
    }
    if (padding_count > 0) return std::unexpected(invalid_symbol(kPad, body + first_padding));
    if (kTable[symbol] == kInvalid) return std::unexpected(invalid_symbol(symbol, body + k));
    last_symbol = symbol;
    morsels[morsel_count++] = kTable[symbol];
  }
  if (!text.empty() && morsel_count < 2) {
    return std::unexpected("Invalid input length: " + std::to_string(body + morsel_count));
  }
  if ((padding_count + morsel_count) % 4 != 0)
    return std::unexpected(std::string("Invalid padding"));

  const std::uint32_t value = (std::uint32_t{morsels[0]} << 26) |
                              (std::uint32_t{morsels[1]} << 20) |
                              (std::uint32_t{morsels[2]} << 14) | (std::uint32_t{morsels[3]} << 8);
  const std::size_t tail_bytes = morsel_count * 6 / 8;
  // Bits beyond the decoded bytes must be zero, or the text was not written by an encoder.
  const std::uint32_t unused = tail_bytes == 0 ? ~0u : ~0u >> (tail_bytes * 8);
  if ((value & unused) != 0) {
    return std::unexpected("Invalid last symbol " + std::to_string(last_symbol) + ", offset " +
                           std::to_string(body + morsel_count - 1) + ".");
  }
  for (std::size_t k = 0; k < tail_bytes; ++k)
    bytes.push_back(static_cast<std::uint8_t>(value >> (24 - 8 * k)));
  return bytes;
}

}  // namespace korvi::export_video
