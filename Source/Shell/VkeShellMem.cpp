// The engine heap's memory reports and their script globals.
#include <cstdint>

#include "Source/Script/Script.h"
#include "Source/Script/ScriptCallIn.h"
#include "Source/Shell/ShellMem.h"
#include "Source/Shell/ShellMemLocal.h"

namespace {

constexpr const char* kSeparator = "-----------------------------------------\n";
// Classes 0 to 7 have the bounds 32 << class, so class 7 ends at 4096; class 8 has no upper bound.
// ShellMemSizeClass and ShellMemSizeClassLog both derive their bounds from this count.
constexpr int kSizeClassQty = 9;  // up to 32, 64, ..., 4096 bytes, then larger

// The block walk dereferences the pool header without a check of its own, so a report has to ask
// this before it walks.
bool Booted() {
  return shellMemPoolHdrPtr != nullptr;
}

// Every allocated block, bucket 0 to 159, each list from its head.
template <typename Fn>
void ShellMemAllocWalk(Fn&& fn) {
  for (ShellMemOfs head : shellMemPoolHdrPtr->allocListArr) {
    // Links are turned into pointers by ShellMemBlockAt, and a null result ends the list. The next
    // link is read only after fn returns, so fn must not free or relink the block it is given.
    for (const ShellMemBlockHdrRec* blk = ShellMemBlockAt(head); blk != nullptr;
         blk = ShellMemBlockAt(blk->nextBlockHdrPtr)) {
      fn(*blk);
    }
  }
}

// Holds the name in its own buffer. Used as a temporary in a log call, it lives until that call's
// full expression ends; a pointer to str must not be kept beyond that.
struct ModuleName_ {
  char str[SHELL_MEM_MODULE_STR_SIZE];
  explicit ModuleName_(uint32_t module) { ShellMemModuleStringCopy(module, str); }
};

void ShellMemScriptLineLog() {
  ShellMemMsgLog("Lua is currently using %dKB of memory.\n\n", VkiScriptMemUsageGet());
}

// Bytes per owner module; owners with an id past the table are left out of the sums.
void ShellMemModuleSums(uint32_t sums[SHELL_MEM_MODULE_QTY]) {
  // Callers pass uninitialised arrays, so each entry is cleared before the walk adds to it.
  for (int i = 0; i < SHELL_MEM_MODULE_QTY; ++i) sums[i] = 0;
  ShellMemAllocWalk([&](const ShellMemBlockHdrRec& blk) {
    // The bound keeps the index inside the table. Blocks left out here still count in the size
    // class report, so the two totals can differ.
    if (blk.module < SHELL_MEM_MODULE_QTY) sums[blk.module] += blk.size;
  });
}

void ShellMemModuleHeadLog(const char* title) {
  // The title goes through %s, so a percent sign in it would be printed as it stands.
  ShellMemMsgLog("%s", title);
  ShellMemMsgLog("Module\t\t\t\tBytes\n");
  ShellMemMsgLog("%s", kSeparator);
}

void ShellMemModuleLineLog(int module, uint32_t bytes) {
  ShellMemMsgLog("%s%d\n", ModuleName_(module).str, static_cast<int>(bytes));
}

void ShellMemModuleTailLog(uint32_t total) {
  ShellMemMsgLog("%s", kSeparator);
  ShellMemMsgLog("\t\tTotal Bytes\t%d\n\n", static_cast<int>(total));
  ShellMemScriptLineLog();
}

// The largest remaining sum; a later id takes the pick only with a strictly larger sum.
int ShellMemModuleLargest(const uint32_t sums[SHELL_MEM_MODULE_QTY]) {
  int pick = -1;
  for (int i = 0; i < SHELL_MEM_MODULE_QTY; ++i) {
    // Zero sums are skipped, so -1 comes back once nothing is left. Testing pick < 0 first keeps
    // sums[-1] from being read.
    if (sums[i] != 0 && (pick < 0 || sums[i] > sums[pick])) pick = i;
  }
  return pick;
}

int ShellMemSizeClass(uint32_t size) {
  int cls = 0;
  // Bounds are inclusive: 32 gives class 0, 33 gives class 1, 4096 gives class 7 and 4097 gives
  // class 8. The class limit stops the loop there, however large the size is.
  for (uint32_t bound = 32; cls < kSizeClassQty - 1 && size > bound; bound <<= 1) ++cls;
  return cls;
}

// One class line; the tabs differ so that the columns line up for the two-digit bounds.
void ShellMemSizeClassLog(int cls, uint32_t qty, uint32_t bytes) {
  bool last = cls == kSizeClassQty - 1;
  // The last class reuses the bound of the one before it: class 7 prints "<= 4096" and class 8
  // prints "> 4096".
  int bound = 32 << (last ? cls - 1 : cls);
  const char* format = cls < 2 ? "<= %d\t\t\t%d\t\t%d\n"
                       : last  ? "> %d\t\t%d\t\t%d\n"
                               : "<= %d\t\t%d\t\t%d\n";
  ShellMemMsgLog(format, bound, static_cast<int>(qty), static_cast<int>(bytes));
}

void ShellMemObjLineLog(const ShellMemBlockHdrRec& blk) {
  ShellMemMsgLog("%s,0x%04x,%d\n", ModuleName_(blk.module).str, blk.guidObj, static_cast<int>(blk.size));
}

}  // namespace

