#include "platform/Desktop.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/linux/FileDescriptor.h"
#include "utils/Unicode.h"

namespace Reassembly::platform {
namespace {

using Command = std::vector<std::string>;

struct Pipe {
    Pipe() {
        int ends[2] = {-1, -1};
        if (::pipe2(ends, O_CLOEXEC) != 0) return;
        reading = FileDescriptor(ends[0]);
        writing = FileDescriptor(ends[1]);
    }

    FileDescriptor reading;
    FileDescriptor writing;
};

/// Starts a program from the PATH, with `pipeEnd`, if given, as its standard stream number `stream`.
std::optional<pid_t> spawn(Command command, const FileDescriptor* pipeEnd = nullptr, int stream = 0) {
    std::vector<char*> arguments;
    for (std::string& argument : command) arguments.push_back(argument.data());
    arguments.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    int error = pipeEnd ? ::posix_spawn_file_actions_adddup2(&actions, pipeEnd->get(), stream) : 0;
    pid_t child = 0;
    if (error == 0) error = ::posix_spawnp(&child, arguments[0], &actions, nullptr, arguments.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? std::optional(child) : std::nullopt;
}

/// Lets a child run on by itself. Those that have ended since the last call are collected.
void leaveRunning(pid_t child) {
    static std::mutex lock;
    static std::vector<pid_t> children;
    const std::lock_guard guard(lock);
    std::erase_if(children, [](pid_t earlier) { return ::waitpid(earlier, nullptr, WNOHANG) != 0; });
    children.push_back(child);
}

/// What the program printed, or an empty text when it failed. Nothing when there is no such program.
std::optional<std::string> outputOf(const Command& command) {
    Pipe pipe;
    const auto child = spawn(command, &pipe.writing, STDOUT_FILENO);
    if (!child) return std::nullopt;
    pipe.writing = FileDescriptor();

    std::string output;
    char buffer[512];
    while (const ssize_t bytes = TEMP_FAILURE_RETRY(::read(pipe.reading.get(), buffer, sizeof buffer))) {
        if (bytes < 0) break;
        output.append(buffer, bytes);
    }
    int status = 0;
    TEMP_FAILURE_RETRY(::waitpid(*child, &status, 0));
    return status == 0 ? output : "";
}

}  // namespace

int enableLowFragmentationHeap() {
    return 0;
}

ExecutionState keepAwake(bool awake) {
    // The inhibitor lasts as long as its `cat`, which reads this pipe: so it also ends when we are killed.
    static std::mutex lock;
    static FileDescriptor inhibitor;
    const std::lock_guard guard(lock);
    const auto before = inhibitor ? ExecutionState::KeptAwake : ExecutionState::MaySleep;

    if (!awake) {
        inhibitor = FileDescriptor();
    } else if (!inhibitor) {
        Pipe pipe;
        const auto child =
            spawn({"systemd-inhibit", "--what=idle:sleep", "--who=Corvane", "--why=Recovering photos", "cat"},
                  &pipe.reading, STDIN_FILENO);
        if (!child) return ExecutionState::Failed;
        leaveRunning(*child);
        inhibitor = std::move(pipe.writing);
    }
    return before;
}

std::u16string chooseFolder(const std::u16string& title) {
    const std::string titleOption = "--title=" + toUtf8(title);
    auto choice = outputOf({"zenity", "--file-selection", "--directory", titleOption});
    if (!choice) choice = outputOf({"kdialog", titleOption, "--getexistingdirectory"});
    if (!choice) return {};
    if (choice->ends_with('\n')) choice->pop_back();
    return toUtf16(*choice);
}

bool openFolder(const std::filesystem::path& folder) {
    // An absolute path begins with a slash, so it can be taken neither for an option nor for a URL.
    std::error_code error;
    const auto absolute = std::filesystem::absolute(folder, error);
    if (!std::filesystem::is_directory(absolute, error)) return false;
    const auto child = spawn({"xdg-open", absolute.string()});
    if (child) leaveRunning(*child);
    return child.has_value();
}

}  // namespace Reassembly::platform
