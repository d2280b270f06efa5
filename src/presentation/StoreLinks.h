#pragma once
#include <string>
#include <string_view>

#include "platform/Ui.h"  // before DataMes.h, whose view needs Label complete
#include "data/DataMes.h"

// The store's addresses, in one place. The ids come from the message table
// (Japanese column, whatever the language): 134 this app, 300 the developer.
namespace StoreLinks {

inline constexpr const char* kDeveloperPagePrefix = "https://play.google.com/store/apps/developer?id=";
inline constexpr const char* kAppPagePrefix = "https://play.google.com/store/apps/details?id=";

inline constexpr int kAppIdMessage = 134;
inline constexpr int kDeveloperIdMessage = 300;

// An id made safe to append to an address: every byte outside the unreserved
// characters (letters, digits, - . _ ~) becomes %XX.
inline std::string Encode(std::string_view id) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(id.size());
    for (char ch : id) {
        auto c = static_cast<unsigned char>(ch);
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// The store page of this app (the review button of the main scene).
inline std::string AppPage() { return kAppPagePrefix + Encode(DataMes::data().at(kAppIdMessage).text); }
// The store page that lists the developer's games.
inline std::string DeveloperPage() {
    return kDeveloperPagePrefix + Encode(DataMes::data().at(kDeveloperIdMessage).text);
}

}  // namespace StoreLinks
