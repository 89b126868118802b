// The native storage medium over POSIX files, written so that a save survives a crash whole.
#include "platform/native/file_medium.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr mode_t kFileMode = 0600;
constexpr int kMaxSetAside = 10000;

[[noreturn]] void Fail(std::string_view what, const fs::path& path, int error) {
    throw StorageError(std::string(what) + " " + path.string() + ": " +
                       std::generic_category().message(error));
}

// Closes on every path out; a close error on a written file is checked by hand before this runs.
class FileHandle {
public:
    explicit FileHandle(int fd) noexcept : fd_(fd) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() {
        if (fd_ >= 0) ::close(fd_);
    }
    int Get() const noexcept { return fd_; }
    // Closes now and returns 0 or the error.
    int Close() noexcept {
        const int fd = std::exchange(fd_, -1);
        return ::close(fd) == 0 ? 0 : errno;
    }

private:
    int fd_;
};

fs::path FolderOf(const fs::path& file) {
    fs::path folder = file.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

// Makes a rename or a new name in the folder durable. Some file systems cannot flush a folder and
// say so with EINVAL; there is nothing more to do on those.
void SyncFolder(const fs::path& folder) {
    FileHandle handle(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (handle.Get() < 0) Fail("cannot open the folder", folder, errno);
    if (::fsync(handle.Get()) != 0 && errno != EINVAL) {
        Fail("cannot flush the folder", folder, errno);
    }
}

void EnsureFolder(const fs::path& folder) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0) {
        if (!S_ISDIR(info.st_mode)) Fail("not a folder:", folder, ENOTDIR);
        return;
    }
    if (errno != ENOENT) Fail("cannot look at the folder", folder, errno);
    const fs::path parent = folder.parent_path();
    if (!parent.empty() && parent != folder) EnsureFolder(parent);
    if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
        Fail("cannot make the folder", folder, errno);
    }
    SyncFolder(parent.empty() ? fs::path(".") : parent);
}

void WriteAll(int fd, const std::string& bytes, const fs::path& path) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0) {
            if (errno == EINTR) continue;
            Fail("cannot write", path, errno);
        }
        done += static_cast<std::size_t>(written);
    }
}

// Writes, flushes and closes an open file; on failure the file is removed and the error thrown.
void FillAndClose(FileHandle& handle, const std::string& bytes, const fs::path& path) {
    try {
        WriteAll(handle.Get(), bytes, path);
        if (::fsync(handle.Get()) != 0) Fail("cannot flush", path, errno);
        if (const int error = handle.Close(); error != 0) Fail("cannot close", path, error);
    } catch (...) {
        ::unlink(path.c_str());
        throw;
    }
}

std::optional<std::string> ReadFile(const fs::path& path) {
    FileHandle handle(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (handle.Get() < 0) {
        if (errno == ENOENT) return std::nullopt;
        Fail("cannot open", path, errno);
    }
    struct stat info {};
    if (::fstat(handle.Get(), &info) != 0) Fail("cannot look at", path, errno);
    if (!S_ISREG(info.st_mode)) Fail("not a file:", path, EINVAL);

    std::string bytes;
    char buffer[8192];
    for (;;) {
        const ssize_t got = ::read(handle.Get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            Fail("cannot read", path, errno);
        }
        if (got == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return bytes;
}

// A fixed temporary name: a copy left by a crash is simply written over by the next save.
void WriteAtomically(const fs::path& path, const std::string& bytes) {
    const fs::path folder = FolderOf(path);
    EnsureFolder(folder);
    fs::path temporary = path;
    temporary += ".tmp";
    FileHandle handle(::open(temporary.c_str(),
                             O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, kFileMode));
    if (handle.Get() < 0) Fail("cannot create", temporary, errno);
    // A copy left by a crash keeps its old permissions through O_TRUNC.
    if (::fchmod(handle.Get(), kFileMode) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        Fail("cannot set the permissions of", temporary, error);
    }
    FillAndClose(handle, bytes, temporary);
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        Fail("cannot replace", path, error);
    }
    SyncFolder(folder);
}

// Only letters, digits and dashes reach the file name.
std::string NamePart(std::string_view reason) {
    std::string part;
    for (const char c : reason.substr(0, 32)) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            part.push_back(c);
        } else if (c >= 'A' && c <= 'Z') {
            part.push_back(static_cast<char>(c - 'A' + 'a'));
        } else if (!part.empty() && part.back() != '-') {
            part.push_back('-');
        }
    }
    while (!part.empty() && part.back() == '-') part.pop_back();
    return part;
}

}  // namespace

FileMedium::FileMedium(std::filesystem::path valuesPath)
    : valuesPath_(std::move(valuesPath)), keyPath_(fs::path(valuesPath_) += ".key") {}

FileMedium::FileMedium(std::filesystem::path valuesPath, std::filesystem::path keyPath)
    : valuesPath_(std::move(valuesPath)), keyPath_(std::move(keyPath)) {}

std::optional<std::string> FileMedium::ReadValues() { return ReadFile(valuesPath_); }

void FileMedium::WriteValues(const std::string& bytes) { WriteAtomically(valuesPath_, bytes); }

std::optional<std::string> FileMedium::ReadKey() { return ReadFile(keyPath_); }

void FileMedium::WriteKey(const std::string& key) { WriteAtomically(keyPath_, key); }

void FileMedium::SetAside(const std::string& bytes, std::string_view reason) {
    const fs::path folder = FolderOf(valuesPath_);
    EnsureFolder(folder);
    std::string stem = valuesPath_.filename().string() + ".damaged-";
    if (const std::string part = NamePart(reason); !part.empty()) stem += part + "-";
    for (int number = 1; number <= kMaxSetAside; ++number) {
        const fs::path path = folder / (stem + std::to_string(number));
        FileHandle handle(
            ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, kFileMode));
        if (handle.Get() < 0) {
            if (errno == EEXIST) continue;
            Fail("cannot create", path, errno);
        }
        FillAndClose(handle, bytes, path);
        SyncFolder(folder);
        return;
    }
    throw StorageError("too many set-aside copies beside " + valuesPath_.string());
}

}  // namespace platform
