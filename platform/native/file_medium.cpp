// The native storage medium over POSIX files, written so that a save survives a crash whole.
#include "platform/native/file_medium.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr mode_t kFileMode = 0600;
// As many links as the kernel follows before it gives up with ELOOP.
constexpr int kMaxLinks = 40;
// How long a save waits for another game's save to the same store; a save takes milliseconds, so
// only a game that hangs while it holds the lock makes this run out.
constexpr auto kLockWait = std::chrono::seconds(2);
constexpr auto kLockRetry = std::chrono::milliseconds(1);

constexpr std::string_view kTemporaryMark = ".tmp-";
constexpr std::string_view kTemporaryFill = "XXXXXX";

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

// The store's advisory lock, held from construction to destruction. An flock lock belongs to the
// open file, so two media in one process take turns as well as two processes do. A file system
// without locks still gets the save: every write has a temporary file of its own, so without the
// lock only the tidying of what others left is unsafe.
class StoreLock {
public:
    explicit StoreLock(const fs::path& path)
        : handle_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, kFileMode)) {
        if (handle_.Get() < 0) Fail("cannot open the lock", path, errno);
        const auto deadline = std::chrono::steady_clock::now() + kLockWait;
        while (::flock(handle_.Get(), LOCK_EX | LOCK_NB) != 0) {
            if (errno == EINTR) continue;
            if (errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOSYS) {
                held_ = false;
                return;
            }
            if (errno != EWOULDBLOCK) Fail("cannot lock", path, errno);
            if (std::chrono::steady_clock::now() >= deadline) {
                throw StorageError("another game kept " + path.string() + " locked too long");
            }
            std::this_thread::sleep_for(kLockRetry);
        }
    }

    bool Held() const noexcept { return held_; }

private:
    FileHandle handle_;  // closing it releases the lock
    bool held_ = true;
};

fs::path FolderOf(const fs::path& file) {
    fs::path folder = file.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

fs::path WithSuffix(fs::path path, std::string_view suffix) {
    path += std::string(suffix);
    return path;
}

// The file that `path` names once the symbolic links it ends in are followed; a link to nothing
// yet names the file it would make.
fs::path FollowLinks(fs::path path) {
    for (int hops = 0; hops < kMaxLinks; ++hops) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0) {
            if (errno == ENOENT) return path;
            Fail("cannot look at", path, errno);
        }
        if (!S_ISLNK(info.st_mode)) return path;
        std::error_code error;
        const fs::path target = fs::read_symlink(path, error);
        if (error) Fail("cannot read the link", path, error.value());
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    Fail("too many links on the way to", path, ELOOP);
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

// Each write has a temporary file of its own: two writers never share one, so neither can
// truncate or rename the other's half-written bytes.
void WriteAtomically(const fs::path& target, const std::string& bytes) {
    std::string name = target.string();
    name += kTemporaryMark;
    name += kTemporaryFill;
    FileHandle handle(::mkostemp(name.data(), O_CLOEXEC));
    const fs::path temporary = name;
    if (handle.Get() < 0) Fail("cannot create", temporary, errno);
    // The permissions must not depend on the process's umask.
    if (::fchmod(handle.Get(), kFileMode) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        Fail("cannot set the permissions of", temporary, error);
    }
    FillAndClose(handle, bytes, temporary);
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        Fail("cannot replace", target, error);
    }
    SyncFolder(FolderOf(target));
}

// The names in a folder, without failing: what is there is only ever tidied, best effort.
std::vector<std::string> NamesIn(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        names.push_back(it->path().filename().string());
    }
    return names;
}

// A temporary file of WriteAtomically, or of the fixed name that earlier builds used.
bool IsTemporary(std::string_view name) {
    const std::size_t suffix = kTemporaryMark.size() + kTemporaryFill.size();
    return name.ends_with(".tmp") ||
           (name.size() > suffix && name.substr(name.size() - suffix).starts_with(kTemporaryMark));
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

struct SetAsideCopy {
    fs::path path;
    std::uint64_t number;
};

std::string SetAsideStem(const fs::path& target) {
    return target.filename().string() + ".damaged-";
}

// The set-aside copies beside `target`, newest first: "<stem><reason>-<n>" or "<stem><n>".
// Earlier builds counted each reason on its own; their copies take their turn by number.
std::vector<SetAsideCopy> SetAsideCopies(const fs::path& target) {
    const std::string stem = SetAsideStem(target);
    std::vector<SetAsideCopy> copies;
    for (const std::string& name : NamesIn(FolderOf(target))) {
        if (!name.starts_with(stem) || IsTemporary(name)) continue;
        const std::string_view rest = std::string_view(name).substr(stem.size());
        const std::size_t dash = rest.rfind('-');
        const std::string_view digits =
            dash == std::string_view::npos ? rest : rest.substr(dash + 1);
        std::uint64_t number = 0;
        const char* const last = digits.data() + digits.size();
        const auto [end, error] = std::from_chars(digits.data(), last, number);
        if (digits.empty() || error != std::errc() || end != last) continue;
        copies.push_back({FolderOf(target) / name, number});
    }
    std::sort(copies.begin(), copies.end(), [](const SetAsideCopy& a, const SetAsideCopy& b) {
        return a.number != b.number ? a.number > b.number : a.path > b.path;
    });
    return copies;
}

// Removes every copy after the first `keep`; one that will not go is left for the next time.
void Prune(std::vector<SetAsideCopy>& copies, std::size_t keep) {
    while (copies.size() > keep) {
        ::unlink(copies.back().path.c_str());
        copies.pop_back();
    }
}

bool HoldsBytes(const fs::path& path, const std::string& bytes) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 ||
        static_cast<std::uint64_t>(info.st_size) != bytes.size()) {
        return false;
    }
    try {
        return ReadFile(path) == bytes;
    } catch (const StorageError&) {
        return false;
    }
}

