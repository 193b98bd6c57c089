#include "src/commands/database/folder_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace korvi::database {

std::vector<std::string> file_manager_command(const std::filesystem::path& folder) {
  return {"xdg-open", folder.string()};
}

framework::Result<void> open_folder(const std::filesystem::path& folder) {
  std::vector<std::string> command = file_manager_command(folder);
  std::vector<char*> argv;
  for (auto& argument : command) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  const int failed = ::posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ);
  if (failed != 0)
    return std::unexpected("Could not open folder: " + std::string(std::strerror(failed)));
  // The reaper holds nothing but the child's id, so nothing is left waiting on it.
  std::thread([child] {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return {};
}

}  // namespace korvi::database
