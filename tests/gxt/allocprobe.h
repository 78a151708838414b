// SPDX-License-Identifier: MIT

#pragma once

// Watches the heap while it is alive: the largest single request and the sum of all
// requests made through operator new. Builds under AddressSanitizer keep the
// sanitizer's own operator new, and the probe reports itself unavailable.

#include <cstddef>

class AllocationProbe {
public:
    AllocationProbe();
    ~AllocationProbe();
    AllocationProbe(const AllocationProbe&) = delete;
    AllocationProbe& operator=(const AllocationProbe&) = delete;

    static bool Available();
    size_t Largest() const;
    size_t Total() const;
};
