/*
 * Turns integer lists and string-to-integer dictionaries into text for KeyValueStore and back.
 * Writing goes through CBOR and then Base64; reading undoes these in reverse, and each layer
 * throws SaveFormatError on input it cannot accept. The Save and Load methods join this codec to
 * the store, where a missing key reads as an empty container.
 */
#include "rules/PrefsUtility.h"

#include <openssl/evp.h>

#include <nlohmann/json.hpp>

#include "platform/KeyValueStore.h"

namespace {
// RFC 8746 typed-array tags: signed little-endian 32-bit and 64-bit integers.
constexpr uint64_t kTagInt32 = 78;
constexpr uint64_t kTagInt64 = 79;

template <class T>
std::string EncodeTyped(const std::vector<T>& list, uint64_t tag) {
    std::vector<uint8_t> raw;
    raw.reserve(list.size() * sizeof(T));
    for (T v : list) {
        // Shifting the unsigned form puts the low byte first whatever the machine's own order: as
        // 32 bits, 258 becomes 02 01 00 00 and -1 becomes FF FF FF FF.
        auto u = static_cast<std::make_unsigned_t<T>>(v);
        for (size_t b = 0; b < sizeof(T); ++b) raw.push_back(static_cast<uint8_t>(u >> (8 * b)));
    }
    // The subtype of the binary value is what to_cbor writes out as the CBOR tag.
    auto j = nlohmann::json::binary(std::move(raw), tag);
    auto bytes = nlohmann::json::to_cbor(j);
    return PrefsUtility::Base64Encode(std::string(bytes.begin(), bytes.end()));
}

// Parsing runs without exceptions, so bad input comes back as a discarded value and is turned into
// SaveFormatError here. The `store` handler keeps the tag as the binary's subtype, which
// DecodeTyped checks.
nlohmann::json DecodeCbor(const std::string& bytes) {
    // One value from the start; whatever follows it is ignored.
    auto j = nlohmann::json::from_cbor(bytes.begin(), bytes.end(), false, false,
                                       nlohmann::json::cbor_tag_handler_t::store);
    if (j.is_discarded()) throw SaveFormatError("not a saved list");
    return j;
}

template <class T>
std::vector<T> DecodeTyped(const std::string& text, uint64_t tag, const char* typeName) {
    if (text.empty()) return {};
    std::string bytes = PrefsUtility::Base64Decode(text);
    // Only a null or a typed array of the right kind is read at all (CBOR: tag 78/79 is 0xD8 0x4E/0x4F).
    auto first = [&](size_t i) { return i < bytes.size() ? static_cast<uint8_t>(bytes[i]) : 0; };
    // 0xF6 is the CBOR null, read as an empty list.
    if (first(0) == 0xF6) return {};
    // Checked before parsing, so a 64-bit list is refused where a 32-bit one is expected, not read
    // with the wrong width.
    if (first(0) != 0xD8 || static_cast<uint64_t>(first(1)) != tag) throw SaveFormatError(std::string("not a list of ") + typeName);
    auto j = DecodeCbor(bytes);
    // The right first two bytes do not prove that a byte string follows them, so the parsed value
    // is checked too.
    if (!j.is_binary() || !j.get_binary().has_subtype() || j.get_binary().subtype() != tag)
        throw SaveFormatError(std::string("not a list of ") + typeName);
    const auto& raw = j.get_binary();
    // Ten bytes, for example, cannot be a list of 4-byte numbers.
    if (raw.size() % sizeof(T) != 0) throw SaveFormatError("a list cut short");
    std::vector<T> out(raw.size() / sizeof(T));
    for (size_t i = 0; i < out.size(); ++i) {
        std::make_unsigned_t<T> u = 0;
        // Puts the number together from its low byte up, the reverse of EncodeTyped: 02 01 00 00
        // gives 258. For 32-bit items, item 1 starts at byte 4.
        for (size_t b = 0; b < sizeof(T); ++b) u |= static_cast<std::make_unsigned_t<T>>(raw[i * sizeof(T) + b]) << (8 * b);
        out[i] = static_cast<T>(u);
    }
    return out;
}
}  // namespace

