/*
 * Makes the MIME-backed source and hands its ownership to the caller.
 */
#include "kinds/SystemFileKinds.h"

#include "kinds/MimeFileKinds.h"

std::unique_ptr<FileKindSource> systemFileKinds() {
    return std::make_unique<MimeFileKinds>();
}
