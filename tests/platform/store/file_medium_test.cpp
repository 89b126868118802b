// Tests of the native file medium, alone and under the store: atomic saves, the key file, the
// backup, set-asides, links, and two games saving one store.
#include "platform/native/file_medium.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/store/store.hpp"

namespace platform {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

unsigned Mode(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777U;
}

// Files in the folder, by name.
std::vector<std::string> Listing(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Caps the size of any file this process writes, so that a write fails part way like on a full
// device; restores the limit when it goes out of scope.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

class FileMediumTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = fs::path(::testing::TempDir()) /
                 ("file_medium_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        valuesPath = folder / "save" / "store.json";
        Log::Clear();
    }
    void TearDown() override {
        fs::remove_all(folder);
        Log::Clear();
    }

    fs::path folder;
    fs::path valuesPath;
};

TEST_F(FileMediumTest, NothingSavedReadsAsAbsent) {
    FileMedium medium(valuesPath);
    EXPECT_EQ(medium.KeyPath(), fs::path(valuesPath.string() + ".key"));
    EXPECT_EQ(medium.BackupPath(), fs::path(valuesPath.string() + ".backup"));
    EXPECT_FALSE(medium.ReadValues().has_value());
    EXPECT_FALSE(medium.ReadBackup().has_value());
    EXPECT_FALSE(medium.ReadKey().has_value());
    EXPECT_FALSE(fs::exists(folder));  // reading makes nothing
}

TEST_F(FileMediumTest, WritesMakeTheFolderAndReplaceTheWholeFile) {
    FileMedium medium(valuesPath);
    const std::string bytes("first\0with a nul and more", 25);
    medium.WriteValues(bytes);
    EXPECT_EQ(medium.ReadValues(), bytes);
    medium.WriteValues("short");
    EXPECT_EQ(medium.ReadValues(), "short");
    medium.WriteKey("k");
    EXPECT_EQ(medium.ReadKey(), "k");
    EXPECT_EQ(ReadAll(medium.KeyPath()), "k");
    medium.WriteBackup("before");
    EXPECT_EQ(medium.ReadBackup(), "before");
    EXPECT_EQ(medium.ReadValues(), "short");

    for (const char* name :
         {"store.json", "store.json.key", "store.json.backup", "store.json.lock"}) {
        EXPECT_EQ(Mode(valuesPath.parent_path() / name), 0600U) << name;
    }
    EXPECT_EQ(Listing(valuesPath.parent_path()),
              (std::vector<std::string>{"store.json", "store.json.backup", "store.json.key",
                                        "store.json.lock"}));
}

TEST_F(FileMediumTest, FilesLeftByACrashAreClearedByTheNextWrite) {
    FileMedium medium(valuesPath);
    medium.WriteValues("saved");
    // The fixed name of earlier builds, and names of this one's for each file it writes.
    const std::vector<std::string> leftovers = {"store.json.tmp", "store.json.tmp-a1B2c3",
                                                "store.json.key.tmp-zzzzzz",
                                                "store.json.backup.tmp-000000"};
    for (const std::string& name : leftovers) {
        WriteAll(valuesPath.parent_path() / name, "half a save from a crash");
    }
    WriteAll(valuesPath.parent_path() / "store.json.tmp-notes.txt", "not ours");

    medium.WriteValues("next");
    EXPECT_EQ(medium.ReadValues(), "next");
    EXPECT_EQ(Listing(valuesPath.parent_path()),
              (std::vector<std::string>{"store.json", "store.json.lock",
                                        "store.json.tmp-notes.txt"}));
    EXPECT_EQ(Mode(valuesPath), 0600U);
}

TEST_F(FileMediumTest, AWriteThatFailsPartWayLeavesTheOldFile) {
    FileMedium medium(valuesPath);
    medium.WriteValues("the last complete save");
    {
        const FileSizeLimit limit(64);
        EXPECT_THROW(medium.WriteValues(std::string(4096, 'x')), StorageError);
    }
    EXPECT_EQ(medium.ReadValues(), "the last complete save");
    EXPECT_EQ(Listing(valuesPath.parent_path()),
              (std::vector<std::string>{"store.json", "store.json.lock"}));
}

TEST_F(FileMediumTest, AWriteThatCannotStartLeavesTheOldFile) {
    FileMedium medium(valuesPath);
    medium.WriteValues("the last complete save");
    fs::remove(valuesPath.string() + ".lock");
    fs::create_directory(valuesPath.string() + ".lock");
    EXPECT_THROW(medium.WriteValues("new"), StorageError);
    EXPECT_THROW(medium.WriteBackup("new"), StorageError);
    EXPECT_THROW(medium.SetAside("new", "damaged"), StorageError);
    EXPECT_EQ(medium.ReadValues(), "the last complete save");

    WriteAll(folder / "file", "");
    FileMedium blocked(folder / "file" / "store.json");
    EXPECT_THROW(blocked.WriteValues("new"), StorageError);
}

TEST_F(FileMediumTest, SomethingThereButUnreadableIsAnError) {
    fs::create_directories(valuesPath);  // a folder where the file should be
    FileMedium medium(valuesPath);
    EXPECT_THROW((void)medium.ReadValues(), StorageError);
}

TEST_F(FileMediumTest, AWriteWaitsForTheLockOfAnotherWriter) {
    FileMedium medium(valuesPath);
    medium.WriteValues("old");
    // A lock taken through a file of its own, as another game would; flock locks belong to the
    // open file, so this thread's lock holds the medium off as another process's would.
    const int other = ::open((valuesPath.string() + ".lock").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    std::optional<std::string> seenWhileLocked;
    std::thread holder([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        seenWhileLocked = ReadAll(valuesPath);
        ::close(other);
    });
    medium.WriteValues("new");
    holder.join();
    EXPECT_EQ(seenWhileLocked, "old");
    EXPECT_EQ(medium.ReadValues(), "new");
}

TEST_F(FileMediumTest, SetAsideKeepsTheThreeNewestCopiesOnce) {
    FileMedium medium(valuesPath);
    medium.WriteValues("current");
    const fs::path save = valuesPath.parent_path();
    // Copies that earlier builds numbered for each reason on their own, without a bound.
    for (int n = 1; n <= 20; ++n) {
        WriteAll(save / ("store.json.damaged-damaged-" + std::to_string(n)), "old");
    }
    WriteAll(save / "store.json.damaged-unverified-1", "old");

    struct Step {
        const char* bytes;
        const char* reason;
        std::vector<std::string> copies;  // the set-aside copies afterwards
    };
    const std::vector<Step> steps = {
        {"first", "damaged",
         {"store.json.damaged-damaged-19", "store.json.damaged-damaged-20",
          "store.json.damaged-damaged-21"}},
        {"first", "damaged",  // the same bytes again: nothing new
         {"store.json.damaged-damaged-19", "store.json.damaged-damaged-20",
          "store.json.damaged-damaged-21"}},
        {"second", "Not JSON / or ../anything",
         {"store.json.damaged-damaged-20", "store.json.damaged-damaged-21",
          "store.json.damaged-not-json-or-anything-22"}},
        {"third", "",
         {"store.json.damaged-23", "store.json.damaged-damaged-21",
          "store.json.damaged-not-json-or-anything-22"}},
        {"fourth", "unverified",
         {"store.json.damaged-23", "store.json.damaged-not-json-or-anything-22",
          "store.json.damaged-unverified-24"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.bytes);
        medium.SetAside(step.bytes, step.reason);
        std::vector<std::string> expected = step.copies;
        expected.insert(expected.begin(), {"store.json", "store.json.lock"});
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Listing(save), expected);
    }
    EXPECT_EQ(ReadAll(save / "store.json.damaged-not-json-or-anything-22"), "second");
    EXPECT_EQ(ReadAll(save / "store.json.damaged-23"), "third");
    EXPECT_EQ(ReadAll(save / "store.json.damaged-unverified-24"), "fourth");
    EXPECT_EQ(Mode(save / "store.json.damaged-unverified-24"), 0600U);
    EXPECT_EQ(medium.ReadValues(), "current");
}

TEST_F(FileMediumTest, ASaveClearsTheUnboundedCopiesOfEarlierBuilds) {
    FileMedium medium(valuesPath);
    medium.WriteValues("current");
    for (int n = 1; n <= 50; ++n) {
        WriteAll(valuesPath.parent_path() / ("store.json.damaged-damaged-" + std::to_string(n)),
                 "old");
    }
    medium.WriteValues("next");
    EXPECT_EQ(Listing(valuesPath.parent_path()),
              (std::vector<std::string>{"store.json", "store.json.damaged-damaged-48",
                                        "store.json.damaged-damaged-49",
                                        "store.json.damaged-damaged-50", "store.json.lock"}));
}

TEST_F(FileMediumTest, AStoreOverFilesSurvivesARestartWithItsKeyApart) {
    {
        Store store(std::make_unique<FileMedium>(valuesPath));
        store.SetInt("Level", 12);
        store.SetInt("Rewind", 0);
        store.SetBool("isSoundOn", true);
        store.SetString("dataCreatePlayerObscured", R"({"numberAds":4})");
        ASSERT_TRUE(store.Save());
    }
    Store store(std::make_unique<FileMedium>(valuesPath));
    EXPECT_EQ(store.GetInt("Level"), 12);
    EXPECT_EQ(store.GetInt("Rewind", 5), 0);
    EXPECT_TRUE(store.GetBool("isSoundOn"));
    EXPECT_EQ(store.GetString("dataCreatePlayerObscured"), R"({"numberAds":4})");
    EXPECT_TRUE(Log::Take().empty());

    const std::string key = ReadAll(valuesPath.string() + ".key");
    EXPECT_EQ(key.size(), 64U);
    EXPECT_EQ(ReadAll(valuesPath).find(key), std::string::npos);
    EXPECT_EQ(Mode(valuesPath.string() + ".key"), 0600U);
}

TEST_F(FileMediumTest, AStoreRefusesAnEditedFile) {
    {
        Store store(std::make_unique<FileMedium>(valuesPath));
        store.SetInt("Level", 12);
        store.SetInt("Rewind", 3);
        ASSERT_TRUE(store.Save());
    }
    std::string text = ReadAll(valuesPath);
    const auto at = text.find("\"value\":12");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 10, "\"value\":99");
    WriteAll(valuesPath, text);

    Store store(std::make_unique<FileMedium>(valuesPath));
    EXPECT_EQ(store.GetInt("Level"), 0);
    EXPECT_EQ(store.GetInt("Rewind"), 3);
    const auto entries = Log::Take();
    ASSERT_EQ(entries.size(), 1U);
    EXPECT_EQ(entries[0].kind, LogKind::Warning);
    EXPECT_NE(entries[0].text.find("\"Level\""), std::string::npos);
    EXPECT_EQ(ReadAll(valuesPath.string() + ".damaged-unverified-1"), text);
}

TEST_F(FileMediumTest, AStoreSetsADamagedFileAsideAndStartsEmpty) {
    fs::create_directories(valuesPath.parent_path());
    const std::string garbage = R"({"format":"store","version":1,"values":[{"ke)";
    WriteAll(valuesPath, garbage);
    {
        Store store(std::make_unique<FileMedium>(valuesPath));
        EXPECT_FALSE(store.HasKey("Level"));
        EXPECT_EQ(Log::Take().size(), 1U);
        EXPECT_EQ(ReadAll(valuesPath), garbage);
        EXPECT_EQ(ReadAll(valuesPath.string() + ".damaged-damaged-1"), garbage);
        store.SetInt("Level", 1);
        ASSERT_TRUE(store.Save());
    }
    EXPECT_EQ(Store(std::make_unique<FileMedium>(valuesPath)).GetInt("Level"), 1);
}

