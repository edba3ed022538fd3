/*
 * Reads one settings text from a folder and replaces it whole. update() takes the folder lock,
 * removes leftovers, hands what read() found to the merge callback and passes the result to
 * replace(), which writes a temporary file, moves the old contents aside if asked and renames the
 * new file into place. The lock lasts until update() returns; read() and keepAside() take none
 * themselves. lockRefused_ carries a failed wait over to the next update().
 */
#include "engine/storage/SettingsFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "engine/base/Log.h"

namespace engine {

namespace {

std::string errnoText(int err) { return std::strerror(err); }

// write() may take fewer bytes than asked: of 10000, a first call may take 4096 and the next then
// offers the other 5904. On failure errno holds the cause for the caller.
bool writeAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// A name beside `path` that no file has yet: path.corrupt, then path.corrupt.1, ...
std::string corruptName(const std::string& path) {
    // symlink_status looks at a link itself, so even a dangling one counts as a taken name.
    std::error_code ec;
    std::string name = path + ".corrupt";
    for (int i = 1; i < 10000 && std::filesystem::symlink_status(name, ec).type() !=
                                     std::filesystem::file_type::not_found;
         ++i)
        name = path + ".corrupt." + std::to_string(i);
    return name;
}

bool syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// The folder's advisory lock, held while the object lives. Waits a bounded time for
// another holder; `held` tells whether it was got.
class FolderLock {
public:
    FolderLock(const std::string& folder, int waitMilliseconds) {
        // Close-on-exec matters here: a program started meanwhile would otherwise inherit the
        // descriptor and could keep the lock after this object is gone.
        fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ < 0) {
            err_ = errno;
            return;
        }
        const timespec pause{0, 2'000'000};  // 2 ms between tries
        // flock() has no timeout, so this polls: a wait of 4 tries at 0, 2 and 4 with two pauses
        // between, a wait of 0 tries once.
        for (int waited = 0;; waited += 2) {
            if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
                held_ = true;
                return;
            }
            if ((errno != EWOULDBLOCK && errno != EINTR) || waited >= waitMilliseconds) break;
            ::nanosleep(&pause, nullptr);
        }
        err_ = errno;
    }
    ~FolderLock() {
        if (fd_ >= 0) ::close(fd_);  // closing lets go of the lock
    }
    // A copy would close the same descriptor and drop the lock under the other object.
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool held() const { return held_; }
    int error() const { return err_; }

private:
    int fd_ = -1;
    int err_ = 0;
    bool held_ = false;
};

// Shared by replace() and removeLeftovers(), which finds only files named this way.
constexpr const char* kTempSuffix = ".tmp";

}  // namespace

// path_ is built from folder_, so folder_ must stay declared first.
SettingsFile::SettingsFile(std::string folder)
    : folder_(std::move(folder)), path_((std::filesystem::path(folder_) / fileName).string()) {
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (ec) log("UserSettings: cannot create folder %s (%s)", folder_.c_str(), ec.message().c_str());
}

SettingsStore::Contents SettingsFile::read(std::size_t maxBytes) {
    Contents c;
    // Not blocking: a FIFO in the file's place must not hang the open.
    const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // Saved first, since building the text below may change errno.
        const int err = errno;
        c.why = "cannot read: " + errnoText(err);
        // No such file, or its folder could not be made: nothing there to keep.
        if (err == ENOENT || err == ENOTDIR) c.status = Status::Missing;
        else c.status = err == EACCES || err == EPERM ? Status::Denied : Status::Unusable;
        return c;
    }
    struct stat st {};
    c.status = Status::Unusable;
    // Checked on the open descriptor, not the path, so the file examined is the file read.
    if (::fstat(fd, &st) != 0) {
        c.why = "cannot read: " + errnoText(errno);
    } else if (!S_ISREG(st.st_mode)) {
        c.why = "not a regular file";
    } else if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        c.why = formatString("larger than %zu bytes", maxBytes);
    } else {
        c.status = Status::Ok;
        char buf[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0) {
                if (errno == EINTR || errno == EAGAIN) continue;
                c.status = Status::Unusable;
                c.why = "cannot read: " + errnoText(errno);
                break;
            }
            if (n == 0) break;
            c.text.append(buf, static_cast<std::size_t>(n));
            if (c.text.size() > maxBytes) {  // it grew while being read
                c.status = Status::Unusable;
                c.why = formatString("larger than %zu bytes", maxBytes);
                break;
            }
        }
    }
    ::close(fd);
    // A read that stopped midway leaves part of the text, which must not pass for the whole.
    if (c.status != Status::Ok) c.text.clear();
    return c;
}

