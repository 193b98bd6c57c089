#include "src/command_table.h"

namespace korvi {

std::vector<CommandEntry> export_command_arms() { return {}; }

}  // namespace korvi
