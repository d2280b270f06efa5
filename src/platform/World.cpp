/*
 * Owns the scene objects and drives everything that happens to them: hooks of behaviours,
 * sequences, destruction, scene changes and layout. Frame sets the order: time and input, OnFrame,
 * frame steps, sequences, OnAfterFrame, delayed destruction, Sweep, a pending scene, layout.
 * Destroyed objects leave the tree at once but are freed in Sweep, so a hook may destroy its own
 * object. While something is being built, hooks are held back until the outermost EndBuild, when
 * all parts are in place. The hook lists are sorted by order_, which the searches in them rely on.
 */
#include "platform/World.h"

#include <algorithm>
#include <cstdint>

#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Time.h"

World& World::main() {
    static World w;
    return w;
}

// ---- Guarding steps: a failure stops the step, never the game.

void World::LogFailure(const std::string& where, const char* what) {
    Log::Error(where + ": " + (what ? what : "unknown failure"));
}

void World::Guard(const std::string& where, const std::function<void()>& fn) {
    GuardAt([&] { return where; }, fn);
}

// Logs whatever the hook throws and returns normally, so the hooks after it still run. Flags that
// say a hook has run are set by the callers before this call and stay set after a failure.
void World::RunGuarded(Behaviour* b, const char* hook, void (Behaviour::*fn)()) {
    try {
        (b->*fn)();
    } catch (const std::exception& e) {
        Log::Error(std::string(hook) + " of " + b->TypeName() + " on " + (b->object() ? b->object()->Path() : "?") +
                   ": " + e.what());
    } catch (...) {
        Log::Error(std::string(hook) + " of " + b->TypeName() + ": unknown failure");
    }
}

// ---- Scenes

void World::RegisterScene(const std::string& name, Builder builder) { builders_[name] = std::move(builder); }

// Only notes the name. Frame loads the scene after its hooks and sequences are done, and the last
// name asked for in a frame wins.
void World::LoadScene(const std::string& name) { pendingScene_ = name; }

// Loads within the call, which also frees the objects of the old scene. It must not be called from
// a hook or sequence of an object that goes with that scene.
void World::LoadSceneNow(const std::string& name) {
    pendingScene_ = name;
    DoSceneLoad();
}

void World::DoSceneLoad() {
    // Taken out and cleared first, so a LoadScene made by the builder or by a hook in here stays
    // pending for a later frame.
    std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    auto it = builders_.find(name);
    if (it == builders_.end()) {
        Log::Error("no scene named \"" + name + "\"");
        // An unknown name leaves the current scene as it is.
        return;
    }
    // DestroyNow erases from roots_, so the objects to destroy are listed beforehand. One that a
    // hook has destroyed in the meantime is still in the graveyard and is simply passed over.
    std::vector<SceneObject*> old;
    for (auto& r : roots_)
        if (!r->keepAlive_) old.push_back(r.get());
    for (auto* o : old) DestroyNow(o);
    Sweep();
    sceneName_ = name;
    Log::Write("scene " + name);
    BeginBuild();
    // A builder that throws leaves what it has made so far, and EndBuild below still runs, which
    // keeps the build depth balanced.
    Guard("building scene " + name, [&] { it->second(*this); });
    // Objects kept across scenes (the advert overlay) stay over the new scene.
    std::stable_partition(roots_.begin(), roots_.end(), [](const auto& r) { return !r->keepAlive_; });
    // Reordering the roots can change which object is the first of its name, so results stored by
    // Find must not outlast it.
    ShapeChanged();
    // Null stands for the whole world. Kept objects are gone through again, but Enter skips
    // behaviours whose hooks have already run.
    EndBuild(nullptr);
}

// ---- Objects

SceneObject* World::CreateRoot(const std::string& name) {
    auto o = std::make_unique<SceneObject>(name);
    // A root has no parent to take its state from, so it is made active here.
    o->activeInHierarchy_ = true;
    SceneObject* raw = o.get();
    roots_.push_back(std::move(o));
    ObjectsChanged(false);
    return raw;
}

