/*
 * Copies the reassembly settings' default values into the parameter struct that the driver
 * interface takes.
 */
#pragma once

#include "ui_driver/KVX.h"

namespace Reassembly::test {

/// The engine's own settings, for a caller of `setFragweaveParams` that changes only one.
inline FragweaveParams defaultParams() {
    // Default construction supplies the values, so none is repeated here and a changed default
    // carries over by itself.
    const JpegReassemblySettings defaults;
    // Designated initialisers have to keep the order in which the struct declares its fields.
    return {.max_number_calls = defaults.max_number_calls,
            .max_fragments_forward_search = defaults.max_fragments_forward_search,
            .max_fragments_backward_search = defaults.max_fragments_backward_search,
            .threshold_fwd = defaults.threshold_fwd,
            .threshold_bwd = defaults.threshold_bwd,
            .threshold_sequential = defaults.threshold_sequential,
            .threshold_ignore_match = defaults.threshold_ignore_match,
            .ignore_zeroes = defaults.ignore_zeroes != 0,
            .enforce_thresh_footer_fragment = defaults.enforce_thresh_footer_fragment != 0,
            .secs_forced_termination = defaults.secs_forced_termination};
}

}  // namespace Reassembly::test
