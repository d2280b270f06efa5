#pragma once
#include <cstddef>
#include <memory>
#include <vector>

// Lists lent to a call for its length and kept from call to call, so that their room is
// made once: the tree's walks (showing, hiding, destroying, a pointer's event) run many
// times a frame. A hook run from such a call may make the same call again, so each depth
// of calls within calls has a list of its own.
template <class T>
class Scratch {
public:
    class Lease {
    public:
        Lease(Scratch& pool, std::vector<T>& list) : pool_(pool), list_(list) {}
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ~Lease() {
            list_.clear();  // nothing it held outlives the call
            --pool_.depth_;
        }
        std::vector<T>& operator*() const { return list_; }
        std::vector<T>* operator->() const { return &list_; }

    private:
        Scratch& pool_;
        std::vector<T>& list_;
    };

    // An empty list, the caller's until the lease ends.
    Lease Take() {
        if (depth_ == lists_.size()) lists_.push_back(std::make_unique<std::vector<T>>());
        return Lease(*this, *lists_[depth_++]);
    }

private:
    std::vector<std::unique_ptr<std::vector<T>>> lists_;
    size_t depth_ = 0;
};
