#pragma once

namespace vntest {

// A sanitizer build replaces the C library's allocator with its own: the heap counters of
// mallinfo2 stay 0, mallopt and malloc_trim do nothing, and the memory a process takes counts the
// sanitizer's shadow and its quarantine of freed blocks. Tests that measure the heap skip there.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kSanitizerAllocator = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || __has_feature(thread_sanitizer)
inline constexpr bool kSanitizerAllocator = true;
#else
inline constexpr bool kSanitizerAllocator = false;
#endif
#else
inline constexpr bool kSanitizerAllocator = false;
#endif
inline constexpr const char* kSanitizerAllocatorSkip =
    "a sanitizer's allocator neither fills the C library's heap counters nor gives freed blocks back";

} // namespace vntest
