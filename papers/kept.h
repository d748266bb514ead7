// What a paper works out for a layout, kept for the last few layouts asked
// for: a service draws the same few again and again. Each document is still
// written afresh from it.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <mutex>

namespace tarvelin {

// The values of the last Count keys asked for, each made once. Kept for the
// whole process, not per thread: MinGW frees a thread's own storage before
// the destructors of what it holds run. Made with new and never destroyed,
// so that a thread still drawing at exit finds it whole.
template <typename Key, typename Value, std::size_t Count = 4>
class keptlayouts {
public:
    // The value of key, made by make() (outside the lock) when it is not
    // kept; two threads that ask for the same key at once each make it.
    template <typename Make>
    std::shared_ptr<const Value> get(const Key& key, const Make& make)
    {
        {
            const std::lock_guard lock(guard);
            for (const entry& e : kept) {
                if (e.value != nullptr && e.key == key) {
                    return e.value;
                }
            }
        }
        std::shared_ptr<const Value> value = make();
        const std::lock_guard lock(guard);
        kept[next] = {key, value};
        next = (next + 1) % Count;
        return value;
    }

private:
    struct entry {
        Key key{};
        std::shared_ptr<const Value> value;
    };
    std::mutex guard;
    std::array<entry, Count> kept{};
    std::size_t next = 0;
};

}  // namespace tarvelin