// ===================== Reports

void VkeShellMemReportStats() {
  // Read from the pool header's counters rather than by a walk. With no pool the line is still
  // printed, with zeros.
  uint32_t qty = Booted() ? shellMemPoolHdrPtr->allocatedQty : 0;
  uint32_t bytes = Booted() ? shellMemPoolHdrPtr->allocatedBytes : 0;
  ShellMemMsgLog("There are %d memory allocations for a total of %d bytes.\n\n", static_cast<int>(qty),
                 static_cast<int>(bytes));
}

void VkeShellMemReportFree() {
  if (!Booted()) return;
  uint32_t sum = 0;
  for (const ShellMemBlockHdrRec* blk = ShellMemBlockAt(shellMemPoolHdrPtr->freeListPtr); blk != nullptr;
       blk = ShellMemBlockAt(blk->nextBlockHdrPtr)) {
    // This adds up the whole free list, so the figure says nothing about the largest single free
    // block.
    sum += blk->size;
  }
  ShellMemMsgLog("There are %d bytes available.\n\n", static_cast<int>(sum));
}

void VkeShellMemAllocationReport() {
  if (!Booted()) return;
  ShellMemMsgLog("Memory Allocation Dump\n");
  ShellMemAllocWalk([](const ShellMemBlockHdrRec& blk) {
    ShellMemMsgLog("Object 0x%04x allocated from module %s using %d bytes\n", blk.guidObj,
                   ModuleName_(blk.module).str, static_cast<int>(blk.size));
  });
  ShellMemMsgLog("\n");
}

void VkeShellMemReportByAllocationSize() {
  uint32_t qty[kSizeClassQty] = {}, bytes[kSizeClassQty] = {}, qtySum = 0, bytesSum = 0;
  // Without a pool the arrays stay zero and the table is still printed, unlike the module reports,
  // which print nothing.
  if (Booted()) {
    ShellMemAllocWalk([&](const ShellMemBlockHdrRec& blk) {
      int cls = ShellMemSizeClass(blk.size);
      qty[cls] += 1;
      bytes[cls] += blk.size;
    });
  }
  ShellMemMsgLog("Memory Usage by Allocation Size\n");
  ShellMemMsgLog("Size\t\t\tQty\t\tBytes\n");
  ShellMemMsgLog("%s", kSeparator);
  for (int cls = 0; cls < kSizeClassQty; ++cls) {
    ShellMemSizeClassLog(cls, qty[cls], bytes[cls]);
    qtySum += qty[cls];
    bytesSum += bytes[cls];
  }
  ShellMemMsgLog("%s", kSeparator);
  ShellMemMsgLog("        \t\t%d\t\t%d\n\n", static_cast<int>(qtySum), static_cast<int>(bytesSum));
  ShellMemScriptLineLog();
}

void VkeShellMemReportByModuleName() {
  if (!Booted()) return;
  uint32_t sums[SHELL_MEM_MODULE_QTY], total = 0;
  ShellMemModuleSums(sums);
  ShellMemModuleHeadLog("Memory Usage per Module by Name\n");
  // Rows come out in ascending module id, and modules with a zero sum get no row.
  for (int i = 0; i < SHELL_MEM_MODULE_QTY; ++i) {
    if (sums[i] == 0) continue;
    ShellMemModuleLineLog(i, sums[i]);
    total += sums[i];
  }
  ShellMemModuleTailLog(total);
}

