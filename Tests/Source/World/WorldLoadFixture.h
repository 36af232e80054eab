// Member files written into a temporary disc folder, fake record modules, and a booted world.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "Platform/RtFs/RtFsHost.h"
#include "Platform/Rw/RwStream.h"
#include "Base/BeReader.h"
#include "Tools/MbrWriter/MbrWriter.h"
#include "Tests/Source/World/WorldTestFixture.h"

// A member file made with the member-file writer, plus the fake record and raw fields for files
// that are bad on purpose. The size is the writer's unless a test forces one.
class MbrFile {
 public:
  explicit MbrFile(uint8_t mainModule) : member_(mainModule) {}
  MbrFile& RefList(const std::vector<uint32_t>& guids) {
    member_.RefList(guids);
    return *this;
  }
  // A fake record: the member it registers (0: none), then payload bytes to skip.
  MbrFile& Fake(uint32_t guid, uint32_t payload = 0, uint8_t module = kFakeModule) {
    member_.Record(module).U32(guid).U32(payload).Append(MbrData(payload, 0xEE));
    return *this;
  }
  // A record opened by `module` with the raw fields that follow.
  MbrFile& Rec(uint8_t module) {
    record_ = &member_.Record(module);
    return *this;
  }
  MbrFile& Byte(uint8_t v) {
    record_->U8(v);
    return *this;
  }
  MbrFile& Word(uint32_t v) {
    record_->U32(v);
    return *this;
  }
  MbrFile& Size(uint32_t size) {
    forcedSize_ = size;
    return *this;
  }
  MbrData Bytes() const {
    MbrData out = member_.Bytes();
    if (forcedSize_ != 0) BeStoreU32(out.data(), forcedSize_);
    return out;
  }

 private:
  MbrMember member_;
  MbrBytes* record_ = nullptr;
  uint32_t forcedSize_ = 0;
};

// The fake record: u32 guid, u32 payload length, payload. The callback registers the member
// under the record's module id (sized as a placed head, so placed kinds can be faked), and
// notes the list in force as it saw it.
inline std::map<uint32_t, std::vector<uint32_t>> gListSeen;

inline uint32_t FakeLoadCb(RwStream* stream) {
  uint8_t head[8];
  if (!WorldSysStreamRead(stream, head, 8)) return 0;
  uint32_t guid = BeLoadU32(head), payload = BeLoadU32(head + 4);
  std::vector<uint8_t> skip(payload);
  if (payload != 0 && !WorldSysStreamRead(stream, skip.data(), payload)) return 0;
  if (guid != 0) {
    gListSeen[guid] = {VkiWorldMbrIoCbGuidGet(0), VkiWorldMbrIoCbGuidGet(1)};
    VkeObjHdrRec_* hdr = static_cast<VkeObjHdrRec_*>(std::calloc(1, sizeof(VkePlacedHeadRec_)));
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
