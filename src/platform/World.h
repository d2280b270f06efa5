#pragma once
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Scratch.h"
#include "platform/SceneObject.h"
#include "platform/Sequence.h"

// The running state of one sequence started by a scene object.
class SeqState {
public:
    enum class Wait { None, Frame, GameSeconds, RealSeconds };
    Seq root;
    Ref<SceneObject> owner;
    Ref<Behaviour> ownerBehaviour;
    Seq::Handle leaf;
    // Whether a sequence on the chain from the leaf up belongs to an object that is gone.
    bool orphaned() const;
    Wait wait = Wait::None;
    double until = 0;
    long long frame = 0;
    bool stopped = false;
    bool running = false;
    bool handoff = false;  // (browser) the leaf ended and `leaf` is now its caller, to resume at once
    // Resumes the leaf, and the callers of each nested sequence that ends.
    void Resume();
};

// The scene tree, the frame loop and the scenes. One per process.
//
// A frame, in order:
//   1. input (the backend fills Input; the event dispatcher delivers pointer events)
//   2. frame steps of active behaviours (OnStart first where due), then tweens
//   3. every waiting sequence whose wait is over resumes
//   4. after-frame steps
//   5. delayed destroys fall due; a scene load asked for during the frame happens
//   6. layout (stacks size their containers); then the backend draws
class World {
public:
    static World& main();

    // Scenes
    using Builder = std::function<void(World&)>;
    void RegisterScene(const std::string& name, Builder builder);
    void LoadScene(const std::string& name);  // takes effect at the end of the frame
    void LoadSceneNow(const std::string& name);
    const std::string& sceneName() const { return sceneName_; }
    bool sceneLoadPending() const { return !pendingScene_.empty(); }

    // Objects
    SceneObject* CreateRoot(const std::string& name);
    const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
    SceneObject* Find(std::string_view path) const;  // "Canvas/panel/ok"
    void Destroy(SceneObject* obj, float delaySeconds = 0);
    void DestroyChildren(SceneObject* obj);
    void KeepAlive(SceneObject* obj);
    // Copies an object template under a parent; references inside the template
    // point into the copy. The copy is the last child of `parent`.
    SceneObject* Instantiate(const SceneObject* tmpl, SceneObject* parent);

    // Frame
    void Frame(float realDt);
    void Layout();
    // Hooks added by platform parts that act once per frame (event dispatch, tweens).
    void AddInputStep(std::function<void()> step) { inputSteps_.push_back(std::move(step)); }
    void AddFrameStep(std::function<void()> step) { frameSteps_.push_back(std::move(step)); }

    // Sequences
    void StartSequence(SceneObject* owner, Behaviour* ownerBehaviour, Seq seq);
    void StopSequences(SceneObject* owner);
    void StopSequences(Behaviour* owner);
    size_t runningSequences() const;

    // Everything gone: for tests and the end of the program.
    void Reset();

    // Internal: activation and registration.
    void ApplyActivation(SceneObject* obj);
    void Register(Behaviour* b);
    void SetBehaviourEnabled(Behaviour* b, bool on);
    bool building() const { return buildDepth_ > 0; }
    // Counts changes of the tree: objects made, moved or destroyed, activity,
    // behaviours added or switched. What is found by walking the tree stays
    // true while this stays the same.
    unsigned long long treeVersion() const { return treeVersion_; }
    void TreeChanged() { ++treeVersion_; }
    // The same for the tree's shape alone (objects made, moved or destroyed): what
    // a path names stays the same while it does, whatever is shown or hidden.
    // ShapeChanged is for any change (objects moved among or between lists);
    // ObjectsChanged for objects added at the ends of their lists or destroyed,
    // under which an object found by its path stays found while it lives, and the
    // layout list stays as it is unless `layout` (one that may lay out was destroyed).
    void ShapeChanged() {
        ++orderVersion_;
        ObjectsChanged(true);
    }
    void ObjectsChanged(bool layout) {
        ++shapeVersion_;
        if (layout) layoutDirty_ = true;
        TreeChanged();
    }
    void RunGuarded(Behaviour* b, const char* hook, void (Behaviour::*fn)());
    static void Guard(const std::string& where, const std::function<void()>& fn);
    // The same, with the place worked out only for a failure (`where()` gives it).
    template <class Where, class Fn>
    static void GuardAt(const Where& where, Fn&& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            LogFailure(where(), e.what());
        } catch (...) {
            LogFailure(where(), nullptr);
        }
    }

