#include "src/command_table.h"

namespace korvi {

std::vector<CommandEntry> dashboard_command_arms() { return {}; }

}  // namespace korvi
