#pragma once

#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "src/commands/export/child_process.h"

namespace korvi::export_testing {

namespace fs = std::filesystem;

// A folder of its own for one test, removed afterwards.
class ScratchFolder : public test_support::TempFolder {
 public:
  ScratchFolder() : TempFolder("korvi-export-test-") {}
};

// Sets an environment variable for the test's duration and puts the old value back.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;
  ~ScopedVariable() {
    if (old_) {
      ::setenv(name_.c_str(), old_->c_str(), 1);
    } else {
      ::unsetenv(name_.c_str());
    }
  }

 private:
  std::string name_;
  std::optional<std::string> old_;
};

inline export_video::ProcessOutput run(const std::string& program,
                                       const std::vector<std::string>& arguments) {
  auto output = export_video::run_process(program, arguments);
  EXPECT_TRUE(output) << program << ": " << (output ? "" : output.error());
  if (!output) return {};
  EXPECT_TRUE(output->succeeded()) << program << ": " << output->standard_error;
  return *output;
}

struct SourceClip {
  double seconds = 2;
  // 0 for a video without sound.
  int sample_rate = 48000;
  int channels = 2;
  std::string size = "320x240";
};

// A short test picture with a tone, made by FFmpeg itself.
inline void make_clip(const fs::path& path, const SourceClip& clip = {}) {
  const std::string seconds = std::to_string(clip.seconds);
  std::vector<std::string> arguments = {
      "-v",
      "error",
      "-y",
      "-f",
      "lavfi",
      "-i",
      "testsrc=size=" + clip.size + ":rate=30:duration=" + seconds};
  if (clip.sample_rate > 0) {
    arguments.insert(arguments.end(),
                     {"-f", "lavfi", "-i",
                      "sine=frequency=440:sample_rate=" + std::to_string(clip.sample_rate) +
                          ":duration=" + seconds,
                      "-ac", std::to_string(clip.channels), "-c:a", "aac"});
  }
  arguments.insert(arguments.end(), {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt",
                                     "yuv420p", path.string()});
  run("ffmpeg", arguments);
}

struct StreamFacts {
  std::string codec_type;
  double duration = 0;
  int width = 0;
  int height = 0;
  int sample_rate = 0;
  int channels = 0;
};

inline std::vector<StreamFacts> probe_streams(const fs::path& path) {
  auto output = run("ffprobe", {"-v", "error", "-show_entries",
                                "stream=codec_type,duration,width,height,sample_rate,channels",
                                "-of", "csv=p=0:nk=0", path.string()});
  std::vector<StreamFacts> streams;
  std::istringstream lines(output.standard_output);
  for (std::string line; std::getline(lines, line);) {
    StreamFacts facts;
    std::istringstream fields(line);
    for (std::string field; std::getline(fields, field, ',');) {
      const auto equals = field.find('=');
      if (equals == std::string::npos) continue;
      const std::string key = field.substr(0, equals);
      const std::string value = field.substr(equals + 1);
      if (value == "N/A") continue;
      if (key == "codec_type") facts.codec_type = value;
      if (key == "duration") facts.duration = std::stod(value);
      if (key == "width") facts.width = std::stoi(value);
      if (key == "height") facts.height = std::stoi(value);
      if (key == "sample_rate") facts.sample_rate = std::stoi(value);
      if (key == "channels") facts.channels = std::stoi(value);
    }
    streams.push_back(facts);
  }
  return streams;
}

inline std::optional<StreamFacts> stream_of(const fs::path& path, const std::string& codec_type) {
  for (const auto& stream : probe_streams(path)) {
    if (stream.codec_type == codec_type) return stream;
  }
  return std::nullopt;
}

// Seconds of sound a player hears: every decoded sample counted, whatever the timestamps say.
inline double decoded_audio_seconds(const fs::path& path) {
  auto output = run("ffmpeg", {"-v", "error", "-i", path.string(), "-map", "0:a:0", "-ac", "1",
                               "-ar", "48000", "-c:a", "pcm_s16le", "-f", "s16le", "-"});
  return static_cast<double>(output.standard_output.size()) / 2.0 / 48000.0;
}

inline std::vector<std::string> folder_entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

inline std::string base64(const std::string& bytes) {
  constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (std::size_t at = 0; at < bytes.size(); at += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - at);
    std::uint32_t group = 0;
    for (std::size_t k = 0; k < 3; ++k) {
      group = (group << 8) | (k < n ? static_cast<unsigned char>(bytes[at + k]) : 0u);
    }
    for (std::size_t k = 0; k < 4; ++k)
      text += k <= n ? alphabet[(group >> (18 - 6 * k)) & 0x3F] : '=';
  }
  return text;
}

inline std::string read_bytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace korvi::export_testing
