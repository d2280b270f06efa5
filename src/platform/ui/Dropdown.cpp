/*
 * Opens the list by cloning the item template once for each option and closes it by destroying the
 * clones. A click on a row hands its index to Select, which closes the list, stores the value and
 * notifies.
 */
#include "platform/ui/Dropdown.h"

#include "platform/World.h"

namespace {
class DropdownRow : public BehaviourOf<DropdownRow> {
public:
    Ref<Dropdown> owner;
    int index = 0;
    bool TakesPointer() const override { return true; }
    void OnPointerClick() override {
        if (Dropdown* d = owner.get()) d->Select(index);
    }
};
}  // namespace

void Dropdown::Refresh() {
    // A value outside the options, such as -1, shows an empty caption.
    if (Label* c = caption.get())
        c->SetText(value >= 0 && value < static_cast<int>(options.size()) ? options[value] : std::string());
}

void Dropdown::SetOptions(std::vector<std::string> opts) {
    options = std::move(opts);
    Refresh();
    if (isOpen()) Open();
}

void Dropdown::SetValueWithoutNotify(int v) {
    value = v;
    Refresh();
}

void Dropdown::Select(int v) {
    // Closing comes first, so picking the current row still shuts the list, but without a
    // notification.
    Close();
    if (v == value) return;
    value = v;
    Refresh();
    if (onValueChanged) onValueChanged();
}

bool Dropdown::isOpen() const {
    SceneObject* l = list.get();
    return l && l->activeSelf();
}

void Dropdown::Open() {
    SceneObject* l = list.get();
    SceneObject* t = item.get();
    if (!l || !t) return;
    // The template must not be a child of the list, whose children are destroyed before it is
    // cloned.
    World::main().DestroyChildren(l);
    l->SetActive(true);
    for (size_t i = 0; i < options.size(); ++i) {
        SceneObject* row = World::main().Instantiate(t, l);
        row->SetActive(true);
        if (Label* lab = row->GetInChildren<Label>()) lab->SetText(options[i]);
        auto* r = row->Add<DropdownRow>();
        r->owner = Ref<Dropdown>(this);
        r->index = static_cast<int>(i);
    }
}

void Dropdown::Close() {
    if (SceneObject* l = list.get()) {
        World::main().DestroyChildren(l);
        l->SetActive(false);
    }
}

void Dropdown::OnPointerClick() {
    if (isOpen())
        Close();
    else
        Open();
}