// Removes what crashed writers, and earlier builds, left beside `target`.
void Tidy(const fs::path& target) {
    // Under the lock every temporary file beside the target belongs to a writer that is gone.
    const std::string base = target.filename().string() + ".";
    for (const std::string& name : NamesIn(FolderOf(target))) {
        if (name.starts_with(base) && IsTemporary(name)) {
            ::unlink((FolderOf(target) / name).c_str());
        }
    }
    // Copies that earlier builds set aside without a bound.
    std::vector<SetAsideCopy> copies = SetAsideCopies(target);
    Prune(copies, StorageMedium::kSetAsideKept);
}

}  // namespace

class FileMedium::Hold : public StorageMedium::SaveHold {
public:
    Hold(FileMedium& medium, const fs::path& lockPath) : medium_(medium), lock_(lockPath) {
        medium_.held_ = true;
        medium_.heldLocks_ = lock_.Held();
    }
    ~Hold() override { medium_.held_ = false; }

private:
    FileMedium& medium_;
    StoreLock lock_;
};

FileMedium::FileMedium(std::filesystem::path valuesPath) : valuesPath_(std::move(valuesPath)) {}

FileMedium::FileMedium(std::filesystem::path valuesPath, std::filesystem::path keyPath)
    : valuesPath_(std::move(valuesPath)), keyPath_(std::move(keyPath)) {}

std::filesystem::path FileMedium::KeyPath() const {
    return keyPath_ ? *keyPath_ : WithSuffix(FollowLinks(valuesPath_), ".key");
}

std::filesystem::path FileMedium::BackupPath() const {
    return WithSuffix(FollowLinks(valuesPath_), ".backup");
}

std::unique_ptr<StorageMedium::SaveHold> FileMedium::HoldForSave() {
    if (held_) return nullptr;
    const fs::path values = FollowLinks(valuesPath_);
    EnsureFolder(FolderOf(values));
    return std::make_unique<Hold>(*this, WithSuffix(values, ".lock"));
}

void FileMedium::Write(const fs::path& path, const std::string& bytes) {
    const fs::path values = FollowLinks(valuesPath_);
    const fs::path target = FollowLinks(path);
    EnsureFolder(FolderOf(values));
    EnsureFolder(FolderOf(target));
    // An flock lock belongs to its open file: taken again here inside a hold, it would wait on
    // itself.
    std::optional<StoreLock> lock;
    if (!held_) lock.emplace(WithSuffix(values, ".lock"));
    if (held_ ? heldLocks_ : lock->Held()) Tidy(target);
    WriteAtomically(target, bytes);
}

std::optional<std::string> FileMedium::ReadValues() { return ReadFile(valuesPath_); }

void FileMedium::WriteValues(const std::string& bytes) { Write(valuesPath_, bytes); }

std::optional<std::string> FileMedium::ReadBackup() { return ReadFile(BackupPath()); }

void FileMedium::WriteBackup(const std::string& bytes) { Write(BackupPath(), bytes); }

std::optional<std::string> FileMedium::ReadKey() {
    if (auto key = ReadFile(KeyPath())) return key;
    // Earlier builds kept the key beside a link to the values, not beside their target.
    if (!keyPath_) {
        const fs::path besideLink = WithSuffix(valuesPath_, ".key");
        if (besideLink != KeyPath()) return ReadFile(besideLink);
    }
    return std::nullopt;
}

void FileMedium::WriteKey(const std::string& key) { Write(KeyPath(), key); }

std::optional<std::string> FileMedium::ReadKeyBackup() {
    return ReadFile(WithSuffix(BackupPath(), ".key"));
}

void FileMedium::WriteKeyBackup(const std::string& key) {
    Write(WithSuffix(BackupPath(), ".key"), key);
}

void FileMedium::SetAside(const std::string& bytes, std::string_view reason) {
    const fs::path target = FollowLinks(valuesPath_);
    const fs::path folder = FolderOf(target);
    EnsureFolder(folder);
    std::optional<StoreLock> lock;
    if (!held_) lock.emplace(WithSuffix(target, ".lock"));
    std::vector<SetAsideCopy> copies = SetAsideCopies(target);
    const std::size_t recent = std::min(copies.size(), kSetAsideKept);
    for (std::size_t i = 0; i < recent; ++i) {
        if (HoldsBytes(copies[i].path, bytes)) {
            Prune(copies, kSetAsideKept);
            return;
        }
    }
    // Room first, so that a device filled by old copies still takes the new one.
    const std::uint64_t number = copies.empty() ? 1 : copies.front().number + 1;
    Prune(copies, kSetAsideKept - 1);
    std::string name = SetAsideStem(target);
    if (const std::string part = NamePart(reason); !part.empty()) name += part + "-";
    WriteAtomically(folder / (name + std::to_string(number)), bytes);
}

}  // namespace platform
