#include "src/run.h"

#include <cstdlib>

namespace korvi {

void run() { std::exit(0); }

}  // namespace korvi
