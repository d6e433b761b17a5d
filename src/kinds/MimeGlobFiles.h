#pragma once

namespace kinds {

class MimeGlobs;

// Adds to globs every glob the MIME database reads, from the same folders in the same order:
// globs2 beside a compiled cache, else the package files. False where some cannot be read (a
// compiled cache without globs2), or none was found.
bool readMimeGlobs(MimeGlobs& globs);

}  // namespace kinds
