// Replacing a file so that readers and failures never see half of it.
#pragma once

#include <string>
#include <string_view>

namespace tarvelin {

// Writes bytes to a new temporary file beside path, flushes it to disk and
// renames it over path. On any failure the temporary file is removed, an
// existing file at path is left exactly as it was, and std::system_error is
// thrown. An existing file the caller may not write is refused, not replaced.
// A path that names a device or other non-regular file (for example
// /dev/null) is written in place, since such a file cannot be replaced.
void replacefile(const std::string& path, std::string_view bytes);

}  // namespace tarvelin
