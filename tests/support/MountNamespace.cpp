/*
 * Gives tests a private mount table and runs the shell commands that fill it.
 */
#include "MountNamespace.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

std::string enterPrivateMountNamespace() {
    if (::geteuid() != 0) return "needs root";
    if (::unshare(CLONE_NEWNS) != 0) return std::string("unshare: ") + std::strerror(errno);
    // The copied mounts may still pass changes on to the old namespace; MS_REC cuts that off for
    // every mount below / too.
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("making the mounts private: ") + std::strerror(errno);
    return {};
}

std::string runCommand(const std::string& command, bool& ok) {
    const std::string full = "PATH=/usr/sbin:/sbin:/usr/bin:/bin:$PATH " + command + " 2>/dev/null";
    FILE* pipe = ::popen(full.c_str(), "r");
    if (!pipe) {
        ok = false;
        return {};
    }
    char buf[512] = {};
    std::string out;
    if (std::fgets(buf, sizeof buf, pipe)) out = buf;
    // Drained so that a talkative command is not ended by SIGPIPE, which would count as failure.
    while (std::fgets(buf, sizeof buf, pipe)) {}
    ok = ::pclose(pipe) == 0;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}
