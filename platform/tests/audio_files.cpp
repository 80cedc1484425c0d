/*
 * Makes the input of sound tests and reads back their output: a WAV clip built byte by byte in
 * memory, and the samples a file device has written.
 */
#include "platform/tests/audio_files.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace platform::test_support {

std::string file_device(const std::filesystem::path& path) {
  return "file:FILE=" + path.string() + ",FORMAT=raw";
}

std::vector<int16_t> samples_in(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Rounds down, so an odd last byte is dropped: 5 bytes give 2 samples.
  std::vector<int16_t> out(bytes.size() / 2);
  if (!out.empty()) std::memcpy(out.data(), bytes.data(), out.size() * 2);
  return out;
}

SoundClip wav(int16_t value, uint32_t count) {
  // Appends the low n bytes of x, lowest first: 8000 in 4 bytes becomes 40 1F 00 00.
  auto le = [](std::vector<uint8_t>& v, uint32_t x, int n) {
    for (int i = 0; i < n; ++i) v.push_back(uint8_t(x >> (8 * i)));
  };
  std::vector<uint8_t> d{'R', 'I', 'F', 'F'};
  // Counts what follows this field: 36 bytes of header and 2 per sample, so 196 for 80 samples.
  le(d, 36 + count * 2, 4);
  for (char c : std::string("WAVEfmt ")) d.push_back(uint8_t(c));
  le(d, 16, 4);
  le(d, 1, 2);      // PCM
  le(d, 1, 2);      // mono
  le(d, 8000, 4);   // rate
  le(d, 16000, 4);  // bytes per second
  le(d, 2, 2);
  le(d, 16, 2);
  for (char c : std::string("data")) d.push_back(uint8_t(c));
  le(d, count * 2, 4);
  for (uint32_t i = 0; i < count; ++i) le(d, uint16_t(value), 2);
  return {"click.wav", d};
}

}  // namespace platform::test_support
