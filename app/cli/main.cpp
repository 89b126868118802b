// mimlet-cli: the real gameplay scene, headless, driven by a script on standard input.
#include <iostream>

#include "app/cli/cli_session.hpp"

// Runs one session over standard input and tells the outcome by its exit code: 0 when every line
// succeeded, 1 for a failed line or an exception while running, 2 for options that did not parse.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    cli::Options options;
    try {
        options = cli::ParseOptions(args);
    } catch (const std::exception& e) {
        std::cerr << "mimlet-cli: " << e.what() << "\n"
                  << "usage: mimlet-cli [--store PATH] [--levels DIR] [--content DIR] [--seed N] [--screen WxH] < script\n";
        return 2;
    }
    try {
        cli::Session session(options);
        return session.RunScript(std::cin, std::cout) ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "mimlet-cli: " << e.what() << "\n";
        return 1;
    }
}
