#pragma once

#include "carving/classify/Dictionary.h"
#include "utils/ByteView.h"

// Signs that the text of one block goes on in the next. Neither finds any when a block is empty.

namespace Reassembly {

/// True when the letters at the border make a word of the dictionary that has at least four of them.
[[nodiscard]] bool wordContinues(ByteView block, ByteView next, const Dictionary& dictionary);

/// True when a tag opens shortly before the border and closes shortly after it.
[[nodiscard]] bool htmlTagContinues(ByteView block, ByteView next);

}  // namespace Reassembly
