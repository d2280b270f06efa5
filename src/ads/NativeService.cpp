/*
 * Carries work and one tracking answer back to the main thread. OnTrackingAnswer posts the answer
 * to the shared context, and the owner's next Drain records the mode and completes AttTcs, whose
 * continuations run inside that same Drain.
 */
#include "ads/NativeService.h"

void MainThreadContext::Post(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(fn));
}

int MainThreadContext::Drain() {
    if (!IsOwnerThread()) return 0;
    std::unique_lock<std::mutex> lock(mutex_);
    // Asked every frame: an empty queue is left as it is, and no other is made (a deque
    // allocates even when empty).
    if (queue_.empty()) return 0;
    std::deque<std::function<void()>> now;
    // Swapping the batch out lets the functions run without the lock, so one of them may Post
    // again; that work waits for the next Drain.
    now.swap(queue_);
    lock.unlock();
    int n = 0;
    for (auto& fn : now) {
        if (fn) fn();
        ++n;
    }
    return n;
}

size_t MainThreadContext::pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.size();
}

bool AnswerCompletion::TrySetResult(bool value) {
    if (result_) return false;
    result_ = value;
    // Moved out with result_ already set, so a continuation that calls ContinueWith runs its
    // function at once and leaves this loop's list alone.
    auto fns = std::move(continuations_);
    continuations_.clear();
    for (auto& fn : fns)
        if (fn) fn(value);
    return true;
}

void AnswerCompletion::ContinueWith(std::function<void(bool)> fn) {
    if (result_) {
        if (fn) fn(*result_);
        return;
    }
    continuations_.push_back(std::move(fn));
}

MainThreadContext& NativeService::Context() {
    static MainThreadContext context;
    return context;
}

std::shared_ptr<AnswerCompletion> NativeService::RequestTracking() {
    Context();
    if (!AttTcs || AttTcs->done()) AttTcs = std::make_shared<AnswerCompletion>();
    return AttTcs;
}

void NativeService::OnTrackingAnswer(bool allowed) {
    Context().Post([allowed] {
        NativeServiceStatus::SetTrackingMode(allowed);
        if (AttTcs) AttTcs->TrySetResult(allowed);
    });
}