bool SettingsFile::keepAside(std::string& keptAs, std::string& why) {
    keptAs = corruptName(path_);
    if (std::rename(path_.c_str(), keptAs.c_str()) == 0) return true;
    why = errnoText(errno);
    keptAs.clear();
    return false;
}

void SettingsFile::removeLeftovers() const {
    DIR* dir = ::opendir(folder_.c_str());
    if (!dir) return;
    const std::string prefix = std::string(fileName) + kTempSuffix;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string path = (std::filesystem::path(folder_) / name).string();
        struct stat st {};
        // lstat does not follow links, so a symbolic link with such a name stays.
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(path.c_str());
    }
    ::closedir(dir);
}

bool SettingsFile::update(std::size_t maxBytes, const Merge& merge) {
    std::error_code ec;
    // The folder may have gone since the constructor ran, and the lock is taken on it. If it
    // cannot be made, taking the lock fails.
    std::filesystem::create_directories(folder_, ec);
    // Once a wait was in vain (another program holds the lock and does not let go), later
    // writes only try, so that the game does not stall at every change; said once.
    const FolderLock lock(folder_, lockRefused_ ? 0 : lockWaitMilliseconds);
    if (!lock.held()) {
        if (!lockRefused_)
            log("UserSettings: not writing %s for now: the folder is locked by another program or cannot be locked (%s)",
                path_.c_str(), errnoText(lock.error()).c_str());
        lockRefused_ = true;
        return false;
    }
    lockRefused_ = false;
    removeLeftovers();  // no writer is between its temporary file and its rename now
    const Replacement r = merge(read(maxBytes));
    // Without a text the stored file stays in place, even when asideWhy is set.
    return r.text && replace(*r.text, r.asideWhy);
}

bool SettingsFile::replace(const std::string& text, const std::string& asideWhy) {
    // In the same folder, because rename() cannot cross file systems. mkostemp() writes the real
    // name over the X's in temp.
    std::string temp = path_ + kTempSuffix + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        log("UserSettings: cannot write %s (%s)", temp.c_str(), errnoText(errno).c_str());
        return false;
    }
    // Synced before the rename; otherwise a power loss could leave the final name on incomplete
    // data.
    bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
    int err = ok ? 0 : errno;
    // close() may report a late write error; an earlier error keeps its own errno.
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        log("UserSettings: cannot write %s (%s)", temp.c_str(), errnoText(err).c_str());
        ::unlink(temp.c_str());
        return false;
    }
    if (hook_) hook_(temp);
    // Moved aside only once the new text is complete on disk, so a failed write leaves the old
    // file where it was.
    if (!asideWhy.empty()) {
        std::string keptAs, why;
        if (keepAside(keptAs, why)) {
            log("UserSettings: %s is unusable (%s); kept aside as %s", path_.c_str(), asideWhy.c_str(), keptAs.c_str());
        } else {
            log("UserSettings: not writing %s: it is unusable (%s) and cannot be kept aside (%s)", path_.c_str(),
                asideWhy.c_str(), why.c_str());
            ::unlink(temp.c_str());
            return false;
        }
    }
    if (std::rename(temp.c_str(), path_.c_str()) != 0) {
        log("UserSettings: cannot replace %s (%s)", path_.c_str(), errnoText(errno).c_str());
        ::unlink(temp.c_str());
        return false;
    }
    // The rename is durable only once the folder's entry is on disk.
    if (!syncFolder(folder_)) log("UserSettings: cannot sync folder %s (%s)", folder_.c_str(), errnoText(errno).c_str());
    // True even if the folder sync failed: the new text is already in place.
    return true;
}

}  // namespace engine
