// Tests of the native file medium, alone and under the store: atomic saves, key file, set-asides.
#include "platform/native/file_medium.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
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
    EXPECT_FALSE(medium.ReadValues().has_value());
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

    EXPECT_EQ(Mode(medium.KeyPath()), 0600U);
    EXPECT_EQ(Mode(valuesPath), 0600U);
    EXPECT_EQ(Listing(valuesPath.parent_path()),
              (std::vector<std::string>{"store.json", "store.json.key"}));
}

TEST_F(FileMediumTest, AFileLeftByACrashDoesNotStandInTheWay) {
    FileMedium medium(valuesPath);
    medium.WriteValues("saved");
    const fs::path temporary = valuesPath.string() + ".tmp";
    WriteAll(temporary, "half a save from a crash, longer than the next one");
    fs::permissions(temporary, fs::perms(0644));

    medium.WriteKey("key");
    medium.WriteValues("next");
    EXPECT_EQ(medium.ReadValues(), "next");
    EXPECT_FALSE(fs::exists(temporary));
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
    EXPECT_EQ(Listing(valuesPath.parent_path()), (std::vector<std::string>{"store.json"}));
}

TEST_F(FileMediumTest, AWriteThatCannotStartLeavesTheOldFile) {
    FileMedium medium(valuesPath);
    medium.WriteValues("the last complete save");
    fs::create_directory(valuesPath.string() + ".tmp");
    EXPECT_THROW(medium.WriteValues("new"), StorageError);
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

TEST_F(FileMediumTest, SetAsideKeepsEveryCopyBesideTheFile) {
    FileMedium medium(valuesPath);
    medium.WriteValues("current");
    medium.SetAside("first", "damaged");
    medium.SetAside("second", "damaged");
    medium.SetAside("third", "Not JSON / or ../anything");
    medium.SetAside("fourth", "");

    const fs::path save = valuesPath.parent_path();
    EXPECT_EQ(Listing(save), (std::vector<std::string>{
                                 "store.json", "store.json.damaged-1",
                                 "store.json.damaged-damaged-1", "store.json.damaged-damaged-2",
                                 "store.json.damaged-not-json-or-anything-1"}));
    EXPECT_EQ(ReadAll(save / "store.json.damaged-damaged-1"), "first");
    EXPECT_EQ(ReadAll(save / "store.json.damaged-damaged-2"), "second");
    EXPECT_EQ(ReadAll(save / "store.json.damaged-not-json-or-anything-1"), "third");
    EXPECT_EQ(ReadAll(save / "store.json.damaged-1"), "fourth");
    EXPECT_EQ(medium.ReadValues(), "current");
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

}  // namespace
}  // namespace platform