TEST_F(FileMediumTest, AStoreWhoseSaveFailsPartWayKeepsTheLastCompleteSave) {
    {
        Store store(std::make_unique<FileMedium>(valuesPath));
        store.SetInt("Level", 12);
        ASSERT_TRUE(store.Save());
        store.SetInt("Level", 13);
        store.SetString("big", std::string(8192, 'x'));
        const FileSizeLimit limit(512);
        EXPECT_FALSE(store.Save());
        EXPECT_EQ(store.GetInt("Level"), 13);
    }
    Store store(std::make_unique<FileMedium>(valuesPath));
    EXPECT_EQ(store.GetInt("Level"), 12);
    EXPECT_FALSE(store.HasKey("big"));
}

TEST_F(FileMediumTest, AStoreWhoseFileCannotBeReadLoadsThePreviousSave) {
    {
        Store store(std::make_unique<FileMedium>(valuesPath));
        store.SetInt("Level", 11);
        ASSERT_TRUE(store.Save());
        store.SetInt("Level", 12);
        ASSERT_TRUE(store.Save());
    }
    const std::string backup = ReadAll(valuesPath.string() + ".backup");
    const std::string damaged(4096, '\x80');
    WriteAll(valuesPath, damaged);
    {
        Store store(std::make_unique<FileMedium>(valuesPath));
        EXPECT_EQ(store.GetInt("Level"), 11);
        const auto entries = Log::Take();
        ASSERT_EQ(entries.size(), 1U);
        EXPECT_EQ(entries[0].kind, LogKind::Warning);
        EXPECT_NE(entries[0].text.find("previous complete save"), std::string::npos);
        store.SetInt("Level", 13);
        ASSERT_TRUE(store.Save());
    }
    EXPECT_EQ(Store(std::make_unique<FileMedium>(valuesPath)).GetInt("Level"), 13);
    EXPECT_EQ(ReadAll(valuesPath.string() + ".backup"), backup);
    EXPECT_EQ(ReadAll(valuesPath.string() + ".damaged-damaged-1"), damaged);
}