private:
    static void LogFailure(const std::string& where, const char* what);
    void BeginBuild() { ++buildDepth_; }
    void EndBuild(SceneObject* top);
    void Enter(std::span<Behaviour* const> bs);
    void DestroyNow(SceneObject* obj);
    void Sweep();
    // `first`: found in the first root of its name (a later root of that name
    // answers only while the first has no such path).
    SceneObject* FindInTree(std::string_view path, bool& first) const;
    // The behaviours of one step's list that may run now, in the list's order:
    // those that were active and enabled when added or woken. Each is asked
    // again at its turn; those gone are dropped at the sweep.
    struct LiveHooks {
        std::vector<Behaviour*> at;
        std::vector<Ref<Behaviour>> woken;  // since last looked
        unsigned long long seen = 0;        // the last behaviour of the list looked at
    };
    void Wake(Behaviour* b);
    // `left`: the flag of a behaviour dropped from `list` (Behaviour::kLeftFrame or kLeftAfterFrame).
    void TakeWoken(const std::vector<Behaviour*>& list, unsigned char left, LiveHooks& live, unsigned long long upTo,
                   size_t& next);
    template <class Run>
    void RunHooks(const std::vector<Behaviour*>& list, unsigned char left, LiveHooks& live, Run run);
    void ResumeSequences();
    void DoSceneLoad();

    std::map<std::string, Builder> builders_;
    std::string sceneName_;
    std::string pendingScene_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
    // Behaviours in the order they were added, less those found to have no
    // such hook; destroyed ones leave at the sweep.
    std::vector<Behaviour*> frameHooks_;
    std::vector<Behaviour*> afterFrameHooks_;
    LiveHooks liveFrame_, liveAfterFrame_;
    unsigned long long registered_ = 0;
    // The behaviours of active objects that may lay out, children before
    // parents. Counted again only when the shape changes or one that may lay
    // out is added or woken: hiding an object leaves its behaviours in the
    // list, where they wait their turn asleep.
    std::vector<Behaviour*> layoutHooks_;
    bool layoutDirty_ = true;
    // What Find gave for each path, and as of which shape (bots and panels ask
    // the same paths many times a frame).
    struct PathHash {
        using is_transparent = void;
        size_t operator()(std::string_view p) const { return std::hash<std::string_view>{}(p); }
    };
    struct Found {
        Ref<SceneObject> object;
        bool kept = false;              // found, and kept while it lives and nothing moves
        unsigned long long version = 0;  // orderVersion_ when kept, else shapeVersion_
    };
    using FoundMap = std::unordered_map<std::string, Found, PathHash, std::equal_to<>>;
    mutable FoundMap found_;
    // The entries last asked for, by where their path's text lies (most paths come from the
    // same literals every frame): a look-up there compares the text and skips the hashing.
    struct Recent {
        const char* at = nullptr;
        FoundMap::value_type* entry = nullptr;
    };
    mutable std::array<Recent, 64> recent_{};
    // The lists of the walks that show, hide and destroy objects.
    Scratch<SceneObject*> objectLists_;
    Scratch<Ref<SceneObject>> objectRefLists_;
    Scratch<Behaviour*> behaviourLists_;
    Scratch<Ref<Behaviour>> behaviourRefLists_;
    std::vector<Ref<Behaviour>> wokenNow_;  // TakeWoken's
    unsigned long long treeVersion_ = 1, shapeVersion_ = 1, orderVersion_ = 1;
    // By behaviour type: found to have no layout step (a type has one or has none).
    std::vector<bool> layoutless_;
    std::vector<std::unique_ptr<SeqState>> seqs_;
    std::vector<std::unique_ptr<SceneObject>> graveyard_;
    struct Delayed {
        Ref<SceneObject> obj;
        double at;
    };
    std::vector<Delayed> delayed_;
    std::vector<std::function<void()>> inputSteps_;
    std::vector<std::function<void()>> frameSteps_;
    int buildDepth_ = 0;
    // Destroyed, or found to lack a step's hook, since the last sweep (which drops them).
    std::vector<Behaviour*> leaving_;
};
