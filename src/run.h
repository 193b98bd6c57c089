#pragma once

namespace korvi {

// Builds the application and hands the main thread to the event loop. The process ends inside
// the loop (with the code the close rules ask for) or, on a fatal start-up error, with code 101.
[[noreturn]] void run();

}  // namespace korvi