std::string PrefsUtility::Base64Encode(const std::string& bytes) {
    if (bytes.empty()) return {};
    // Four characters for each started group of three bytes: 4 bytes need 4 * ((4 + 2) / 3) = 8.
    // The NUL that EVP_EncodeBlock adds falls on the string's own terminator and is not part of
    // the count it returns.
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

// The alphabet is checked by hand because EVP_DecodeBlock by itself tolerates surrounding
// whitespace and does not report the padding.
std::string PrefsUtility::Base64Decode(const std::string& text) {
    if (text.size() % 4 != 0) throw SaveFormatError("not Base64 text");
    size_t pad = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
        // Padding may stand only in the last two places, and nothing else may follow it: in "AB=C"
        // the C is refused because `pad` is already 1.
        if (c == '=' && i + 2 >= text.size()) {
            ++pad;
            continue;
        }
        if (!ok || pad) throw SaveFormatError("not Base64 text");
    }
    std::string out(3 * text.size() / 4, '\0');
    int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (n < 0) throw SaveFormatError("not Base64 text");
    // EVP_DecodeBlock counts padding as zero bytes, so these are cut off: "QQ==" returns 3, less 2
    // for the padding, which leaves the single byte "A".
    out.resize(static_cast<size_t>(n) - pad);
    return out;
}

std::string PrefsUtility::Serialize(const std::vector<int32_t>& list) { return EncodeTyped(list, kTagInt32); }
std::string PrefsUtility::Serialize(const std::vector<int64_t>& list) { return EncodeTyped(list, kTagInt64); }

// Written as a plain CBOR map without a typed-array tag. An empty dictionary still gives non-empty
// text.
std::string PrefsUtility::Serialize(const std::map<std::string, int64_t>& dict) {
    nlohmann::json j = nlohmann::json::object();
    for (auto& [k, v] : dict) j[k] = v;
    auto bytes = nlohmann::json::to_cbor(j);
    return Base64Encode(std::string(bytes.begin(), bytes.end()));
}

template <>
std::vector<int32_t> PrefsUtility::Deserialize<std::vector<int32_t>>(const std::string& str) {
    return DecodeTyped<int32_t>(str, kTagInt32, "32-bit integers");
}

template <>
std::vector<int64_t> PrefsUtility::Deserialize<std::vector<int64_t>>(const std::string& str) {
    return DecodeTyped<int64_t>(str, kTagInt64, "64-bit integers");
}

template <>
std::map<std::string, int64_t> PrefsUtility::Deserialize<std::map<std::string, int64_t>>(const std::string& str) {
    std::map<std::string, int64_t> out;
    if (str.empty()) return out;
    auto j = DecodeCbor(PrefsUtility::Base64Decode(str));
    // Null counts as empty, as it does for the lists.
    if (j.is_null()) return out;
    if (!j.is_object()) throw SaveFormatError("not a dictionary");
    for (auto& [k, v] : j.items()) {
        // A single value that is not an integer rejects the whole dictionary, so no partly read
        // one is returned.
        if (!v.is_number_integer()) throw SaveFormatError("not a dictionary of integers");
        out[k] = v.get<int64_t>();
    }
    return out;
}

template <class T>
void PrefsUtility::SaveList(const std::string& key, const T& value) {
    KeyValueStore::main().SetString(key, Serialize(value));
}

// Only a missing key falls back to an empty list; a stored text that does not decode lets
// SaveFormatError through to the caller.
template <class T>
T PrefsUtility::LoadList(const std::string& key) {
    if (!KeyValueStore::main().HasKey(key)) return T{};
    return Deserialize<T>(KeyValueStore::main().GetString(key));
}

// The template bodies are visible only in this file, so other files can link just the types listed
// here. Another list type needs its lines here as well as a Serialize overload and a Deserialize
// specialization.
template void PrefsUtility::SaveList(const std::string&, const std::vector<int32_t>&);
template void PrefsUtility::SaveList(const std::string&, const std::vector<int64_t>&);
template std::vector<int32_t> PrefsUtility::LoadList(const std::string&);
template std::vector<int64_t> PrefsUtility::LoadList(const std::string&);

void PrefsUtility::SaveDict(const std::string& key, const std::map<std::string, int64_t>& value) {
    KeyValueStore::main().SetString(key, Serialize(value));
}

// Follows LoadList: a missing key is empty, and malformed text throws.
std::map<std::string, int64_t> PrefsUtility::LoadDict(const std::string& key) {
    if (!KeyValueStore::main().HasKey(key)) return {};
    return Deserialize<std::map<std::string, int64_t>>(KeyValueStore::main().GetString(key));
}