// Looks in two caches before walking the tree: a small table indexed by the address and length of
// the text, which suits callers passing the same literal each frame, then a map by the text
// itself. Misses are stored too.
SceneObject* World::Find(std::string_view path) const {
    Recent& recent = recent_[(reinterpret_cast<uintptr_t>(path.data()) / 8 ^ path.size()) % recent_.size()];
    // The same address may hold another text by now, so the text is compared as well.
    if (!recent.entry || recent.at != path.data() || recent.entry->first != path) {
        auto it = found_.find(path);
        if (it == found_.end()) it = found_.emplace(std::string(path), Found{}).first;
        recent = {path.data(), &*it};
    }
    Found& f = recent.entry->second;
    // A path names the first object of each name along it: one added later comes after
    // it, so what was found stays found until it goes or objects move. A miss may be
    // answered by any object added.
    SceneObject* o = f.object.get();
    if (f.kept ? o && !o->destroyed_ && f.version == orderVersion_ : f.version == shapeVersion_) return o;
    bool first = false;
    o = FindInTree(path, first);
    // With two roots named A of which only the second has a B, "A/B" finds that one, but a B added
    // to the first would take its place. Such a result, like a miss, holds only until
    // shapeVersion_ changes.
    f.kept = o && first;
    f.object = Ref<SceneObject>(o);
    f.version = f.kept ? orderVersion_ : shapeVersion_;
    return o;
}

// Sets first to false when an earlier root of the right name lacked the rest of the path. A later
// root of the same name may still match.
SceneObject* World::FindInTree(std::string_view path, bool& first) const {
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    first = true;
    for (auto& r : roots_) {
        if (r->name != head || r->destroyed_) continue;
        if (slash == std::string_view::npos) return r.get();
        if (SceneObject* f = r->Find(path.substr(slash + 1))) return f;
        first = false;
    }
    return nullptr;
}

// Marks the root above the object, because a scene change looks at the flag of roots only.
void World::KeepAlive(SceneObject* obj) {
    while (obj && obj->parent_) obj = obj->parent_;
    if (obj) obj->keepAlive_ = true;
}

// A delay of zero or less destroys at once. A delayed entry holds a Ref, so it lapses if the
// object goes earlier, and it counts in game time.
void World::Destroy(SceneObject* obj, float delaySeconds) {
    if (!obj || obj->destroyed_) return;
    if (delaySeconds > 0) {
        delayed_.push_back({Ref<SceneObject>(obj), Time::time + delaySeconds});
        return;
    }
    DestroyNow(obj);
}

void World::DestroyChildren(SceneObject* obj) {
    if (!obj) return;
    // Refs, because the hooks of one child may destroy another.
    auto kids = objectRefLists_.Take();
    for (auto& c : obj->children_) kids->emplace_back(c.get());
    for (auto& k : *kids)
        if (SceneObject* c = k.get()) DestroyNow(c);
}

// The order matters: sequences stop, then every OnDisable runs, then every OnDestroy, and only
// then does the branch leave the tree. Hooks can therefore still reach their parents and
// neighbours.
void World::DestroyNow(SceneObject* obj) {
    if (obj->destroyed_) return;
    auto lease = behaviourLists_.Take();
    std::vector<Behaviour*>& bs = *lease;
    obj->MarkDestroyed(bs);
    const bool laidOut = std::any_of(bs.begin(), bs.end(), [](const Behaviour* b) {
        return !(b->lacks_ & Behaviour::kLacksLayout);
    });
    StopSequences(obj);
    for (Behaviour* b : bs)
        if (b->enabledCalled_) {
            // Cleared before the call, so a hook that hides or disables something here does not
            // get OnDisable a second time.
            b->enabledCalled_ = false;
            RunGuarded(b, "OnDisable", &Behaviour::OnDisable);
        }
    for (Behaviour* b : bs) {
        b->destroyed_ = true;
        // A behaviour that was never on an active object has had no OnCreate and so gets no
        // OnDestroy.
        if (b->created_) RunGuarded(b, "OnDestroy", &Behaviour::OnDestroy);
        b->MarkDead();
        // One found to have neither step's hook has left both lists already.
        if ((b->lacks_ & (Behaviour::kLacksFrame | Behaviour::kLacksAfterFrame)) !=
            (Behaviour::kLacksFrame | Behaviour::kLacksAfterFrame))
            leaving_.push_back(b);
    }
    // Everything below dies with it.
    auto stack = objectLists_.Take();
    stack->push_back(obj);
    while (!stack->empty()) {
        SceneObject* o = stack->back();
        stack->pop_back();
        o->activeInHierarchy_ = false;
        o->MarkDead();
        for (auto& c : o->children_) stack->push_back(c.get());
    }
    // Sequences run by objects below it stop too.
    for (auto& st : seqs_)
        if (!st->owner) st->stopped = true;
    // Out of the tree now; freed at the end of the frame.
    auto& siblings = obj->parent_ ? obj->parent_->children_ : roots_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& p) { return p.get() == obj; });
    if (it != siblings.end()) {
        // Moved, not freed: the caller may be a hook of this object or a walk that still holds
        // pointers into it. Sweep frees it.
        graveyard_.push_back(std::move(*it));
        siblings.erase(it);
    }
    ObjectsChanged(laidOut);
}

