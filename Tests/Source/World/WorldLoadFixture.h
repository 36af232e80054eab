// Member files written into a temporary disc folder, fake record modules, and a booted world.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "Platform/RtFs/RtFsHost.h"
#include "Platform/Rw/RwStream.h"
#include "Source/Common/BeReader.h"
#include "Tests/Source/World/WorldTestFixture.h"

// Builds a member file: the size is filled in by Bytes() unless a test forces one.
class MbrFile {
 public:
  explicit MbrFile(uint8_t mainModule) {
    U32(0);
    bytes_.push_back(mainModule);
  }
  MbrFile& U8(uint8_t v) {
    bytes_.push_back(v);
    return *this;
  }
  MbrFile& U32(uint32_t v) {
    uint8_t b[4];
    BeStoreU32(b, v);
    bytes_.insert(bytes_.end(), b, b + 4);
    return *this;
  }
  MbrFile& RefList(std::vector<uint32_t> guids) {
    U8(VKE_MODULE_ID_WORLD).U32(static_cast<uint32_t>(guids.size()));
    for (uint32_t g : guids) U32(g);
    return *this;
  }
  // A fake record: module byte, the member it registers (0: none), payload bytes to skip.
  MbrFile& Fake(uint32_t guid, uint32_t payload = 0, uint8_t module = kFakeModule) {
    U8(module).U32(guid).U32(payload);
    bytes_.insert(bytes_.end(), payload, 0xEE);
    return *this;
  }
  MbrFile& Size(uint32_t size) {
    forcedSize_ = size;
    return *this;
  }
  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> out = bytes_;
    BeStoreU32(out.data(), forcedSize_ != 0 ? forcedSize_ : static_cast<uint32_t>(out.size()));
    return out;
  }

 private:
  std::vector<uint8_t> bytes_;
  uint32_t forcedSize_ = 0;
};

// The fake record: u32 guid, u32 payload length, payload. The callback registers the member
// under the record's module id, and notes the list in force as it saw it.
inline std::map<uint32_t, std::vector<uint32_t>> gListSeen;

inline uint32_t FakeLoadCb(RwStream* stream) {
  uint8_t head[8];
  if (!WorldSysStreamRead(stream, head, 8)) return 0;
  uint32_t guid = BeLoadU32(head), payload = BeLoadU32(head + 4);
  std::vector<uint8_t> skip(payload);
  if (payload != 0 && !WorldSysStreamRead(stream, skip.data(), payload)) return 0;
  if (guid != 0) {
    gListSeen[guid] = {VkiWorldMbrIoCbGuidGet(0), VkiWorldMbrIoCbGuidGet(1)};
    VkeObjHdrRec_* hdr = static_cast<VkeObjHdrRec_*>(std::calloc(1, sizeof(VkeObjHdrRec_)));
    hdr->guidObj = guid;
    hdr->module = static_cast<uint8_t>(VkiWorldMbrCurModuleGet());
    VkiWorldMbrSet(hdr);
  }
  return 8 + payload;
}

class WorldLoadFixture : public WorldFixture {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/worldloadXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    WorldFixture::SetUp();
    VkeShellPlatformIdSet(4);
  }
  void TearDown() override {
    WorldFixture::TearDown();
    VkiWorldModuleQuit();
    RtFsHostFaultsClear();
    gListSeen.clear();
    std::filesystem::remove_all(dir_);
  }
  // Boots the world over the folder as it is now, then installs the fake modules.
  void Boot() {
    RtFsHostRootSet(dir_.c_str());
    VkiWorldModuleBoot();
    VkiWorldMbrIoRec_ pair = {FakeLoadCb, FakeUnload};
    for (uint8_t m : {kFakeModule, uint8_t{VKE_MODULE_ID_ACTOR}, uint8_t{VKE_MODULE_ID_GROUP}})
      VkiWorldMbrIoCbSet(m, &pair);
    VkiWorldMbrIoRec_ unloadOnly = {nullptr, FakeUnload};
    for (uint32_t m = 0; m < VKE_MODULE_ID_QTY; ++m)
      if (worldObj.worldMbrIoCbArr[m].unloadCb == nullptr) VkiWorldMbrIoCbSet(m, &unloadOnly);
  }
  void WriteRaw(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::filesystem::path p = std::filesystem::path(dir_) / name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  // Writes the member's file where the path table in force puts it (boot first).
  void Write(uint32_t guid, const MbrFile& file) {
    char path[20];
    WorldMbrPathMake(guid, path);
    WriteRaw(path, file.Bytes());
  }
  bool Loaded(uint32_t guid) { return VkiWorldMbrGet(guid) != nullptr; }

  std::string dir_;
};
