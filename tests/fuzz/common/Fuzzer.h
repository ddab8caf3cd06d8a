#pragma once

#include <string_view>

#include "utils/ByteView.h"

namespace Reassembly::test {

/// Each fuzzer defines this: it hands one input to the engine. The engine's diagnostics are dropped.
void fuzz(ByteView input);

/// Ends the program as a crash would, unless the engine has kept its `promise`.
void require(bool kept, std::string_view promise);

/// Reads bytes that the engine has handed out, so that the sanitizer sees whether they are really there.
void touch(ByteView bytes);

/// A mutator for inputs that are a row of pieces of one size, such as blocks. libFuzzer's own would mostly shift all
/// that follows a change out of its place. This one changes, copies, swaps or drops one piece, and returns the new
/// size.
size_t mutatePieces(uint8_t* input, size_t size, size_t capacity, unsigned seed, size_t pieceSize);

}  // namespace Reassembly::test