// Copies the template with everything below it under parent. No hook runs until all parts exist
// and their references are set, and destroyed parts are left out.
SceneObject* World::Instantiate(const SceneObject* tmpl, SceneObject* parent) {
    if (!tmpl || !parent) return nullptr;
    BeginBuild();
    // Room for every part at once (most copies are of one to a few objects).
    size_t objects = 0, behaviours = 0;
    auto count = [&](const SceneObject* src, auto& self) -> void {
        ++objects;
        behaviours += src->behaviours_.size();
        for (auto& ch : src->children_)
            if (!ch->destroyed_) self(ch.get(), self);
    };
    count(tmpl, count);
    RefMap map;
    map.Reserve(objects + behaviours);
    std::vector<Behaviour*> made;
    made.reserve(behaviours);
    auto copy = [&](const SceneObject* src, SceneObject* dst, auto& self) -> SceneObject* {
        SceneObject* o = dst->AddChild(src->name);
        o->behaviours_.reserve(src->behaviours_.size());
        o->children_.reserve(src->children_.size());
        o->rect = src->rect;
        o->activeSelf_ = src->activeSelf_;
        // Worked out directly from the parent, which is copied before its children, so no
        // activation pass is needed.
        o->activeInHierarchy_ = dst->activeInHierarchy_ && src->activeSelf_;
        map.Add(src, o, o->life());
        for (auto& b : src->behaviours_) {
            if (b->destroyed_) continue;
            auto c = b->Clone();
            map.Add(b.get(), c.get(), c->life());
            made.push_back(c.get());
            o->Attach(std::move(c));
        }
        for (auto& ch : src->children_)
            if (!ch->destroyed_) self(ch.get(), o, self);
        return o;
    };
    SceneObject* top = copy(tmpl, parent, copy);
    map.Seal();
    // Done after all copying, since a part may refer to one that is copied later. References
    // between parts of the template then lead to the matching copies.
    for (Behaviour* b : made) b->RemapRefs(map);
    // Runs the hooks of this copy alone, or leaves them to the outer build if there is one.
    EndBuild(top);
    return top;
}

// ---- Activation

void World::Register(Behaviour* b) {
    // Numbers only grow and new behaviours go to the end, so both hook lists stay sorted without
    // further work.
    b->order_ = ++registered_;
    frameHooks_.push_back(b);
    afterFrameHooks_.push_back(b);
    // Once Layout has found that a type has no layout step, later ones of that type need no
    // rebuild of the layout list.
    if (const auto type = static_cast<size_t>(b->TypeIndex()); type < layoutless_.size() && layoutless_[type])
        b->lacks_ |= Behaviour::kLacksLayout;
    else
        layoutDirty_ = true;
    TreeChanged();
    // The hooks are not lost: EndBuild runs them after a build, and ApplyActivation when the
    // object is first shown.
    if (building() || !b->object_->activeInHierarchy()) return;
    Enter(std::span(&b, 1));
}

