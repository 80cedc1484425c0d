/*
 * Decodes a clip's bytes into 16-bit samples, scales them and hands them to an AudioPlayer, which
 * takes them through a callback. libsndfile reads the bytes through the mem_ functions, which
 * share one MemoryFile as their cursor. Decoding is finished before the player is called, so a
 * clip that cannot be decoded leaves a sound in progress alone.
 */
#include "platform/sound_alsa.h"

#include <sndfile.h>
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/audio_player.h"

namespace platform {
namespace {

// libsndfile reading from memory.
struct MemoryFile {
  // Borrowed: the vector has to outlive the SNDFILE that reads through it.
  const std::vector<uint8_t>* data;
  sf_count_t pos = 0;
};

sf_count_t mem_length(void* user) {
  return sf_count_t(static_cast<MemoryFile*>(user)->data->size());
}
sf_count_t mem_seek(sf_count_t offset, int whence, void* user) {
  auto* f = static_cast<MemoryFile*>(user);
  const sf_count_t size = sf_count_t(f->data->size());
  sf_count_t to = whence == SEEK_SET   ? offset
                  : whence == SEEK_CUR ? f->pos + offset
                                       : size + offset;
  // Kept within the data: with 100 bytes, a seek to 120 lands on 100 and the next read gives 0.
  f->pos = std::clamp<sf_count_t>(to, 0, size);
  return f->pos;
}
sf_count_t mem_read(void* ptr, sf_count_t count, void* user) {
  auto* f = static_cast<MemoryFile*>(user);
  const sf_count_t n = std::min(count, sf_count_t(f->data->size()) - f->pos);
  if (n <= 0) return 0;
  std::memcpy(ptr, f->data->data() + f->pos, size_t(n));
  f->pos += n;
  return n;
}
sf_count_t mem_write(const void*, sf_count_t, void*) {
  return 0;
}
sf_count_t mem_tell(void* user) {
  return static_cast<MemoryFile*>(user)->pos;
}

struct Decoded {
  unsigned rate = 0;
  unsigned channels = 0;
  std::vector<int16_t> samples;
};

bool decode(const SoundClip& clip, Decoded& out) {
  SF_VIRTUAL_IO io{mem_length, mem_seek, mem_read, mem_write, mem_tell};
  MemoryFile file{&clip.data};
  SF_INFO info{};
  SNDFILE* sf = sf_open_virtual(&io, SFM_READ, &info, &file);
  if (!sf) return false;
  // The frame count comes from the clip itself and sizes the buffer below, so it has to stay under
  // 2^26 (67,108,864).
  bool ok = info.channels > 0 && info.samplerate > 0 && info.frames >= 0 &&
            info.frames < (sf_count_t(1) << 26);
  if (ok) {
    out.rate = unsigned(info.samplerate);
    out.channels = unsigned(info.channels);
    out.samples.resize(size_t(info.frames) * out.channels);
    const sf_count_t got = sf_readf_short(sf, out.samples.data(), info.frames);
    // Fewer frames may be read than were announced; the rest is cut off, and a negative count
    // leaves no samples.
    out.samples.resize(size_t(std::max<sf_count_t>(got, 0)) * out.channels);
  }
  sf_close(sf);
  return ok;
}

}  // namespace

AlsaSoundOutput::AlsaSoundOutput(const std::string& device)
    : player_(std::make_unique<AudioPlayer>(device)) {}

AlsaSoundOutput::~AlsaSoundOutput() = default;

bool AlsaSoundOutput::play(const SoundClip& clip, int32_t volume) {
  auto sound = std::make_shared<Decoded>();
  if (!decode(clip, *sound)) return false;
  const int32_t v = std::clamp(volume, 0, 100);
  // Multiplied in 32 bits, since 32767 * 100 does not fit in 16; with v at most 100 the quotient
  // fits again: 10000 at 50 gives 5000.
  for (int16_t& s : sound->samples) s = int16_t(int32_t(s) * v / 100);
  // The callback shares ownership of the samples, so they live as long as it does, even after
  // play() has returned.
  return player_->play(sound->rate, sound->channels, [sound](AudioPlayer::Sink& sink) {
    sink.write(sound->samples.data(), sound->samples.size() / sound->channels);
  });
}

void AlsaSoundOutput::wait() {
  player_->wait();
}

}  // namespace platform
