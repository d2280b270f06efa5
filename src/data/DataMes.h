#pragma once
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/SceneObject.h"

class Label;
struct CsvRow;

// The message table ("CSV/msg") and the view that shows one message on the
// text label of its object, with its placeholders resolved at every render.
class DataMes : public BehaviourOf<DataMes> {
public:
    struct Data {
        std::string text;     // Japanese
        std::string textEng;  // English
        std::string textSub;  // note
    };
    static void Init();
    static const std::map<int32_t, Data>& data();
    // The text of a message in the current language; throws std::out_of_range naming the id when missing.
    static std::string Text(int32_t id);
    // The text of message `id` with "{1}", "{2}" … replaced by `values` in order (numbers
    // that code works out for one view, such as the explanation of a stream).
    static std::string Format(int32_t id, std::initializer_list<std::string> values);

    // One data row (id, ja, en, note) as a record; throws CsvError naming the file and line.
    static std::pair<int32_t, Data> ParseRow(const CsvRow& row);
    static constexpr const char* kResource = "CSV/msg";
    // The placeholder words the renderer fills in ("power" for "[power]").
    static const std::vector<std::string>& Placeholders();

    static inline std::map<int32_t, Data> data_;
    static inline float oneTime = 0.1f;
    static inline bool isLoad = false;
    static void ResetForTests();

    // View
    bool isPPP = false;
    int32_t textID = 0;
    int64_t localNum = 0;
    Ref<Label> mainText;
    std::string textOld;
    std::string textAll;

    void SetText();
    // Writes the text the view will show while it is still hidden (it is written
    // again when shown), so that the window can render it ahead; nothing for a
    // typed text, or one with placeholders.
    void Prefill();
    bool NextPage();
    // The placeholders resolved in a raw text (also used by code that writes labels itself).
    std::string Resolve(const std::string& raw) const;

    void RemapRefs(const RefMap& m) override { m(mainText); }

protected:
    void OnCreate() override;
    void OnEnable() override { SetText(); }
    void OnAfterFrame() override;

private:
    // mainText, taken from this view's object at first use.
    Label* TheLabel();
};