// Runs all OnCreate hooks before the first OnEnable, so an OnEnable can count on its neighbours
// being created. A disabled behaviour on an active object still gets OnCreate. The flags make
// repeated calls harmless, and Refs cover behaviours destroyed by an earlier hook.
void World::Enter(std::span<Behaviour* const> bs) {
    auto guard = behaviourRefLists_.Take();
    guard->assign(bs.begin(), bs.end());
    for (auto& r : *guard)
        if (Behaviour* b = r.get(); b && !b->destroyed_ && !b->created_ && b->object_->activeInHierarchy()) {
            b->created_ = true;
            RunGuarded(b, "OnCreate", &Behaviour::OnCreate);
        }
    // Checked afresh, as an OnCreate may have hidden the object or disabled the behaviour.
    for (auto& r : *guard)
        if (Behaviour* b = r.get(); b && b->isActiveAndEnabled() && b->created_ && !b->enabledCalled_) {
            b->enabledCalled_ = true;
            RunGuarded(b, "OnEnable", &Behaviour::OnEnable);
        }
}

void World::EndBuild(SceneObject* top) {
    // Builds nest: an Instantiate within a scene builder takes the depth from 2 to 1 and returns,
    // and the end of the scene build runs the hooks.
    if (--buildDepth_ > 0) return;
    auto bs = behaviourLists_.Take();
    auto collect = [&](SceneObject* o, auto& self) -> void {
        // Hidden branches are passed over; their hooks wait until they are shown.
        if (!o->activeInHierarchy_) return;
        for (auto& b : o->behaviours_) bs->push_back(b.get());
        for (auto& c : o->children_) self(c.get(), self);
    };
    if (top) {
        collect(top, collect);
    } else {
        for (auto& r : roots_) collect(r.get(), collect);
    }
    Enter(*bs);
}

void World::ApplyActivation(SceneObject* obj) {
    // A hook run from here may show or hide objects in turn.
    auto lease = objectLists_.Take();
    std::vector<SceneObject*>& changed = *lease;
    bool parentActive = obj->parent_ ? obj->parent_->activeInHierarchy_ : true;
    obj->CollectActivation(parentActive, changed);
    if (changed.empty()) return;
    TreeChanged();
    // Needed during a build as well, since EndBuild calls hooks but does not put anything on the
    // awake lists.
    for (SceneObject* o : changed)
        if (o->activeInHierarchy_)
            for (auto& b : o->behaviours_) Wake(b.get());
    if (building()) return;
    auto leavingLease = behaviourRefLists_.Take();
    auto enteringLease = behaviourLists_.Take();
    std::vector<Ref<Behaviour>>& leaving = *leavingLease;
    std::vector<Behaviour*>& entering = *enteringLease;
    for (SceneObject* o : changed) {
        // Hiding an object ends its sequences for good; showing it again does not resume them.
        if (!o->activeInHierarchy_) StopSequences(o);
        for (auto& b : o->behaviours_) {
            if (o->activeInHierarchy_)
                entering.push_back(b.get());
            else
                leaving.emplace_back(b.get());
        }
    }
    // An earlier hook may have shown the object again, in which case OnDisable is left out.
    for (auto& r : leaving)
        if (Behaviour* b = r.get(); b && b->enabledCalled_ && !b->isActiveAndEnabled()) {
            b->enabledCalled_ = false;
            RunGuarded(b, "OnDisable", &Behaviour::OnDisable);
        }
    leaving.clear();  // no Ref outlives the call
    Enter(entering);
}

void World::SetBehaviourEnabled(Behaviour* b, bool on) {
    if (b->enabled_ == on) return;
    b->enabled_ = on;
    TreeChanged();
    if (on) Wake(b);
    if (building() || b->destroyed_) return;
    if (on) {
        // On a hidden object nothing runs yet; showing the object leads to Enter later.
        if (b->object_->activeInHierarchy()) Enter(std::span(&b, 1));
    } else if (b->enabledCalled_) {
        b->enabledCalled_ = false;
        RunGuarded(b, "OnDisable", &Behaviour::OnDisable);
    }
}

// ---- Sequences

