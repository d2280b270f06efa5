#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// The player's answer to the platform's tracking-permission prompt: no answer
// yet, allowed or refused. On this platform no prompt is issued and the advert
// set-up does not read it.
class NativeServiceStatus {
public:
    static inline std::optional<bool> isAllowTracking;
    static void SetTrackingMode(bool isAllow) { isAllowTracking = isAllow; }
};

// Hands work back to the thread that owns it: anything posted from any thread
// runs when that thread drains the queue (the main thread does, once per frame).
class MainThreadContext {
public:
    MainThreadContext() : owner_(std::this_thread::get_id()) {}
    void Post(std::function<void()> fn);
    // Runs what was posted so far; only on the owning thread (elsewhere it does nothing).
    int Drain();
    bool IsOwnerThread() const { return std::this_thread::get_id() == owner_; }
    size_t pending() const;

private:
    std::thread::id owner_;
    mutable std::mutex mutex_;  // the one hand-over point between threads
    std::deque<std::function<void()>> queue_;
};

// A yes/no answer that arrives later; its continuations run on the main thread.
class AnswerCompletion {
public:
    bool TrySetResult(bool value);  // main thread; false when already answered
    std::optional<bool> result() const { return result_; }
    bool done() const { return result_.has_value(); }
    void ContinueWith(std::function<void(bool)> fn);  // main thread

private:
    std::optional<bool> result_;
    std::vector<std::function<void(bool)>> continuations_;
};

// The bridge to the platform's tracking-permission prompt.
class NativeService {
public:
    // The pending answer of a prompt, if one was asked.
    static inline std::shared_ptr<AnswerCompletion> AttTcs;
    // The main thread's context, captured the first time the class is used.
    static MainThreadContext& Context();

    // Starts waiting for an answer; this platform has no prompt, so nothing is asked.
    static std::shared_ptr<AnswerCompletion> RequestTracking();
    // The prompt's answer, from whatever thread the platform calls on: handed to
    // the main thread, where it completes AttTcs and records the tracking mode.
    static void OnTrackingAnswer(bool allowed);
};
