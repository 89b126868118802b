// A win survives the game being killed a second later: no pause, no quit, no save of its own.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

#include "scenario/play_session.hpp"

namespace scenario {
namespace {

namespace fs = std::filesystem;

TEST(DurableWin, AGameKilledASecondAfterAWinStartsOnTheNextLevel) {
    const fs::path folder =
        fs::temp_directory_path() / ("mimlet-durable-win-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    cli::Options options;
    options.storePath = (folder / "store.json").string();
    options.seed = 1;

    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipe[0]);
        cli::Session session(options);
        // The tutorial: its one piece onto the box of three.
        std::istringstream in("start\ntap 0\ntap 1\nstate\n");
        std::ostringstream out;
        session.RunScript(in, out);
        const char won = out.str().find("\"level\":1,") != std::string::npos ? 'w' : 'x';
        (void)::write(pipe[1], &won, 1);
        for (;;) ::pause();  // killed here, mid-game
    }
    ::close(pipe[1]);
    char won = 0;
    ASSERT_EQ(::read(pipe[0], &won, 1), 1);
    ::close(pipe[0]);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_EQ(won, 'w') << "the tutorial was not won";

    cli::Session next(options);
    std::istringstream in("start\nstate\n");
    std::ostringstream out;
    ASSERT_TRUE(next.RunScript(in, out));
    EXPECT_EQ(Json::parse(out.str())["level"], 1);
    fs::remove_all(folder);
}

}  // namespace
}  // namespace scenario