namespace {
// Writes into the state shared by the whole sequence which coroutine to resume and when. The leaf
// may be a nested Seq, not the root. Noting the frame keeps any wait, even one of 0 seconds, from
// ending in the frame it began.
void Suspend(Seq::Handle h, SeqState::Wait wait, double until) {
    SeqState* st = h.promise().state;
    st->leaf = h;
    st->wait = wait;
    st->until = until;
    st->frame = Time::frameCount;
}
}  // namespace

// Climbs from the innermost coroutine to the root; one orphaned link is enough to make the
// sequence stop.
bool SeqState::orphaned() const {
    for (Seq::Handle h = leaf; h; h = Seq::Handle::from_address(h.promise().continuation.address()))
        if (h.promise().orphaned()) return true;
    return false;
}

#ifdef __EMSCRIPTEN__
// Does not resume the waiting parent from here but makes it the new leaf and sets handoff, so that
// the loop in Resume does it. A root has no continuation and simply stays done.
void Seq::promise_type::Final::await_suspend(std::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
    if (!p.continuation || !p.state) return;
    p.state->leaf = Seq::Handle::from_address(p.continuation.address());
    p.state->handoff = true;
}
#endif

// When a nested Seq ends with handoff set, the loop continues its parent in the same frame.
// handoff is cleared first because resuming may set it again.
void SeqState::Resume() {
    do {
        handoff = false;
        leaf.resume();
    } while (handoff);
}

void NextFrame::await_suspend(Seq::Handle h) { Suspend(h, SeqState::Wait::Frame, 0); }
void WaitSeconds::await_suspend(Seq::Handle h) { Suspend(h, SeqState::Wait::GameSeconds, Time::time + seconds); }
void WaitRealSeconds::await_suspend(Seq::Handle h) {
    Suspend(h, SeqState::Wait::RealSeconds, Time::realtime + seconds);
}

static void ReportSequenceFailure(SeqState* st) {
    // The exception is kept in the root's promise, so there is nothing to report until the root is
    // done. Clearing it at the end makes the report come once.
    if (!st->root.done() || !st->root.handle() || !st->root.handle().promise().error) return;
    try {
        std::rethrow_exception(st->root.handle().promise().error);
    } catch (const std::exception& e) {
        Log::Error("sequence on " + (st->owner ? st->owner->Path() : std::string("?")) + " stopped: " + e.what());
    } catch (...) {
        Log::Error("sequence stopped: unknown failure");
    }
    st->root.handle().promise().error = nullptr;
}

void World::StartSequence(SceneObject* owner, Behaviour* ownerBehaviour, Seq seq) {
    if (!seq.valid()) return;
    if (!owner || !owner->activeInHierarchy()) {
        Log::Error("a sequence cannot start on an inactive object" +
                   (owner ? " (" + owner->Path() + ")" : std::string()));
        return;
    }
    auto st = std::make_unique<SeqState>();
    SeqState* raw = st.get();
    raw->root = std::move(seq);
    raw->owner = Ref<SceneObject>(owner);
    raw->ownerBehaviour = Ref<Behaviour>(ownerBehaviour);
    // The promise points back at the state, which lives on the heap, so the pointer stays valid
    // when seqs_ grows.
    raw->root.handle().promise().state = raw;
    raw->leaf = raw->root.handle();
    seqs_.push_back(std::move(st));
    // The sequence runs up to its first wait within this call. The flag keeps Sweep from freeing
    // it if its own code triggers a scene load.
    raw->running = true;
    raw->Resume();
    raw->running = false;
    ReportSequenceFailure(raw);
}

// Only flags them, so a sequence may stop its own owner's sequences while it runs; Sweep removes
// them. raw compares the stored address even if the owner is already dead.
void World::StopSequences(SceneObject* owner) {
    for (auto& st : seqs_)
        if (st->owner.raw() == owner) st->stopped = true;
}

void World::StopSequences(Behaviour* owner) {
    for (auto& st : seqs_)
        if (st->ownerBehaviour.raw() == owner) st->stopped = true;
}

size_t World::runningSequences() const {
    size_t n = 0;
    for (auto& st : seqs_)
        if (!st->stopped && !st->root.done()) ++n;
    return n;
}

