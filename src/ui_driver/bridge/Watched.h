#pragma once

#include <functional>
#include <memory>
#include <mutex>

namespace Reassembly::bridge {

/// Owns an object that the working thread uses, replaces and deletes while a polling thread looks at it.
template <class Object>
class Watched {
public:
    /// For the working thread.
    [[nodiscard]] Object* operator->() const { return object_.get(); }
    explicit operator bool() const { return object_ != nullptr; }

    /// For the working thread. The old object is deleted once no other thread can reach it.
    void reset(std::unique_ptr<Object> object = nullptr) {
        const std::lock_guard guard(lock_);
        object_.swap(object);
    }

    /// For any thread: what `look` says of the object, or the default of that type when there is none.
    template <class Look>
    auto visit(Look look) const {
        using Answer = std::invoke_result_t<Look, Object&>;
        const std::lock_guard guard(lock_);
        return object_ ? std::invoke(look, *object_) : Answer();
    }

private:
    mutable std::mutex lock_;
    std::unique_ptr<Object> object_;
};

}  // namespace Reassembly::bridge