void VkeShellMemReportByModuleSize() {
  if (!Booted()) return;
  uint32_t sums[SHELL_MEM_MODULE_QTY], total = 0;
  ShellMemModuleSums(sums);
  ShellMemModuleHeadLog("Memory Usage per Module by Size\n");
  // Repeated selection in place of a sort: sums of 500, 800 and 500 for ids 1, 2 and 3 print as 2,
  // 1, 3, since a tie goes to the lower id.
  for (int pick = ShellMemModuleLargest(sums); pick >= 0; pick = ShellMemModuleLargest(sums)) {
    ShellMemModuleLineLog(pick, sums[pick]);
    total += sums[pick];
    // Clearing the printed sum takes the module out of the next pick and is what ends the loop, so
    // it must follow the line and the total that read it.
    sums[pick] = 0;
  }
  ShellMemModuleTailLog(total);
}

// The module id comes from scripts: an id without a name prints an empty one.
void VkeShellMemReportByModuleObj(uint32_t module) {
  if (!Booted()) return;
  ShellMemMsgLog("Memory Usage for Module %s by Obj\n", ModuleName_(module).str);
  ShellMemMsgLog("Guid,Bytes\n");
  ShellMemMsgLog("%s", kSeparator);
  ShellMemAllocWalk([&](const ShellMemBlockHdrRec& blk) {
    // The id is compared directly and never used as an index, so blocks whose owner id is past the
    // module table are still listed here.
    if (blk.module == module) ShellMemMsgLog("0x%04x,%d\n", blk.guidObj, static_cast<int>(blk.size));
  });
  ShellMemScriptLineLog();
  VkeShellMemReportFree();
}

void VkeShellMemReportByObj() {
  if (!Booted()) return;
  ShellMemAllocWalk(ShellMemObjLineLog);
  ShellMemScriptLineLog();
  VkeShellMemReportFree();
}

void VkeShellMemReportByObjSingle(uint32_t guidObj) {
  if (!Booted()) return;
  // The walk doesn't stop at the first match, so an object that owns several blocks gets a line
  // for each.
  ShellMemAllocWalk([&](const ShellMemBlockHdrRec& blk) {
    if (blk.guidObj == guidObj) ShellMemObjLineLog(blk);
  });
  ShellMemScriptLineLog();
  VkeShellMemReportFree();
}

// Needs no pool check of its own: with no pool, the counts and the size table print zeros and the
// two module reports return at once.
void VkeShellMemReportAll() {
  ShellMemMsgLog("\n");
  VkeShellMemReportStats();
  VkeShellMemReportByModuleSize();
  VkeShellMemReportByModuleName();
  VkeShellMemReportByAllocationSize();
}

// ===================== Registration

void ShellMemRegister() {
  VkiScriptCallInReg(VkeShellMemAllocationReport, "VkgShellMemAllocationReport", "");
  VkiScriptCallInReg(VkeShellMemReportAll, "VkgShellMemReportAll", "");
  VkiScriptCallInReg(VkeShellMemReportByAllocationSize, "VkgShellMemReportByAllocationSize", "");
  VkiScriptCallInReg(VkeShellMemReportByModuleName, "VkgShellMemReportByModuleName", "");
  // The last argument describes the parameters: "I" stands beside the uint32_t module id here, "g"
  // beside the object guid below, and an empty string beside functions that take nothing. It has
  // to change together with the function's signature.
  VkiScriptCallInReg(VkeShellMemReportByModuleObj, "VkgShellMemReportByModuleObj", "I");
  VkiScriptCallInReg(VkeShellMemReportByModuleSize, "VkgShellMemReportByModuleSize", "");
  VkiScriptCallInReg(VkeShellMemReportByObj, "VkgShellMemReportByObj", "");
  VkiScriptCallInReg(VkeShellMemReportByObjSingle, "VkgShellMemReportByObjSingle", "g");
  VkiScriptCallInReg(VkeShellMemReportFree, "VkgShellMemReportFree", "");
  VkiScriptCallInReg(VkeShellMemReportStats, "VkgShellMemReportStats", "");
}