void World::ResumeSequences() {
    // The count is fixed because a resumed sequence may start others. Those have already run to
    // their first wait and are due in a later frame at the earliest.
    size_t n = seqs_.size();
    for (size_t i = 0; i < n; ++i) {
        SeqState* st = seqs_[i].get();
        if (st->stopped || st->root.done()) continue;
        SceneObject* o = st->owner.get();
        if (!o || !o->activeInHierarchy() || st->orphaned()) {
            st->stopped = true;
            continue;
        }
        if (Time::frameCount <= st->frame) continue;
        bool ready = true;
        // The small allowance absorbs rounding in summed frame times: a wait until 0.5 ends at
        // 0.4999999 and not a whole frame later.
        if (st->wait == SeqState::Wait::GameSeconds) ready = Time::time + 1e-6 >= st->until;
        if (st->wait == SeqState::Wait::RealSeconds) ready = Time::realtime + 1e-6 >= st->until;
        if (!ready) continue;
        st->running = true;
        st->wait = SeqState::Wait::None;
        st->Resume();
        st->running = false;
        ReportSequenceFailure(st);
    }
}

// ---- The frame

void World::Wake(Behaviour* b) {
    // One that may lay out and was asleep at the last count joins the layout list.
    if (!(b->lacks_ & Behaviour::kLacksLayout)) layoutDirty_ = true;
    // Only queued here. TakeWoken later puts it in its sorted place, drops duplicates and checks
    // whether it is still active.
    if (!(b->lacks_ & Behaviour::kLacksFrame)) liveFrame_.woken.emplace_back(b);
    if (!(b->lacks_ & Behaviour::kLacksAfterFrame)) liveAfterFrame_.woken.emplace_back(b);
}

// Brings into `live` the behaviours added to the list since it was last looked
// at (up to `upTo`: those added during a step wait for the next frame) and
// those woken since, each in its place. `next` is the place in `live` of the
// next to run, kept pointing at the same behaviour.
void World::TakeWoken(const std::vector<Behaviour*>& list, unsigned char left, LiveHooks& live, unsigned long long upTo,
                      size_t& next) {
    auto byOrder = [](const Behaviour* a, const Behaviour* b) { return a->order_ < b->order_; };
    auto put = [&](Behaviour* b) {
        auto at = std::lower_bound(live.at.begin(), live.at.end(), b, byOrder);
        if (at != live.at.end() && *at == b) return;
        // Keeps next on the same behaviour: with next at 3, an insertion at 1 moves it to 4. What
        // goes in before next has missed its turn and runs in the next frame; what goes in at or
        // after next still runs in this one.
        if (static_cast<size_t>(at - live.at.begin()) < next) ++next;
        live.at.insert(at, b);
    };
    if (!list.empty() && list.back()->order_ > live.seen && live.seen < upTo) {
        auto from = std::upper_bound(list.begin(), list.end(), live.seen,
                                     [](unsigned long long o, const Behaviour* b) { return o < b->order_; });
        for (auto it = from; it != list.end() && (*it)->order_ <= upTo; ++it) {
            if ((*it)->isActiveAndEnabled()) put(*it);
            // Moves past sleeping behaviours as well; they come in through Wake when they are
            // shown.
            live.seen = (*it)->order_;
        }
    }
    std::vector<Ref<Behaviour>>& woken = wokenNow_;  // kept for its room
    woken.clear();
    // Swapped out, so that the loop can put entries back into live.woken while it runs.
    woken.swap(live.woken);
    for (Ref<Behaviour>& r : woken) {
        Behaviour* b = r.get();
        if (!b || !b->isActiveAndEnabled()) continue;
        if (b->order_ > live.seen) {
            live.woken.push_back(std::move(r));  // added during this step: its turn comes with the others
            continue;
        }
        // A behaviour that Sweep has dropped from the hook list must not get back into the awake
        // list.
        if (!(b->lacks_ & left)) put(b);  // still in the list
    }
    woken.clear();
}

