// blockfs MOUNTPOINT: mounts a file system that answers no request, as a network share does
// whose server has gone, and reports "ready" on stdout once mounted. It shows in the mount
// table as an sshfs share of deadhost:/share. Ends on SIGTERM or SIGINT, or when killed,
// which also fails every request still waiting.
#define FUSE_USE_VERSION 34
#include <fuse_lowlevel.h>

#include <cstdio>

namespace {

// Every callback but access takes the request and never replies to it.
fuse_lowlevel_ops blockingOps() {
    fuse_lowlevel_ops ops{};
    ops.lookup = [](fuse_req_t, fuse_ino_t, const char*) {};
    ops.getattr = [](fuse_req_t, fuse_ino_t, fuse_file_info*) {};
    ops.setattr = [](fuse_req_t, fuse_ino_t, struct stat*, int, fuse_file_info*) {};
    ops.readlink = [](fuse_req_t, fuse_ino_t) {};
    ops.mknod = [](fuse_req_t, fuse_ino_t, const char*, mode_t, dev_t) {};
    ops.mkdir = [](fuse_req_t, fuse_ino_t, const char*, mode_t) {};
    ops.unlink = [](fuse_req_t, fuse_ino_t, const char*) {};
    ops.rmdir = [](fuse_req_t, fuse_ino_t, const char*) {};
    ops.symlink = [](fuse_req_t, const char*, fuse_ino_t, const char*) {};
    ops.rename = [](fuse_req_t, fuse_ino_t, const char*, fuse_ino_t, const char*, unsigned) {};
    ops.link = [](fuse_req_t, fuse_ino_t, fuse_ino_t, const char*) {};
    ops.open = [](fuse_req_t, fuse_ino_t, fuse_file_info*) {};
    ops.opendir = [](fuse_req_t, fuse_ino_t, fuse_file_info*) {};
    ops.readdir = [](fuse_req_t, fuse_ino_t, size_t, off_t, fuse_file_info*) {};
    ops.readdirplus = [](fuse_req_t, fuse_ino_t, size_t, off_t, fuse_file_info*) {};
    ops.statfs = [](fuse_req_t, fuse_ino_t) {};
    ops.getxattr = [](fuse_req_t, fuse_ino_t, const char*, size_t) {};
    ops.listxattr = [](fuse_req_t, fuse_ino_t, size_t) {};
    // The one answer: a folder on it can be entered, as one on a share whose server went away
    // after it was entered.
    ops.access = [](fuse_req_t req, fuse_ino_t, int) { fuse_reply_err(req, 0); };
    ops.create = [](fuse_req_t, fuse_ino_t, const char*, mode_t, fuse_file_info*) {};
    return ops;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: blockfs MOUNTPOINT\n");
        return 2;
    }
    char program[] = "blockfs";
    char optionFlag[] = "-o";
    char options[] = "fsname=deadhost:/share,subtype=sshfs";
    char* args[] = {program, optionFlag, options, nullptr};
    fuse_args fuseArgs = FUSE_ARGS_INIT(3, args);
    const fuse_lowlevel_ops ops = blockingOps();
    fuse_session* session = fuse_session_new(&fuseArgs, &ops, sizeof ops, nullptr);
    if (!session) return 1;
    int rc = 1;
    if (fuse_set_signal_handlers(session) == 0) {
        if (fuse_session_mount(session, argv[1]) == 0) {
            std::printf("ready\n");
            std::fflush(stdout);
            rc = fuse_session_loop(session) == 0 ? 0 : 1;
            fuse_session_unmount(session);
        }
        fuse_remove_signal_handlers(session);
    }
    fuse_session_destroy(session);
    return rc;
}
