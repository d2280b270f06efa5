/*
 * Answers sprite sizes and slice borders from the content folder, reading each source on first
 * request and caching the result. Sizes come from the head of the sprite file, slices from one
 * JSON table read whole. Both caches hang on the resource root's generation and are emptied
 * together when it changes.
 */
#include "platform/ui/SpriteInfo.h"

#include <nlohmann/json.hpp>
#include <fstream>
#include <map>
#include <optional>
#include <cctype>
#include <cstdlib>
#include "platform/Log.h"
#include "platform/Resources.h"

namespace {
struct SpriteMeta {
    Vec2 size{0, 0};
};
// What was read of the content folder's sprites, dropped when the folder changes.
struct Known {
    unsigned generation = 0;
    std::map<std::string, SpriteMeta> sizes;
    std::optional<std::map<std::string, float>> slices;
};
Known& known() {
    static Known k;
    // Each lookup comes through here, so neither table can answer from an earlier root.
    if (k.generation != Resources::RootGeneration()) k = Known{Resources::RootGeneration()};
    return k;
}

std::map<std::string, float> ReadSlices() {
    std::map<std::string, float> m;
    std::ifstream in(Resources::Root() / "sprites" / "slices.json");
    // A missing file or a parse error yields an empty map, which is cached like a good one and not
    // read again until the generation changes.
    if (!in) return m;
    try {
        auto j = nlohmann::json::parse(in);
        for (auto& [k, v] : j.items())
            if (v.is_number()) m[k] = v.get<float>();
    } catch (const std::exception& e) {
        Log::Error(std::string("content/sprites/slices.json: ") + e.what());
    }
    return m;
}


// A plain number attribute of the root tag, such as width="160"; 0 when absent.
float SvgLength(const std::string& tag, const std::string& attribute) {
    for (size_t at = tag.find(attribute); at != std::string::npos; at = tag.find(attribute, at + 1)) {
        // The name must follow white space: with stroke-width="2" width="160" the first match is
        // passed over and the result is 160.
        if (at == 0 || !std::isspace(static_cast<unsigned char>(tag[at - 1]))) continue;
        size_t i = at + attribute.size();
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
        if (i >= tag.size() || tag[i] != '=') continue;
        ++i;
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
        if (i < tag.size() && (tag[i] == '"' || tag[i] == '\'')) ++i;
        // strtof stops at the first character that is not part of the number, so "160px" gives
        // 160.
        return std::strtof(tag.c_str() + i, nullptr);
    }
    return 0;
}
}  // namespace

Vec2 SpriteInfo::Size(const std::string& id) {
    auto& cache = known().sizes;
    if (auto it = cache.find(id); it != cache.end()) return it->second.size;
    SpriteMeta meta;
    auto path = Resources::FindSprite(id);
    if (!path.empty()) {
        std::ifstream in(path, std::ios::binary);
        std::string head(4096, '\0');
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        // Files shorter than the buffer are cut to what was read, so the checks below see real
        // bytes only.
        head.resize(static_cast<size_t>(in.gcount()));
        if (path.extension() == ".png" && head.size() >= 24) {
            auto be = [&](size_t i) {
                return (static_cast<unsigned char>(head[i]) << 24) | (static_cast<unsigned char>(head[i + 1]) << 16) |
                       (static_cast<unsigned char>(head[i + 2]) << 8) | static_cast<unsigned char>(head[i + 3]);
            };
            // A PNG stores its width and height as big-endian 32-bit numbers at bytes 16 and 20;
            // bytes 0, 0, 1, 64 make 320.
            meta.size = {static_cast<float>(be(16)), static_cast<float>(be(20))};
        } else {
            size_t svg = head.find("<svg");
            // The root tag has to close within the bytes read, otherwise the size stays 0 by 0.
            size_t end = svg == std::string::npos ? std::string::npos : head.find('>', svg);
            if (end != std::string::npos) {
                std::string tag = head.substr(svg, end - svg);
                meta.size = {SvgLength(tag, "width"), SvgLength(tag, "height")};
            }
        }
    }
    // Sprites that were not found are stored too, as 0 by 0, so the disk is not searched again for
    // them.
    cache[id] = meta;
    return meta.size;
}

float SpriteInfo::Slice(const std::string& id) {
    auto& slices = known().slices;
    if (!slices) slices = ReadSlices();
    auto it = slices->find(id);
    return it == slices->end() ? 0 : it->second;
}
