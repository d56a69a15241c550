#pragma once
// Memory held in large pages where the system has them. Fresh memory of many megabytes (a
// loaded series, a canvas picture, a file image) is otherwise brought in one small page at a
// time, and on a virtual machine each of those faults costs microseconds: large pages bring the
// same megabytes in a few faults.

#include <cstddef>

constexpr std::size_t largePageBytes = std::size_t(2) << 20;

// Memory of `bytes` rounded up to whole large pages (all of it usable) that starts on a
// large-page border and is advised to be held in large pages; nullptr when it cannot be had (or
// `bytes` is 0). Given back with unmapLargePages and the same `bytes`.
void* mapOnLargePages(std::size_t bytes) noexcept;
void unmapLargePages(void* p, std::size_t bytes) noexcept;

// Advises the whole large pages inside [p, p + bytes) to be held in large pages (memory that is
// already allocated, such as a buffer a file is read into). Does nothing where there are none.
void adviseLargePages(const void* p, std::size_t bytes) noexcept;
