#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/SceneObject.h"
#include "platform/ui/Label.h"

// A drop-down list: shows the selected option on `caption`; a click opens the
// option rows under `list`, made from the `item` template (a row with a Label).
class Dropdown : public BehaviourOf<Dropdown> {
public:
    std::vector<std::string> options;
    int value = 0;
    Ref<Label> caption;
    Ref<SceneObject> list;
    Ref<SceneObject> item;
    std::function<void()> onValueChanged;

    void SetOptions(std::vector<std::string> opts);
    void SetValueWithoutNotify(int v);
    void Select(int v);  // as the player picking a row
    void Open();
    void Close();
    bool isOpen() const;

    void RemapRefs(const RefMap& m) override {
        m(caption);
        m(list);
        m(item);
    }
    bool TakesPointer() const override { return true; }
    void OnPointerClick() override;

private:
    void Refresh();
};
