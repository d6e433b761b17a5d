/*
 * Hands the caller sole ownership of a newly made MimeFileKinds.
 */
#include "ui/SystemFileKinds.h"

#include "ui/MimeFileKinds.h"

std::unique_ptr<FileKindSource> systemFileKinds() {
    return std::make_unique<MimeFileKinds>();
}
