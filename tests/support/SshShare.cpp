/*
 * Runs an SSH server of its own on the loopback and mounts a folder from it with sshfs. mount()
 * writes keys, a configuration and a wrapper script into dir_, starts the server, waits for its
 * process id and only then mounts. The wrapper leaves the file server's process id in sftp.pid,
 * where fileServer() finds it. The destructor goes by that file, mounted_ and sshd_, so it also
 * cleans up after a mount that stopped partway.
 */
#include "SshShare.h"

#include <arpa/inet.h>
#include <csignal>
#include <fstream>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "MountNamespace.h"

namespace {

// A port on the loopback that nothing listens on now.
int freeLoopbackPort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    // The zeroed address asks for port 0, so the kernel picks a free port, which getsockname reads
    // back.
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0
        && ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(s);
    return port;
}

// Keeps spaces and characters such as $ literal in a shell command; s must hold no single quote
// itself.
std::string quoted(const std::string& s) {
    return "'" + s + "'";
}

}  // namespace

SshShare::SshShare(const TempDir& dir)
    : dir_(dir / "ssh"), served_(dir / "ssh-served"), mountPoint_(dir / "ssh-share") {}

SshShare::~SshShare() {
    bool ok = true;
    if (mounted_) {
        // A server held up by a test answers again first, so that the mount can go.
        if (const pid_t files = fileServer()) ::kill(files, SIGCONT);
        runCommand("fusermount3 -u " + quoted(mountPoint_), ok);
        if (!ok) runCommand("umount -l " + quoted(mountPoint_), ok);
    }
    if (const pid_t files = fileServer()) ::kill(files, SIGKILL);
    if (sshd_ > 0) ::kill(sshd_, SIGTERM);
}

// Gives 0 while no session has written the file. Callers must check for that, since kill with 0
// signals the caller's own process group.
pid_t SshShare::fileServer() const {
    std::ifstream f(dir_ + "/sftp.pid");
    pid_t pid = 0;
    f >> pid;
    return pid;
}

std::string SshShare::mount() {
    if (::access("/dev/fuse", R_OK | W_OK) != 0) return "no /dev/fuse";
    bool ok = true;
    for (const char* tool : {"sshd", "sshfs", "ssh-keygen", "fusermount3"}) {
        runCommand(std::string("command -v ") + tool, ok);
        if (!ok) return std::string(tool) + " not installed (openssh-server, sshfs, fuse3)";
    }
    const std::string sftpServer = "/usr/lib/openssh/sftp-server";
    if (::access(sftpServer.c_str(), X_OK) != 0) return sftpServer + " missing";
    // mkdir fails on a folder that exists, so mount() can succeed only once per temp folder.
    for (const std::string& d : {dir_, served_, mountPoint_})
        if (::mkdir(d.c_str(), 0700) != 0) return "cannot make " + d;
    // sshd's folder for its unprivileged child, which the package makes at boot.
    ::mkdir("/run/sshd", 0755);

    runCommand("ssh-keygen -q -t ed25519 -N '' -f " + quoted(dir_ + "/host"), ok);
    if (!ok) return "ssh-keygen failed";
    runCommand("ssh-keygen -q -t ed25519 -N '' -f " + quoted(dir_ + "/user"), ok);
    if (!ok) return "ssh-keygen failed";
    runCommand("cp " + quoted(dir_ + "/user.pub") + " " + quoted(dir_ + "/authorized"), ok);
    // The file server of each session tells its process, for the tests that hold it up.
    {
        std::ofstream w(dir_ + "/sftp");
        // $$ is the shell's process id, and exec keeps it, so sftp.pid names the file server
        // itself.
        w << "#!/bin/sh\necho $$ >" << quoted(dir_ + "/sftp.pid") << "\nexec " << sftpServer << "\n";
    }
    ::chmod((dir_ + "/sftp").c_str(), 0755);
    const int port = freeLoopbackPort();
    if (port == 0) return "no free port on the loopback";
    {
        std::ofstream c(dir_ + "/sshd_config");
        // StrictModes no keeps sshd from refusing the key list over the permissions of the folders
        // above it.
        c << "ListenAddress 127.0.0.1:" << port << "\n"
          << "HostKey " << dir_ << "/host\n"
          << "AuthorizedKeysFile " << dir_ << "/authorized\n"
          << "PidFile " << dir_ << "/sshd.pid\n"
          << "PasswordAuthentication no\nKbdInteractiveAuthentication no\nUsePAM no\nStrictModes no\n"
          << "Subsystem sftp " << dir_ << "/sftp\n";
    }
    // sshd demands to be started by its absolute path, which command -v supplies.
    runCommand("$(command -v sshd) -f " + quoted(dir_ + "/sshd_config") + " -E " + quoted(dir_ + "/sshd.log"), ok);
    if (!ok) return "sshd did not start";
    // sshd goes into the background and its pid file may come later: 100 tries 20 ms apart wait
    // about 2 seconds.
    for (int i = 0; i < 100 && sshd_ == 0; ++i) {
        std::ifstream p(dir_ + "/sshd.pid");
        p >> sshd_;
        if (sshd_ == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (sshd_ == 0) return "sshd did not start";
    const passwd* account = ::getpwuid(::geteuid());
    const std::string who = account ? account->pw_name : "root";
    // No user configuration and no known hosts file: nothing is read from or written to the home.
    runCommand("sshfs -p " + std::to_string(port) + " -F /dev/null -o IdentityFile=" + quoted(dir_ + "/user")
                   + " -o StrictHostKeyChecking=no -o UserKnownHostsFile=/dev/null -o BatchMode=yes -o LogLevel=ERROR "
                   + who + "@127.0.0.1:" + quoted(served_) + " " + quoted(mountPoint_),
               ok);
    if (!ok) return "sshfs could not mount the share";
    mounted_ = true;
    return {};
}
