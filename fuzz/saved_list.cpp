// The saved-list codec: any stored text, and any bytes behind valid Base64,
// decode to a list or fail with SaveFormatError, never otherwise; a list that
// decodes writes out and reads back the same.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "rules/PrefsUtility.h"

namespace {

void Fail(const char* what, const std::string& text) {
    std::fprintf(stderr, "%s: \"%s\"\n", what, text.c_str());
    std::abort();
}

template <class T>
void Decode(const std::string& text) {
    std::vector<T> list;
    try {
        list = PrefsUtility::Deserialize<std::vector<T>>(text);
    } catch (const SaveFormatError&) {
        return;
    }
    // Any other exception escapes and is reported as a crash.
    std::string again = PrefsUtility::Serialize(list);
    if (PrefsUtility::Deserialize<std::vector<T>>(again) != list) Fail("a decoded list does not read back", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    // Odd first byte: the bytes are the stored text itself; even: they are the
    // decoded bytes, so the CBOR reader sees them whatever they are.
    const std::string text = data[0] & 1 ? rest : PrefsUtility::Base64Encode(rest);
    Decode<int32_t>(text);
    Decode<int64_t>(text);
    return 0;
}
