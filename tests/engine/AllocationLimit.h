#pragma once

#include <cstddef>

// While set, every operator new of at least `bytes` throws std::bad_alloc, as it would with the
// memory used up: enough to make the library fail to load a whole column again.
class AllocationLimit {
public:
    explicit AllocationLimit(std::size_t bytes);
    ~AllocationLimit();
    AllocationLimit(const AllocationLimit&) = delete;
    AllocationLimit& operator=(const AllocationLimit&) = delete;
};