// Starts that never get to save, on one damaged file: one copy, however many starts.
TEST_F(FileMediumTest, StartsOnADamagedFileSetItAsideOnce) {
    fs::create_directories(valuesPath.parent_path());
    const std::string damaged = "{\"format\":\"store\"" + std::string(1 << 20, '\x80');
    WriteAll(valuesPath, damaged);
    for (int start = 0; start < 3; ++start) Store store(std::make_unique<FileMedium>(valuesPath));
    EXPECT_EQ(Listing(valuesPath.parent_path()),
              (std::vector<std::string>{"store.json", "store.json.damaged-damaged-1",
                                        "store.json.lock"}));
}

TEST_F(FileMediumTest, AStoreReachedThroughLinksSavesToTheirTargetAndKeepsThem) {
    struct Case {
        const char* name;
        std::vector<std::pair<fs::path, fs::path>> links;  // link, what it points to
    };
    const fs::path save = valuesPath.parent_path();
    const fs::path target = folder / "synced" / "store.json";
    const std::vector<Case> cases = {
        {"relative", {{valuesPath, "../synced/store.json"}}},
        {"absolute", {{valuesPath, target}}},
        {"a link to a link", {{valuesPath, "middle"}, {save / "middle", target}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder);
        fs::create_directories(save);
        for (const auto& [link, to] : c.links) fs::create_symlink(to, link);
        std::int32_t saved = 0;
        for (const std::int32_t level : {12, 13, 14}) {
            Store store(std::make_unique<FileMedium>(valuesPath));
            EXPECT_EQ(store.GetInt("Level"), saved);
            store.SetInt("Level", level);
            ASSERT_TRUE(store.Save());
            saved = level;
        }
        for (const auto& link : c.links) EXPECT_TRUE(fs::is_symlink(link.first));
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
        EXPECT_EQ(Store(std::make_unique<FileMedium>(target)).GetInt("Level"), 14);
        // Everything that goes with the values goes to their target, the key too: the target
        // can be opened by itself, and a link made to it later finds the key.
        EXPECT_FALSE(fs::exists(fs::symlink_status(valuesPath.string() + ".key")));
        EXPECT_EQ(Listing(target.parent_path()),
                  (std::vector<std::string>{"store.json", "store.json.backup",
                                            "store.json.backup.key", "store.json.key",
                                            "store.json.lock"}));
        EXPECT_TRUE(Log::Take().empty());
    }
}

// The case that lost a player's progress: a store moved elsewhere with its key, and a link put
// where it was. An earlier build's key beside the link is still found.
TEST_F(FileMediumTest, AStoreMovedBehindALinkKeepsItsValues) {
    const fs::path target = folder / "synced" / "store.json";
    for (const bool keyBesideLink : {false, true}) {
        SCOPED_TRACE(keyBesideLink);
        fs::remove_all(folder);
        {
            Store store(std::make_unique<FileMedium>(target));
            store.SetInt("Level", 21);
            ASSERT_TRUE(store.Save());
        }
        fs::create_directories(valuesPath.parent_path());
        fs::create_symlink(target, valuesPath);
        if (keyBesideLink) {
            fs::rename(target.string() + ".key", valuesPath.string() + ".key");
            fs::remove(target.string() + ".backup.key");
        }
        Store store(std::make_unique<FileMedium>(valuesPath));
        EXPECT_EQ(store.GetInt("Level"), 21);
        EXPECT_TRUE(Log::Take().empty());
    }
}

// What a game with id `writer` saves on its save number `save`: a payload whose size and bytes
// both follow from the two numbers, so that a read can tell a complete save from a torn one.
void SetRaceValues(Store& store, int writer, int save) {
    store.SetInt("writer", writer);
    store.SetInt("save", save);
    store.SetString("payload",
                    std::string(8192 + (save * 37) % 4096, static_cast<char>('a' + writer)));
}

bool IsCompleteRaceSave(const std::optional<std::string>& bytes, const std::string& key) {
    if (!bytes) return false;
    MemoryMedium copy;
    copy.SetKey(key);
    copy.SetValues(*bytes);
    Store store(copy);
    const bool quiet = Log::Take().empty();
    // A save keeps what the other game saved under every key it has not changed since its own
    // last save, key by key: "save" and "writer" may come from the other game's save, so a
    // whole save is one that reads without a fault and holds one writer's whole payload.
    const std::string payload = store.GetString("payload");
    const int writer = payload.empty() ? -1 : payload[0] - 'a';
    const bool onePayload =
        writer >= 0 && writer <= 2 && payload.size() >= 8192 && payload.size() < 8192 + 4096 &&
        payload.find_first_not_of(payload[0]) == std::string::npos;
    return quiet && onePayload && store.GetInt("save", -2) >= 0;
}

// Two games save one store in a loop while a third process reads it. The count of saves can be
// raised for a long run by hand with MIMLET_STORE_RACE_SAVES.
TEST_F(FileMediumTest, TwoGamesSavingOneStoreNeverLeaveATornFile) {
    int saves = 150;
    if (const char* text = std::getenv("MIMLET_STORE_RACE_SAVES")) saves = std::atoi(text);
    {
        Store store(std::make_unique<FileMedium>(valuesPath));
        SetRaceValues(store, 0, 0);
        ASSERT_TRUE(store.Save());
    }
    const std::string key = ReadAll(valuesPath.string() + ".key");

    std::vector<pid_t> writers;
    for (int writer = 1; writer <= 2; ++writer) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int failed = 0;
            {
                Store store(std::make_unique<FileMedium>(valuesPath));
                for (int save = 1; save <= saves; ++save) {
                    SetRaceValues(store, writer, save);
                    failed += store.Save() ? 0 : 1;
                }
            }
            ::_exit(failed == 0 ? 0 : 1);
        }
        writers.push_back(pid);
    }

    FileMedium reader(valuesPath);
    int reads = 0;
    int torn = 0;
    std::vector<int> statuses;
    while (statuses.size() < writers.size()) {
        for (pid_t& pid : writers) {
            int status = 0;
            if (pid > 0 && ::waitpid(pid, &status, WNOHANG) == pid) {
                statuses.push_back(status);
                pid = -1;
            }
        }
        ++reads;
        torn += IsCompleteRaceSave(reader.ReadValues(), key) ? 0 : 1;
    }
    for (const int status : statuses) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    EXPECT_EQ(torn, 0) << "torn reads out of " << reads;
    RecordProperty("reads", reads);
    RecordProperty("saves", 2 * saves);
    RecordProperty("torn", torn);
    EXPECT_TRUE(IsCompleteRaceSave(reader.ReadValues(), key));
}

