#include "framework/host/file_piece_stream.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace framework {
namespace {

struct PieceState {
  UniqueFd file;
  std::vector<AnswerPiece> pieces;
  std::size_t index = 0;
  std::uint64_t done = 0;  // bytes of the current piece already sent
};

}  // namespace
}  // namespace framework

extern "C" {

struct FrameworkFilePieceStream {
  GInputStream parent_instance;
  framework::PieceState* state;
};

struct FrameworkFilePieceStreamClass {
  GInputStreamClass parent_class;
};

G_DEFINE_TYPE(FrameworkFilePieceStream, framework_file_piece_stream, G_TYPE_INPUT_STREAM)

static gssize framework_file_piece_stream_read(GInputStream* stream, void* buffer, gsize count,
                                               GCancellable* /*cancellable*/, GError** error) {
  framework::PieceState& state = *reinterpret_cast<FrameworkFilePieceStream*>(stream)->state;
  auto* out = static_cast<char*>(buffer);
  gsize filled = 0;
  while (filled < count && state.index < state.pieces.size()) {
    const framework::AnswerPiece& piece = state.pieces[state.index];
    if (const auto* text = std::get_if<std::string>(&piece)) {
      gsize take = std::min<gsize>(count - filled, text->size() - state.done);
      std::memcpy(out + filled, text->data() + state.done, take);
      filled += take;
      state.done += take;
      if (state.done == text->size()) {
        ++state.index;
        state.done = 0;
      }
      continue;
    }
    const auto& range = std::get<framework::ByteRange>(piece);
    // An empty file is one empty piece: it has ended, not ended early.
    if (range.length == 0) {
      ++state.index;
      state.done = 0;
      continue;
    }
    gsize take = std::min<std::uint64_t>(count - filled, range.length - state.done);
    ssize_t got =
        ::pread(state.file.get(), out + filled, take, static_cast<off_t>(range.start + state.done));
    if (got < 0) {
      if (errno == EINTR) continue;
      if (filled > 0) return static_cast<gssize>(filled);
      int code = errno;
      g_set_error(error, G_IO_ERROR, g_io_error_from_errno(code), "Could not read the file: %s",
                  std::strerror(code));
      return -1;
    }
    if (got == 0) {
      if (filled > 0) return static_cast<gssize>(filled);
      g_set_error_literal(error, G_IO_ERROR, G_IO_ERROR_FAILED,
                          "Could not read the file: it ended early");
      return -1;
    }
    filled += static_cast<gsize>(got);
    state.done += static_cast<std::uint64_t>(got);
    if (state.done == range.length) {
      ++state.index;
      state.done = 0;
    }
  }
  return static_cast<gssize>(filled);
}

static gboolean framework_file_piece_stream_close(GInputStream* stream,
                                                  GCancellable* /*cancellable*/,
                                                  GError** /*error*/) {
  reinterpret_cast<FrameworkFilePieceStream*>(stream)->state->file.reset();
  return TRUE;
}

static void framework_file_piece_stream_finalize(GObject* object) {
  delete reinterpret_cast<FrameworkFilePieceStream*>(object)->state;
  G_OBJECT_CLASS(framework_file_piece_stream_parent_class)->finalize(object);
}

static void framework_file_piece_stream_class_init(FrameworkFilePieceStreamClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = framework_file_piece_stream_finalize;
  G_INPUT_STREAM_CLASS(klass)->read_fn = framework_file_piece_stream_read;
  G_INPUT_STREAM_CLASS(klass)->close_fn = framework_file_piece_stream_close;
}

static void framework_file_piece_stream_init(FrameworkFilePieceStream* self) {
  self->state = new framework::PieceState();
}

}  // extern "C"

namespace framework {

GInputStream* file_piece_stream_new(UniqueFd file, std::vector<AnswerPiece> pieces) {
  auto* stream = static_cast<FrameworkFilePieceStream*>(
      g_object_new(framework_file_piece_stream_get_type(), nullptr));
  stream->state->file = std::move(file);
  stream->state->pieces = std::move(pieces);
  return G_INPUT_STREAM(stream);
}

}  // namespace framework
