// The memory of the report's objects. A page drawn from the prepared pages is a tree of about a
// thousand objects of a handful of classes, made and freed again for every page shown, printed
// or exported; the general heap spent a good part of that work sorting the freed blocks. Freed
// blocks of one size are kept per thread, up to a bound, and handed out again as they are.
#include "engine/component.h"

#include <array>
#include <new>
#include <vector>

// Under the address sanitizer every block goes to the heap, so that a use after free is still
// caught.
#if defined(__SANITIZE_ADDRESS__)
#define FRX_KEEP_BLOCKS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FRX_KEEP_BLOCKS 0
#endif
#endif
#ifndef FRX_KEEP_BLOCKS
#define FRX_KEEP_BLOCKS 1
#endif

namespace {

constexpr std::size_t kGrain = 16;
constexpr std::size_t kLargest = 4096;  // larger objects (none of a page's) go to the heap
constexpr std::size_t kSizes = kLargest / kGrain + 1;
// Several pages' worth of the commonest class: enough for a page being freed while the next
// is made, little enough that a long report does not hold on to its largest page.
constexpr std::size_t kKeptPerSize = 4096;

struct Blocks {
    std::array<std::vector<void *>, kSizes> free;
    ~Blocks() {
        for (auto &blocks : free)
            for (void *p : blocks) ::operator delete(p);
        gone = true;
    }
    // Trivially destroyed, so it can still be read when objects are freed after this thread's
    // store (a static report torn down at exit).
    static thread_local bool gone;
};
thread_local bool Blocks::gone = false;
thread_local Blocks blocks;

std::size_t sizeClass(std::size_t size) { return (size + kGrain - 1) / kGrain; }

}  // namespace

void *TfrxComponent::operator new(std::size_t size) {
    const std::size_t c = sizeClass(size);
    if (FRX_KEEP_BLOCKS && c < kSizes && !Blocks::gone) {
        std::vector<void *> &kept = blocks.free[c];
        if (!kept.empty()) {
            void *p = kept.back();
            kept.pop_back();
            return p;
        }
        return ::operator new(c * kGrain);
    }
    return ::operator new(size);
}

void TfrxComponent::operator delete(void *p, std::size_t size) noexcept {
    const std::size_t c = sizeClass(size);
    if (FRX_KEEP_BLOCKS && c < kSizes && !Blocks::gone) {
        std::vector<void *> &kept = blocks.free[c];
        if (kept.size() < kKeptPerSize) {
            try {
                kept.push_back(p);
                return;
            } catch (const std::bad_alloc &) {
                // no room to keep it: it goes back to the heap
            }
        }
    }
    ::operator delete(p);
}
