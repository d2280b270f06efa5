#include "platform/Audio.h"

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <memory>
#include <vector>

namespace {
std::unique_ptr<AudioDevice>& device() {
    static std::unique_ptr<AudioDevice> d = std::make_unique<AudioDevice>();
    return d;
}

uint32_t Le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint64_t Le64(const unsigned char* p) { return Le32(p) | (uint64_t(Le32(p + 4)) << 32); }
}  // namespace

AudioDevice& AudioDevice::main() { return *device(); }
void AudioDevice::Set(std::unique_ptr<AudioDevice> d) { device() = std::move(d); }

std::unique_ptr<AudioPlayer> AudioDevice::CreatePlayer(bool) { return std::make_unique<AudioPlayer>(); }

std::shared_ptr<AudioClip> AudioDevice::LoadClip(const std::string& name, const std::filesystem::path& file, ClipUse use) {
    float len = FileLength(file);
    if (len < 0) return nullptr;
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->length = len;
    clip->use = use;
    return clip;
}

float AudioDevice::FileLength(const std::filesystem::path& file) {
    // Every clip is asked at start: plain reads, no stream's set-up.
    std::unique_ptr<FILE, int (*)(FILE*)> in(std::fopen(file.c_str(), "rb"), std::fclose);
    if (!in) return -1;
    // The headers at the start, and for Ogg the last page near the end.
    std::vector<unsigned char> b(4096);
    b.resize(std::fread(b.data(), 1, b.size(), in.get()));
    if (b.size() >= 44 && std::memcmp(b.data(), "RIFF", 4) == 0 && std::memcmp(b.data() + 8, "WAVE", 4) == 0) {
        uint32_t byteRate = 0;
        for (size_t p = 12; p + 8 <= b.size();) {
            uint32_t size = Le32(&b[p + 4]);
            if (std::memcmp(&b[p], "fmt ", 4) == 0 && p + 20 <= b.size()) byteRate = Le32(&b[p + 16]);
            if (std::memcmp(&b[p], "data", 4) == 0)
                return byteRate ? static_cast<float>(size) / static_cast<float>(byteRate) : -1;
            p += 8 + size + (size & 1);
        }
        return -1;
    }
    if (b.size() >= 58 && std::memcmp(b.data(), "OggS", 4) == 0) {
        size_t segs = b[26];
        size_t packet = 27 + segs;
        if (packet + 16 > b.size() || std::memcmp(&b[packet], "\x01vorbis", 7) != 0) return -1;
        uint32_t rate = Le32(&b[packet + 12]);
        if (!rate) return -1;
        if (std::fseek(in.get(), 0, SEEK_END) != 0) return -1;
        const long size = std::ftell(in.get());
        // The last page starts within its largest size (64 KB) of the end, most within a
        // few kilobytes: the last 8 KB are searched first.
        for (long window : {8192L, 65536L}) {
            const long from = std::max(0L, size - window);
            if (std::fseek(in.get(), from, SEEK_SET) != 0) return -1;
            std::vector<unsigned char> tail(static_cast<size_t>(size - from));
            tail.resize(std::fread(tail.data(), 1, tail.size(), in.get()));
            for (size_t p = tail.size() >= 27 ? tail.size() - 27 : 0; p-- > 0;) {
                if (std::memcmp(&tail[p], "OggS", 4) == 0) {
                    uint64_t granule = Le64(&tail[p + 6]);
                    return static_cast<float>(static_cast<double>(granule) / rate);
                }
            }
            if (from == 0) break;
        }
    }
    return -1;
}
