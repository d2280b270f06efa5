#pragma once
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

// A stored value that is not what its key should hold.
struct SaveFormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The codec of saved lists: a list is written as CBOR (a typed array of
// 32-bit or 64-bit little-endian integers, RFC 8746), then as standard Base64.
// The empty text is an empty list.
class PrefsUtility {
public:
    static std::string Serialize(const std::vector<int32_t>& list);
    static std::string Serialize(const std::vector<int64_t>& list);
    static std::string Serialize(const std::map<std::string, int64_t>& dict);

    // Throws SaveFormatError when the text is not Base64, not CBOR, or holds another type.
    template <class T>
    static T Deserialize(const std::string& str);

    template <class T>
    static void SaveList(const std::string& key, const T& value);
    template <class T>
    static T LoadList(const std::string& key);
    static void SaveDict(const std::string& key, const std::map<std::string, int64_t>& value);
    static std::map<std::string, int64_t> LoadDict(const std::string& key);

    static std::string Base64Encode(const std::string& bytes);
    static std::string Base64Decode(const std::string& text);  // throws SaveFormatError
};
