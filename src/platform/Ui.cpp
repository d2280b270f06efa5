/*
 * Places the children of stacks and scroll views, runs dropdowns and particle bursts, routes the
 * pointer to behaviours and looks up sprite sizes and slices. Dispatch finds the object under the
 * pointer by walking the whole scene tree, then sends enter, exit, down and click to the nearest
 * object at or above it that takes the pointer. Dropdown rows get their clicks this way, and a
 * scroll view that is being dragged takes the press back through CancelPress. What is read about
 * sprites stays in static maps for the rest of the run.
 */
#include "platform/Ui.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <numbers>
#include <cctype>
#include <cstdlib>

#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/Time.h"
#include "platform/World.h"

// ---- VerticalStack

void VerticalStack::OnLayout() {
    // y counts down from the top edge, so it is zero or less for usual paddings. With paddingTop
    // 10, spacing 5 and two children 20 high, the children go to -10 and -35, y ends at -55, and
    // contentHeight is 55 plus paddingBottom.
    float y = -paddingTop;
    bool first = true;
    for (auto& c : object()->children()) {
        if (!c->activeSelf() || c->destroyed()) continue;
        if (!first) y -= spacing;
        first = false;
        c->rect.anchorMin.y = c->rect.anchorMax.y = 1;
        c->rect.pivot.y = 1;
        c->rect.anchoredPosition.y = y;
        y -= c->Size().y * c->rect.localScale.y;
    }
    contentHeight = -y + paddingBottom;
    // World::Layout runs children before their parents, so a scroll view further up sees this new
    // height in the same pass.
    if (fitHeight) object()->SetSize({object()->Size().x, contentHeight});
}

// ---- HorizontalStack

void HorizontalStack::OnLayout() {
    // The width of all shown children is needed before the first can be placed, hence two walks,
    // which must skip the same children.
    float total = 0;
    int n = 0;
    for (auto& c : object()->children()) {
        if (!c->activeSelf() || c->destroyed()) continue;
        total += c->Size().x * c->rect.localScale.x;
        ++n;
    }
    // Gaps lie only between children: three of width 30 with spacing 10 make 110, and centred in a
    // width of 200 they start at 45. Children wider than the object give a negative start and
    // stick out equally on both sides.
    if (n > 1) total += spacing * static_cast<float>(n - 1);
    float x = center ? (object()->Size().x - total) / 2 : 0;
    for (auto& c : object()->children()) {
        if (!c->activeSelf() || c->destroyed()) continue;
        c->rect.anchorMin.x = c->rect.anchorMax.x = 0;
        c->rect.pivot.x = 0;
        c->rect.anchoredPosition.x = x;
        x += c->Size().x * c->rect.localScale.x + spacing;
    }
}

// ---- ScrollView

void ScrollView::OnPointerDown() {}

// The range is not checked here; OnLayout brings the offset back within the content.
void ScrollView::ScrollBy(float dy) { offset += dy; }

// Reads Input directly instead of waiting for pointer events, so a drag works over rows that take
// the pointer themselves and goes on when the pointer leaves the view. Only its start has to lie
// inside.
void ScrollView::OnFrame() {
    RectF r = object()->WorldRect();
    if (Input::pointerDown && r.Contains(Input::pointer)) {
        dragging_ = true;
        lastY_ = Input::pointer.y;
        dragged_ = 0;
    }
    if (dragging_) {
        if (!Input::pointerHeld) {
            dragging_ = false;
        } else {
            float dy = Input::pointer.y - lastY_;
            lastY_ = Input::pointer.y;
            offset += dy;
            // A finger that moved this far is scrolling, not tapping a row.
            dragged_ += std::abs(dy);
            // Distances add up whatever their direction: 5 up and 4 down make 9 and cancel the
            // press, so releasing on a row sends no click.
            if (dragged_ > 8) EventSystem::CancelPress();
        }
    }
    if (Input::wheel != 0 && r.Contains(Input::pointer)) offset -= Input::wheel * 40;
}

void ScrollView::OnLayout() {
    SceneObject* c = content.get();
    if (!c) return;
    float viewH = object()->Size().y;
    float contentH = c->Size().y;
    // Content 500 high in a view of 300 scrolls from 0 to 200. The inner max keeps the upper bound
    // from going negative for short content, since std::clamp needs ordered bounds; such content
    // stays at 0.
    offset = std::clamp(offset, 0.0f, std::max(0.0f, contentH - viewH));
    c->rect.anchorMin.y = c->rect.anchorMax.y = 1;
    c->rect.pivot.y = 1;
    // Anchor and pivot are both at the top, so a positive offset lifts the content and brings its
    // lower part into view.
    c->rect.anchoredPosition.y = offset;
}

