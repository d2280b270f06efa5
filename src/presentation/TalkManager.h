#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "data/DataMes.h"
#include "platform/SceneObject.h"
#include "platform/Ui.h"

// The paged text box of the TV: types each page out, and a tap on the box
// completes the page, turns it, or closes the box after the last one.
class TalkManager : public BehaviourOf<TalkManager> {
public:
    Ref<Label> text;
    Ref<DataMes> dataMes;
    std::function<void()> action;  // run after the last page
    int32_t page = 0;
    int32_t pageMax = 0;
    std::vector<int32_t> textIDs;
    // Blinking in the box once a page has typed out: a tap turns the page (`nextMark`)
    // or, on the last page, closes the box (`lastMark`).
    Ref<SceneObject> nextMark;
    Ref<SceneObject> lastMark;

    // Opens a dialogue: the pages, and what to run once the last one is confirmed.
    void SetText(std::vector<int32_t> textID, std::function<void()> action);
    int32_t GetPage() const { return page; }
    void ButtonNext();

    // The box itself is the button (no button sound: the typing has its own).
    bool TakesPointer() const override { return true; }
    void OnPointerClick() override { ButtonNext(); }
    void RemapRefs(const RefMap& m) override {
        m(text);
        m(dataMes);
        m(nextMark);
        m(lastMark);
    }

protected:
    void OnAfterFrame() override;

private:
    float blink_ = 0;
};
