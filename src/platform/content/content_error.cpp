/*
 * Joins file, pointer and fault into the one message a designer reads.
 */
#include "platform/content/content_error.h"

#include <utility>

namespace lw {

// The base is built first, so the message copies pointer_ and fault_ before the members move from
// them.
ContentError::ContentError(const std::filesystem::path& file_, std::string pointer_, std::string fault_)
    : std::runtime_error(file_.string() + ": " + (pointer_.empty() ? "" : pointer_ + ": ") + fault_),
      file(file_),
      pointer(std::move(pointer_)),
      fault(std::move(fault_)) {}

}  // namespace lw
