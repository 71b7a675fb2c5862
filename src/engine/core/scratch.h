#pragma once
// A working list borrowed for one call and handed back with its room kept,
// so code that runs every frame (copies, destruction, activity changes) does
// not allocate once the lists have grown to what the game needs. Borrowing
// nests safely: a call made while another holds a list gets a list of its own.
#include <utility>
#include <vector>

namespace kb {

template <class T> class Scratch {
public:
    Scratch() {
        std::vector<std::vector<T>>& spare = Spare();
        if (!spare.empty()) {
            list_ = std::move(spare.back());
            spare.pop_back();
        }
    }
    ~Scratch() {
        list_.clear();
        Spare().push_back(std::move(list_));
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    std::vector<T>& operator*() { return list_; }
    const std::vector<T>& operator*() const { return list_; }
    std::vector<T>* operator->() { return &list_; }

private:
    // Per thread: tests may run scenes on several threads.
    static std::vector<std::vector<T>>& Spare() {
        thread_local std::vector<std::vector<T>> spare;
        return spare;
    }

    std::vector<T> list_;
};

} // namespace kb
