// A disc folder made for one test, with movies written into it by FFmpeg's encoders, and the disc
// file system over it (9 member-file slots, as the world opens it).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Platform/RtFs/RtFs.h"
#include "Platform/RtFs/RtFsHost.h"
#include "Tools/MbrWriter/MbrMovie.h"

class MovieDisc {
 public:
  static constexpr RwInt32 kSlots = 9;
  static constexpr RwUInt32 kBufferSize = 2048;

  explicit MovieDisc(RtGcnDVDErrorCallBack callback) {
    char tmpl[] = "/tmp/movie_XXXXXX";
    EXPECT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    std::filesystem::create_directories(root_ / "GCN");
    RtFsHostFaultsClear();
    RtFsHostRootSet(root_.c_str());
    EXPECT_TRUE(RtFSManagerOpen(1));
    RtFileSystem* fs = RtGcnDVDFSystemInit(kSlots, buffers_.data(), kBufferSize, "FILE:", "FILE", callback);
    EXPECT_NE(fs, nullptr);
    EXPECT_TRUE(RtFSManagerRegister(fs));
    RtFSManagerSetDefaultFileSystem(fs);
  }
  ~MovieDisc() {
    RtFSManagerClose();
    RtFsHostFaultsClear();
    RtFsHostRootSet(nullptr);
    std::filesystem::remove_all(root_);
  }
  // Writes a movie at the disc path `name` (e.g. "GCN/1A2B.MED").
  void Movie(const std::string& name, const MbrMovieSpec& spec) {
    std::string why;
    std::filesystem::create_directories((root_ / name).parent_path());
    ASSERT_TRUE(MbrMovieWrite((root_ / name).string(), spec, &why)) << why;
  }
  void Bytes(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream(root_ / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::vector<uint8_t> Read(const std::string& name) const {
    std::ifstream in(root_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  const std::filesystem::path& Root() const { return root_; }

 private:
  std::filesystem::path root_;
  std::vector<RwUInt8> buffers_ = std::vector<RwUInt8>(kSlots * kBufferSize);
};