// ---- Dropdown

namespace {
// Put on each row that Open makes; turns a click into a Select of that row's index. The owner is
// held by Ref, so a row whose dropdown is gone does nothing.
class DropdownRow : public BehaviourOf<DropdownRow> {
public:
    Ref<Dropdown> owner;
    int index = 0;
    bool TakesPointer() const override { return true; }
    void OnPointerClick() override {
        // Select destroys this very row through Close. The row remains in memory until the world's
        // next Sweep, so the call can still return through it.
        if (Dropdown* d = owner.get()) d->Select(index);
    }
};
}  // namespace

void Dropdown::Refresh() {
    if (Label* c = caption.get())
        c->SetText(value >= 0 && value < static_cast<int>(options.size()) ? options[value] : std::string());
}

void Dropdown::SetOptions(std::vector<std::string> opts) {
    options = std::move(opts);
    Refresh();
    // Rows carry the texts and indexes of the old options, so an open list is built anew. The
    // value is kept, and the caption goes empty if it no longer fits.
    if (isOpen()) Open();
}

// Takes a value outside the options too, such as -1 for no choice; Refresh then shows an empty
// caption.
void Dropdown::SetValueWithoutNotify(int v) {
    value = v;
    Refresh();
}

// Picking the current value just closes the list. Otherwise the callback comes last, so it sees
// the new value and caption.
void Dropdown::Select(int v) {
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
    // Removes the rows of an earlier Open, which would otherwise appear twice. The row template
    // must not be a child of the list, or it would be destroyed here as well.
    World::main().DestroyChildren(l);
    l->SetActive(true);
    for (size_t i = 0; i < options.size(); ++i) {
        SceneObject* row = World::main().Instantiate(t, l);
        // A copy takes over the template's own active flag, so the row of a hidden template has to
        // be shown explicitly.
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

// ---- ParticleBurst

void ParticleBurst::Play() {
    // Playing again during a burst drops the particles still in flight.
    particles.clear();
    for (int i = 0; i < count; ++i) {
        float a = Random::Range(0.0f, 2 * std::numbers::pi_v<float>);
        float sp = Random::Range(speedMin, speedMax);
        Particle p;
        p.vel = {std::cos(a) * sp, std::sin(a) * sp};
        p.maxLife = Random::Range(lifeMin, lifeMax);
        p.size = Random::Range(sizeMin, sizeMax);
        particles.push_back(p);
    }
}

void ParticleBurst::OnFrame() {
    float dt = Time::deltaTime;
    for (auto& p : particles) {
        p.life += dt;
        p.pos = p.pos + p.vel * dt;
        // Drag takes 3 * dt of the speed: a step of 0.1 s leaves 0.7 of it. The max stops a
        // particle on steps longer than a third of a second, where the factor would turn negative
        // and send it backwards.
        p.vel = p.vel * std::max(0.0f, 1 - 3 * dt);
    }
    std::erase_if(particles, [](const Particle& p) { return p.life >= p.maxLife; });
}

// ---- EventSystem

namespace {
// The event system found last. It is a raw pointer, so OnDisable clears it when that system goes.
EventSystem* gCurrent = nullptr;

// Tells what the pointer can hit, not who gets the event: a label on a button is hit, and Receiver
// then climbs to the button.
bool IsTarget(const SceneObject* o) {
    for (auto& b : o->behaviours()) {
        if (!b->enabled()) continue;
        if (auto* img = BehaviourAs<Image>(b.get()); img && img->raycastTarget) return true;
        if (auto* lab = BehaviourAs<Label>(b.get()); lab && lab->raycastTarget) return true;
    }
    return false;
}

// Overwrites best with each later match, so children win over their parent and later siblings over
// earlier ones. Children are visited even when the point is outside their parent's rect, unless a
// ClipRect ends the branch. blocked is passed by value and so holds for one branch only; a group
// deeper down cannot lift it.
void HitWalk(SceneObject* o, const SceneObject::Placement& pp, Vec2 p, SceneObject*& best, bool blocked) {
    if (!o->activeInHierarchy() || o->destroyed()) return;
    SceneObject::Placement pl = o->Place(pp);
    if (ClipRect* clip = o->Get<ClipRect>(); clip && clip->enabled() && !pl.world.Contains(p)) return;
    if (FadeGroup* g = o->Get<FadeGroup>(); g && g->enabled() && !g->blocksPointer) blocked = true;
    if (!blocked && IsTarget(o) && pl.world.Contains(p)) best = o;
    for (auto& c : o->children()) HitWalk(c.get(), pl, p, best, blocked);
}

template <class Fn>
void Send(SceneObject* o, Fn fn) {
    if (!o) return;
    // The receivers are gathered as Refs first, because a handler may add behaviours or destroy
    // objects. One destroyed by an earlier handler is then skipped.
    std::vector<Ref<Behaviour>> bs;
    for (auto& b : o->behaviours())
        if (b->TakesPointer() && b->isActiveAndEnabled()) bs.emplace_back(b.get());
    for (auto& r : bs)
        if (Behaviour* b = r.get()) World::Guard("pointer event on " + o->Path(), [&] { fn(b); });
}

SceneObject* Receiver(SceneObject* hit) {
    for (SceneObject* o = hit; o; o = o->parent())
        for (auto& b : o->behaviours())
            if (b->TakesPointer() && b->isActiveAndEnabled()) return o;
    return nullptr;
}
}  // namespace

EventSystem* EventSystem::Current() {
    if (gCurrent && gCurrent->alive() && gCurrent->isActiveAndEnabled()) return gCurrent;
    gCurrent = nullptr;
    // A scene without an active event system is not searched again until its tree changes.
    static unsigned long long searched = 0;
    // Current runs every frame through Dispatch, so a failed search is remembered by the version
    // of the tree.
    if (searched == World::main().treeVersion()) return nullptr;
    searched = World::main().treeVersion();
    std::vector<EventSystem*> all;
    for (auto& r : World::main().roots()) r->GetAllInChildren(all);
    for (EventSystem* e : all)
        if (e->isActiveAndEnabled()) return gCurrent = e;
    return nullptr;
}

// The hovered object still gets its exit, so that it does not stay in its hover state, and a press
// begun earlier can no longer become a click.
void EventSystem::OnDisable() {
    if (SceneObject* h = hover_.get()) Send(h, [](Behaviour* b) { b->OnPointerExit(); });
    hover_ = nullptr;
    pressed_ = nullptr;
    if (gCurrent == this) gCurrent = nullptr;
}

SceneObject* EventSystem::HitTest(Vec2 p) {
    SceneObject* best = nullptr;
    for (auto& r : World::main().roots()) HitWalk(r.get(), SceneObject::CanvasPlacement(), p, best, false);
    // Only the topmost hit counts. If nothing at or above it takes the pointer the result is null,
    // even with a button behind it.
    return best ? Receiver(best) : nullptr;
}

// Tests the centre of the object. The hit may lie below it, or above it, as when a label is asked
// about and its button receives the event; both count as reached.
bool EventSystem::Reaches(const SceneObject* o) {
    if (!o || !o->activeInHierarchy()) return false;
    SceneObject* hit = HitTest(o->WorldRect().Center());
    for (const SceneObject* p = hit; p; p = p->parent())
        if (p == o) return true;
    for (const SceneObject* p = o; p; p = p->parent())
        if (p == hit) return true;
    return false;
}

void EventSystem::Dispatch() {
    EventSystem* es = Current();
    if (!es) return;
    // A release may come in a frame where the pointer is already gone, as when a finger lifts, so
    // down and up call for a hit test too.
    SceneObject* target = Input::pointerPresent || Input::pointerDown || Input::pointerUp ? HitTest(Input::pointer)
                                                                                          : nullptr;
    if (target != es->hover_.get()) {
        if (SceneObject* h = es->hover_.get()) Send(h, [](Behaviour* b) { b->OnPointerExit(); });
        es->hover_ = target;
        if (target) Send(target, [](Behaviour* b) { b->OnPointerEnter(); });
    }
    if (Input::pointerDown) {
        // Stored even when null, so a press on empty space followed by a release on a button is no
        // click.
        es->pressed_ = target;
        if (target) Send(target, [](Behaviour* b) { b->OnPointerDown(); });
    }
    if (Input::pointerUp) {
        SceneObject* pressed = es->pressed_.get();
        es->pressed_ = nullptr;
        // A click needs press and release on the same receiver, a press not cancelled meanwhile,
        // and an object still active after the handlers above.
        if (pressed && pressed == target && pressed->activeInHierarchy())
            Send(pressed, [](Behaviour* b) { b->OnPointerClick(); });
    }
    // Comes after the click, so a lifted finger gives its click first and its exit last.
    if (!Input::pointerPresent && es->hover_) {
        if (SceneObject* h = es->hover_.get()) Send(h, [](Behaviour* b) { b->OnPointerExit(); });
        es->hover_ = nullptr;
    }
}

void EventSystem::CancelPress() {
    if (EventSystem* es = Current()) es->pressed_ = nullptr;
}

// Sends a whole tap straight to the receiver without a hit test, so even a covered object is
// clicked; Reaches answers whether the pointer could get there. Hover and press state are left
// alone.
bool EventSystem::ClickObject(SceneObject* obj) {
    EventSystem* es = Current();
    if (!es || !obj || !obj->activeInHierarchy()) return false;
    SceneObject* r = Receiver(obj);
    if (!r) return false;
    Send(r, [](Behaviour* b) { b->OnPointerEnter(); });
    Send(r, [](Behaviour* b) { b->OnPointerDown(); });
    Send(r, [](Behaviour* b) { b->OnPointerClick(); });
    Send(r, [](Behaviour* b) { b->OnPointerExit(); });
    return true;
}

// ---- SpriteInfo

namespace {
struct SpriteMeta {
    Vec2 size{0, 0};
};
std::map<std::string, SpriteMeta>& spriteCache() {
    static std::map<std::string, SpriteMeta> m;
    return m;
}


// A plain number attribute of the root tag, such as width="160"; 0 when absent.
float SvgLength(const std::string& tag, const std::string& attribute) {
    for (size_t at = tag.find(attribute); at != std::string::npos; at = tag.find(attribute, at + 1)) {
        // The name must follow white space, or "width" would also match inside "stroke-width".
        if (at == 0 || !std::isspace(static_cast<unsigned char>(tag[at - 1]))) continue;
        size_t i = at + attribute.size();
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
        if (i >= tag.size() || tag[i] != '=') continue;
        ++i;
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
        if (i < tag.size() && (tag[i] == '"' || tag[i] == '\'')) ++i;
        // strtof stops at the first character that is not part of a number, so "160px" gives 160.
        return std::strtof(tag.c_str() + i, nullptr);
    }
    return 0;
}
}  // namespace

Vec2 SpriteInfo::Size(const std::string& id) {
    auto& cache = spriteCache();
    if (auto it = cache.find(id); it != cache.end()) return it->second.size;
    SpriteMeta meta;
    auto path = Resources::FindSprite(id);
    if (!path.empty()) {
        std::ifstream in(path, std::ios::binary);
        std::string head(4096, '\0');
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        head.resize(static_cast<size_t>(in.gcount()));
        // A PNG has its width at byte 16 and its height at byte 20, both big-endian, so 24 bytes
        // are enough. The casts in be keep bytes from 128 up from being sign-extended.
        if (path.extension() == ".png" && head.size() >= 24) {
            auto be = [&](size_t i) {
                return (static_cast<unsigned char>(head[i]) << 24) | (static_cast<unsigned char>(head[i + 1]) << 16) |
                       (static_cast<unsigned char>(head[i + 2]) << 8) | static_cast<unsigned char>(head[i + 3]);
            };
            meta.size = {static_cast<float>(be(16)), static_cast<float>(be(20))};
        } else {
            // Any other file is read as SVG. If the root tag does not end within the bytes read,
            // the size stays 0 by 0.
            size_t svg = head.find("<svg");
            size_t end = svg == std::string::npos ? std::string::npos : head.find('>', svg);
            if (end != std::string::npos) {
                std::string tag = head.substr(svg, end - svg);
                meta.size = {SvgLength(tag, "width"), SvgLength(tag, "height")};
            }
        }
    }
    // Sprites not found are stored as well, with size 0, so the disk is not searched for them
    // again.
    cache[id] = meta;
    return meta.size;
}

float SpriteInfo::Slice(const std::string& id) {
    // Loaded on the first call. A missing file leaves the map empty without a message, a malformed
    // one is logged, and entries that are not numbers are skipped.
    static std::map<std::string, float> slices = [] {
        std::map<std::string, float> m;
        std::ifstream in(Resources::Root() / "sprites" / "slices.json");
        if (!in) return m;
        try {
            auto j = nlohmann::json::parse(in);
            for (auto& [k, v] : j.items())
                if (v.is_number()) m[k] = v.get<float>();
        } catch (const std::exception& e) {
            Log::Error(std::string("content/sprites/slices.json: ") + e.what());
        }
        return m;
    }();
    auto it = slices.find(id);
    return it == slices.end() ? 0 : it->second;
}
