/*
 * Starts the converter as a child process with its three standard streams redirected to files,
 * waits for it and turns its end into one number. Failures to set up, start or wait are thrown, so
 * they cannot be mistaken for the converter's own result.
 */
#include "run_converter.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace akkharin::cli::testing {

namespace {

// Frees the spawn actions whatever happens after they are made.
class SpawnActions {
  public:
    SpawnActions() { posix_spawn_file_actions_init(&m_actions); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    ~SpawnActions() { posix_spawn_file_actions_destroy(&m_actions); }

    // Only records the request; the file is opened in the child as it starts, so a path that
    // cannot be opened is not reported here.
    void Open(int descriptor, const std::string& path, int flags) {
        if (posix_spawn_file_actions_addopen(&m_actions, descriptor, path.c_str(), flags, 0644) !=
            0) {
            throw std::runtime_error("cannot redirect to " + path);
        }
    }
    const posix_spawn_file_actions_t* get() const { return &m_actions; }

  private:
    posix_spawn_file_actions_t m_actions{};
};

}  // namespace

int RunConverter(const std::vector<std::string>& args, const Redirections& redirections) {
    SpawnActions actions;
    actions.Open(0, redirections.standardInput, O_RDONLY);
    actions.Open(1, redirections.standardOutput,
                 O_WRONLY | O_CREAT | (redirections.appendOutput ? O_APPEND : O_TRUNC));
    actions.Open(2, redirections.standardError, O_WRONLY | O_CREAT | O_TRUNC);

    std::vector<std::string> storage{AKKHARIN_CONVERT_PATH};
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of storage, which must be complete by now and stay alive
    // until the spawn: adding to it later could move the strings.
    for (std::string& arg : storage) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);

    pid_t child = 0;
    if (posix_spawn(&child, AKKHARIN_CONVERT_PATH, actions.get(), nullptr, argv.data(), environ) !=
        0) {
        throw std::runtime_error("cannot start " AKKHARIN_CONVERT_PATH);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) {
        throw std::runtime_error("lost the converter's process");
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace akkharin::cli::testing
