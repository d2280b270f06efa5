#include "platform/Audio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <string_view>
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
    // Every clip is asked at start: a few plain reads, no stream's set-up.
    struct File {
        int fd;
        ~File() {
            if (fd >= 0) close(fd);
        }
    } f{open(file.c_str(), O_RDONLY | O_CLOEXEC)};
    const int fd = f.fd;
    if (fd < 0) return -1;
    struct stat st {};
    if (fstat(fd, &st) != 0) return -1;
    const auto size = static_cast<size_t>(st.st_size);
    // The headers at the start, and for Ogg the last page near the end: a file of up to
    // 12 KB is read whole, in one read.
    auto read = [fd](std::vector<unsigned char>& b, size_t from, size_t count) {
        b.resize(count);
        ssize_t got = pread(fd, b.data(), count, static_cast<off_t>(from));
        b.resize(got > 0 ? static_cast<size_t>(got) : 0);
    };
    std::vector<unsigned char> b;
    read(b, 0, size <= 12288 ? size : 4096);
    const size_t head = std::min<size_t>(b.size(), 4096);
    if (head >= 44 && std::memcmp(b.data(), "RIFF", 4) == 0 && std::memcmp(b.data() + 8, "WAVE", 4) == 0) {
        uint32_t byteRate = 0;
        for (size_t p = 12; p + 8 <= head;) {
            uint32_t chunk = Le32(&b[p + 4]);
            if (std::memcmp(&b[p], "fmt ", 4) == 0 && p + 20 <= head) byteRate = Le32(&b[p + 16]);
            if (std::memcmp(&b[p], "data", 4) == 0)
                return byteRate ? static_cast<float>(chunk) / static_cast<float>(byteRate) : -1;
            p += 8 + chunk + (chunk & 1);
        }
        return -1;
    }
    if (head >= 58 && std::memcmp(b.data(), "OggS", 4) == 0) {
        size_t segs = b[26];
        size_t packet = 27 + segs;
        if (packet + 16 > head || std::memcmp(&b[packet], "\x01vorbis", 7) != 0) return -1;
        uint32_t rate = Le32(&b[packet + 12]);
        if (!rate) return -1;
        // The last page starts within its largest size (64 KB) of the end, most within a
        // few kilobytes: the last 8 KB are searched first.
        for (size_t window : {size_t{8192}, size_t{65536}}) {
            const size_t from = size > window ? size - window : 0;
            std::vector<unsigned char> tail;
            if (b.size() == size) {
                tail.assign(b.begin() + static_cast<std::ptrdiff_t>(from), b.end());
            } else {
                read(tail, from, size - from);
            }
            // The last "OggS" that leaves room for a page header after it.
            const std::string_view text(reinterpret_cast<const char*>(tail.data()), tail.size());
            if (tail.size() > 27) {
                const size_t p = text.substr(0, tail.size() - 27 + 3).rfind("OggS");
                if (p != std::string_view::npos) {
                    uint64_t granule = Le64(&tail[p + 6]);
                    return static_cast<float>(static_cast<double>(granule) / rate);
                }
            }
            if (from == 0) break;
        }
    }
    return -1;
}
