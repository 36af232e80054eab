// Data tables: the load and unload callbacks of module 8.
#include "Source/Data/Data.h"

#include <cstdlib>

#include "Source/Common/BeStream.h"
#include "Source/Data/DataLocal.h"
#include "Source/World/World.h"

namespace {

constexpr uint32_t kIoSize = 16;

uint32_t DataCreate(RwStream* stream) {
  BeStreamReader r(stream);
  uint32_t guid = r.U32();
  int32_t rttiId = r.S32();
  uint32_t rows = r.U32();
  uint32_t cols = r.U32();
  if (!r.Ok()) return 0;
  // The cell count comes from the file: it must neither overflow nor outrun the file.
  uint64_t bytes = uint64_t{4} * rows * cols;
  uint32_t left = VkiWorldMbrIoCbBytesLeftGet();
  if (bytes > UINT32_MAX - kIoSize || bytes + kIoSize > left) return 0;
  DataRec_* data = static_cast<DataRec_*>(std::calloc(1, sizeof(DataRec_)));
  if (data == nullptr) return 0;
  data->dataArr = static_cast<uint8_t*>(std::malloc(bytes != 0 ? bytes : 1));
  if (data->dataArr != nullptr) r.Bytes(data->dataArr, bytes);
  if (data->dataArr == nullptr || !r.Ok()) {
    std::free(data->dataArr);
    std::free(data);
    return 0;
  }
  data->hdr.module = VKE_MODULE_ID_DATA;
  data->hdr.guidObj = guid;
  data->hdr.guidRtti = VkiWorldMbrIoCbGuidGet(rttiId);
  data->rowQty = rows;
  data->colQty = cols;
  VkiWorldMbrSet(&data->hdr);
  return kIoSize + static_cast<uint32_t>(bytes);
}

void DataDestroy(VkeObjHdrRec_* hdr) {
  if (hdr == nullptr) return;
  DataRec_* data = reinterpret_cast<DataRec_*>(hdr);
  std::free(data->dataArr);
  std::free(data);
}

const VkiWorldMbrIoRec_ kDataIo = {DataCreate, DataDestroy};

}  // namespace

void VkiDataModuleBoot() {
  VkiWorldMbrIoCbSet(VKE_MODULE_ID_DATA, &kDataIo);
}
void VkiDataModuleQuit() {}

// The kind is checked: another kind's record read as a table would give sizes and a cell pointer
// from foreign memory, and the setters would write through it.
uint8_t* DataCellGet(uint32_t guid, uint32_t row, uint32_t col) {
  VkeObjHdrRec_* hdr = VkiWorldMbrGet(guid);
  if (hdr == nullptr || hdr->module != VKE_MODULE_ID_DATA) return nullptr;
  DataRec_* data = reinterpret_cast<DataRec_*>(hdr);
  if (row >= data->rowQty || col >= data->colQty) return nullptr;
  return data->dataArr + 4 * (uint64_t{row} * data->colQty + col);
}
