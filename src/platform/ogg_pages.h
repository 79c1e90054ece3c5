#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace homeward {

// Whether a clip's bytes are a whole Ogg file, without decoding a sample: pages follow one
// another to the very last byte, each with its checksum right, each stream's pages numbered
// without a gap from its first page to the one that ends it. A file cut short anywhere, or
// damaged anywhere, fails one of these; decoding it to its end would take far longer at every
// start for nothing more. What a whole file's packets hold is the decoder's matter, tested once
// for the clips the game ships.
//
// What is wrong, starting with "cut short" or "damaged" (or "not an Ogg clip" when it does not
// even begin as one); nothing when the file is whole.
[[nodiscard]] std::optional<std::string> OggProblem(std::string_view bytes);

}  // namespace homeward
