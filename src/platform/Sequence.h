#pragma once
#include <coroutine>
#include <exception>
#include <memory>
#include <utility>

#include "platform/Ref.h"

class SeqState;

// A sequence: a C++20 coroutine that waits across frames. It is run by a
// scene object (SceneObject::StartSequence) or nested inside another sequence
// with `co_await`. A nested sequence runs at once up to its first wait; if it
// ends without waiting, the caller goes on in the same frame.
//
// A sequence that is a member of a scene object or behaviour belongs to it: wherever
// it was started from or awaited, it stops at its next wait once that one is destroyed.
class [[nodiscard]] Seq {
public:
    struct promise_type {
        SeqState* state = nullptr;
        std::coroutine_handle<> continuation;
        std::exception_ptr error;
        std::weak_ptr<char> self;  // the life of the object the sequence is a member of
        const char* selfFlag = nullptr;  // read as a Ref reads it: asked of every sequence every frame
        bool hasSelf = false;

        promise_type() = default;
        // A member sequence sees its object first (GCC 12 cannot test the object's base
        // class here, so the test is for what the life token needs).
        template <class Self, class... Args>
        explicit promise_type(Self& object, Args&...) {
            if constexpr (requires { object.life(); }) {
                self = object.life();
                selfFlag = object.life().get();
                hasSelf = true;
            }
        }
        bool orphaned() const {
            return hasSelf && (self.expired() || *selfFlag == 0);
        }

        Seq get_return_object() { return Seq(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        // A nested sequence that ends resumes its caller at once. In the browser it
        // hands the caller to the frame loop instead: symmetric transfer is lowered
        // to wasm tail calls there, which the page's browsers may lack.
        struct Final {
            bool await_ready() noexcept { return false; }
#ifdef __EMSCRIPTEN__
            void await_suspend(std::coroutine_handle<promise_type> h) noexcept;
#else
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto c = h.promise().continuation;
                return c ? c : std::noop_coroutine();
            }
#endif
            void await_resume() noexcept {}
        };
        Final final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Seq() = default;
    explicit Seq(Handle h) : h_(h) {}
    Seq(Seq&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Seq& operator=(Seq&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Seq(const Seq&) = delete;
    Seq& operator=(const Seq&) = delete;
    ~Seq() { reset(); }

    bool valid() const { return static_cast<bool>(h_); }
    bool done() const { return !h_ || h_.done(); }
    Handle handle() const { return h_; }

    // Awaiting a sequence runs it nested.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    bool await_suspend(Handle parent) {
        h_.promise().state = parent.promise().state;
        h_.promise().continuation = nullptr;
        h_.resume();
        if (h_.done()) return false;  // ended without waiting: the caller goes on now
        h_.promise().continuation = parent;
        return true;
    }
    void await_resume() {
        if (h_ && h_.promise().error) std::rethrow_exception(h_.promise().error);
    }

private:
    void reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_{};
};

// The waits a sequence can make.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Seq::Handle h);
    void await_resume() const noexcept {}
};

// Seconds of game time (scaled by the time scale).
struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Seq::Handle h);
    void await_resume() const noexcept {}
};

// Seconds of real time.
struct WaitRealSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Seq::Handle h);
    void await_resume() const noexcept {}
};
