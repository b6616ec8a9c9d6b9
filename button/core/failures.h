// The failures a procedure's drawing meets (an image past the largest size
// or with memory short, a font file that cannot be opened), for the
// diagnostic channel and the typed layer. The procedures keep their results
// (a state without its image, the default face); these only say so.
#pragma once

#include "runtime_internal.h"

#include <cstdint>

namespace bouton {

// Declared first thing in a procedure: when the channel is on and the
// procedure's drawing met a failure, one line names the latest, e.g.
//     bouton: BoutonGadget: an image of 100000 x 100000 pixels is past the largest image (...); not made
class FailureReport {
public:
    explicit FailureReport(const char* procedure)
        : procedure_(procedure), mark_(platform::detail::failure_count()) {}
    ~FailureReport();
    FailureReport(const FailureReport&) = delete;
    FailureReport& operator=(const FailureReport&) = delete;

private:
    const char* procedure_;
    std::uint64_t mark_;
};

}  // namespace bouton