// Most behaviours sit on objects that are hidden, so a step visits only those
// that are awake, in the list's order: one that has gone to sleep leaves until
// it is woken again. One woken by an earlier hook of the step still has its
// turn in the same frame if it comes later in the list, as in a walk of them all.
template <class Run>
void World::RunHooks(const std::vector<Behaviour*>& list, unsigned char left, LiveHooks& live, Run run) {
    if (list.empty()) return;
    const unsigned long long upTo = list.back()->order_;  // added meanwhile: the next frame
    size_t next = 0;
    TakeWoken(list, left, live, upTo, next);
    while (next < live.at.size()) {
        Behaviour* b = live.at[next];
        if (!b->isActiveAndEnabled()) {
            // next stays, because the following behaviour has moved into this place.
            live.at.erase(live.at.begin() + static_cast<std::ptrdiff_t>(next));  // until woken again
            continue;
        }
        // Advanced before the hook, so TakeWoken counts b as having had its turn.
        ++next;
        run(b);
        if (!live.woken.empty()) TakeWoken(list, left, live, upTo, next);
    }
}

// Runs one frame. Sequences come after the frame steps, in which tweens advance, so they see this
// frame's values, and layout comes last, so it covers all changes, including a newly loaded scene.
void World::Frame(float realDt) {
    Time::Advance(realDt);
    for (auto& step : inputSteps_) Guard("input", step);

    // RunHooks hands over only behaviours that are active and enabled.
    RunHooks(frameHooks_, Behaviour::kLeftFrame, liveFrame_, [this](Behaviour* b) {
        if (!b->created_) return;
        if (!b->started_) {
            // OnStart comes once, just before the first OnFrame and in the same frame. If it hides
            // the object or disables the behaviour, that OnFrame is left out.
            b->started_ = true;
            RunGuarded(b, "OnStart", &Behaviour::OnStart);
            if (!b->isActiveAndEnabled()) return;
        }
        RunGuarded(b, "OnFrame", &Behaviour::OnFrame);
        // The flag can turn up during the call itself, so it is looked at afterwards; Sweep then
        // takes the behaviour off the list.
        if (b->lacks_ & Behaviour::kLacksFrame) leaving_.push_back(b);
    });
    for (auto& step : frameSteps_) Guard("frame step", step);

    ResumeSequences();

    RunHooks(afterFrameHooks_, Behaviour::kLeftAfterFrame, liveAfterFrame_, [this](Behaviour* b) {
        // A behaviour shown after the OnFrame pass has not started yet, so it gets no OnAfterFrame
        // until it has had OnStart.
        if (!b->started_) return;
        RunGuarded(b, "OnAfterFrame", &Behaviour::OnAfterFrame);
        if (b->lacks_ & Behaviour::kLacksAfterFrame) leaving_.push_back(b);
    });

    if (!delayed_.empty()) {
        // Entries that are due are copied out first, because an OnDestroy hook may add to delayed_
        // through Destroy.
        std::vector<Delayed> due;
        std::erase_if(delayed_, [&](Delayed& d) {
            if (!d.obj) return true;
            if (Time::time + 1e-6 >= d.at) {
                due.push_back(d);
                return true;
            }
            return false;
        });
        for (auto& d : due)
            if (SceneObject* o = d.obj.get()) DestroyNow(o);
    }
    Sweep();
    if (!pendingScene_.empty()) DoSceneLoad();
    Layout();
}

