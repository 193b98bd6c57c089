#include "src/command_table.h"

namespace korvi {

std::vector<CommandEntry> database_command_arms() { return {}; }

}  // namespace korvi