// Two games raise the level on one store, each from where it stood when it started, while a third
// process reads the store: the level it reads never goes down, and the highest one stays.
TEST_F(FileMediumTest, TwoGamesRaisingTheLevelNeverTakeItBack) {
    {
        Store store(std::make_unique<FileMedium>(valuesPath));
        store.SetInt("Level", 2);
        ASSERT_TRUE(store.Save());
    }
    constexpr int kWins = 60;
    std::vector<pid_t> games;
    for (int game = 0; game < 2; ++game) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int failed = 0;
            int level = 0;
            {
                Store store(std::make_unique<FileMedium>(valuesPath));
                store.KeepHighest("Level");
                // The second game plays slower levels: the first gets far ahead of it.
                level = store.GetInt("Level");
                for (int win = 0; win < kWins; ++win) {
                    store.SetInt("Level", ++level);
                    store.SetInt("Rewind", win);
                    failed += store.Save() ? 0 : 1;
                    if (game == 1) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            }
            // How far this game got above the first save's level, as its exit status; 255 when
            // a save failed. The other game may have saved before this one read its level.
            ::_exit(failed == 0 ? level - 2 : 255);
        }
        games.push_back(pid);
    }
    FileMedium reader(valuesPath);
    const std::string key = ReadAll(valuesPath.string() + ".key");
    int highest = 2;
    int fell = 0;
    int reached = 2;  // the highest level either game saved
    for (std::size_t ended = 0; ended < games.size();) {
        for (pid_t& pid : games) {
            int status = 0;
            if (pid > 0 && ::waitpid(pid, &status, WNOHANG) == pid) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 255) << status;
                if (WIFEXITED(status)) reached = std::max(reached, 2 + WEXITSTATUS(status));
                pid = -1;
                ++ended;
            }
        }
        MemoryMedium copy;
        copy.SetKey(key);
        copy.SetValues(reader.ReadValues());
        const int level = Store(copy).GetInt("Level");
        fell += level < highest ? 1 : 0;
        highest = std::max(highest, level);
    }
    EXPECT_EQ(fell, 0);
    EXPECT_GE(reached, 2 + kWins);
    EXPECT_EQ(Store(std::make_unique<FileMedium>(valuesPath)).GetInt("Level"), reached);
}

}  // namespace
}  // namespace platform