void World::Sweep() {
    // The leaving go from the hook lists and the awake lists, before the destroyed
    // are freed. The lists keep the order behaviours were added in, so a few are
    // each found by a search; many (a scene's end) in one pass over the lists.
    auto noFrame = [](Behaviour* b) { return b->destroyed_ || (b->lacks_ & Behaviour::kLacksFrame); };
    auto noAfterFrame = [](Behaviour* b) { return b->destroyed_ || (b->lacks_ & Behaviour::kLacksAfterFrame); };
    // One dropped from a hook list is flagged so, for TakeWoken.
    auto leave = [](auto gone, unsigned char left) {
        return [gone, left](Behaviour* b) {
            if (!gone(b)) return false;
            b->lacks_ |= left;
            return true;
        };
    };
    if (leaving_.size() > 16) {
        std::erase_if(frameHooks_, leave(noFrame, Behaviour::kLeftFrame));
        std::erase_if(liveFrame_.at, noFrame);
        std::erase_if(afterFrameHooks_, leave(noAfterFrame, Behaviour::kLeftAfterFrame));
        std::erase_if(liveAfterFrame_.at, noAfterFrame);
    } else {
        auto drop = [](std::vector<Behaviour*>& list, Behaviour* b) {
            auto at = std::lower_bound(list.begin(), list.end(), b,
                                       [](const Behaviour* x, const Behaviour* y) { return x->order_ < y->order_; });
            // Order numbers are unique, so the search lands on b or b is not in the list, as when
            // it is in leaving_ twice.
            if (at == list.end() || *at != b) return false;
            list.erase(at);
            return true;
        };
        for (Behaviour* b : leaving_) {
            // A behaviour may lack one hook and have the other, so each pair of lists is decided
            // on its own.
            if (noFrame(b)) {
                if (drop(frameHooks_, b)) b->lacks_ |= Behaviour::kLeftFrame;
                drop(liveFrame_.at, b);
            }
            if (noAfterFrame(b)) {
                if (drop(afterFrameHooks_, b)) b->lacks_ |= Behaviour::kLeftAfterFrame;
                drop(liveAfterFrame_.at, b);
            }
        }
    }
    leaving_.clear();
    // A running sequence is kept even if stopped, since destroying a coroutine while it executes
    // is undefined behaviour; a later Sweep takes it.
    std::erase_if(seqs_, [](const std::unique_ptr<SeqState>& st) {
        return !st->running && (st->stopped || st->root.done());
    });
    // Must stay last: the steps above still read order numbers and flags of the behaviours that
    // are freed here.
    graveyard_.clear();
}

// Empties the world, objects marked to be kept included. Registered scene builders stay, so scenes
// can be loaded again, and order numbers go on counting.
void World::Reset() {
    std::vector<SceneObject*> all;
    for (auto& r : roots_) all.push_back(r.get());
    for (auto* o : all) DestroyNow(o);
    Sweep();
    frameHooks_.clear();
    afterFrameHooks_.clear();
    leaving_.clear();
    liveFrame_ = {};
    liveAfterFrame_ = {};
    layoutHooks_.clear();
    layoutDirty_ = true;
    layoutless_.clear();
    found_.clear();
    // Its entries point into found_, so the two have to be cleared together.
    recent_ = {};
    ShapeChanged();
    delayed_.clear();
    pendingScene_.clear();
    sceneName_.clear();
}

void World::Layout() {
    if (layoutDirty_) {
        layoutHooks_.clear();
        // Depth first, each object after its children.
        auto walk = [&](SceneObject* o, auto& self) -> void {
            if (!o->activeInHierarchy_) return;
            for (auto& c : o->children_) self(c.get(), self);
            // Disabled behaviours are listed too and passed over at the call. Children come first,
            // so a stack that fits its height has its size before its parent is laid out.
            for (auto& b : o->behaviours_)
                if (!(b->lacks_ & Behaviour::kLacksLayout)) layoutHooks_.push_back(b.get());
        };
        for (auto& r : roots_) walk(r.get(), walk);
        layoutDirty_ = false;
    }
    bool lacking = false;
    for (Behaviour* b : layoutHooks_)
        if (!(b->lacks_ & Behaviour::kLacksLayout) && b->isActiveAndEnabled()) {
            b->OnLayout();
            if (b->lacks_ & Behaviour::kLacksLayout) {
                lacking = true;
                const auto type = static_cast<size_t>(b->TypeIndex());
                if (type >= layoutless_.size()) layoutless_.resize(type + 1);
                // Noted for the whole type: one run of a single instance is enough for Register to
                // leave out the later ones.
                layoutless_[type] = true;
            }
        }
    // Those found to have no layout step leave the list; others of their type never join it.
    if (lacking) std::erase_if(layoutHooks_, [](const Behaviour* b) { return (b->lacks_ & Behaviour::kLacksLayout) != 0; });
}
