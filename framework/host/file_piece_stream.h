#pragma once

#include <gio/gio.h>

#include <vector>

#include "framework/core/local_file_request.h"
#include "framework/core/unique_fd.h"

namespace framework {

// An input stream that sends the given pieces in order: text pieces as they are, file pieces
// read by offset from `file`, and then ends. It reads on demand only, so a caller that reads it
// asynchronously (as WebKit does) reads the file on GIO's worker threads, off the main loop.
// Returns a new reference; the stream owns the descriptor.
GInputStream* file_piece_stream_new(UniqueFd file, std::vector<AnswerPiece> pieces);

}  // namespace framework
